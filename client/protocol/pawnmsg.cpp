#include "protocol/pawnmsg.h"

#include "core/textconv.h"
#include "game/wingame.h"
#include "model/storagestore.h"
#include "net/recordreader.h"
#include "wnd/trade/itemwnd.h"
#include "wnd/trade/pawnwnd.h"

namespace {

// The longest record that only names a slot: length byte, type, page, slot and one spare.
constexpr size_t kRemovalLength = 5;
// From the type byte: page, slot, then the open record's box id and page count, or a
// slot's picture, count, flag, quality and name.
constexpr size_t kOpenFixed = 8, kSlotFixed = 11;

}  // namespace

bool ReadStorageOpen(const RecordReader& r, StorageOpenRecord* out) {
    if (!r.Has(0, kOpenFixed)) return false;
    out->page = r.U8(1);
    out->boxId = r.I32(3);
    out->pageCount = r.I8(7);
    return true;
}

bool ReadStorageSlot(const RecordReader& r, StorageSlotRecord* out) {
    if (!r.Has(0, kSlotFixed)) return false;
    out->page = r.U8(1);
    out->slot = r.U8(2);
    out->pictureId = r.I32(3);
    out->count = r.I16(7);
    out->flag = r.I8(9);
    out->quality = r.U8(10);
    r.Text(kSlotFixed, out->name, sizeof out->name);
    ToDisplayTextInPlace(out->name);
    return true;
}

bool ReadStorageSlotRemoved(const RecordReader& r, StorageSlotRemovedRecord* out) {
    if (!r.Has(0, 3)) return false;
    out->page = r.U8(1);
    out->slot = r.U8(2);
    return true;
}

bool ReadStorageSlotText(const RecordReader& r, StorageSlotTextRecord* out) {
    if (!r.Has(0, 2)) return false;
    out->slot = r.U8(1);
    r.Text(2, out->text, sizeof out->text);
    ToDisplayTextInPlace(out->text);
    return true;
}

void OnPawnSlot(const RecordReader& r) {
    if (g_WinGame == nullptr || !r.Has(1, 3)) return;
    StorageStore& box = g_WinGame->stores.storage;
    const RecordReader fields = r.From(1);
    if (r.U8(3) != 0) {
        if (r.Length() > kRemovalLength) {
            StorageSlotRecord slot;
            if (ReadStorageSlot(fields, &slot)) box.Apply(slot);
        } else if (StorageSlotRemovedRecord gone; ReadStorageSlotRemoved(fields, &gone)) {
            box.Apply(gone);
        }
        return;
    }
    // A refused record leaves the box as it was and opens nothing.
    StorageOpenRecord open;
    if (!ReadStorageOpen(fields, &open) || !box.Apply(open)) return;
    PawnWnd& pawn = g_WinGame->windows.Get<PawnWnd>();
    pawn.Opened();
    // The bag first, so that the box, shown after it, puts it at its side.
    ItemWnd& items = g_WinGame->windows.Get<ItemWnd>();
    if (!items.IsVisible()) items.Show(true);
    if (!pawn.IsVisible()) pawn.Show(true);
}

void OnPawnItemText(const RecordReader& r) {
    if (g_WinGame == nullptr || !r.Has(1, 2)) return;
    StorageSlotTextRecord text;
    if (ReadStorageSlotText(r.From(1), &text)) g_WinGame->stores.storage.Apply(text);
}
