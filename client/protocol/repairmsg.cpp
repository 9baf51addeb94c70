#include "protocol/repairmsg.h"

#include "game/wingame.h"
#include "net/recordreader.h"
#include "protocol/messagetable.h"
#include "wnd/trade/repairwnd.h"
#include "wnd/trade/stealwnd.h"

void OnRepairMessage(const RecordReader& r) {
    if (g_WinGame == nullptr || !r.Has(2, 1)) return;
    RepairWnd& repair = g_WinGame->windows.Get<RepairWnd>();
    repair.UseRepairLayout();
    // The fields from the type byte on.
    const RecordReader f = r.From(1);
    switch (static_cast<RepairMessage>(r.U8(2))) {
    case RepairMessage::kCost: repair.AskCost(f); return;
    case RepairMessage::kOrdinary:
    case RepairMessage::kSpecial:
        if (repair.SetMode(f)) repair.Show(true);
        return;
    default: return;
    }
}

void OnIdentifyMessage(const RecordReader& r) {
    if (g_WinGame == nullptr || !r.Has(2, 1)) return;
    if (r.U8(2) != static_cast<uint8_t>(IdentifyMessage::kOpen)) {
        if (RepairWnd* repair = g_WinGame->windows.Find<RepairWnd>()) {
            repair->UseRepairLayout();
            repair->Show(false);
        }
        return;
    }
    RepairWnd& repair = g_WinGame->windows.Get<RepairWnd>();
    if (!repair.SetMode(r.From(1))) return;
    repair.UseIdentifyLayout();
    repair.Show(true);
}

void OnStealMessage(const RecordReader& r) {
    if (g_WinGame == nullptr) return;
    StealWnd& steal = g_WinGame->windows.Get<StealWnd>();
    if (steal.OnServerMessage(r.From(1))) steal.Show(true);
}
