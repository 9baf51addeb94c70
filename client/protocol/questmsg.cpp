#include "protocol/questmsg.h"

#include "game/wingame.h"
#include "net/recordreader.h"
#include "wnd/guide/bookwnd.h"
#include "wnd/guide/questwnd.h"

void OnQuestList(const RecordReader& r) {
    if (g_WinGame == nullptr || !r.Has(2, 2)) return;
    QuestWnd& quest = g_WinGame->windows.Get<QuestWnd>();
    quest.OnQuestList(r.From(2));
    quest.SelectAfterList();
}

void OnLongQuestList(const RecordReader& r) {
    if (g_WinGame == nullptr || !r.Has(2, 2)) return;
    g_WinGame->windows.Get<QuestWnd>().OnQuestList(r.From(2));
}

void OnBookRecord(const RecordReader& r) {
    if (g_WinGame == nullptr || !r.Has(2, 1)) return;
    g_WinGame->windows.Get<BookWnd>().OnServerData(r.From(2));
}
