/*
 * Feeds quest and level dictionary records into the game screen's windows. Both quest forms go
 * through ApplyQuestRecord, which updates the quest store first and hands the window the store's
 * answer; only the short form then makes a selection.
 */
#include "protocol/questmsg.h"

#include "game/wingame.h"
#include "model/guiderecords.h"
#include "model/questlog.h"
#include "net/recordreader.h"
#include "wnd/guide/bookwnd.h"
#include "wnd/guide/questwnd.h"

namespace {

// The log window is made first: a new one starts from an empty log.
QuestWnd* ApplyQuestRecord(const RecordReader& r) {
    if (g_WinGame == nullptr || !r.Has(2, 2)) return nullptr;
    QuestWnd& quest = g_WinGame->windows.Get<QuestWnd>();
    if (const auto record = QuestRecord::Read(r.From(2)))
        quest.OnQuestRecord(*record, g_WinGame->stores.quests.Apply(*record));
    // Returned even when the record could not be read, so OnQuestList still makes its selection
    // then.
    return &quest;
}

}  // namespace

void OnQuestList(const RecordReader& r) {
    if (QuestWnd* quest = ApplyQuestRecord(r)) quest->SelectAfterList();
}

void OnLongQuestList(const RecordReader& r) { ApplyQuestRecord(r); }

void OnBookRecord(const RecordReader& r) {
    if (g_WinGame == nullptr || !r.Has(2, 1)) return;
    if (const auto record = DictionaryRecord::Read(r.From(2))) g_WinGame->windows.Get<BookWnd>().OnServerData(*record);
}
