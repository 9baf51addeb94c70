/*
 * Copies scroll state between a log and its bar, one direction per function: the sync pair sizes
 * and places the bar, the other pair moves the log to the bar's position.
 */
#include "ui/logscroll.h"

#include "ui/chatlog.h"
#include "ui/messagelog.h"
#include "ui/scrollbar.h"

void SyncScrollBarToLog(ScrollBar* bar, MessageLogBox* log) {
    if (bar == nullptr || log == nullptr) return;
    // With 50 lines and 6 rows the range is 45, so positions run 0 to 44; fewer lines than rows
    // still give 1.
    const int range = log->LineCount() - log->Rows() + 1;
    bar->SetRange(range > 1 ? range : 1);
    const int first = log->GetFirstVisibleLine();
    bar->SetPos(first > 0 ? first : 0);
}

void ScrollLogToBar(MessageLogBox* log, const ScrollBar* bar) {
    if (bar == nullptr || log == nullptr || log->LineCount() == 0) return;
    int pos = bar->GetPos();
    if (pos >= log->LineCount()) pos = log->LineCount() - 1;
    log->ScrollToLine(pos < 0 ? 0 : pos);
}

void SyncScrollBarToLog(ScrollBar* bar, ChatLogBox* log) {
    if (bar == nullptr || log == nullptr) return;
    const int range = static_cast<int>(log->Count()) - log->ShownRows() + 1;
    bar->SetRange(range > 1 ? range : 1);
    bar->SetPos(log->FirstShownOffset());
}

void ScrollLogToBar(ChatLogBox* log, const ScrollBar* bar) {
    if (bar == nullptr || log == nullptr) return;
    log->ShowFromOffset(bar->GetPos());
}
