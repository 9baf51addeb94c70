// The old-style buttons and labels: state frames, the hover cycle through the hovered
// registers, text colours of the text button, label text limits.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/tcimage.h"
#include "engine/wcanvas.h"
#include "engine/wmsg.h"
#include "ui/buttons.h"
#include "ui/gamewindow.h"
#include "uifixture.h"

namespace {

int g_clicks = 0;
void CountClick(void*) { ++g_clicks; }

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.WritePack("menu/t.dat", {{"menu/t/two.tca", uitest::TcaColoured(30, 12, {0xF800, 0x07E0})},
                                      {"menu/t/b/1.tcb", uitest::Tcb(40, 20, 0x001F)},
                                      {"menu/t/b/2.tcb", uitest::Tcb(40, 20, 0x07E0)},
                                      {"menu/t/m/1.tcb", uitest::Tcb(40, 20, 0xF800)},
                                      {"menu/t/m/2.tcb", uitest::Tcb(40, 20, 0x07E0)},
                                      {"menu/t/m/3.tcb", uitest::Tcb(40, 20, 0xFFE0)},
                                      {"menu/t/m/4.tcb", uitest::Tcb(40, 20, 0x8400)}});
        game.Register("menu/share.dat");
        game.Register("menu/pic.dat");
        game.Register("menu/t.dat");
        g_clicks = 0;
        ClearHoveredButtons();
    }
    uitest::GameFolder game;
};

}  // namespace

TEST_F(ButtonTest, ImageButtonFramesFollowTheStateAndTheClickFiresOnThePress) {
    ImageButton b(nullptr, 10, 10, 0, 0, "确定", nullptr, 700, 12, 6, 0, 0);
    b.SetImage("menu/share/newbutton.tca");
    EXPECT_EQ(b.rect.width, 64);
    EXPECT_EQ(b.rect.height, 22);
    EXPECT_EQ(b.textSuppressed, 0);
    b.click = CountClick;
    b.OnMouseEnter(0, 0);
    EXPECT_EQ(b.state, kButtonHover);
    b.OnMouseDown(0, 0);
    EXPECT_EQ(b.state, kButtonPressed);
    EXPECT_EQ(g_clicks, 1);
    b.OnMouseUp(0, 0);
    EXPECT_EQ(b.state, kButtonHover);
    b.OnMouseLeave(0, 0);
    EXPECT_EQ(b.state, kButtonNormal);
    // Disabled: enter, down and up change nothing and fire nothing.
    b.state = kButtonDisabled;
    b.OnMouseEnter(0, 0);
    b.OnMouseDown(0, 0);
    b.OnMouseUp(0, 0);
    b.OnMouseLeave(0, 0);
    EXPECT_EQ(b.state, kButtonDisabled);
    EXPECT_EQ(g_clicks, 1);
}

TEST_F(ButtonTest, TwoFrameButtonShowsFrameOneForEveryStateButNormal) {
    ImageButton b(nullptr, 0, 0, 0, 0, nullptr, nullptr, 400, 12, 6, 0, 0);
    b.SetImage("menu/t/two.tca");
    const int expected[4] = {1, 0, 1, 1};  // disabled, normal, hover, pressed
    const uint16_t colours[2] = {0xF800, 0x07E0};
    for (int s = 0; s < 4; ++s) {
        WCanvas canvas(100, 50);
        b.state = s;
        b.DrawAt(&canvas, 10, 10, 255);
        EXPECT_EQ(b.colourIndex, expected[s]) << s;
        EXPECT_EQ(canvas.GetPixel(15, 15), colours[expected[s]]) << s;
    }
}

// The alpha a window passes greys a disabled or dimmed button; every other state stays
// opaque, whatever the window passed.
TEST_F(ButtonTest, OnlyDisabledOrDimmedButtonsShowThroughAtTheGivenAlpha) {
    const struct {
        int state;
        uint8_t dimmed;
        int alpha;
        bool opaque;
    } cases[] = {
        {kButtonNormal, 0, 140, true},    {kButtonHover, 0, 140, true},  {kButtonPressed, 0, 140, true},
        {kButtonDisabled, 0, 140, false}, {kButtonNormal, 1, 140, false}, {kButtonDisabled, 0, 255, true},
    };
    const uint16_t background = 0x001F;  // blue under the red and green frames
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " dimmed " << int(c.dimmed) << " alpha " << c.alpha);
        ImageButton b(nullptr, 0, 0, 0, 0, nullptr, nullptr, 400, 12, 6, 0, 0);
        b.SetImage("menu/t/two.tca");
        WCanvas canvas(100, 50);
        b.state = c.state;
        b.dimmed = c.dimmed;
        b.DrawAt(&canvas, 10, 10, c.alpha);
        canvas.Clear(background);  // behind what was drawn
        const uint16_t frame = c.state == kButtonNormal ? 0xF800 : 0x07E0;
        const uint16_t drawn = canvas.GetPixel(15, 15);
        if (c.opaque) {
            EXPECT_EQ(drawn, frame);
        } else {
            EXPECT_NE(drawn, frame);
            EXPECT_NE(drawn & 0x001F, 0) << "the background shows through";
        }
    }
}

// A picture-per-state button drawn on its own follows the same rule: disabled or dimmed
// it shows through at 140, otherwise it is opaque.
TEST_F(ButtonTest, AMultiImageButtonShowsThroughOnlyWhenDisabledOrDimmed) {
    const struct {
        int state;
        uint8_t dimmed;
        bool opaque;
    } cases[] = {
        {kButtonNormal, 0, true},   {kButtonHover, 0, true},   {kButtonPressed, 0, true},
        {kButtonDisabled, 0, false}, {kButtonNormal, 1, false}, {kButtonDisabled, 1, false},
    };
    const uint16_t background = 0x001F;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " dimmed " << int(c.dimmed));
        MultiImageButton b(nullptr, 10, 10, 0, 0, 4, nullptr, nullptr, 400, 12, 6, 0, 0);
        b.LoadImages("menu/t/m");
        b.state = c.state;
        b.dimmed = c.dimmed;
        WCanvas opaque(100, 50);
        b.DrawAt(&opaque, 0, 0, 255);
        const uint16_t frame = opaque.GetPixel(15, 15);
        ASSERT_NE(frame, 0);
        WCanvas canvas(100, 50);
        b.Draw(&canvas);
        canvas.Clear(background);  // behind what was drawn
        const uint16_t drawn = canvas.GetPixel(15, 15);
        if (c.opaque) {
            EXPECT_EQ(drawn, frame);
        } else {
            EXPECT_NE(drawn, frame);
            EXPECT_NE(drawn & 0x001F, 0) << "the background shows through";
        }
    }
}

TEST_F(ButtonTest, AMissingImageFallsBackAndSuppressesTheText) {
    ImageButton b(nullptr, 0, 0, 0, 0, "OK", nullptr, 400, 12, 6, 0, 0);
    b.SetImage("menu/t/none.tca");
    EXPECT_EQ(b.textSuppressed, 1);
    EXPECT_EQ(b.rect.width, 16);  // the close button
    MultiImageButton m(nullptr, 0, 0, 0, 0, 3, "OK", nullptr, 400, 12, 6, 0, 0);
    m.LoadImages("menu/t/b");
    EXPECT_EQ(m.rect.width, 40);
    EXPECT_EQ(m.textSuppressed, 1);  // 3.tcb is missing
    ASSERT_NE(m.images[2], nullptr);
    EXPECT_EQ(m.images[2]->width, 32);  // "menu/pic/01.tcb"
}

TEST_F(ButtonTest, HoveredRegistersLeaveWhenTheMouseIsNoLongerStrictlyInside) {
    GameWindowBase wnd(200, 100, 300, 200);
    ImageButton b(&wnd, 10, 10, 0, 0, nullptr, nullptr, 400, 12, 6, 0, 0);
    b.SetImage("menu/share/newbutton.tca");  // 64 x 22 at surface (210, 110)
    b.Hover(0, 0);
    LeaveHoveredButtons(0, MakePackedPoint(250, 120));
    EXPECT_EQ(ImageButton::Hovered(), &b);
    LeaveHoveredButtons(0, MakePackedPoint(210, 120));  // on the edge: out
    EXPECT_EQ(ImageButton::Hovered(), nullptr);
    EXPECT_EQ(b.state, kButtonNormal);
}

namespace {

// A window that draws its "确定" button always and its "取消" button only when asked to
// (each while it has it).
class TwoButtonWindow : public GameWindowBase {
public:
    TwoButtonWindow() : GameWindowBase(100, 50, 200, 100) {
        ok = std::make_unique<ImageButton>(this, 10, 60, 0, 0, "确定", nullptr, 700, 12, 6, 0, 0);
        cancel = std::make_unique<ImageButton>(this, 120, 60, 0, 0, "取消", nullptr, 700, 12, 6, 0, 0);
        ok->SetImage("menu/share/newbutton.tca");
        cancel->SetImage("menu/share/newbutton.tca");
    }
    void Draw(WCanvas* canvas) override {
        if (ok) ok->DrawAt(canvas, x, y, 255);
        if (cancel && cancelShown) cancel->DrawAt(canvas, x, y, 255);
    }
    std::unique_ptr<ImageButton> ok, cancel;
    bool cancelShown = false;
};

std::vector<std::string> Listed(const GameWindowBase& w) {
    WindowParts parts;
    w.ListParts(parts);
    std::vector<std::string> names;
    for (const WindowPart& p : parts) names.push_back(p.name);
    return names;
}

}  // namespace

// A window lists the labels made with it that its last draw drew, named by their texts;
// a label that goes leaves the list, and a label may outlive its window.
TEST_F(ButtonTest, AWindowListsTheLabelsItsLastDrawDrew) {
    auto w = std::make_unique<TwoButtonWindow>();
    WCanvas canvas(800, 600);
    EXPECT_TRUE(Listed(*w).empty()) << "nothing drawn yet";
    w->DrawAt(&canvas, 0, 0);
    EXPECT_EQ(Listed(*w), std::vector<std::string>({"确定"}));
    w->cancelShown = true;
    w->DrawAt(&canvas, 0, 0);
    EXPECT_EQ(Listed(*w), std::vector<std::string>({"确定", "取消"}));
    WindowParts parts;
    w->ListParts(parts);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1].x, 120);
    EXPECT_EQ(parts[1].y, 60);
    EXPECT_EQ(parts[1].width, 64);
    EXPECT_EQ(parts[1].height, 22);
    EXPECT_EQ(parts[1].textWidth, 24);  // four bytes of the 12-pixel font
    NamePart(parts, *w->cancel, "close");
    EXPECT_STREQ(parts[1].name, "close");
    // Hidden again: the next draw leaves it out.
    w->cancelShown = false;
    w->DrawAt(&canvas, 0, 0);
    EXPECT_EQ(Listed(*w), std::vector<std::string>({"确定"}));
    // A label deleted before its window is no longer listed.
    w->ok.reset();
    w->cancelShown = true;
    w->DrawAt(&canvas, 0, 0);
    EXPECT_EQ(Listed(*w), std::vector<std::string>({"取消"}));
    // A label that outlives its window ends without touching it.
    std::unique_ptr<ImageButton> kept = std::move(w->cancel);
    w.reset();
    kept.reset();
}

TEST(Label, TakesTextsOfOneTo29Bytes) {
    Label ok(nullptr, 0, 0, 100, 20, std::string(29, 'a').c_str(), nullptr, 400, 12, 6, 0, 0);
    EXPECT_EQ(std::string(ok.GetText()).size(), 29u);
    Label tooLong(nullptr, 0, 0, 100, 20, std::string(30, 'a').c_str(), nullptr, 400, 12, 6, 0, 0);
    EXPECT_STREQ(tooLong.GetText(), "");
    Label centred(nullptr, 0, 0, 100, 20, "abcd", nullptr, 400, 12, 6, 0, 0);
    ASSERT_NE(centred.font, nullptr);
    centred.CentreText();
    EXPECT_EQ(centred.offsetX, (100 - 6 * 4) / 2);
    EXPECT_EQ(centred.offsetY, (20 - 12) / 2);
    centred.SetStateColor(7, 0x123456);  // ignored
    centred.SetStateColor(3, 0x123456);
    EXPECT_EQ(centred.colours[3], 0x123456u);
}

TEST(TextButton, EscapeLettersColourTheTextAndAFinalEscEndsIt) {
    TextButton b(nullptr, 0, 0, 120, 16);
    b.SetText("\x1bRword\x1b");
    EXPECT_STREQ(b.text, "word");
    EXPECT_EQ(b.colours[1], 0xFF0000u);
    EXPECT_EQ(b.colours[2], 0xFF0000u);  // the hover colour is red too
    b.SetText("\x1bGgo\x1bN on\r\n");
    EXPECT_STREQ(b.text, "go on\n");
    EXPECT_EQ(b.colours[1], 0x00FF00u);
    // N is no colour letter: the colour chosen so far stays.
    TextButton c(nullptr, 0, 0, 120, 16);
    c.SetText("\x1bRa\x1bNb");
    EXPECT_EQ(c.colours[1], 0xFF0000u);
    c.SetText(std::string(300, 'x').c_str());
    EXPECT_EQ(std::string(c.text).size(), 127u);
    // A two-byte character the 127-byte cut would halve is left out whole.
    std::string pairs = "abcd";
    while (pairs.size() < 130) pairs += "\xba\xc3";
    c.SetText(pairs.c_str());
    EXPECT_EQ(std::string(c.text), pairs.substr(0, 126));
    // Its down handler fires even when disabled.
    g_clicks = 0;
    c.click = CountClick;
    c.state = kButtonDisabled;
    c.OnMouseDown(0, 0);
    EXPECT_EQ(g_clicks, 1);
}
