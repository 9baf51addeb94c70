/*
 * Drives the repair window and the steal window from the NPC services' records. Repair and
 * identify share one RepairWnd and differ in the layout they choose; both use ReadRepairService to
 * hand over mode and NPC before the window shows. Steal records go through ApplyStealRecord, which
 * picks the form by a signed code, checks that form's fixed length, decodes and passes the result
 * to the window. Its return value decides whether the window shows.
 */
#include "protocol/repairmsg.h"

#include "core/textconv.h"
#include "game/wingame.h"
#include "net/recordreader.h"
#include "protocol/messagetable.h"
#include "wnd/trade/repairwnd.h"
#include "wnd/trade/stealwnd.h"

namespace {

// Does no length check: the caller must have made sure of the form's fixed bytes. The two forms
// order their fields differently and do not fill the same members. Only the full one has the two
// equipment ids, the third part and tint 7, and only the short one has tint 2.
void ReadStealLook(const RecordReader& r, bool full, StealLookRecord* look) {
    look->full = full;
    size_t textAt;
    if (full) {
        look->model = r.I32(2);
        look->tint[6] = r.U16(6);
        look->hair = r.I16(8);
        look->tint[5] = r.U16(10);
        look->equipmentId = r.I16(12);
        look->tint[7] = r.U16(14);
        look->equipment2Id = r.I16(16);
        look->tint[4] = r.U16(18);
        look->thirdPartId = r.I16(20);
        look->actionBase = r.I8(24);
        look->weaponLook = r.I8(25);
        look->tint[1] = r.U16(26);
        look->tint[3] = r.U16(28);
        textAt = StealWnd::kFullLookFixed;
    } else {
        // Model and hair are single signed bytes here, against 32 and 16 bits in the full form.
        look->model = r.I8(2);
        look->tint[1] = r.U16(3);
        look->tint[2] = r.U16(5);
        look->tint[4] = r.U16(7);
        look->tint[5] = r.U16(9);
        look->hair = r.I8(11);
        look->tint[6] = r.U16(12);
        look->tint[3] = r.U16(14);
        look->actionBase = r.I8(16);
        look->weaponLook = r.I8(16);
        textAt = 18;
    }
    r.Text(textAt, look->text, sizeof look->text);
    ToDisplayTextInPlace(look->text);
}

// The mode (the sub-type, byte 2) and the NPC id after it; false for a record too short.
bool ReadRepairService(const RecordReader& r, RepairWnd& repair) {
    // One byte of mode and four of NPC id; nothing is set unless both are there.
    if (!r.Has(2, 5)) return false;
    repair.SetService(r.U8(2), r.I32(3));
    return true;
}

}  // namespace

bool ApplyStealRecord(StealWnd& steal, const RecordReader& r) {
    if (!r.Has(0, 2)) return false;
    // Read as signed, so a byte of 0xFF is code -1.
    const int code = r.I8(1);
    switch (code) {
    case StealWnd::kFullLook:
    case StealWnd::kShortLook: {
        const bool full = code == StealWnd::kFullLook;
        if (!r.Has(0, full ? StealWnd::kFullLookFixed : StealWnd::kShortLookFixed)) return false;
        StealLookRecord look;
        ReadStealLook(r, full, &look);
        steal.ApplyLook(look);
        return true;
    }
    case StealWnd::kTarget:
        if (!r.Has(0, StealWnd::kTargetFixed)) return false;
        steal.ApplyTarget({r.I32(2), r.TextString(StealWnd::kTargetFixed)});
        return true;
    default: {
        StealItemRecord item;
        item.cell = StealWnd::CellOfCode(code);
        // Counts as read although nothing is applied, so OnStealMessage still shows the window.
        if (item.cell < 0) return true;
        if (!r.Has(0, StealWnd::kItemTextAt)) return false;
        item.pictureId = r.I32(2);
        item.count = r.I16(6);
        item.spare = r.I8(8);
        r.Text(StealWnd::kItemNameAt, item.name, StealWnd::kNameFromRecord + 1);
        r.Text(StealWnd::kItemTextAt, item.description, sizeof item.description);
        ToDisplayTextInPlace(item.name);
        ToDisplayTextInPlace(item.description);
        steal.ApplyItem(item);
        return true;
    }
    }
}

void OnRepairMessage(const RecordReader& r) {
    if (g_WinGame == nullptr || !r.Has(2, 1)) return;
    RepairWnd& repair = g_WinGame->windows.Get<RepairWnd>();
    // Done before the sub-type is looked at, so an unknown sub-type or a record cut short also
    // leaves the window in the repair layout.
    repair.UseRepairLayout();
    switch (static_cast<RepairMessage>(r.U8(2))) {
    case RepairMessage::kCost:
        if (r.Has(3, 4)) repair.AskCost(r.I32(3));
        return;
    case RepairMessage::kOrdinary:
    case RepairMessage::kSpecial:
        if (ReadRepairService(r, repair)) repair.Show(true);
        return;
    default: return;
    }
}

void OnIdentifyMessage(const RecordReader& r) {
    if (g_WinGame == nullptr || !r.Has(2, 1)) return;
    if (r.U8(2) != static_cast<uint8_t>(IdentifyMessage::kOpen)) {
        // Find rather than Get: a window that does not exist yet is not made just to be hidden.
        if (RepairWnd* repair = g_WinGame->windows.Find<RepairWnd>()) {
            repair->UseRepairLayout();
            repair->Show(false);
        }
        return;
    }
    RepairWnd& repair = g_WinGame->windows.Get<RepairWnd>();
    // The service is read before the layout changes, so a record too short leaves an existing
    // window as it was.
    if (!ReadRepairService(r, repair)) return;
    repair.UseIdentifyLayout();
    repair.Show(true);
}

void OnStealMessage(const RecordReader& r) {
    if (g_WinGame == nullptr) return;
    StealWnd& steal = g_WinGame->windows.Get<StealWnd>();
    // The window is made for every record but shown only if the record was accepted.
    if (ApplyStealRecord(steal, r.From(1))) steal.Show(true);
}
