#pragma once
#include "commands/gamecommands.h"

class ChatLogBox;
class CursorState;
class EmoteTable;
class TimedNoticeBox;
class TooltipBox;

// The parts of the in-game screen that the toolkit's controls act on: the screen fills
// g_GameScreenParts (core/globals.h) with its own when it is made and empties it when it
// goes. Without a screen the calls below do nothing.
struct GameScreenParts {
    CursorState* cursor = nullptr;
    TooltipBox* tooltip = nullptr;
    ChatLogBox* chatLog = nullptr;
    TimedNoticeBox* notice = nullptr;
    EmoteTable* emotes = nullptr;  // the screen's emotes, for text views made while it lives
};

// A short hint under a control at a surface position, in the screen's tooltip box.
void ShowGameTooltip(const char* text, int x, int y);
// A line in the screen's chat log.
void AddGameChatLine(const char* text);
// A line sent to the server held a sensitive word: the notice box and the chat log say so.
void NoticeSensitiveWord();
void NoticeSensitiveWord(SendOutcome outcome);
