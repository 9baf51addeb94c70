// The NPC dialogue's option rows with labels wider than a row, over the sample game's art: the
// label wraps onto further row strips inside the window, between whole characters; every strip
// of an option takes that option's presses and no other's; the window grows by those strips and
// rises to stay inside the view with its portrait; options of one row keep their places.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "support/guiderequestsfake.h"
#include "support/sentlines.h"
#include "support/shots.h"
#include "support/tempdir.h"
#include "ui/buttons.h"
#include "ui/gamewindow.h"
#include "ui/inputfocus.h"
#include "wnd/guide/talkwnd.h"

namespace {

const std::string kEsc = "\x1b";
const std::string kHan = "\xba\xc3";  // one two-byte character
// The sample game's dialogue art: the 440 x 150 panel, the 6-pixel strip that opens the
// options, a 22-pixel strip per row and the 24-pixel strip that closes them.
constexpr int kWidth = 440, kBack = 150, kTop = 6, kStrip = 22, kBottom = 24;
constexpr int kHomeX = 180, kHomeY = 255;
// The sample's portrait of the merchant, 110 pixels high.
constexpr int kPortrait = 2001;
const uint16_t kWhite = Rgb888To565(0xFFFFFF);  // an option's text
const uint16_t kRed = Rgb888To565(0xFF0000);    // the option under the mouse

// A label of `bytes` bytes of two-byte characters.
std::string HanLabel(size_t bytes) {
    std::string label;
    while (label.size() + 2 <= bytes) label += kHan;
    return label;
}

// A dialogue body and one option per label, option k's command "c<k>" counted from 1.
std::string Dialogue(const std::vector<std::string>& labels) {
    std::string text = "q\n";
    for (size_t k = 0; k < labels.size(); ++k) text += kEsc + labels[k] + "\nc" + std::to_string(k + 1) + "\n";
    return text;
}

// Pixels of one colour in a rectangle of the picture.
int Pixels(WCanvas& canvas, uint16_t colour, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(600, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(800, x1); ++x)
            if (canvas.GetPixel(x, y) == colour) ++n;
    return n;
}

// The pixels two pictures differ in: how many, and their bounding box.
struct Difference {
    int count = 0, left = 800, top = 600, right = -1, bottom = -1;
};
Difference Differ(WCanvas& a, WCanvas& b) {
    Difference d;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y)) {
                ++d.count;
                d.left = std::min(d.left, x);
                d.top = std::min(d.top, y);
                d.right = std::max(d.right, x);
                d.bottom = std::max(d.bottom, y);
            }
    return d;
}

class TalkWrapTest : public ::testing::Test {
protected:
    void SetUp() override {
        ActiveWindowStack().Clear();
        WFile::OpenDataFile("menu/share.dat");
        talk = std::make_unique<TalkWnd>(guideContext.context);
        ASSERT_EQ(talk->width, kWidth) << "the sample game's dialogue panel";
        ASSERT_EQ(talk->height, kBack);
    }
    void TearDown() override {
        talk.reset();
        ClearHoveredButtons();
        ReleaseInputFocus();
        ActiveWindowStack().Clear();
        while (WFile::DataFileCount("menu/share.dat") > 0) WFile::CloseDataFile("menu/share.dat");
    }
    void Open(const std::string& text) {
        talk->SetDialogue(text.c_str());
        talk->Show(true);
    }
    void Draw(WCanvas& canvas) {
        talk->Draw(&canvas);
        canvas.EndFrame();
    }
    // The screen y of the top of the window's option strip `strip`.
    int StripTop(int strip) const { return talk->y + kBack + kTop + kStrip * strip; }
    // The mouse moved to a point, then a left press and release there through the open
    // windows, as the game screen hands them on: the lines it sent.
    std::vector<std::string> Press(int px, int py) {
        Hover(px, py);
        SentCommandLines().clear();
        const PackedPoint p = MakePackedPoint(px, py);
        StackLButtonDown(ActiveWindowStack(), 0, p);
        StackButtonUp(ActiveWindowStack(), 0, p);
        return SentCommandLines();
    }
    // The mouse moved onto a point of the window.
    void Hover(int px, int py) {
        const PackedPoint p = MakePackedPoint(px, py);
        LeaveHoveredButtons(0, p);
        talk->OnMouseMove(0, p);
    }

    ScopedCwd cwd_{ZV_GAME_DIR};
    TestGuideContext guideContext;
    std::unique_ptr<TalkWnd> talk;
};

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
        Draw(canvas);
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
        const int left = talk->x + first.x, top = talk->y + first.y;
        int differing = 0, drawn = 0;
        for (int y = top; y < top + 3 * kStrip; ++y)
            for (int x = left; x < talk->x + talk->width; ++x) {
                const bool shown = canvas.GetPixel(x, y) == kWhite, expected = reference.GetPixel(x, y) == kWhite;
                drawn += shown ? 1 : 0;
                differing += shown != expected ? 1 : 0;
            }
        EXPECT_GT(drawn, 300) << "the label is drawn";
        EXPECT_EQ(differing, 0) << "each line shows its own whole characters";
        // Nothing of the label outside its row, nor the row outside the window's strips.
        const int rowRight = left + first.width;
        EXPECT_LE(rowRight, talk->x + talk->width);
        EXPECT_EQ(Pixels(canvas, kWhite, rowRight, top, 800, top + 3 * kStrip), 0);
        EXPECT_EQ(Pixels(canvas, kWhite, 0, talk->y + talk->height + kStrip, 800, 600), 0);
    }
}

// Options of one, three and two strips among one-strip ones: the mouse over any strip of an
// option lights all of that option's lines and nothing else, and a press on any pixel row of
// any of its strips, at its left, middle and right, sends that option's command; presses on
// the strip that closes the options send nothing.
TEST_F(TalkWrapTest, EveryStripOfAnOptionTakesItsPressesAndNoOtherOptions) {
    talk->pinned = 1;
    Open(Dialogue({"one", HanLabel(124), "three", HanLabel(70), "five"}));
    ASSERT_EQ(talk->OptionCount(), 5);
    const std::vector<int> strips = {1, 3, 1, 2, 1};
    int total = 0;
    for (int n : strips) total += n;
    ASSERT_EQ(talk->height, kBack + kTop + kBottom + kStrip * (total - 1));
    const int left = talk->x + 30, right = talk->x + 30 + 380;
    int strip = 0;
    for (int option = 0; option < 5; ++option) {
        const std::string command = "c" + std::to_string(option + 1) + "\r\n";
        const int top = StripTop(strip), bottom = StripTop(strip + strips[option]);
        for (int k = strip; k < strip + strips[option]; ++k) {
            SCOPED_TRACE("option " + std::to_string(option + 1) + ", strip " + std::to_string(k));
            Hover(left + 100, StripTop(k) + kStrip / 2);
            WCanvas canvas(800, 600);
            Draw(canvas);
            for (int s = 0; s < total; ++s) {
                const int lit = Pixels(canvas, kRed, left, StripTop(s), right, StripTop(s) + kStrip);
                const int plain = Pixels(canvas, kWhite, left, StripTop(s), right, StripTop(s) + kStrip);
                const bool own = s >= strip && s < strip + strips[option];
                EXPECT_EQ(lit > 0, own) << "strip " << s << " lit";
                EXPECT_EQ(plain > 0, !own) << "strip " << s << " plain";
            }
            EXPECT_EQ(Pixels(canvas, kRed, left, bottom, right, 600), 0);
            EXPECT_EQ(Pixels(canvas, kRed, left, 0, right, top), 0);
            // Every row of the strip but the one it shares with the option above.
            for (int py = StripTop(k) + (k == strip ? 1 : 0); py < StripTop(k) + kStrip; ++py)
                for (int px : {left + 2, left + 190, right - 2}) {
                    const std::vector<std::string> sent = Press(px, py);
                    ASSERT_EQ(sent, std::vector<std::string>{command}) << "at (" << px << ", " << py << ")";
                }
        }
        strip += strips[option];
    }
    for (int py = StripTop(total) + 1; py < StripTop(total) + kBottom; ++py)
        EXPECT_TRUE(Press(left + 100, py).empty()) << "below the options at y " << py;
}

// Sixteen of the longest labels cannot all wrap in full: each column keeps to the strips
// the view's height holds, the window rises to show its last strip, the rows of the two
// columns stay inside their halves of the window, and each strip takes its own option's
// presses. Sent home (F12), the window rises again.
TEST_F(TalkWrapTest, ManyLongLabelsKeepTheWindowInsideTheView) {
    std::vector<std::string> labels;
    for (int i = 0; i < TalkWnd::kMaxOptions; ++i) labels.push_back(std::string(125, static_cast<char>('a' + i)));
    talk->pinned = 1;
    Open(Dialogue(labels));
    ASSERT_EQ(talk->OptionCount(), 16);
    // The strip that closes the options runs a strip's height past the window's hit area,
    // as with options of one row.
    const int drawnHeight = talk->height + kStrip;
    EXPECT_GE(talk->y, 0);
    EXPECT_EQ(talk->y + drawnHeight, 600);
    EXPECT_GT(talk->height, kBack + kTop + kBottom + kStrip * 7) << "some labels still wrap";
    for (int i = 0; i < 16; ++i) {
        const WidgetRect& r = talk->options[i]->rect;
        SCOPED_TRACE(i);
        EXPECT_GE(r.height, kStrip);
        EXPECT_LE(r.y + r.height, drawnHeight - kBottom);
        EXPECT_LE(r.x + r.width, i < 8 ? talk->width / 2 + 30 : talk->width);
        for (int k = 0; k < r.height / kStrip; ++k)
            EXPECT_EQ(Press(talk->x + r.x + 80, talk->y + r.y + k * kStrip + kStrip / 2),
                      std::vector<std::string>{"c" + std::to_string(i + 1) + "\r\n"})
                << "strip " << k;
    }
    WCanvas canvas(800, 600);
    Draw(canvas);
    EXPECT_TRUE(canvas.SaveBMP(ShotPath("talk_many_wrapped_labels.bmp").c_str(), true));
    EXPECT_EQ(Pixels(canvas, kWhite, talk->x + talk->width, 0, 800, 600), 0);
    const int risen = talk->y;
    StackGoHome(ActiveWindowStack());
    EXPECT_EQ(talk->y, risen);
}

// A risen dialogue dragged by the player stays where he lets it go; the next dialogue
// starts from there.
TEST_F(TalkWrapTest, ADraggedDialogueStaysWhereItIsPut) {
    std::vector<std::string> labels(8, HanLabel(124));
    talk->pinned = 1;
    Open(Dialogue(labels));
    const int risen = talk->y;
    ASSERT_LT(risen, kHomeY);
    g_WindowDrag.window = talk.get();
    g_WindowDrag.leftHeld = true;
    g_WindowDrag.lastX = talk->x + 5;
    g_WindowDrag.lastY = talk->y + 5;
    StackMouseMove(ActiveWindowStack(), 0, MakePackedPoint(talk->x + 5 - 40, talk->y + 5 - 20));
    EndWindowDrag();
    EXPECT_EQ(talk->x, kHomeX - 40);
    EXPECT_EQ(talk->y, risen - 20);
    Open(Dialogue({"option1", "option2"}));
    EXPECT_EQ(talk->x, kHomeX - 40);
    EXPECT_EQ(talk->y, risen - 20);
}

// The portrait stands on the window: over a dialogue that rose it keeps its place on the
// window and shows whole, the window rising no higher than the portrait's top allows.
TEST_F(TalkWrapTest, ThePortraitRisesWithTheWindowAndStaysWhole) {
    // The portrait's pixels over a dialogue: the picture with it against the one without.
    auto portrait = [&](const std::string& text) {
        talk->SetPortrait(kPortrait);
        EXPECT_EQ(talk->CurrentPortrait(), kPortrait);
        Open(text);
        WCanvas with(800, 600), without(800, 600);
        Draw(with);
        talk->SetPortrait(0);
        Draw(without);
        return Differ(with, without);
    };
    const Difference home = portrait(Dialogue({"ok"}));
    EXPECT_EQ(talk->y, kHomeY);
    ASSERT_GT(home.count, 1000) << "the portrait is drawn";
    EXPECT_GE(home.left, kHomeX + 40);
    EXPECT_LE(home.bottom, kHomeY + 35);

    std::vector<std::string> labels;
    for (int i = 0; i < 8; ++i) labels.push_back(HanLabel(124));
    const Difference risen = portrait(Dialogue(labels));
    const int rise = kHomeY - talk->y;
    EXPECT_GT(rise, 0) << "the dialogue rose";
    EXPECT_LE(talk->y + talk->height + kStrip, 600) << "its last strip shows";
    EXPECT_EQ(risen.count, home.count) << "the whole portrait shows";
    EXPECT_EQ(risen.left, home.left);
    EXPECT_EQ(risen.top, home.top - rise);
    EXPECT_EQ(risen.bottom, home.bottom - rise);

    // Without a portrait the same dialogue may rise to the view's top.
    Open(Dialogue(labels));
    EXPECT_LT(talk->y, kHomeY - rise);
    EXPECT_GE(talk->y, 0);
}

// Options that fit one row keep their places: the window at its home, one 22-pixel row per
// option from y 156 under the panel, 380 pixels wide in one column of up to eight, else two
// columns of 160 from x 30 and 250; the window's height counts the rows but one. The same
// after a dialogue that rose, and a press in the middle of each row sends its option.
TEST_F(TalkWrapTest, OptionsThatFitOneRowKeepTheirPlaces) {
    std::vector<std::string> long8;
    for (int i = 0; i < 8; ++i) long8.push_back(HanLabel(124));
    talk->pinned = 1;
    for (bool afterRise : {false, true}) {
        for (int count : {1, 2, 8, 9, 16}) {
            SCOPED_TRACE(std::to_string(count) + (afterRise ? " options after a risen dialogue" : " options"));
            if (afterRise) {
                Open(Dialogue(long8));
                ASSERT_LT(talk->y, kHomeY);
            }
            std::vector<std::string> labels;
            for (int i = 0; i < count; ++i) labels.push_back("option" + std::to_string(i + 1));
            Open(Dialogue(labels));
            EXPECT_EQ(talk->x, kHomeX);
            EXPECT_EQ(talk->y, kHomeY);
            EXPECT_EQ(talk->height, kBack + kTop + kBottom + kStrip * (std::min(count, 8) - 1));
            for (int i = 0; i < count; ++i) {
                const WidgetRect& r = talk->options[i]->rect;
                EXPECT_EQ(r.x, i < 8 ? 30 : 250) << i;
                EXPECT_EQ(r.y, kBack + kTop + kStrip * (i % 8)) << i;
                EXPECT_EQ(r.width, count <= 8 ? 380 : 160) << i;
                EXPECT_EQ(r.height, kStrip) << i;
                EXPECT_EQ(Press(talk->x + r.x + 40, talk->y + r.y + kStrip / 2),
                          std::vector<std::string>{"c" + std::to_string(i + 1) + "\r\n"})
                    << i;
            }
        }
    }
}
