// The hair change window: opened by message 162 sub-type 11, the choices it starts from,
// their wrapping, the buttons, and the lines (or notices) a save leaves.
#include <string>
#include <vector>

#include "charfixture.h"
#include "support/sentlines.h"
#include "wnd/character/hairchangewnd.h"

using charfix::At;
using charfix::Rec;

namespace {

class HairChangeTest : public charfix::CharWindowTest {
protected:
    // Get creates the window on first use, so a test that expects no window has to ask Find
    // instead.
    HairChangeWnd& Hair() { return game_->windows.Get<HairChangeWnd>(); }
    void Open() { Feed(Rec(MessageType::kTitleAndGroup).U8(TitleMessage::kHairChange).I32(0).Short()); }
    // The centre of a button on the screen.
    PackedPoint Centre(HairChangeWnd::Button b) {
        // A button's rect is relative to the window, so the window's own position is added to get
        // a screen point.
        const WidgetRect& r = Hair().buttons[b]->rect;
        return At(Hair().x + r.x + r.width / 2, Hair().y + r.y + r.height / 2);
    }
    // The press goes straight to the window's handler and its result is dropped, so tests judge it
    // by what changed.
    void Press(HairChangeWnd::Button b) { Hair().OnLButtonDown(0, Centre(b)); }
};

}  // namespace

TEST_F(HairChangeTest, MessageOpensTheWindowFromTheHerosLook) {
    EXPECT_EQ(game_->windows.Find<HairChangeWnd>(), nullptr);
    Feed(Rec(MessageType::kTitleAndGroup).U8(7).I32(0).Short());
    EXPECT_EQ(game_->windows.Find<HairChangeWnd>(), nullptr) << "another sub-type";
    own_.hair = 1004;
    own_.faceId = 1002;
    Open();
    HairChangeWnd& w = Hair();
    EXPECT_TRUE(w.IsVisible());
    // Choices count from 0 while the looks here count from 1001: hair 1004 gives 3 and portrait
    // 1002 gives 1. The preview keeps the full hair number.
    EXPECT_EQ(w.hairChoice, 3);
    EXPECT_EQ(w.portraitChoice, 1);
    EXPECT_EQ(w.preview.model, 10002);
    EXPECT_EQ(w.preview.hair, 1004);
    // A second message while shown changes nothing.
    w.StepHair(1);
    Open();
    // Had the second message read the hero's look again, the choice would be back at 3.
    EXPECT_EQ(w.hairChoice, 4);
    EXPECT_EQ(w.startingHair, 3);
}

TEST_F(HairChangeTest, ChoicesWrapAndTheFigureTakesTheHair) {
    own_.hair = 1;
    own_.faceId = 5;
    Open();
    HairChangeWnd& w = Hair();
    ASSERT_EQ(w.hairChoice, 0);
    ASSERT_EQ(w.portraitChoice, 4);
    // Without loaded pictures the buttons would have no area, and the presses below would prove
    // nothing.
    ASSERT_GT(w.buttons[HairChangeWnd::kHairLeft]->rect.width, 0) << "the sample game's buttons load";
    Press(HairChangeWnd::kHairLeft);
    // One step left of choice 0 lands on 7, the last of eight hairs, and the figure wears number 7
    // + 1 = 8. Portraits wrap after five, so 4 steps to 0.
    EXPECT_EQ(w.hairChoice, 7);
    EXPECT_EQ(w.preview.hair, 8);
    Press(HairChangeWnd::kPortraitRight);
    EXPECT_EQ(w.portraitChoice, 0);
    Press(HairChangeWnd::kPortraitLeft);
    EXPECT_EQ(w.portraitChoice, 4);
    const int facing = w.preview.direction;
    Press(HairChangeWnd::kTurnRight);
    // Turning right is one step back among eight directions, written as + 7 to keep the remainder
    // from going negative. The two left turns after it end one step past the start.
    EXPECT_EQ(w.preview.direction, (facing + 7) % 8);
    Press(HairChangeWnd::kTurnLeft);
    Press(HairChangeWnd::kTurnLeft);
    EXPECT_EQ(w.preview.direction, (facing + 1) % 8);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(HairChangeTest, SaveSendsOnlyAChangeOfTheOwnFigure) {
    // A negative hairSteps steps left. The sent line carries the portrait before the hair.
    struct Case {
        const char* what;
        int32_t model, sex;
        int hairSteps, portraitSteps;
        std::vector<std::string> sent;
        const char* notice;
        bool open;
    };
    // Hair 4 starts at choice 3, so eight steps return to it and count as no change, while one
    // step gives hair 5. In the second set, 1004 less three steps is 1001 and portrait 1002 plus
    // one is 1003.
    const Case cases[] = {
        {"nothing changed", 10002, 1, 0, 0, {}, "您没作出任何修改", true},
        {"changed and back again", 10002, 1, 8, 0, {}, "您没作出任何修改", true},
        {"transformed", 9999, 1, 1, 0, {}, "变身状态下不能更换头发", true},
        {"hair changed", 10002, 1, 1, 0, {"sculpt 1 2 5\r\n"}, "", false},
        // The second picture set counts from 1001: the first hair and the third portrait.
        {"second picture set", 11002, 2, -3, 1, {"sculpt 1 1003 1001\r\n"}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Notices and lines left by the previous case would otherwise be compared with this one's.
        ForgetShown();
        SentCommandLines().clear();
        own_.cloth = c.model;
        own_.hair = c.sex == 2 ? 1004 : 4;
        own_.faceId = c.sex == 2 ? 1002 : 2;
        hero_.sex = c.sex;
        // Some cases leave the window open, and a message to an open window is ignored. It is
        // hidden here so that Open takes in the look set just above.
        Hair().Show(false);
        Open();
        for (int i = 0; i < (c.hairSteps < 0 ? -c.hairSteps : c.hairSteps); ++i) Hair().StepHair(c.hairSteps < 0 ? -1 : 1);
        for (int i = 0; i < c.portraitSteps; ++i) Hair().StepPortrait(1);
        Press(HairChangeWnd::kSave);
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(ShownNotice(), c.notice);
        // Only a save that sends its line closes the window; a refused one leaves it up with the
        // notice.
        EXPECT_EQ(Hair().IsVisible(), c.open);
    }
}

TEST_F(HairChangeTest, CancelCloseAndARightClickHide) {
    for (int way = 0; way < 3; ++way) {
        // On the first pass this also creates the window, hidden, so each way starts from a fresh
        // opening.
        Hair().Show(false);
        Open();
        ASSERT_TRUE(Hair().IsVisible());
        if (way == 0) Press(HairChangeWnd::kCancel);
        if (way == 1) Press(HairChangeWnd::kClose);
        if (way == 2) { EXPECT_EQ(Hair().OnRButtonDown(0, At(Hair().x + 5, Hair().y + 5)), 1); }
        EXPECT_FALSE(Hair().IsVisible()) << way;
    }
    // The window takes no keys and a press off its buttons drags it.
    EXPECT_EQ(Hair().OnKey('A', 0), 1);
    // The right click of the last pass hid the window, so it is opened again for the drag.
    Open();
    EXPECT_EQ(Hair().OnLButtonDown(0, At(Hair().x + 5, Hair().y + 40)), 1);
    EXPECT_EQ(g_WindowDrag.window, &Hair());
    // None of the three ways of leaving, nor the drag, may send a line.
    EXPECT_TRUE(Sent().empty());
}
