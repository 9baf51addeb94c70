#pragma once

class ScrollBar;
class MessageLogBox;
class ChatLogBox;

// Keeps a window's scroll bar and its log in step. The bar's positions are the log's
// possible first lines: 0 .. held lines - shown rows.
void SyncScrollBarToLog(ScrollBar* bar, MessageLogBox* log);
void ScrollLogToBar(MessageLogBox* log, const ScrollBar* bar);
void SyncScrollBarToLog(ScrollBar* bar, ChatLogBox* log);
// Moving the bar scrolls the chat log away from the newest lines (the view stops
// following until ScrollToNewest).
void ScrollLogToBar(ChatLogBox* log, const ScrollBar* bar);
