#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/wcanvas.h"
#include "ui/tooltip.h"
#include "ui/uiservices.h"

namespace {

std::vector<std::string> g_sent;
void Capture(char* text, int length) { g_sent.emplace_back(text, static_cast<size_t>(length)); }

struct SendScope {
    UiServices saved = g_UiServices;
    SendScope() {
        g_sent.clear();
        g_UiServices.sendCommand = Capture;
    }
    ~SendScope() { g_UiServices = saved; }
};

uint32_t g_now = 5000;
uint32_t FakeClock() { return g_now; }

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
    SendScope send;
    char slot[500] = "";
    EXPECT_TRUE(TooltipBox::RequestDescription(slot, sizeof slot, 3, 1000));
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0], "desc 3\r\n");
    EXPECT_STREQ(slot, "X1000");
    EXPECT_FALSE(TooltipDescriptionPresent(slot));
    for (uint32_t t = 1000; t <= 1010; ++t) EXPECT_FALSE(TooltipBox::RequestDescription(slot, sizeof slot, 3, t));
    EXPECT_TRUE(TooltipBox::RequestDescription(slot, sizeof slot, 3, 1011));
    EXPECT_EQ(g_sent.size(), 2u);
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
    SendScope send;
    auto oldClock = TooltipBox::clock;
    TooltipBox::clock = FakeClock;
    WCanvas canvas(800, 600);
    TooltipBox tip(nullptr, 0, 0, 0, 0);
    BagWindow bag;
    tip.SetHoverSource(&bag);
    tip.subject = 5;
    g_now = 5000;
    tip.Draw(&canvas);
    EXPECT_EQ(g_sent.size(), 1u);
    for (int k = 0; k < 10; ++k) {
        g_now += 1;
        tip.Draw(&canvas);
    }
    EXPECT_EQ(g_sent.size(), 1u);
    g_now += 1;  // 11 seconds
    tip.Draw(&canvas);
    EXPECT_EQ(g_sent.size(), 2u);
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
    TooltipBox::clock = oldClock;
}

}  // namespace
