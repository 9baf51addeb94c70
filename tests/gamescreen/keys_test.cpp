// The keys of the program's game screen as the player presses them: Escape and the quit
// window, the hotkey bar's F3 and F4, the HUD column's W, the chat and mail chords, the
// letter shortcuts that open windows on a tab, the characters the trade windows take, and
// the keys of the maps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../game/framescreen.h"
#include "engine/wapp.h"
#include "engine/wmsg.h"
#include "game/cursor.h"
#include "gamescreen/gamescreen.h"
#include "screens/quitwnd.h"
#include "support/sentlines.h"
#include "ui/chatedit.h"
#include "ui/inputfocus.h"

namespace {

class GameKeys : public FrameScreenFixture<GameScreen> {
protected:
    void SetUp() override {
        FrameScreenFixture::SetUp();
        // The chat line closed: the keys reach the game.
        Screen().OpenChatLine(false);
        SentCommandLines().clear();
    }
    void TearDown() override {
        for (int vk : {VK_SHIFT, VK_CONTROL, VK_MENU}) SetKeyDown(vk, false);
        FrameScreenFixture::TearDown();
        // The quit window is the login phase's; it outlives the screen.
        DeleteQuitWnd();
        ReleaseInputFocus();
        SetChatLineFocus(false);
    }
    GameScreen& Screen() { return static_cast<GameScreen&>(*game_); }
    std::vector<std::string> Sent() {
        std::vector<std::string> lines;
        for (const std::string& c : SentCommandLines()) lines.push_back(c.substr(0, c.size() - 2));
        SentCommandLines().clear();
        return lines;
    }
    bool QuitShown() {
        QuitWnd* quit = Screen().windows.Find<QuitWnd>();
        return quit != nullptr && quit->IsVisible();
    }
};

}  // namespace

// The pointer resting on a person or an item leaves Escape as with the plain pointer: it
// asks to quit with nothing open; a held mode (a carried item) only ends that mode.
TEST_F(GameKeys, EscapeOverAPersonAsksToQuitAndAHeldModeOnlyEnds) {
    const struct {
        int32_t mode;
        const char* over;
    } hovers[] = {{0, "nothing"}, {41, "the dead hero"}, {45, "an item on the ground"}, {47, "an NPC"},
                  {51, "a player, Ctrl held"}, {53, "a creature"}};
    for (const auto& h : hovers) {
        SCOPED_TRACE(h.over);
        Screen().cursor.SetMode(h.mode);
        Screen().OnKey(VK_ESCAPE, 0);
        EXPECT_TRUE(QuitShown());
        Screen().OnKey(VK_ESCAPE, 0);
        EXPECT_FALSE(QuitShown()) << "Escape again closes it";
    }
    Screen().cursor.SetMode(16, "1 Sword");
    Screen().OnKey(VK_ESCAPE, 0);
    EXPECT_FALSE(QuitShown());
    EXPECT_EQ(Screen().cursor.mode, 0);
    EXPECT_TRUE(Sent().empty());
}
