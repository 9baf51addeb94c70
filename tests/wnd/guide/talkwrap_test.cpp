// The NPC dialogue's option rows with labels wider than a row: the label wraps onto further
// row strips inside the window, between whole characters, and the row still takes its
// clicks; the window grows by those strips and stays inside the view.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/wcanvas.h"
#include "guidefixture.h"
#include "support/sentlines.h"
#include "support/shots.h"
#include "ui/buttons.h"
#include "wnd/guide/talkwnd.h"

namespace {

const std::string kEsc = "\x1b";
const std::string kHan = "\xba\xc3";  // one two-byte character
constexpr int kBack = 150, kTop = 6, kStrip = 22, kBottom = 24;

class TalkWrapTest : public GuideTest {
protected:
    void SetUp() override {
        GuideTest::SetUp();
        game.WritePack("menu/share.dat", {{"menu/share/close.tca", uitest::Tca(4, 16, 16, 0xF800)},
                                          {"menu/share/scroll.tca", uitest::Tca(3, 10, 10, 0x8410)}});
        game.Register("menu/share.dat");
        talk = std::make_unique<TalkWnd>(guideContext.context);
    }
    void TearDown() override {
        talk.reset();
        GuideTest::TearDown();
    }
    void Open(const std::string& text) {
        talk->SetDialogue(text.c_str());
        talk->Show(true);
    }
    // The window's picture alone, and the same rows drawn from reference buttons that each
    // hold one expected line, unwrapped.
    void DrawWindow(WCanvas& canvas) {
        talk->Draw(&canvas);
        canvas.EndFrame();
    }
    std::unique_ptr<TalkWnd> talk;
};

// White text pixels (the options' normal colour) in a rectangle of the picture.
int TextPixels(WCanvas& canvas, int x0, int y0, int x1, int y1) {
    const uint16_t white = Rgb888To565(0xFFFFFF);
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(600, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(800, x1); ++x)
            if (canvas.GetPixel(x, y) == white) ++n;
    return n;
}

}  // namespace

// The longest label the server can send (125 bytes) with a two-byte character across each
// place where 63 bytes (380 pixels of 6-pixel columns) would cut: its three lines hold
// whole characters, the second and third start under the label past "1.", and each line draws
// exactly the glyphs of its part of the text.
TEST_F(TalkWrapTest, TheLongestLabelWrapsOnWholeCharactersInsideItsRow) {
    std::string label = "ab";
    for (int i = 0; i < 61; ++i) label += kHan;
    label += "c";
    ASSERT_EQ(label.size(), 125u);
    // A 126-byte label is cut to its first 125 bytes: the same row.
    for (const std::string& sent : {label, label + "d"}) {
        SCOPED_TRACE(sent.size());
        Open("q\n" + kEsc + sent + "\nlong\n" + kEsc + "next\nshort\n");
        ASSERT_EQ(talk->OptionCount(), 2);
        ASSERT_EQ(talk->options[0]->text, "1." + label);
        EXPECT_EQ(talk->options[0]->WrappedLines(), 3);
        // The window: three strips for the first option, one for the second.
        EXPECT_EQ(talk->height, kBack + kTop + kBottom + kStrip * (4 - 1));
        const WidgetRect& first = talk->options[0]->rect;
        const WidgetRect& second = talk->options[1]->rect;
        EXPECT_EQ(first.height, 3 * kStrip);
        EXPECT_EQ(second.y, first.y + 3 * kStrip);

        WCanvas canvas(800, 600);
        DrawWindow(canvas);
        EXPECT_TRUE(canvas.SaveBMP(ShotPath("talk_wrapped_label.bmp").c_str(), true));
        // The reference: each expected line from a button of its own at its line's place.
        const std::string row = "1." + label;
        const std::vector<std::string> lines = {row.substr(0, 62), row.substr(62, 60), row.substr(122)};
        const int indents[3] = {0, 2 * 6, 2 * 6};
        WCanvas reference(800, 600);
        std::vector<std::unique_ptr<TextButton>> buttons;
        for (int k = 0; k < 3; ++k) {
            auto b = std::make_unique<TextButton>(talk.get(), first.x + indents[k], first.y + k * kStrip, 380, kStrip);
            b->SetText(lines[k].c_str());
            b->DrawAt(&reference, talk->x, talk->y);
            buttons.push_back(std::move(b));
        }
        reference.EndFrame();
        const uint16_t white = Rgb888To565(0xFFFFFF);
        const int left = talk->x + first.x, top = talk->y + first.y;
        int differing = 0, drawn = 0;
        for (int y = top; y < top + 3 * kStrip; ++y)
            for (int x = left; x < talk->x + talk->width; ++x) {
                const bool shown = canvas.GetPixel(x, y) == white, expected = reference.GetPixel(x, y) == white;
                drawn += shown ? 1 : 0;
                differing += shown != expected ? 1 : 0;
            }
        EXPECT_GT(drawn, 300) << "the label is drawn";
        EXPECT_EQ(differing, 0) << "each line shows its own whole characters";
        // Nothing of the label outside its row, nor the row outside the window's strips.
        const int rowRight = left + first.width;
        EXPECT_LE(rowRight, talk->x + talk->width);
        EXPECT_EQ(TextPixels(canvas, rowRight, top, 800, top + 3 * kStrip), 0);
        EXPECT_EQ(TextPixels(canvas, 0, talk->y + talk->height + kStrip, 800, 600), 0);
        // A press on the wrapped label's last line picks that option.
        SentCommandLines().clear();
        const PackedPoint lastLine = MakePackedPoint(left + 100, top + 2 * kStrip + kStrip / 2);
        talk->OnLButtonDown(0, lastLine);
        talk->OnLButtonUp(0, lastLine);
        EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"long\r\n"});
    }
}

// Sixteen of the longest labels cannot all wrap in full: each column keeps to the strips
// the view's height holds, the window rises to show its last strip, and the rows of the
// two columns stay inside their halves of the window.
TEST_F(TalkWrapTest, ManyLongLabelsKeepTheWindowInsideTheView) {
    std::string text = "q\n";
    for (int i = 0; i < TalkWnd::kMaxOptions; ++i) text += kEsc + std::string(125, 'a' + i % 26) + "\nc\n";
    Open(text);
    ASSERT_EQ(talk->OptionCount(), 16);
    const int drawnHeight = talk->height + kStrip;  // the last strip lies past the hit area
    EXPECT_GE(talk->y, 0);
    EXPECT_LE(talk->y + drawnHeight, 600);
    EXPECT_GT(talk->height, kBack + kTop + kBottom + kStrip * 7) << "some labels still wrap";
    for (int i = 0; i < 16; ++i) {
        const WidgetRect& r = talk->options[i]->rect;
        SCOPED_TRACE(i);
        EXPECT_GE(r.height, kStrip);
        EXPECT_LE(r.y + r.height, drawnHeight - kBottom);
        EXPECT_LE(r.x + r.width, i < 8 ? talk->width / 2 + 30 : talk->width);
    }
    WCanvas canvas(800, 600);
    DrawWindow(canvas);
    EXPECT_TRUE(canvas.SaveBMP(ShotPath("talk_many_wrapped_labels.bmp").c_str(), true));
    EXPECT_EQ(TextPixels(canvas, talk->x + talk->width, 0, 800, 600), 0);
    // A short dialogue afterwards has its one-strip rows again.
    Open("q\n" + kEsc + "ok\nyes\n");
    EXPECT_EQ(talk->height, kBack + kTop + kBottom);
    EXPECT_EQ(talk->options[0]->rect.height, kStrip);
}
