// A locked character on the character selection: its buttons are grey, and the slot says
// why in lines of their own colour; a character that is not locked shows none.
#include <gtest/gtest.h>

#include "core/appfonts.h"
#include "engine/wcanvas.h"
#include "engine/wobject.h"
#include "game/wingame.h"
#include "screens/loginscreens.h"
#include "screens/screenstest.h"
#include "screens/selpersonwnd.h"
#include "support/tempdir.h"

namespace {


class BlockedSlot : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fonts.Create(false)) GTEST_SKIP() << "no font for the screen's texts";
        g_AppFonts = &fonts;
        g_WinGame = new WinGame();
        ConnectScreenLinks();
        InstallLoginScreens();
        CreateLoginScreen(StartScreens::kCharacterSelection);
    }
    void TearDown() override {
        DeleteLoginScreens();
        delete g_WinGame;
        g_WinGame = nullptr;
        g_AppFonts = nullptr;
    }
    SelPersonWnd& Sel() { return *g_LoginScreens.selPerson; }
    // Pixels of the reason's colour in slot k's frame, right of its figure.
    int ReasonPixels(int k) {
        WCanvas canvas(800, 600);
        Sel().Draw(&canvas);
        const uint16_t ink = Rgb888To565(SelPersonWnd::kBlockedTextColour);
        int x0 = 360 + 160 * (k % 3), y0 = k < 3 ? 135 : 298, count = 0;
        for (int y = y0; y < y0 + 70; ++y)
            for (int x = x0; x < x0 + 95; ++x) count += canvas.GetPixel(x, y) == ink ? 1 : 0;
        return count;
    }

    TempDir dir;
    ScopedCwd cwd{dir.path()};
    AppFonts fonts;
};

TEST_F(BlockedSlot, ALockedCharacterSaysWhyItsButtonsAreGrey) {
    SelPersonWnd& sel = Sel();
    for (int slot : {1, 5}) {
        sel.SetSlot(SlotOf(slot, 1000 + slot, "小龙", "刀客"));
    }
    sel.SetSlotFlag(5, 1, 1);
    sel.Show(true);
    sel.SelectSlot(4);
    EXPECT_EQ(sel.enterButton->state, kButtonDisabled);
    EXPECT_EQ(sel.deleteButton->state, kButtonDisabled);
    EXPECT_GT(ReasonPixels(4), 40);
    EXPECT_EQ(ReasonPixels(0), 0);

    // Unlocked again: the buttons come back and the lines go.
    sel.SetSlotFlag(5, 1, 0);
    EXPECT_EQ(sel.enterButton->state, kButtonNormal);
    EXPECT_EQ(ReasonPixels(4), 0);
    // An empty slot shows no reason either, flagged or not.
    sel.SetSlotFlag(3, 1, 1);
    EXPECT_EQ(ReasonPixels(2), 0);
}

}  // namespace
