// Draws a window with buttons, labels and edit boxes on a headless canvas and saves it as
// "ui_window.bmp" (ShotPath: ZV_SCREENSHOT_DIR when set), to be looked at; checks that the parts landed
// where they belong.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/tcimage.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "support/shots.h"
#include "ui/buttons.h"
#include "ui/editbox.h"
#include "ui/editctrl.h"
#include "ui/gamewindow.h"
#include "ui/textctrl.h"
#include "uifixture.h"

namespace {

// Builds a small window from buttons, labels, edit boxes and a text button, draws it once on a
// canvas and saves the picture. The constructor loads the background and puts the controls into
// fixed states, so no input is needed to show them. The test first puts the packs in place, from
// the sample game or generated, because the window loads its pictures while it is being built. Two
// pixels are then compared to show that a button covers the background.
class DemoWnd : public GameWindowBase {
public:
    DemoWnd()
        : GameWindowBase(0, 0, 0, 0),
          ok(this, 36, 128, 0, 0, "确定", nullptr, 700, 12, 6, 0, 0),
          cancel(this, 122, 128, 0, 0, "取消", nullptr, 700, 12, 6, 0, 0),
          account(this, 15, 22, 40, 16, "账号", nullptr, 400, 12, 6, 0, 0),
          password(this, 15, 48, 40, 16, "密码", nullptr, 400, 12, 6, 0, 0),
          name(this, 60, 24, 140, 16, 1),
          secret(this, 60, 50, 140, 16, 1),
          option(this, 15, 76, 190, 16),
          count(this, 60, 96, 80, 18, 1, nullptr, kTextLeft | kTextVCentre | kTextFrame) {
        WindowPackScope pack("messagewnd");
        LoadWindowBackground(*this, back, "menu/messagewnd/back.tcb");
        ok.SetImage("menu/share/newbutton.tca");
        cancel.SetImage("menu/share/newbutton.tca");
        // Set directly, so that the picture shows one button hovered beside one at rest.
        cancel.state = kButtonHover;
        name.SetText("玩家ab");
        name.focus = 1;
        secret.SetMask(true);
        secret.SetText("pass");
        option.SetText("\x1bY选项：继续前进");
        count.GetEdit()->box.SetNumeric(1);
        count.SetEditText("250");
        // Comes after the background is loaded, since the window starts with a size of zero and
        // gets its real one from that picture.
        Centre(600);
    }
    bool IsVisible() override { return true; }
    void Draw(WCanvas* canvas) override {
        ok.DrawAt(canvas, x, y, 140);
        cancel.DrawAt(canvas, x, y, 140);
        // Labels take a screen point, so the window's position is added here; the buttons and edit
        // boxes get the window's origin and add their own offset.
        account.DrawText(canvas, x + account.rect.x, y + account.rect.y);
        password.DrawText(canvas, x + password.rect.x, y + password.rect.y);
        name.DrawAt(canvas, x, y, 0);
        secret.DrawAt(canvas, x, y, -1);
        option.DrawAt(canvas, x, y);
        count.Paint(canvas);
        // Drawn last, yet the test expects the button on top of it: the order of these calls does
        // not decide what covers what.
        DrawPicture(canvas, back, x, y);
    }

    TcbImage back;
    ImageButton ok, cancel;
    Label account, password;
    EditBox name, secret;
    TextButton option;
    EditCtrl count;
};

}  // namespace

TEST(Screenshot, WindowWithButtonsLabelsAndEditBoxes) {
    uitest::GameFolder game;
    const std::filesystem::path real = ZV_GAME_DIR;
    const std::string out = ShotPath("ui_window.bmp");
    // Both packs must be there, otherwise the generated background is used.
    bool sample = std::filesystem::exists(real / "menu/share.dat") && std::filesystem::exists(real / "menu/messagewnd.dat");
    if (sample) {
        // The sample game's placeholder art.
        std::filesystem::copy_file(real / "menu/share.dat", game.dir().path() / "menu/share.dat",
                                   std::filesystem::copy_options::overwrite_existing);
        // Without an overwrite option copy_file fails if the target exists, so the game folder
        // must not hold this pack yet.
        std::filesystem::copy_file(real / "menu/messagewnd.dat", game.dir().path() / "menu/messagewnd.dat");
    } else {
        game.WritePack("menu/messagewnd.dat", {{"menu/messagewnd/back.tcb", uitest::Tcb(222, 162, 0x2104)}});
    }
    game.Register("menu/share.dat");
    DemoWnd w;
    // The points read below depend on the window's size, so a wrong width ends the test here.
    ASSERT_EQ(w.width, 222);
    WCanvas canvas(800, 600);
    w.DrawAt(&canvas, 0, 0);
    EXPECT_TRUE(canvas.SaveBMP(out.c_str(), true));
    // The button lies over the background: its frame colour differs from the window's.
    uint16_t inButton = canvas.GetPixel(w.x + 36 + 30, w.y + 128 + 1);
    uint16_t inBack = canvas.GetPixel(w.x + 5, w.y + 150);
    EXPECT_NE(inButton, inBack);
    EXPECT_NE(inBack, 0);
}
