/*
 * Fills in what the equipment refining window adds to TwoSlotWnd: its look, its texts and the two
 * commands. Slot 0 goes first and slot 1 second in both the rate query and the refine command, so
 * the slot order matters.
 */
#include "wnd/trade/equiprefinewnd.h"

#include <cstdio>

#include "commands/refinecommands.h"
#include "wnd/windowkit.h"
#include "wnd/wndcolours.h"

namespace {

WindowLook EquipRefineLook() {
    WindowLook look;
    look.pack = "equipproficiency";
    look.background = "menu/equipproficiency/back.tcb";
    look.width = 128;
    look.height = 165;
    look.closeX = 93;
    look.closeY = 12;
    return look;
}

}  // namespace

EquipRefineWnd::EquipRefineWnd(const WindowContext& context)
    : TwoSlotWnd(context, EquipRefineLook(), 61, 136, "menu/share/newbutton.tca", "合成") {
    Reset(0);
}

void EquipRefineWnd::OnBothFilled() { SendRefineRateQuery(slots[0].itemId, slots[1].itemId); }

void EquipRefineWnd::SendAction(int32_t first, int32_t second) { SendRefine(first, second); }

void EquipRefineWnd::DrawTexts(WCanvas* canvas) {
    wndkit::DrawPlain(canvas, x + 27, y + 14, "装备精炼", wndkit::kWhite);
    wndkit::DrawText14(canvas, x + 29, y + 56, "装备", wndkit::kWhite);
    wndkit::DrawText14(canvas, x + 90, y + 56, "晶石", wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 28, y + 119, "成功率:", wndkit::kWhite);
    char rate[16];
    // 16 bytes are enough for the longest int: "-2147483648 %" takes 13 and the terminator.
    std::snprintf(rate, sizeof rate, "%d %%", static_cast<int>(successRate));
    wndkit::DrawText12(canvas, x + 85, y + 119, rate, wndkit::kWhite);
}
