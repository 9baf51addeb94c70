// The others bar: the phrase list "emote.txt", the emote and phrase panels (buttons, keys
// and the phrase grid's press), the chat display's size and lock with its scroll bar,
// hiding the interface, and the presses that reach (or miss) its buttons.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/branding.h"
#include "game/otherswnd.h"
#include "game/wingame.h"
#include "optionsscreen.h"
#include "ui/buttons.h"
#include "ui/chatedit.h"
#include "ui/chatlog.h"
#include "ui/inputfocus.h"
#include "ui/scrollbar.h"

using optionstest::At;
using optionstest::OptionsScreen;

namespace {

// Gives the parser room for capacity entries, then trims the vector to the count it returns, so a
// test sees just the entries that were filled. The default capacity is the size of the bar's own
// table.
std::vector<TextEmote> Parse(const std::string& text, int capacity = OthersWnd::kTextEmotes) {
    std::vector<TextEmote> out(static_cast<size_t>(capacity));
    const int n = ParseTextEmotes(text.data(), text.size(), out.data(), capacity);
    out.resize(static_cast<size_t>(n));
    return out;
}

}  // namespace

// Each row pairs raw file bytes with the exact word and text pairs they must yield. Chinese text
// is written as two-byte escapes, so the cut lengths can be counted in bytes. The NUL row passes
// its length of 12, since a plain literal would end at the NUL and the line "q r" behind it would
// never reach the parser.
TEST(TextEmoteList, LinesBecomeWordAndTextWithinTheirFields) {
    struct Case {
        const char* name;
        std::string input;
        std::vector<std::pair<std::string, std::string>> want;
    } cases[] = {
        {"plain and CR LF", "hi \xCE\xCA\xBA\xC3\r\nbow \xBE\xCF\xB9\xAA\n",
         {{"hi", "\xCE\xCA\xBA\xC3"}, {"bow", "\xBE\xCF\xB9\xAA"}}},
        {"tabs and extra words", "\t wave\t\tbye  more words\n", {{"wave", "bye"}}},
        {"one word or blank lines are skipped", "alone\n\n   \nok fine", {{"ok", "fine"}}},
        // 16 ASCII bytes: the field keeps 15.
        {"long word cut", "abcdefghijklmnop x\n", {{"abcdefghijklmno", "x"}}},
        // Eight two-byte characters: the eighth would end at byte 16, so seven stay (14 bytes).
        {"long text cut on a character boundary", "w \xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\n",
         {{"w", "\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1"}}},
        {"a lead byte at the end of a word is kept alone", std::string("a \xB0", 3), {{"a", "\xB0"}}},
        {"a NUL ends its line", std::string("x y\0z w\nq r\n", 12), {{"x", "y"}, {"q", "r"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TextEmote> got = Parse(c.input);
        // The sizes must agree before the loop below indexes both lists. A mismatch ends the whole
        // test, so the rows after it do not run.
        ASSERT_EQ(got.size(), c.want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].word, c.want[i].first);
            EXPECT_EQ(got[i].text, c.want[i].second);
        }
    }
}

// The 250 lines carry the words w0 to w249. The table takes them in file order and stops when
// full, so entry 199 is w199 and the last 50 lines are dropped.
TEST(TextEmoteList, AtMostTheTableIsRead) {
    std::string text;
    for (int i = 0; i < 250; ++i) text += "w" + std::to_string(i) + " t\n";
    const std::vector<TextEmote> got = Parse(text);
    ASSERT_EQ(got.size(), 200u);
    EXPECT_STREQ(got[199].word, "w199");
    // The limit is the capacity passed in, not a fixed 200, and empty input yields no entries.
    EXPECT_EQ(Parse(text, 3).size(), 3u);
    EXPECT_TRUE(Parse("").empty());
}

// The fixed seed gives the same 3000 inputs on every run, so a failing round can be repeated.
// Inputs are 0 to 299 bytes long, which includes the empty one.
TEST(TextEmoteList, RandomBytesStayInsideTheirFields) {
    std::mt19937 rng(2718);
    for (int round = 0; round < 3000; ++round) {
        std::string text(rng() % 300, '\0');
        for (char& ch : text) {
            // Of the ten values, 0 and 1 give a space, 2 a line feed, and 3 to 9 an arbitrary
            // byte, which may be a NUL or half of a two-byte character. The extra separators make
            // lines with two words common enough to fill entries.
            const uint32_t r = rng() % 10;
            ch = r < 2 ? ' ' : r < 3 ? '\n' : static_cast<char>(rng() % 256);
        }
        std::vector<TextEmote> out(8);
        const int n = ParseTextEmotes(text.data(), text.size(), out.data(), 8);
        ASSERT_LE(n, 8);
        for (int i = 0; i < n; ++i) {
            // A length below 16 means the terminator lies inside the field. The word must also not
            // be empty, while the text has no such lower bound here.
            ASSERT_LT(std::strlen(out[i].word), 16u);
            ASSERT_LT(std::strlen(out[i].text), 16u);
            ASSERT_GT(std::strlen(out[i].word), 0u);
        }
    }
}

// ---- the bar on the game screen ----

class OthersBar : public OptionsScreen {
protected:
    // The middle of a listed button on the screen.
    PackedPoint Middle(int button) {
        // The button's rect is relative to the bar, so the bar's own position is added to get a
        // screen point.
        ImageButton* b = others_->ButtonAt(button);
        return At(others_->x + b->rect.x + b->rect.width / 2, others_->y + b->rect.y + b->rect.height / 2);
    }
    // Sends a full click straight to the bar, without going through the screen. The middle is
    // worked out again for the release, so it still lands on the button if the press moved it.
    void Press(int button) {
        others_->OnLButtonDown(0, Middle(button));
        others_->OnLButtonUp(0, Middle(button));
    }
};

// Index 199 is the table's last place, beyond the sample list, and -1 lies outside the table. Both
// must answer with an empty entry that can still be read.
TEST_F(OthersBar, ReadsThePhraseListOfTheGameFolder) {
    ASSERT_NE(others_, nullptr);
    EXPECT_TRUE(others_->IsVisible());
    EXPECT_GT(others_->TextEmoteCount(), 10);
    EXPECT_STREQ(others_->TextEmoteAt(0).word, "hi");
    EXPECT_STREQ(others_->TextEmoteAt(0).text, "问好");
    EXPECT_STREQ(others_->TextEmoteAt(199).word, "");
    EXPECT_STREQ(others_->TextEmoteAt(-1).word, "");
}

// panelState is 0 with no panel, 1 for the icon grid and 2 for the phrase grid. A button closes
// its own panel, and the phrase button replaces an open icon grid in one press.
TEST_F(OthersBar, EmoteButtonsOpenCloseAndSwitchThePanels) {
    Press(OthersWnd::kEmoteButton);
    EXPECT_EQ(others_->panelState, 1);
    // Press and release together make one sound. SetUp has already taken the earlier ones, so the
    // list holds this click alone.
    EXPECT_EQ(TakeSounds(), std::vector<int>{2024});
    Press(OthersWnd::kEmoteButton);
    EXPECT_EQ(others_->panelState, 0);
    Press(OthersWnd::kEmoteButton);
    Press(OthersWnd::kTextEmoteButton);  // the icon grid gives way to the phrase grid
    EXPECT_EQ(others_->panelState, 2);
    Press(OthersWnd::kTextEmoteButton);
    EXPECT_EQ(others_->panelState, 0);
}

// The hit test is strict at both ends: x at left or at left + width misses, and so do the matching
// y values, while left + 1, top + 1 hits. No release is sent, which shows that the panel opens on
// the press itself.
TEST_F(OthersBar, APointOnAButtonsEdgePressesNothing) {
    ImageButton* b = others_->ButtonAt(OthersWnd::kEmoteButton);
    const int left = others_->x + b->rect.x, top = others_->y + b->rect.y;
    for (PackedPoint p : {At(left, top + 5), At(left + 5, top), At(left + b->rect.width, top + 5),
                          At(left + 5, top + b->rect.height)}) {
        others_->OnLButtonDown(0, p);
        EXPECT_EQ(others_->panelState, 0);
    }
    others_->OnLButtonDown(0, At(left + 1, top + 1));
    EXPECT_EQ(others_->panelState, 1);
}

// The shortcut character depends on the branding in use. From a hidden bar the first key shows the
// bar and opens the icon grid; the second closes only the grid and leaves the bar visible.
TEST_F(OthersBar, TheEmoteKeyShowsTheBarWithItsPanelOrClosesThePanel) {
    const bool second = CurrentBranding().second;
    const uint32_t key = second ? '`' : '=';
    others_->Show(false);
    game_->OnShortcutChar(key);
    EXPECT_TRUE(others_->IsVisible());
    EXPECT_EQ(others_->panelState, 1);
    game_->OnShortcutChar(key);
    EXPECT_TRUE(others_->IsVisible());
    EXPECT_EQ(others_->panelState, 0);
    // A phrase panel open closes as well.
    others_->panelState = 2;
    // With the phrase grid open the key goes to 0 and does not switch to the icon grid.
    others_->ToggleEmotePanelFromKey();
    EXPECT_EQ(others_->panelState, 0);
}

// The steps run in order on one screen, each starting from the size the last one left. The sizes
// go 0, 1, 4, 6, and the top depends on the direction as well: size 4 stands at 498 when shrunk
// from 6 but at 490 when grown from 1.
TEST_F(OthersBar, TheChatDisplayGrowsAndShrinksThroughItsSizes) {
    struct Step {
        int button;
        int mode, top;
    } steps[] = {
        {OthersWnd::kGrowButton, 6, 462},   // already the largest: nothing changes
        {OthersWnd::kShrinkButton, 4, 498}, {OthersWnd::kShrinkButton, 1, 534}, {OthersWnd::kShrinkButton, 0, 562},
        {OthersWnd::kShrinkButton, 0, 562},  // the smallest stays
        {OthersWnd::kGrowButton, 1, 526},   {OthersWnd::kGrowButton, 4, 490},   {OthersWnd::kGrowButton, 6, 462},
        {OthersWnd::kShrinkButton, 4, 498}, {OthersWnd::kShrinkButton, 1, 534},  // from 4: 534, not 526
    };
    ASSERT_EQ(game_->chat.panelMode, 6);
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        Press(s.button);
        EXPECT_EQ(game_->chat.panelMode, s.mode);
        EXPECT_EQ(game_->chat.displayTop, s.top);
        // The mode is also the number of rows shown, unless the log holds fewer.
        EXPECT_EQ(game_->chat.log->ShownRows(), std::min(s.mode, game_->chat.log->Rows()));
    }
}

// Follows one lock from start to end: lock, new lines, a scroll without a drag, a drag, then
// unlock. The order matters, since the last check relies on the five lines added while the view
// was frozen.
TEST_F(OthersBar, LockingFreezesTheChatDisplayAndTheScrollBarMovesIt) {
    ChatLogBox& log = *game_->chat.log;
    for (int i = 0; i < 30; ++i) log.AddMessage(("line " + std::to_string(i)).c_str());
    const int before = log.FirstShownOffset();
    Press(OthersWnd::kLockButton);
    ASSERT_EQ(game_->chat.locked, 1);
    EXPECT_EQ(log.viewLock, 1);
    ScrollBar& bar = *others_->ChatScrollBar();
    EXPECT_EQ(bar.GetRange(), 30);
    EXPECT_NEAR(bar.GetPos(), before, 1);  // the thumb's pixel steps round the line

    // New lines do not move a locked display.
    for (int i = 0; i < 5; ++i) log.AddMessage("more");
    EXPECT_EQ(log.FirstShownOffset(), before);

    // A change that is no drag leaves the view; dragging the thumb to the top shows the
    // oldest lines.
    others_->OnScrollChange(3);
    EXPECT_EQ(log.FirstShownOffset(), before);
    // The point is built from the bar's place in the window (36 across, 6 down), the thumb's
    // present offset, and 2 more pixels to land inside the thumb. A press beside the thumb would
    // not test a drag.
    const int thumbX = others_->x + 36, thumbY = others_->y + 6 + bar.GetThumbOffset() + 2;
    ASSERT_EQ(others_->OnLButtonDown(1, At(thumbX, thumbY)), 1);
    EXPECT_EQ(others_->dragging, 1);
    // Moving up 200 pixels overshoots the top, and the view must stop at offset 0.
    others_->OnMouseMove(1, At(thumbX, thumbY - 200));
    EXPECT_EQ(log.FirstShownOffset(), 0);
    others_->OnLButtonUp(0, At(thumbX, thumbY - 200));
    EXPECT_EQ(others_->dragging, 0);

    Press(OthersWnd::kLockButton);
    EXPECT_EQ(game_->chat.locked, 0);
    EXPECT_EQ(log.viewLock, 0);
    EXPECT_GT(log.FirstShownOffset(), before);  // follows the newest lines again
    // Unlocked, a press where the bar stood is not taken.
    EXPECT_EQ(others_->OnLButtonDown(0, At(others_->x + 36, others_->y + 50)), 0);
}

// ListedButton goes by place in the bar, ButtonAt by the button's identity. The last place holds
// the hide or the show button, depending on interfaceHidden.
TEST_F(OthersBar, HidingTheInterfaceSwapsTheLastButton) {
    ASSERT_EQ(others_->ListedButton(OthersWnd::kButtons - 1), others_->ButtonAt(OthersWnd::kHideButton));
    Press(OthersWnd::kHideButton);
    EXPECT_EQ(game_->chat.interfaceHidden, 1);
    EXPECT_EQ(others_->ListedButton(OthersWnd::kButtons - 1), others_->ButtonAt(OthersWnd::kShowButton));
    // Both stand at y 110: the same point now shows the interface again.
    Press(OthersWnd::kShowButton);
    EXPECT_EQ(game_->chat.interfaceHidden, 0);
    EXPECT_EQ(others_->ListedButton(OthersWnd::kButtons - 1), others_->ButtonAt(OthersWnd::kHideButton));
}

// The click must set both the cursor's mode and the action that waits on it.
TEST_F(OthersBar, FriendButtonArmsTheAddFriendCursor) {
    Press(OthersWnd::kAddFriendButton);
    EXPECT_EQ(game_->cursor.Mode(), CursorMode::kAddFriendStart);
    EXPECT_EQ(game_->cursor.pending, PendingAddFriend());
}

TEST_F(OthersBar, TheButtonsTooltipShowsUnderIt) {
    others_->OnMouseMove(0, Middle(OthersWnd::kTextEmoteButton));
    EXPECT_EQ(TooltipText(), "文字表情");
    ImageButton* b = others_->ButtonAt(OthersWnd::kTextEmoteButton);
    // The tooltip stands 22 pixels below the button's lower edge: a bar at y 500 with a button at
    // 10 and 20 high would give 552.
    EXPECT_EQ(TooltipY(), others_->y + b->rect.y + b->rect.height + 22);
}
