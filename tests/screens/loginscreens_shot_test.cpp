// Pictures of the start screens drawn on a headless canvas with the sample game's art:
// "server_list.bmp", "login.bmp" and "character_selection.bmp" in the test's folder (or
// ZV_SCREENSHOT_DIR), to be looked at; checks that the lists and marks land where they belong.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "engine/wmsg.h"
#include "game/wingame.h"
#include "screens/agreementwnd.h"
#include "screens/loginscreens.h"
#include "screens/loginwnd.h"
#include "screens/ping.h"
#include "screens/selpersonwnd.h"
#include "screens/serverwnd.h"
#include "screens/samplescreens.h"
#include "screens/screenstest.h"
#include "support/shots.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

CharacterSlot LoginShotSlot(int slot, int32_t id, const std::string& name, const std::string& occupation) {
    return SlotOf(slot, id, name, occupation, 30);
}

using LoginScreenPictures = SampleStartScreens;

TEST_F(LoginScreenPictures, ServerListLoginAndSelection) {
    const std::string serverShot = ShotPath("server_list.bmp");
    const std::string loginShot = ShotPath("login.bmp");
    const std::string selectionShot = ShotPath("character_selection.bmp");
    CreateLoginScreen(StartScreens::kServerList);
    // The list starts a real ping of the sample host; its answer would race the fixed
    // speed set for the picture.
    ASSERT_TRUE(WaitForPingDrivers(5000));
    PingEntry(0).result.store(120);
    ServerWnd& sw = *g_LoginScreens.server;
    ASSERT_GE(sw.list.groupCount, 1);
    sw.selectedGroup = 0;
    sw.selectedServer = 0;
    sw.Show(true);
    WCanvas canvas(800, 600);
    sw.Draw(&canvas);
    EXPECT_TRUE(canvas.SaveBMP(serverShot.c_str(), true));
    // The selected group's mark and the speed icon lie over the list box.
    EXPECT_NE(canvas.GetPixel(140, 180), canvas.GetPixel(20, 20));
    EXPECT_NE(canvas.GetPixel(256, 187), canvas.GetPixel(300, 187));
    EXPECT_NE(canvas.GetPixel(518, 184), canvas.GetPixel(500, 200));

    CreateLoginScreen(StartScreens::kLogin);
    LoginWnd& lw = *g_LoginScreens.login;
    lw.Show(true);
    lw.accountField->SetText("demo");
    lw.passwordField->SetText("demo123");
    WCanvas loginCanvas(800, 600);
    lw.Draw(&loginCanvas);
    EXPECT_TRUE(loginCanvas.SaveBMP(loginShot.c_str(), true));

    CreateLoginScreen(StartScreens::kCharacterSelection);
    SelPersonWnd& sel = *g_LoginScreens.selPerson;
    auto a = LoginShotSlot(1, 1001, "小龙", "刀客");
    auto b = LoginShotSlot(2, 1002, "青青", "法师");
    sel.SetSlot(a);
    sel.SetSlot(b);
    sel.Show(true);
    WCanvas selCanvas(800, 600);
    sel.Draw(&selCanvas);
    EXPECT_TRUE(selCanvas.SaveBMP(selectionShot.c_str(), true));
}

// The agreement's slider with the sample game's thumb: dragged from the top of its track
// to the bottom, the thumb stops where the track ends, the text shows its last page and
// "agree" becomes usable; the thumb is drawn where it stands. A press on the track puts
// the thumb there.
TEST(AgreementSlider, ThumbDragScrollsTheTextToItsEnd) {
    const fs::path game = ZV_GAME_DIR;
    if (!fs::exists(game / "menu/licence.dat")) GTEST_SKIP() << "no sample game";
    TempDir dir;
    fs::copy(game / "menu", dir.path() / "menu", fs::copy_options::recursive);
    ScopedCwd cwd(dir.path());
    WFile::OpenDataFile("menu/share.dat");
    {
        AgreementWnd aw(nullptr, 0, 0, 800, 600);
        std::string text;
        for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + "\n";
        aw.SetText(text.c_str());
        const int last = 40 - aw.text.Rows();
        ASSERT_EQ(aw.slider.maximum, last);
        ASSERT_EQ(aw.slider.thumbHeight, 30);
        const int tx = aw.slider.thumbX + aw.slider.thumbWidth / 2;
        WCanvas top(800, 600);
        aw.Draw(&top);

        aw.OnLButtonDown(MK_LBUTTON, MakePackedPoint(tx, 130));  // on the thumb
        aw.OnMouseMove(MK_LBUTTON, MakePackedPoint(tx, 300));
        EXPECT_GT(aw.text.GetFirstVisibleLine(), 0);
        EXPECT_EQ(aw.agreeButton->state, kButtonDisabled);
        aw.OnMouseMove(MK_LBUTTON, MakePackedPoint(tx, 590));  // past the track's end
        aw.OnLButtonUp(MK_LBUTTON, MakePackedPoint(tx, 590));
        EXPECT_EQ(aw.slider.thumbY, 125 + 362 - 30);
        EXPECT_EQ(aw.text.GetFirstVisibleLine(), last);
        EXPECT_EQ(aw.agreeButton->state, kButtonNormal);
        aw.OnMouseMove(0, MakePackedPoint(tx, 200));  // released: the thumb stays
        EXPECT_EQ(aw.text.GetFirstVisibleLine(), last);

        WCanvas bottom(800, 600);
        aw.Draw(&bottom);
        EXPECT_NE(top.GetPixel(tx, 130 + 10), bottom.GetPixel(tx, 130 + 10));
        EXPECT_NE(top.GetPixel(tx, 457 + 15), bottom.GetPixel(tx, 457 + 15));

        aw.OnLButtonDown(MK_LBUTTON, MakePackedPoint(tx, 125));  // the track's top
        EXPECT_EQ(aw.text.GetFirstVisibleLine(), 0);
        EXPECT_EQ(aw.agreeButton->state, kButtonNormal);

        // The usable agree button's highlight blinks: of every four draws two show it on
        // the button's edge (those that end the counter on 0 and 1), the others show the
        // button alone.
        aw.blink = 0;
        std::vector<uint32_t> edge;
        for (int i = 0; i < 8; ++i) {
            WCanvas c(800, 600);
            aw.Draw(&c);
            edge.push_back(c.GetPixel(568, 505));
        }
        for (int i : {3, 4, 7}) EXPECT_EQ(edge[i], edge[0]) << i;
        for (int i : {1, 2, 5, 6}) EXPECT_NE(edge[i], edge[0]) << i;
        for (int i : {2, 5, 6}) EXPECT_EQ(edge[i], edge[1]) << i;
    }
    WFile::CloseDataFile("menu/share.dat");
}

}  // namespace
