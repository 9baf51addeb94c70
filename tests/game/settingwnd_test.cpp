// The settings dialog: pending edits against applied values, the "set" lines that Apply
// sends, the server's report, the switches kept in "kq.ini" [syssetting] (the rest of the
// file untouched), the rows' hit areas, and the ways the dialog opens and closes.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/appfonts.h"
#include "core/globals.h"
#include "engine/wcanvas.h"
#include "game/screenmessages.h"
#include "game/settingwnd.h"
#include "game/wingame.h"
#include "optionsscreen.h"
#include "platform/profile.h"
#include "support/shots.h"
#include "ui/buttons.h"
#include "world/person.h"

using optionstest::At;
using optionstest::OptionsScreen;

namespace {

class Settings : public OptionsScreen {
protected:
    void SetUp() override {
        OptionsScreen::SetUp();
        ASSERT_NE(settings_, nullptr);
        settings_->Show(true);
    }
    // A press in the middle of a row's text.
    void Click(int row) {
        const SettingWnd::Row& r = SettingWnd::kRowTable[row];
        settings_->OnLButtonDown(0, At(settings_->x + r.x + 10, settings_->y + r.y + 6));
    }
    void PressButton(int button) {
        ImageButton* b = settings_->ButtonAt(button);
        const PackedPoint p = At(settings_->x + b->rect.x + b->rect.width / 2, settings_->y + b->rect.y + b->rect.height / 2);
        settings_->OnLButtonDown(0, p);
        settings_->OnLButtonUp(0, p);
    }
    std::string Ini() {
        std::ifstream f(folder_.path() / "kq.ini", std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
};

}  // namespace

TEST_F(Settings, EveryRowStartsOnButFullScreen) {
    for (int row = 0; row < SettingWnd::kRows; ++row) {
        if (GameSettings::IsHeading(row)) continue;
        const int want = row == GameSettings::kFullScreenRow ? 0 : 1;
        EXPECT_EQ(settings_->Pending(row), want) << row;
        EXPECT_EQ(settings_->AppliedValue(row), want) << row;
    }
    EXPECT_FALSE(settings_->ApplyEnabled());
    EXPECT_EQ(settings_->ButtonAt(SettingWnd::kApplyButton)->state, kButtonDisabled);
}

TEST_F(Settings, AServerOptionIsSentAndWaitsForTheServersReport) {
    Click(4);  // 禁止玩家飞你
    EXPECT_EQ(settings_->Pending(4), 0);
    EXPECT_TRUE(settings_->ApplyEnabled());
    PressButton(SettingWnd::kApplyButton);
    EXPECT_EQ(Commands(), std::vector<std::string>{"set fly 0\r\n"});
    EXPECT_EQ(settings_->AppliedValue(4), 1);  // until the server reports it
    EXPECT_EQ(settings_->Pending(4), 0);        // the box shows the edit meanwhile
    EXPECT_FALSE(settings_->ApplyEnabled());

    // The server's report goes through the game screen's link to both values.
    SetSettingToggle(g_WinGame, 4, 0);
    EXPECT_EQ(settings_->AppliedValue(4), 0);
    EXPECT_EQ(settings_->Pending(4), 0);
    PressButton(SettingWnd::kApplyButton);  // disabled again: nothing goes out
    settings_->Apply();
    EXPECT_TRUE(Commands().empty());
}

TEST_F(Settings, ApplyingWithoutEditsSendsNothing) {
    settings_->Apply();
    EXPECT_TRUE(Commands().empty());
    // An edit undone before applying is no edit.
    Click(5);
    Click(5);
    settings_->Apply();
    EXPECT_TRUE(Commands().empty());
}

TEST_F(Settings, EveryServerRowHasItsLine) {
    struct Case {
        int row;
        const char* line;
    } cases[] = {{4, "set fly 0\r\n"},   {5, "set give 0\r\n"}, {6, "set trade 0\r\n"}, {10, "set team 0\r\n"},
                 {13, "set sys 0\r\n"},  {14, "set fig 0\r\n"}, {15, "set chat 0\r\n"}, {16, "set ot 0\r\n"},
                 {17, "set tt 0\r\n"},   {18, "set ft 0\r\n"},  {19, "set say 0\r\n"},  {20, "set rumor 0\r\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        Click(c.row);
        settings_->Apply();
        EXPECT_EQ(Commands(), std::vector<std::string>{c.line});
        settings_->CancelEdits();
    }
    // The local rows apply at once and send nothing.
    Click(7);
    Click(9);
    settings_->Apply();
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(settings_->AppliedValue(7), 0);
    EXPECT_EQ(settings_->AppliedValue(9), 0);
    // Row 8 is the server's alone, yet its box toggles like the others; nothing goes out.
    Click(8);
    settings_->Apply();
    EXPECT_TRUE(Commands().empty());
}

TEST_F(Settings, DefaultsTurnEveryOptionThatWasOffBackOn) {
    for (int row : {5, 10, 14, 20}) SetSettingToggle(g_WinGame, row, 0);
    PressButton(SettingWnd::kDefaultsButton);
    EXPECT_TRUE(settings_->ApplyEnabled());
    PressButton(SettingWnd::kApplyButton);
    EXPECT_EQ(Commands(), (std::vector<std::string>{"set give 1\r\n", "set team 1\r\n", "set fig 1\r\n",
                                                    "set rumor 1\r\n", "set mode 1\r\n"}));
}

TEST_F(Settings, FullScreenAsksTheServerToSwitch) {
    Click(GameSettings::kFullScreenRow);
    settings_->Apply();
    EXPECT_EQ(Commands(), std::vector<std::string>{"set mode 1\r\n"});
    FakeNet().shell.fullScreen = true;
    settings_->SetFullScreenToggle(1);  // the display switched
    settings_->Apply();
    EXPECT_TRUE(Commands().empty());
    Click(GameSettings::kFullScreenRow);
    settings_->Apply();
    EXPECT_EQ(Commands(), std::vector<std::string>{"set mode 0\r\n"});
}

TEST_F(Settings, LocalSwitchesAreWrittenKeepingTheRestOfTheFile) {
    const std::string before =
        "; the player's own notes\n[LOGIN]\nWriteLog=0\n\n[syssetting]\n; music and sound\nmusic=1\nother=keep\n"
        "[channelsetting]\nindex=3\n";
    folder_.Write("kq.ini", before);

    Click(GameSettings::kMusicRow);
    Click(GameSettings::kSoundRow);
    Click(GameSettings::kSignatureRow);
    settings_->Apply();
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(settings_->AppliedValue(GameSettings::kSoundRow), 0);
    EXPECT_FALSE(game_->settings.SoundOn());
    EXPECT_FALSE(game_->settings.MusicOn());
    EXPECT_EQ(game_->settings.Value(GameSettings::kSignatureRow), 0);

    const std::string after = Ini();
    for (const char* kept : {"; the player's own notes", "WriteLog=0", "; music and sound", "other=keep", "index=3"})
        EXPECT_NE(after.find(kept), std::string::npos) << kept;
    EXPECT_EQ(GetPrivateProfileIntA("syssetting", "music", 9, "\\kq.ini"), 0u);
    EXPECT_EQ(GetPrivateProfileIntA("syssetting", "sound", 9, "\\kq.ini"), 0u);
    EXPECT_EQ(GetPrivateProfileIntA("syssetting", "personsign", 9, "\\kq.ini"), 0u);
    EXPECT_EQ(GetPrivateProfileIntA("channelsetting", "index", 9, "\\kq.ini"), 3u);

    // Read back by the next Reset (a new start).
    game_->settings.SetToggle(GameSettings::kSoundRow, 1);
    settings_->Reset(0);
    EXPECT_EQ(settings_->AppliedValue(GameSettings::kSoundRow), 0);
    EXPECT_EQ(settings_->Pending(GameSettings::kSoundRow), 0);
    EXPECT_FALSE(settings_->IsVisible());

    // The signature back on.
    settings_->Show(true);
    Click(GameSettings::kSignatureRow);
    settings_->Apply();
    EXPECT_EQ(game_->settings.Value(GameSettings::kSignatureRow), 1);
    EXPECT_EQ(GetPrivateProfileIntA("syssetting", "personsign", 9, "\\kq.ini"), 1u);
}

TEST_F(Settings, ShowingTheDialogDropsUnappliedEdits) {
    Click(6);
    Click(GameSettings::kMusicRow);
    settings_->Show(false);
    settings_->Show(true);
    EXPECT_EQ(settings_->Pending(6), 1);
    EXPECT_EQ(settings_->Pending(GameSettings::kMusicRow), 1);
    EXPECT_FALSE(settings_->ApplyEnabled());
    EXPECT_EQ(TakeSounds().back(), kSoundWindowOpen);
}

TEST_F(Settings, RowsAreHitFromTheirBoxToTheirTextsEnd) {
    // Row 4: x 31, y 122, "禁止玩家飞你" (12 bytes): x 17 .. 110 exclusive, y 122 .. 134.
    const int ox = settings_->x, oy = settings_->y;
    struct Case {
        int x, y, row;
    } cases[] = {{17, 122, 4},  {16, 122, -1}, {110, 128, -1}, {109, 128, 4}, {40, 134, 4},
                 {40, 135, -1}, {40, 121, -1}, {20, 49, -1},  {20, 67, -1},  {170, 170, 11}};
    for (const Case& c : cases) EXPECT_EQ(settings_->RowAt(ox + c.x, oy + c.y), c.row) << c.x << "," << c.y;
}

TEST_F(Settings, ChannelsOffAndTheRightClick) {
    SetSettingToggle(g_WinGame, 20, 0);
    EXPECT_TRUE(settings_->IsChannelOff(11));
    EXPECT_FALSE(settings_->IsChannelOff(3));
    EXPECT_TRUE(game_->settings.IsChannelOff(11));
    // SetToggle ignores headings and rows outside the table.
    for (int row : {-1, 0, 12, 24}) settings_->SetToggle(row, 0);
    EXPECT_EQ(settings_->AppliedValue(12), 1);

    // A right press on a button does not close it; elsewhere it does.
    ImageButton* b = settings_->ButtonAt(SettingWnd::kDefaultsButton);
    EXPECT_EQ(settings_->OnRButtonDown(0, At(settings_->x + b->rect.x + 3, settings_->y + b->rect.y + 3)), 1);
    EXPECT_TRUE(settings_->IsVisible());
    EXPECT_EQ(settings_->OnRButtonDown(0, At(settings_->x + 100, settings_->y + 40)), 1);
    EXPECT_FALSE(settings_->IsVisible());
}

TEST_F(Settings, TheYKeyTheCloseButtonAndTheQuitWindowsButtonOpenAndCloseIt) {
    settings_->Show(false);
    game_->OnShortcutChar('y');
    EXPECT_TRUE(settings_->IsVisible());
    PressButton(SettingWnd::kCloseButton);
    EXPECT_FALSE(settings_->IsVisible());

    // The quit window's settings button opens the dialog, and closes it when shown.
    OnSettingsButton(*game_);
    EXPECT_TRUE(settings_->IsVisible());
    OnSettingsButton(*game_);
    EXPECT_FALSE(settings_->IsVisible());
}

// The dialog over the game screen with the fonts of the program: every box shows its
// pending value (a check, or the empty frame for the edited row), and the picture is kept
// for people to look at.
TEST_F(Settings, DrawsItsRowsWithTheirBoxes) {
    AppFonts fonts;
    ASSERT_TRUE(fonts.Create(false));
    AppFonts* savedFonts = g_AppFonts;
    g_AppFonts = &fonts;
    Click(5);  // 禁止接收物品: pending 0
    WCanvas canvas(992, 728);
    for (int i = 0; i < 3; ++i) {
        game_->Draw(&canvas);
        canvas.EndFrame();
    }
    const std::string path = ShotPath("settings_window.bmp");
    EXPECT_TRUE(canvas.SaveBMP(path.c_str(), true));
    g_AppFonts = savedFonts;

    // The check's green stroke at (5, 9) of the box, 14 pixels left of the row's text.
    auto green = [&](int row) {
        const SettingWnd::Row& r = SettingWnd::kRowTable[row];
        const uint16_t p = canvas.GetPixel(canvas.GetViewX() + settings_->x + r.x - 14 + 5,
                                           canvas.GetViewY() + settings_->y + r.y + 9);
        const int red = (p >> 11) << 3, g = ((p >> 5) & 63) << 2;
        return g > 200 && red < 160;
    };
    for (int row : {2, 4, 6, 10, 13, 20, 22, 23}) EXPECT_TRUE(green(row)) << row;
    EXPECT_FALSE(green(5));
    EXPECT_FALSE(green(GameSettings::kFullScreenRow));
}

// The dialog opened with Y, as the frame draws it: a button with nothing to do (apply,
// before an edit) shows the background through its face; an enabled one covers it.
TEST_F(Settings, ADisabledButtonShowsTheBackgroundThrough) {
    settings_->Show(false);
    game_->OnShortcutChar('y');
    ASSERT_TRUE(settings_->IsVisible());
    ImageButton* apply = settings_->ButtonAt(SettingWnd::kApplyButton);
    ImageButton* defaults = settings_->ButtonAt(SettingWnd::kDefaultsButton);
    ASSERT_EQ(apply->state, kButtonDisabled);
    ASSERT_GT(apply->rect.width, 6) << "the sample game's button strip loads";

    // A point of a button's face (off its rim and its label), and one of the background
    // right of the apply button, as drawn in the frame.
    auto drawn = [&](int wx, int wy) {
        WCanvas canvas(992, 728);
        for (int i = 0; i < 2; ++i) {
            game_->Draw(&canvas);
            canvas.EndFrame();
        }
        return canvas.GetPixel(canvas.GetViewX() + settings_->x + wx, canvas.GetViewY() + settings_->y + wy);
    };
    // The button's own picture for its state, opaque.
    auto face = [](ImageButton* b) {
        WCanvas alone(100, 50);
        b->DrawAt(&alone, -b->rect.x, -b->rect.y, 255);
        return alone.GetPixel(3, 3);
    };
    auto channels = [](uint16_t p) { return std::vector<int>{p >> 11, (p >> 5) & 63, p & 31}; };
    const int ax = apply->rect.x + 3, ay = apply->rect.y + 3;
    const uint16_t background = drawn(apply->rect.x + apply->rect.width + 4, ay);
    const uint16_t disabledFace = face(apply);
    const uint16_t shown = drawn(ax, ay);
    EXPECT_NE(shown, disabledFace) << "the disabled apply button is not opaque";
    const std::vector<int> s = channels(shown), f = channels(disabledFace), b = channels(background);
    for (int c = 0; c < 3; ++c) {
        if (f[c] == b[c]) continue;
        EXPECT_GT(s[c], std::min(f[c], b[c])) << "channel " << c;
        EXPECT_LT(s[c], std::max(f[c], b[c])) << "channel " << c;
    }
    EXPECT_EQ(drawn(defaults->rect.x + 3, defaults->rect.y + 3), face(defaults)) << "an enabled button covers";

    // An edit enables apply: now it covers the background with its own face.
    Click(4);
    ASSERT_EQ(apply->state, kButtonNormal);
    EXPECT_EQ(drawn(ax, ay), face(apply));
}
