#include "protocol/pawnmsg.h"

#include "game/wingame.h"
#include "net/recordreader.h"
#include "wnd/trade/itemwnd.h"
#include "wnd/trade/pawnwnd.h"

namespace {

// The longest record that only names a slot: length byte, type, page, slot and one spare.
constexpr size_t kRemovalLength = 5;

PawnWnd* Pawn() { return g_WinGame != nullptr ? &g_WinGame->windows.Get<PawnWnd>() : nullptr; }

}  // namespace

void OnPawnSlot(const RecordReader& r) {
    PawnWnd* pawn = Pawn();
    if (pawn == nullptr || !r.Has(1, 3)) return;
    const RecordReader fields = r.From(1);
    if (r.U8(3) != 0) {
        if (r.Length() > kRemovalLength) pawn->OnSlot(fields);
        else pawn->OnSlotRemoved(fields);
        return;
    }
    // A refused record leaves the box as it was and opens nothing.
    if (!pawn->OnOpen(fields)) return;
    // The bag first, so that the box, shown after it, puts it at its side.
    ItemWnd& items = g_WinGame->windows.Get<ItemWnd>();
    if (!items.IsVisible()) items.Show(true);
    if (!pawn->IsVisible()) pawn->Show(true);
}

void OnPawnItemText(const RecordReader& r) {
    if (PawnWnd* pawn = Pawn(); pawn != nullptr && r.Has(1, 2)) pawn->OnSlotText(r.From(1));
}
