/*
 * Keeps up to three extra crafting materials in step with the server's success rate: when an item
 * leaves the bag, RemoveExtraMaterial empties the slot holding it and SendRateQuery asks again
 * with the ids left.
 */
#include "wnd/trade/makewnd.h"

#include <cstdio>

#include "commands/gamecommands.h"

namespace {

WindowLook MakeLook() {
    WindowLook look;
    look.pack = "make";
    look.background = "menu/make/back.tcb";
    look.width = 240;
    look.height = 300;
    look.closeX = 210;
    look.closeY = 16;
    return look;
}

}  // namespace

MakeWnd::MakeWnd(const WindowContext& context) : PackWindow(0, 0, 0, 0, MakeLook()), context_(context) { Reset(0); }

int MakeWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    for (MaterialSlot& slot : extra) slot = MaterialSlot();
    return 1;
}

bool MakeWnd::SendRateQuery() {
    if (extra[0].itemId == 0 && extra[1].itemId == 0 && extra[2].itemId == 0) return false;
    SendMakeRateQuery(extra[0].itemId, extra[1].itemId, extra[2].itemId);
    return true;
}

bool MakeWnd::RemoveExtraMaterial(int32_t itemId) {
    // Zero marks an empty slot, so a zero id would match one and report a removal.
    if (itemId == 0) return false;
    for (MaterialSlot& slot : extra) {
        if (slot.itemId != itemId) continue;
        slot = MaterialSlot();
        dirty = 1;
        SendRateQuery();
        return true;
    }
    return false;
}
