#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/wcanvas.h"
#include "platform/clock.h"
#include "support/screenparts.h"
#include "support/sentlines.h"
#include "ui/gamewindow.h"
#include "ui/tooltip.h"
#include "uifixture.h"

namespace {

std::vector<std::string>& Sent() { return SentCommandLines(); }

TEST(TooltipMeasureTest, LinesWidthsAndCodes) {
    TooltipBox tip(nullptr, 0, 0, 0, 0);
    ASSERT_EQ(tip.H(), 14);
    struct Case {
        const char* text;
        int width, lines;
    } cases[] = {
        {"abc", 21, 1},
        {"abc\n", 21, 1},  // a final LF adds no line
        {"a\nbb\n\n", 14, 3},
        {"\x1b[1;31mred\x1b[2;37;0m", 21, 1},
        {"\x1bRab\x1b\x01x", 28, 1},  // ESC and a letter: 2 bytes; a lone ESC: 1 invisible byte
        {"中文", 28, 1},
    };
    for (const Case& c : cases) {
        int w = -1, n = -1;
        tip.MeasureText(c.text, &w, &n);
        EXPECT_EQ(w, c.width) << c.text;
        EXPECT_EQ(n, c.lines) << c.text;
    }
    int w = -1, n = -1;
    tip.MeasureText("", &w, &n);
    EXPECT_EQ(w, -1);  // nothing for an empty text
    EXPECT_EQ(TooltipBox::VisibleLineLength("\x1bYab\ncd"), 2);
}

TEST(TooltipPlaceTest, PinnedBoxesKeepToTheScreen) {
    TooltipBox tip(nullptr, 0, 0, 0, 0);
    const char* ten = "0123456789";  // W = 70
    tip.Pin(100, 100, 780, 1);
    EXPECT_EQ(tip.PlaceTextBox(ten).left, 721);
    EXPECT_EQ(tip.PlaceHintText(ten).left, 710);
    // Three lines that would pass 600 end at bottom y.
    tip.Pin(580, 500, 400, 1);
    TooltipBox::Block b = tip.PlaceTextBox("a\nb\nc");
    EXPECT_EQ(b.lines, 3);
    EXPECT_EQ(b.top, 500 - 3 * 16);
    EXPECT_TRUE(b.centred);
    // One line near the left edge.
    tip.Pin(10, 0, 20, 1);
    EXPECT_EQ(tip.PlaceTextBox(ten).left, 9);
    // Not pinned: one row beside the cursor.
    tip.Reset(0, MakePackedPoint(300, 200));
    b = tip.PlaceTextBox(ten);
    EXPECT_TRUE(b.oneRow);
    EXPECT_EQ(b.left, 300 - 10 * 14 / 2 - 8);
    EXPECT_EQ(b.top, 200);
}

// The one placement rule: the low side first, then the high side; a box ending on an edge
// stays.
TEST(TooltipPlaceTest, AxisRuleAtTheEdges) {
    using Axis = TooltipBox::Axis;
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        const char* what;
        Axis axis;
        int size, want;
    } cases[] = {
        {"inside", {100, 48, 5, 800, 1}, 70, 100},
        {"on the low edge", {48, 48, 5, 800, 1}, 70, 48},
        {"one before the low edge", {47, 48, 5, 800, 1}, 70, 5},
        {"ends on the high edge", {730, 48, 5, 800, 1}, 70, 730},
        {"ends one past the high edge", {731, 48, 5, 800, 1}, 70, 1},
        {"the low fallback still too far right", {10, 48, 790, 800, 600}, 70, 600},
        {"open low side", {.start = -5000}, 10, -5000},
        {"open high side", {.start = 5000}, 10, 5000},
        {"high side reached by a huge box", {.start = 10, .highFallback = 3}, kMax, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(TooltipBox::PlaceAxis(c.axis, c.size), c.want) << c.what;
}

// Every drawer's box at the surface's edges (line height 16, half a cell 7 pixels).
TEST(TooltipPlaceTest, DrawersFlipAtTheSurfaceEdges) {
    TooltipBox tip(nullptr, 0, 0, 0, 0);
    const char* ten = "0123456789";  // one line, W = 70
    struct Case {
        const char* what;
        int top, bottom, cx;
        std::function<TooltipBox::Block(TooltipBox&)> place;
        int left, top2;
    } cases[] = {
        {"one line ends on the bottom", 584, 500, 400, [&](TooltipBox& t) { return t.PlaceTextBox(ten); }, 365, 584},
        {"one line one below: above", 585, 500, 400, [&](TooltipBox& t) { return t.PlaceTextBox(ten); }, 365, 484},
        {"one line ends on the right", 100, 0, 765, [&](TooltipBox& t) { return t.PlaceTextBox(ten); }, 730, 100},
        {"one line past the right: 9 from it", 100, 0, 766, [&](TooltipBox& t) { return t.PlaceTextBox(ten); }, 721,
         100},
        {"one line past the left: 9 from it", 100, 0, 34, [&](TooltipBox& t) { return t.PlaceTextBox(ten); }, 9,
         100},
        {"three lines end on the bottom", 552, 400, 400, [&](TooltipBox& t) { return t.PlaceTextBox("a\nb\nc"); },
         397, 552},
        {"three lines one below: above", 553, 400, 400, [&](TooltipBox& t) { return t.PlaceTextBox("a\nb\nc"); },
         397, 352},
        {"three lines near the left: at the anchor", 100, 0, 40,
         [&](TooltipBox& t) { return t.PlaceTextBox("abcdefghij\nb\nc"); }, 40, 100},
        {"hint lines past the right: on the edge", 100, 0, 750,
         [&](TooltipBox& t) { return t.PlaceHintText("0123456789\nab"); }, 730, 100},
        {"one column row ends at 790", 100, 0, 755, [&](TooltipBox& t) { return t.PlaceColumnsText(ten, 10); }, 720,
         100},
        {"one column row reaches 791: left of the anchor", 100, 0, 756,
         [&](TooltipBox& t) { return t.PlaceColumnsText(ten, 10); }, 686, 100},
        {"two column rows end on the edge", 100, 0, 765,
         [&](TooltipBox& t) { return t.PlaceColumnsText("ab\ncd", 10); }, 730, 100},
        {"two column rows one past: left of the anchor", 100, 0, 766,
         [&](TooltipBox& t) { return t.PlaceColumnsText("ab\ncd", 10); }, 696, 100},
        {"icon box past the right", 300, 200, 760, [&](TooltipBox& t) { return t.PlaceIconTextBox(100, 2); }, 700, 300},
        {"icon box near the left", 590, 200, 47, [&](TooltipBox& t) { return t.PlaceIconTextBox(100, 2); }, 47, 168},
    };
    for (const Case& c : cases) {
        tip.Pin(c.top, c.bottom, c.cx, 1);
        TooltipBox::Block b = c.place(tip);
        EXPECT_EQ(b.left, c.left) << c.what;
        EXPECT_EQ(b.top, c.top2) << c.what;
    }
    // Not pinned: left of the cursor, or right of it near the left edge.
    tip.Reset(0, MakePackedPoint(126, 300));
    EXPECT_EQ(tip.PlaceHintText(ten).left, 126 - 70 - 8);
    tip.Reset(0, MakePackedPoint(125, 300));
    EXPECT_EQ(tip.PlaceColumnsText(ten, 10).left, 125);
}

TEST(TooltipPlaceTest, DescriptionsAreClampedToTheScreen) {
    TooltipBox tip(nullptr, 0, 0, 0, 0);
    struct Case {
        int x, y, anchor, badge;
        int left, top, lines;
    } cases[] = {
        {100, 100, 0, 0, 100, 100, 1},
        {100, 100, 1, 0, 30, 100, 1},
        {100, 100, 2, 0, 100, 84, 1},
        {100, 100, 3, 1, 30, 68, 2},
        {790, 595, 0, 2, 730, 568, 2},
        {-50, -50, 0, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        TooltipBox::Block b = tip.PlaceDescription(c.x, c.y, "0123456789", c.anchor, c.badge);
        EXPECT_EQ(b.left, c.left) << c.x << "," << c.y << " anchor " << c.anchor;
        EXPECT_EQ(b.top, c.top) << c.x << "," << c.y << " anchor " << c.anchor;
        EXPECT_EQ(b.lines, c.lines);
    }
}

TEST(FriendCardTest, ServerTextsAreNeverFormats) {
    FriendCard card;
    card.id = 42;
    card.name = "%s%n%s%d";  // a hostile name
    card.sex = 1;
    card.level = 30;
    card.profession = "%x%x";
    card.tribe = "部落%s";
    char out[512];
    FormatFriendCard(out, sizeof out, card);
    EXPECT_STREQ(out, "ID：42\n姓名：%s%n%s%d\n性别：男\n等级：30\n职业：%x%x\n部落：部落%s\n");
    // With friendliness: eight lines.
    card.friendliness = 5;
    card.friendlinessMax = 10;
    card.relation = "好友";
    card.sex = 2;
    FormatFriendCard(out, sizeof out, card);
    EXPECT_STREQ(out,
                 "ID：42\n姓名：%s%n%s%d\n性别：女\n等级：30\n职业：%x%x\n部落：部落%s\n友好度：5/10\n关系：好友\n");
    // A small buffer is cut, never overrun.
    char small[8];
    FormatFriendCard(small, sizeof small, card);
    EXPECT_EQ(std::strlen(small), 7u);
}

TEST(TooltipRequestTest, AsksOnceThenAfterTenSeconds) {
    char slot[500] = "";
    EXPECT_TRUE(TooltipBox::RequestDescription(slot, sizeof slot, 3, 1000));
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0], "desc 3\r\n");
    EXPECT_STREQ(slot, "X1000");
    EXPECT_FALSE(TooltipDescriptionPresent(slot));
    for (uint32_t t = 1000; t <= 1010; ++t) EXPECT_FALSE(TooltipBox::RequestDescription(slot, sizeof slot, 3, t));
    EXPECT_TRUE(TooltipBox::RequestDescription(slot, sizeof slot, 3, 1011));
    EXPECT_EQ(Sent().size(), 2u);
    // An answered slot is never asked again.
    std::strcpy(slot, "a fine sword");
    EXPECT_FALSE(TooltipBox::RequestDescription(slot, sizeof slot, 3, 99999));
    EXPECT_TRUE(TooltipDescriptionPresent(slot));
}

// A window of bag items whose equipped counterpart has no description yet.
class BagWindow : public TooltipSource {
public:
    TooltipAnswer TooltipFor(int subject, TooltipContent* out) override {
        if (subject < 1 || subject > 96) return TooltipAnswer::None;
        if (!TooltipDescriptionPresent(description)) return TooltipAnswer::Hidden;
        out->text = description;
        out->equipped = equipped;
        out->equipPosition = 2;
        return TooltipAnswer::Show;
    }
    char description[500] = "a bag item";
    char equipped[500] = "";
};

TEST(TooltipDrawTest, HoveringABagItemAsksForTheEquippedDescription) {
    TestClock clock;
    clock.SetCalendar(5000);
    ScreenParts().cursor.x = 250;
    ScreenParts().cursor.y = 140;
    WCanvas canvas(800, 600);
    TooltipBox tip(nullptr, 0, 0, 0, 0);
    BagWindow bag;
    tip.SetHoverOwner(&bag);
    tip.subject = 5;
    tip.Draw(&canvas);
    EXPECT_EQ(Sent(), std::vector<std::string>{"desc 2\r\n"});
    EXPECT_STREQ(bag.equipped, "X5000");
    // An unpinned box follows the game cursor.
    EXPECT_EQ(tip.anchor[0], 250);
    EXPECT_EQ(tip.anchor[1], 140 - 16);
    for (int k = 0; k < 10; ++k) {
        clock.Advance(1000);
        tip.Draw(&canvas);
    }
    EXPECT_EQ(Sent().size(), 1u);
    clock.Advance(1000);  // 11 seconds
    tip.Draw(&canvas);
    EXPECT_EQ(Sent().size(), 2u);
    // A waiting description shows nothing, not even the panel's own text.
    std::strcpy(bag.description, "X5000");
    tip.SetText("own hint");
    canvas.wholeRedraw = 0;
    canvas.changeFlag = 1;
    tip.Draw(&canvas);
    EXPECT_EQ(canvas.changeFlag, 0);
    // Outside the window's range the panel's own text shows.
    tip.subject = 200;
    canvas.changeFlag = 1;
    tip.Draw(&canvas);
    EXPECT_EQ(canvas.changeFlag, 1);
}

// The hint and hover owner a window put up go at the draw after the window hides, with
// the mouse never moved; another window's move takes them at once; a hint of no window
// stays while windows come and go.
TEST(TooltipDrawTest, AHintGoesWithTheWindowThatPutItUp) {
    WCanvas canvas(800, 600);
    canvas.wholeRedraw = 0;
    auto drawn = [&canvas](TooltipBox& tip) {
        canvas.changeFlag = 1;
        tip.Draw(&canvas);
        return canvas.changeFlag != 0;
    };
    TooltipBox tip(nullptr, 0, 0, 0, 0);
    GameWindowBase window(100, 100, 200, 200), other(400, 100, 200, 200);
    window.shown = other.shown = 1;
    BagWindow bag;
    auto putUp = [&] {
        tip.Claim(&window);
        tip.Pin(150, 150, 300, 1);
        tip.SetText("关闭");
        tip.SetHoverOwner(&bag);
        tip.subject = 200;  // outside the bag's range: the panel's own text shows
    };

    putUp();
    EXPECT_TRUE(drawn(tip));
    tip.Claim(&window);  // its own next move
    EXPECT_TRUE(drawn(tip));
    window.shown = 0;
    EXPECT_FALSE(drawn(tip));
    EXPECT_STREQ(tip.text, "");
    EXPECT_EQ(tip.pinned, 0);
    EXPECT_EQ(tip.hoverOwner, nullptr);
    EXPECT_EQ(tip.subject, 0);

    window.shown = 1;
    putUp();
    tip.Claim(&other);
    EXPECT_FALSE(drawn(tip));
    EXPECT_STREQ(tip.text, "");

    tip.Reset(0, MakePackedPoint(700, 10));
    tip.Pin(38, 38, 700, 1);
    tip.SetText("世界地图（M）");
    window.shown = other.shown = 0;
    EXPECT_TRUE(drawn(tip));
    EXPECT_STREQ(tip.text, "世界地图（M）");
}

// Neither the box nor the window keeps the other past its end: a deleted window takes its
// hint along and the box draws on; a window outliving the box (the quit window the login
// phase lends each game screen) goes later without touching it; a second box that takes
// the window's move owns it alone.
TEST(TooltipDrawTest, AHintGoesWithADeletedWindowAndABoxNeverOutlivesItsWindow) {
    WCanvas canvas(800, 600);
    TooltipBox tip(nullptr, 0, 0, 0, 0);
    auto window = std::make_unique<GameWindowBase>(100, 100, 200, 200);
    window->shown = 1;
    tip.Claim(window.get());
    tip.Pin(150, 150, 300, 1);
    tip.SetText("关闭");
    window.reset();
    EXPECT_EQ(tip.HintWindow(), nullptr);
    EXPECT_STREQ(tip.text, "");
    tip.Draw(&canvas);

    GameWindowBase shared(100, 100, 200, 200);
    shared.shown = 1;
    auto first = std::make_unique<TooltipBox>(nullptr, 0, 0, 0, 0);
    first->Claim(&shared);
    first->SetText("退出");
    tip.Claim(&shared);
    EXPECT_EQ(first->HintWindow(), nullptr);
    EXPECT_STREQ(first->text, "");
    EXPECT_EQ(tip.HintWindow(), &shared);
    first->Claim(&shared);
    EXPECT_EQ(tip.HintWindow(), nullptr);
    first.reset();  // `shared` goes at the end of the test, after the box
    tip.Claim(&shared);
    tip.SetText("退出");
    shared.shown = 0;
    tip.Draw(&canvas);
    EXPECT_STREQ(tip.text, "");
}

// An item with a large picture: its icon box is drawn only pinned; unpinned the panel
// shows nothing at all (not the text box of an item without a picture).
class PictureItemWindow : public TooltipSource {
public:
    TooltipAnswer TooltipFor(int, TooltipContent* out) override {
        out->text = "a potion\nheals 50";
        out->drawer = TooltipDrawer::IconBox;
        out->icon = &icon;
        return TooltipAnswer::Show;
    }
    TcbImage icon;
};

TEST(TooltipDrawTest, IconBoxIsDrawnOnlyPinned) {
    PictureItemWindow items;
    const std::string picture = uitest::Tcb(32, 32, 0xF800);
    ASSERT_EQ(items.icon.LoadFromMemory(reinterpret_cast<const uint8_t*>(picture.data()), picture.size()), 0);
    ScreenParts().cursor.x = 400;
    ScreenParts().cursor.y = 300;
    auto inked = [&](bool pin) {
        WCanvas blank(800, 600), drawn(800, 600);
        TooltipBox tip(nullptr, 0, 0, 0, 0);
        tip.Pin(200, 200, 400, pin ? 1 : 0);
        tip.SetHoverOwner(&items);
        tip.subject = 1;
        tip.Draw(&drawn);
        int n = 0;
        for (int y = 0; y < 600; y += 2)
            for (int x = 0; x < 800; x += 2) n += blank.GetPixel(x, y) != drawn.GetPixel(x, y);
        return n;
    };
    EXPECT_GT(inked(true), 0);
    EXPECT_EQ(inked(false), 0);
}

}  // namespace
