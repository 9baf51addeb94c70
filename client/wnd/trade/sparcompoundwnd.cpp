/*
 * Supplies the look, the compound button's place and the rate text of the two-spar window, and
 * passes the chosen pair on to the command that asks for the compounding.
 */
#include "wnd/trade/sparcompoundwnd.h"

#include <cstdio>

#include "commands/refinecommands.h"
#include "wnd/windowkit.h"

namespace {

WindowLook SparCompoundLook() {
    WindowLook look;
    look.pack = "sparcompound";
    look.background = "menu/sparcompound/back.tcb";
    look.width = 120;
    look.height = 140;
    look.closeX = 93;
    look.closeY = 12;
    look.closeImage = "menu/sparcompound/close.tca";
    return look;
}

}  // namespace

SparCompoundWnd::SparCompoundWnd(const WindowContext& context)
    : TwoSlotWnd(context, SparCompoundLook(), 38, 102, "menu/sparcompound/compound.tca", nullptr) {
    Reset(0);
}

void SparCompoundWnd::SendAction(int32_t first, int32_t second) { SendSparCompound(first, second); }

void SparCompoundWnd::DrawTexts(WCanvas* canvas) {
    char rate[16];
    // The doubled percent sign prints one, so a rate of 100 reads "100 %".
    std::snprintf(rate, sizeof rate, "%d %%", static_cast<int>(successRate));
    wndkit::DrawText12(canvas, x + 60, y + 83, rate, 0);
}
