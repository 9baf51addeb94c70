// The quantity dialog: limits, keys, buttons and the order of its callbacks.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/wcanvas.h"
#include "support/screenparts.h"
#include "support/sentlines.h"
#include "ui/inputcount.h"
#include "uifixture.h"

namespace {

std::vector<std::string> g_calls;

void OnOk(int n) { g_calls.push_back("ok " + std::to_string(n)); }
void OnClosed() { g_calls.push_back("closed"); }

class InputCountTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.WritePack("menu/inputcount.dat", {{"menu/inputcount/back.tcb", uitest::Tcb(182, 110, 0x2104)},
                                               {"menu/inputcount/bar.tca", uitest::Tca(1, 8, 9, 0xFFFF)}});
        game.Register("menu/share.dat");
        g_calls.clear();
        stack.Clear();
        InputCountWnd::Ensure(dialog);
    }
    void TearDown() override {
        dialog.reset();
        stack.Clear();
    }
    void Type(const char* digits) {
        for (const char* p = digits; *p != '\0'; ++p) dialog->OnEditChar(static_cast<uint8_t>(*p), 0);
    }
    // A press and release at a point relative to the dialog.
    void Click(int rx, int ry) {
        const PackedPoint p = MakePackedPoint(dialog->x + rx, dialog->y + ry);
        dialog->OnLButtonDown(0, p);
        dialog->OnLButtonUp(0, p);
    }
    std::string Text() const { return dialog->edit.GetText(); }

    uitest::GameFolder game;
    OpenWindowStack& stack = ActiveWindowStack();
    std::unique_ptr<InputCountWnd> dialog;
};

TEST_F(InputCountTest, TakesItsSizeAndPlaceFromTheBackground) {
    EXPECT_EQ(dialog->width, 182);
    EXPECT_EQ(dialog->height, 110);
    EXPECT_EQ(dialog->x, (800 - 182) / 2);
    EXPECT_FALSE(dialog->IsVisible());
    InputCountWnd* first = dialog.get();
    EXPECT_EQ(InputCountWnd::Ensure(dialog), first);  // made once per slot
}

TEST_F(InputCountTest, TypedNumbersStayWithinTheMaximum) {
    InputCountWnd::Ask(dialog, 30, OnOk);
    Type("45");
    EXPECT_EQ(Text(), "30");
    EXPECT_EQ(dialog->slider.value, 30);
    Type("7");  // still the maximum
    EXPECT_EQ(Text(), "30");
    dialog->OnEditChar('x', 0);  // not a digit
    EXPECT_EQ(Text(), "30");
}

TEST_F(InputCountTest, BackspaceOverTheLastDigitLeavesZero) {
    InputCountWnd::Ask(dialog, 50, OnOk);
    Type("7");
    EXPECT_EQ(dialog->slider.value, 7);
    dialog->OnKey(8, 0);         // the key removes the digit
    dialog->OnEditChar(8, 0);    // the character step finds no number
    EXPECT_EQ(Text(), "0");
    EXPECT_EQ(dialog->slider.value, 0);
}

TEST_F(InputCountTest, MinMaxAndSetValueClamp) {
    struct Case {
        int max;
        int value;
        std::string minText, maxText, setText;
    } cases[] = {{20, 35, "1", "20", "20"}, {0, 5, "0", "0", "0"}, {100, -4, "1", "100", "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max);
        InputCountWnd::Ask(dialog, c.max, OnOk);
        dialog->OnMin();
        EXPECT_EQ(Text(), c.minText);
        dialog->OnMax();
        EXPECT_EQ(Text(), c.maxText);
        dialog->SetValue(c.value);
        EXPECT_EQ(Text(), c.setText);
        EXPECT_EQ(dialog->slider.value, std::stoi(c.setText));
        dialog->Show(false);
    }
}

TEST_F(InputCountTest, OkCallsBackThenClosesAndForgetsTheCallbacks) {
    InputCountWnd::Ask(dialog, 99, OnOk, OnClosed, 12);
    EXPECT_TRUE(dialog->IsVisible());
    EXPECT_TRUE(stack.Contains(dialog.get()));
    EXPECT_EQ(TakeSounds(), std::vector<int>{kSoundWindowOpen});
    dialog->OnKey(13, 0);  // Enter is OK
    EXPECT_EQ(g_calls, (std::vector<std::string>{"ok 12", "closed"}));
    EXPECT_FALSE(dialog->IsVisible());
    EXPECT_FALSE(stack.Contains(dialog.get()));
    EXPECT_EQ(Text(), "");
    // Shown again without new callbacks: OK only closes.
    g_calls.clear();
    dialog->SetMax(5);
    dialog->Show(true);
    Type("3");
    dialog->OnOk();
    EXPECT_TRUE(g_calls.empty());
}

// A ground drop's dialog drops its item; a window that asks again while it shows (a shop's
// purchase, say) gets its own OK, and nothing goes to the ground.
TEST_F(InputCountTest, ADropIsSentOnlyByItsOwnDialog) {
    SentCommandLines().clear();
    dialog->OpenForDrop(0x1389, 20);
    dialog->SetValue(7);
    dialog->OnOk();
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"drop 1389#7\r\n"});
    SentCommandLines().clear();

    dialog->OpenForDrop(0x1389, 20);
    InputCountWnd::Ask(dialog, 30, OnOk, nullptr, 3);
    dialog->OnOk();
    EXPECT_EQ(g_calls, std::vector<std::string>{"ok 3"});
    EXPECT_TRUE(SentCommandLines().empty());
}

TEST_F(InputCountTest, CancelAndRightClickCloseWithoutOk) {
    InputCountWnd::Ask(dialog, 9, OnOk, OnClosed, 4);
    dialog->OnRButtonDown(0, MakePackedPoint(dialog->x + 5, dialog->y + 5));
    EXPECT_EQ(g_calls, std::vector<std::string>{"closed"});
    g_calls.clear();
    InputCountWnd::Ask(dialog, 9, OnOk, OnClosed, 4);
    dialog->OnCancel();
    dialog->OnCancel();  // the closed callback runs once
    EXPECT_EQ(g_calls, std::vector<std::string>{"closed"});
}

TEST_F(InputCountTest, EmptyFieldGivesZero) {
    InputCountWnd::Ask(dialog, 9, OnOk);
    dialog->OnOk();
    EXPECT_EQ(g_calls, std::vector<std::string>{"ok 0"});
}

TEST_F(InputCountTest, ButtonsAndSliderByMouse) {
    InputCountWnd::Ask(dialog, 40, OnOk, OnClosed);
    TakeSounds();
    Click(128 + 10, 37 + 10);  // Max
    EXPECT_EQ(Text(), "40");
    EXPECT_EQ(TakeSounds(), std::vector<int>{kSoundButton});
    Click(9 + 10, 37 + 10);  // Min
    EXPECT_EQ(Text(), "1");
    // The slider's track: the far end gives the maximum, the start 0.
    Click(14 + 153, 70 + 4);
    EXPECT_EQ(Text(), "40");
    Click(14, 70 + 4);
    EXPECT_EQ(Text(), "0");
    Click(70 + 20, 39 + 9);  // the field takes the keyboard
    EXPECT_EQ(dialog->edit.focus, 1);
    Click(24 + 10, 81 + 10);  // OK
    EXPECT_EQ(g_calls, (std::vector<std::string>{"ok 0", "closed"}));
}

TEST_F(InputCountTest, PressOutsideTheControlsDragsTheWindow) {
    InputCountWnd::Ask(dialog, 5, OnOk);
    g_WindowDrag = WindowDragState{};
    dialog->OnLButtonDown(0, MakePackedPoint(dialog->x + 3, dialog->y + 105));
    EXPECT_EQ(g_WindowDrag.window, dialog.get());
    g_WindowDrag = WindowDragState{};
}

TEST_F(InputCountTest, DrawsOnACanvas) {
    InputCountWnd::Ask(dialog, 5, OnOk, nullptr, 3);
    WCanvas canvas(800, 600);
    dialog->Draw(&canvas);
    EXPECT_EQ(dialog->dirty, 0);
    // The background shows at a corner no control covers.
    EXPECT_EQ(canvas.GetPixel(dialog->x + 2, dialog->y + 105), 0x2104);
}

TEST_F(InputCountTest, TheNumberStandsClearOfTheMinButton) {
    // The strip's buttons are 64 pixels wide: "Min" at 9 ends at 73, past the layout's 70.
    InputCountWnd::Ask(dialog, 500, OnOk, nullptr, 388);
    WCanvas canvas(800, 600);
    dialog->Draw(&canvas);
    const uint16_t white = 0xFFFF;
    int underMin = 0, beside = 0;
    for (int py = dialog->y + 37; py < dialog->y + 59; ++py) {
        for (int px = dialog->x + 9; px < dialog->x + 73; ++px) underMin += canvas.GetPixel(px, py) == white;
        for (int px = dialog->x + 73; px < dialog->x + 128; ++px) beside += canvas.GetPixel(px, py) == white;
    }
    EXPECT_EQ(underMin, 0);
    EXPECT_GT(beside, 12);  // three digits
    // The field still takes the keyboard where the number stands.
    Click(80, 39 + 9);
    EXPECT_EQ(dialog->edit.focus, 1);
}

TEST_F(InputCountTest, RandomKeysKeepFieldAndSliderWithinTheLimits) {
    std::mt19937 rng(5);
    for (int round = 0; round < 40; ++round) {
        const int max = static_cast<int>(rng() % 3) == 0 ? 0 : static_cast<int>(rng() % 100000);
        InputCountWnd::Ask(dialog, max, OnOk);
        for (int i = 0; i < 30; ++i) {
            const uint32_t c = rng() % 256;
            if (rng() % 4 == 0)
                dialog->OnKey(rng() % 2 ? 8 : 46, 0);
            else
                dialog->OnEditChar(c == 13 ? '5' : c, 0);
            ASSERT_GE(dialog->slider.value, 0);
            ASSERT_LE(dialog->slider.value, max);
            ASSERT_LE(dialog->GetValue(), max);  // the slider writes the clamped value back
        }
        dialog->OnOk();
    }
}

}  // namespace
