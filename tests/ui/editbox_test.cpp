// The single-line edit box: GBK editing at a caret that never splits a character, the
// column scrolling, numeric and masked boxes, the clipboard in both directions, keyboard
// focus hand-over, the edit control of the spin box, and a bounded random edit run.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <tuple>

#include "engine/wcanvas.h"
#include "engine/wmsg.h"
#include "platform/charset.h"
#include "support/screenparts.h"
#include "ui/chatedit.h"
#include "ui/clipboard.h"
#include "ui/editbox.h"
#include "ui/editctrl.h"
#include "ui/inputfocus.h"

namespace {

// A GBK character (two bytes) written in the source as UTF-8 and compiled to GBK.
const char kZhong[] = "中";
const char kWen[] = "文";
// The same characters in UTF-8, as other programs put them on the clipboard.
const std::string kZhongUtf8 = "\xE4\xB8\xAD";
const std::string kWenUtf8 = "\xE6\x96\x87";

// The clipboard's UTF-8 side, kept in the test.
std::string g_editBoxClip;
struct ClipboardScope {
    ClipboardScope() {
        g_editBoxClip.clear();
        SetClipboardBackend({[](const std::string& s) { g_editBoxClip = s; }, []() { return g_editBoxClip; }});
    }
    ~ClipboardScope() { SetClipboardBackend({}); }
};

struct FocusedBox {
    explicit FocusedBox(int limit = 1, int w = 100) : box(nullptr, 10, 20, w, 16, limit) { box.focus = 1; }
    void Type(const std::string& s) {
        for (unsigned char c : s) box.OnChar(c, 0);
    }
    void Key(uint32_t k, int times = 1) {
        for (int i = 0; i < times; ++i) box.OnKey(k, 0);
    }
    std::string Text() const { return box.text; }
    EditBox box;
};

}  // namespace

TEST(EditBox, BackspaceAndDeleteTakeTwoByteCharactersWhole) {
    FocusedBox b;
    b.Type(std::string("a") + kZhong + "b");
    b.Key(VK_LEFT);  // caret after the two-byte character
    EXPECT_EQ(b.box.caret, 3);
    b.Key(VK_BACK);
    EXPECT_EQ(b.Text(), "ab");
    EXPECT_EQ(b.box.caret, 1);
    b.box.SetText((std::string(kZhong) + kWen).c_str());
    b.Key(VK_HOME);
    b.Key(VK_DELETE);
    EXPECT_EQ(b.Text(), kWen);
    EXPECT_EQ(b.box.caret, 0);
}

TEST(EditBox, LeftRightAndClicksNeverStopInsideACharacter) {
    FocusedBox b;
    b.Type(std::string("x") + kZhong + kWen + "y");
    std::vector<int> stops;
    b.Key(VK_HOME);
    for (int i = 0; i < 6; ++i) {
        stops.push_back(b.box.caret);
        b.Key(VK_RIGHT);
    }
    EXPECT_EQ(stops, (std::vector<int>{0, 1, 3, 5, 6, 6}));
    for (int i = 0; i < 3; ++i) b.Key(VK_LEFT);
    EXPECT_EQ(b.box.caret, 1);
    // A click on the second half of 中 (column 2) puts the caret before it.
    b.box.OnClick(WM_LBUTTONDOWN, MakePackedPoint(10 + 2 * 6, 25));
    EXPECT_EQ(b.box.caret, 1);
    b.box.OnClick(WM_LBUTTONDOWN, MakePackedPoint(10 + 3 * 6, 25));
    EXPECT_EQ(b.box.caret, 3);
    b.box.OnClick(WM_LBUTTONDOWN, MakePackedPoint(500, 25));
    EXPECT_EQ(b.box.caret, 6);
}

TEST(EditBox, ColumnsScrollWithTheCaret) {
    FocusedBox b(1, 100);
    EXPECT_EQ(b.box.columns, 16);
    b.Type(std::string(16, 'a'));
    EXPECT_EQ(b.box.firstColumn, 0);
    b.Type("a");
    EXPECT_EQ(b.box.firstColumn, 2);
    b.Key(VK_HOME);
    EXPECT_EQ(b.box.firstColumn, 0);
    b.Key(VK_END);
    EXPECT_EQ(b.box.caret, 17);
    EXPECT_EQ(b.box.firstColumn, 2);
}

TEST(EditBox, LengthLimits) {
    struct Case {
        int limit;
        size_t takes;
    } cases[] = {{0, 16}, {-5, 16}, {1, 255}, {300, 255}};
    for (const Case& c : cases) {
        FocusedBox b(c.limit, 100);
        b.Type(std::string(400, 'z'));
        EXPECT_EQ(b.Text().size(), c.takes) << c.limit;
    }
    // A two-byte character needs room for both bytes.
    FocusedBox b(0, 100);
    b.Type(std::string(15, 'z'));
    b.Type(kZhong);
    EXPECT_EQ(b.Text().size(), 15u);
    b.Type("q");
    EXPECT_EQ(b.Text().size(), 16u);
}

TEST(EditBox, NumericBoxKeepsDigitsUpToItsLargestValue) {
    FocusedBox b;
    b.box.SetNumeric(1);
    b.box.SetMaxValue(500);
    b.Type(std::string("6x") + kZhong + "00");
    EXPECT_EQ(b.Text(), "500");
    EXPECT_EQ(b.box.caret, 3);
    b.box.SetText("7777");
    EXPECT_EQ(b.Text(), "500");
    EXPECT_EQ(b.box.caret, 3);
}

// A largest value of 0 means no limit, unless it is a ceiling: a box capped at 0 shows
// nothing typed, set or pasted, since all it may hold is 0.
TEST(EditBox, ACeilingHoldsAtZeroWhereALargestValueOfZeroIsNoLimit) {
    ClipboardScope clip;
    FocusedBox open;
    open.box.SetNumeric(1);
    open.box.SetMaxValue(0);
    open.Type("300");
    EXPECT_EQ(open.Text(), "300");

    FocusedBox capped;
    capped.box.SetNumeric(1);
    capped.box.SetCeiling(0);
    capped.Type("300");
    EXPECT_EQ(capped.Text(), "");
    EXPECT_EQ(capped.box.caret, 0);
    capped.box.SetText("42");
    EXPECT_EQ(capped.Text(), "");
    g_editBoxClip = "77";
    capped.box.PasteFromClipboard();
    EXPECT_EQ(capped.Text(), "");

    capped.box.SetCeiling(250);
    capped.Type("999");
    EXPECT_EQ(capped.Text(), "250");
    // A plain largest value set afterwards lifts the ceiling at 0.
    capped.box.Clear();
    capped.box.SetMaxValue(0);
    capped.Type("12");
    EXPECT_EQ(capped.Text(), "12");
}

// What a number box shows after typing, and the number every window reads from it within
// its field: leading zeros stay as typed, a number past the 32-bit top without a largest
// value (0 or negative) or past the largest value is held there.
TEST(EditBox, TypedNumbersAreHeldToTheirField) {
    struct Case {
        int largest;
        const char* typed;
        const char* shown;
        int64_t asInt32, within0To99;
    };
    const Case cases[] = {
        {0, "", "", 0, 0},
        {0, "0", "0", 0, 0},
        {0, "000123", "000123", 123, 99},
        {0, "2147483647", "2147483647", INT32_MAX, 99},
        {0, "2147483648", "2147483647", INT32_MAX, 99},
        {0, "99999999999999999999", "2147483647", INT32_MAX, 99},
        {-5, "4294967296", "2147483647", INT32_MAX, 99},
        {500, "0000000000000000000600", "500", 500, 99},
        {500, "42", "42", 42, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        FocusedBox b;
        b.box.SetNumeric(1);
        b.box.SetMaxValue(c.largest);
        b.Type(c.typed);
        EXPECT_EQ(b.Text(), c.shown);
        EXPECT_EQ(TypedNumber(b.box.GetText(), INT32_MIN, INT32_MAX), c.asInt32);
        EXPECT_EQ(TypedNumber(b.box.GetText(), 0, 99), c.within0To99);
    }
    // Texts from elsewhere: signs, far too many digits either way, nothing numeric.
    const std::tuple<const char*, int64_t> texts[] = {
        {"-12", -12}, {"+7", 7}, {" 8", 8}, {"-99999999999999999999999", INT32_MIN},
        {"99999999999999999999999", INT32_MAX}, {"abc", 0}, {"12abc", 12}, {nullptr, 0}};
    for (const auto& [text, value] : texts) EXPECT_EQ(TypedNumber(text, INT32_MIN, INT32_MAX), value) << (text != nullptr ? text : "null");
    EXPECT_TRUE(HoldsNumber("-3"));
    EXPECT_FALSE(HoldsNumber(""));
    EXPECT_FALSE(HoldsNumber("-"));
    EXPECT_FALSE(HoldsNumber(nullptr));
}

TEST(EditBox, EscEmptiesAndSetTextIsBoundedToWholeCharacters) {
    FocusedBox b;
    std::string longText;
    for (int i = 0; i < 200; ++i) longText += kZhong;  // 400 bytes from the server
    b.box.SetText(longText.c_str());
    EXPECT_EQ(b.Text().size(), 254u);  // 127 characters; the 128th would split
    EXPECT_EQ(b.box.caret, 254);
    b.box.SetText((std::string(254, 'a') + kZhong).c_str());
    EXPECT_EQ(b.Text(), std::string(254, 'a'));
    b.Key(VK_ESCAPE);
    EXPECT_EQ(b.Text(), "");
    EXPECT_EQ(b.box.caret, 0);
}

TEST(EditBox, KeysNeedTheFocus) {
    FocusedBox b;
    b.box.focus = 0;
    b.Type("abc");
    EXPECT_EQ(b.Text(), "");
    b.box.OnClick(WM_LBUTTONDOWN, MakePackedPoint(12, 22));
    EXPECT_EQ(b.box.focus, 1);
    b.Type("abc");
    EXPECT_EQ(b.Text(), "abc");
}

TEST(EditBox, CtrlATypesOverAndCtrlACtrlCCopiesTheWholeText) {
    ClipboardScope clip;
    FocusedBox b;
    b.Type(std::string("ab") + kZhong);
    b.box.OnChar(1, 0);
    b.box.OnChar(3, 0);
    EXPECT_EQ(g_editBoxClip, "ab" + kZhongUtf8);  // UTF-8 on the clipboard
    EXPECT_EQ(b.Text(), std::string("ab") + kZhong);  // copying keeps the text
    b.Type("z");
    EXPECT_EQ(b.Text(), "z");  // typing replaces the marked text
}

// An offered value stands marked: Enter confirms it as it stands.
TEST(EditBox, EnterConfirmsTheMarkedText) {
    FocusedBox b;
    std::string entered;
    b.box.SetEnterFunction([](const char* text, void* user) { *static_cast<std::string*>(user) = text; }, &entered);
    b.box.SetText("7");
    b.box.marked = 1;
    b.box.OnChar(13, 0);
    EXPECT_EQ(entered, "7");
    EXPECT_EQ(b.Text(), "7");
}

TEST(EditBox, ClipboardRoundTripsInBothDirections) {
    ClipboardScope clip;
    FocusedBox from;
    from.Type(std::string("hp ") + kZhong + kWen);
    from.box.OnChar(3, 0);
    EXPECT_EQ(g_editBoxClip, GbkToUtf8(std::string("hp ") + kZhong + kWen));
    FocusedBox to;
    to.Type("<");
    to.box.OnChar(22, 0);
    EXPECT_EQ(to.Text(), std::string("<hp ") + kZhong + kWen);
    // UTF-8 put there by another program arrives as GBK.
    g_editBoxClip = kWenUtf8 + kZhongUtf8;
    FocusedBox third;
    third.box.OnChar(22, 0);
    EXPECT_EQ(third.Text(), std::string(kWen) + kZhong);
}

TEST(EditBox, PasteRefusesControlBytesAndKeepsTheLimits) {
    ClipboardScope clip;
    g_editBoxClip = "say\r\nquit\t\x1b[x";
    FocusedBox b;
    b.box.OnChar(22, 0);
    EXPECT_EQ(b.Text(), "sayquit[x");
    // At most 251 bytes are taken, never half a character.
    g_editBoxClip.clear();
    for (int i = 0; i < 200; ++i) g_editBoxClip += kZhongUtf8;
    FocusedBox big;
    big.box.OnChar(22, 0);
    EXPECT_EQ(big.Text().size(), 250u);
    FocusedBox numeric;
    numeric.box.SetNumeric(1);
    g_editBoxClip = "12a3";
    numeric.box.OnChar(22, 0);
    EXPECT_EQ(numeric.Text(), "123");
}

TEST(EditBox, MaskedBoxNeitherCopiesNorLeavesItsTextBehind) {
    ClipboardScope clip;
    g_editBoxClip = "before";
    FocusedBox b;
    b.box.SetMask(true);
    static std::string entered;
    b.box.SetEnterFunction([](const char* t, void*) { entered = t; });
    b.Type("s3cret");
    b.box.OnChar(1, 0);
    b.box.OnChar(3, 0);
    EXPECT_EQ(g_editBoxClip, "before");
    b.box.marked = 0;
    b.box.OnChar(13, 0);
    EXPECT_EQ(entered, "s3cret");
    EXPECT_EQ(std::strstr(EditEnterBuffer(), "s3cret"), nullptr);
    // An unmasked box's Enter passes through the shared buffer.
    FocusedBox plain;
    plain.box.SetEnterFunction([](const char* t, void*) { entered = t; });
    plain.Type("hello");
    plain.box.OnChar(13, 0);
    EXPECT_EQ(entered, "hello");
    EXPECT_STREQ(EditEnterBuffer(), "hello");
}

TEST(EditBox, MaskedBoxDrawsAStarPerByte) {
    FocusedBox b;
    b.box.SetMask(true);
    b.Type(kZhong);
    WCanvas canvas(200, 60);
    b.box.DrawAt(&canvas, 0, 0, -1);  // no caret lines
    // Two star cells of 6 pixels: ink within x 10..21 and none from 22 on.
    int inkRight = -1;
    for (int y = 20; y < 36; ++y)
        for (int x = 0; x < 200; ++x)
            if (canvas.GetPixel(x, y) != 0) inkRight = std::max(inkRight, x);
    if (inkRight >= 0) {  // glyphs are blank where no font is installed
        EXPECT_LT(inkRight, 22);
    }
}

// ---- keyboard focus ----

TEST(InputFocus, KeysReachTheFocusedBoxUntilTheFocusIsReleased) {
    FocusedBox a, b;
    a.box.focus = b.box.focus = 0;
    ReleaseInputFocus();
    EXPECT_TRUE(ChatLineHasFocus());
    EXPECT_FALSE(RouteCharToInputFocus('x', 0));
    a.box.focus = 1;
    SetInputFocus(&a.box);
    EXPECT_FALSE(ChatLineHasFocus());
    EXPECT_EQ(InputFocusTarget(), &a.box);
    EXPECT_TRUE(RouteCharToInputFocus('x', 0));
    EXPECT_TRUE(RouteKeyToInputFocus(VK_HOME, 0));
    EXPECT_TRUE(RouteCharToInputFocus('w', 0));
    EXPECT_EQ(a.Text(), "wx");
    // Moving the focus: release first, then the new box.
    ReleaseInputFocus();
    EXPECT_EQ(a.box.focus, 0);
    b.box.focus = 1;
    SetInputFocus(&b.box);
    RouteCharToInputFocus('y', 0);
    EXPECT_EQ(a.Text(), "wx");
    EXPECT_EQ(b.Text(), "y");
    ReleaseInputFocus();
    EXPECT_EQ(InputFocusTarget(), nullptr);
    EXPECT_EQ(b.box.focus, 0);
    EXPECT_FALSE(RouteCharToInputFocus('z', 0));
}

TEST(InputFocus, ReleaseInTheGameLeavesTheChatLineWithoutFocusWhileItIsClosed) {
    SetGameChatLine(GameChatLine::kClosed);
    ReleaseInputFocus();
    EXPECT_FALSE(ChatLineHasFocus());
    SetGameChatLine(GameChatLine::kOpen);
    ReleaseInputFocus();
    EXPECT_TRUE(ChatLineHasFocus());
    FocusedBox b;
    SetInputFocus(&b.box);
    EXPECT_FALSE(ChatLineHasFocus());
    // Enter closed the line again: the box lets go and the chat line does not take over.
    SetGameChatLine(GameChatLine::kClosed);
    ReleaseInputFocus();
    EXPECT_EQ(b.box.focus, 0);
    EXPECT_FALSE(ChatLineHasFocus());
    EXPECT_FALSE(RouteCharToInputFocus('x', 0));
    EXPECT_EQ(b.Text(), "");
}

TEST(InputFocus, KeysAndCharactersReachAFocusedMultiLineBox) {
    ReleaseInputFocus();
    FocusedBox single;
    MultiLineEditBox multi(nullptr, 0, 0, 100, 56);
    multi.focus = 1;
    SetInputFocus(&multi);
    EXPECT_FALSE(ChatLineHasFocus());
    EXPECT_EQ(InputFocusTarget(), &multi);
    EXPECT_EQ(InputFocusTargetKind(), kFocusMultiLine);
    for (char c : std::string("abc")) EXPECT_TRUE(RouteCharToInputFocus(static_cast<unsigned char>(c), 0));
    EXPECT_TRUE(RouteCharToInputFocus(13, 0));  // Enter breaks the line
    EXPECT_TRUE(RouteCharToInputFocus('d', 0));
    EXPECT_TRUE(RouteKeyToInputFocus(VK_UP, 0));
    EXPECT_TRUE(RouteKeyToInputFocus(VK_BACK, 0));
    EXPECT_STREQ(multi.GetText(), "bc\nd");
    EXPECT_EQ(single.Text(), "");  // the single-line box saw none of it
    // While the chat line holds the flag nothing reaches the box.
    SetChatLineFocus(true);
    EXPECT_FALSE(RouteCharToInputFocus('x', 0));
    EXPECT_STREQ(multi.GetText(), "bc\nd");
    SetChatLineFocus(false);
    multi.rect.dirty = 0;
    ReleaseInputFocus();
    EXPECT_EQ(multi.focus, 0);
    EXPECT_EQ(multi.rect.dirty, 1);  // drawn again without its caret
    EXPECT_EQ(InputFocusTarget(), nullptr);
    EXPECT_FALSE(RouteCharToInputFocus('y', 0));
    EXPECT_FALSE(RouteKeyToInputFocus(VK_BACK, 0));
    EXPECT_STREQ(multi.GetText(), "bc\nd");
}

TEST(InputFocus, ADeletedBoxStopsBeingTheTarget) {
    {
        FocusedBox b;
        SetInputFocus(&b.box);
    }
    EXPECT_EQ(InputFocusTarget(), nullptr);
    EXPECT_FALSE(RouteCharToInputFocus('x', 0));
    {
        MultiLineEditBox multi(nullptr, 0, 0, 100, 56);
        multi.focus = 1;
        SetInputFocus(&multi);
    }
    EXPECT_EQ(InputFocusTarget(), nullptr);
    EXPECT_FALSE(RouteCharToInputFocus('x', 0));
    ReleaseInputFocus();  // nothing left to clear
}

// ---- the edit control ----

TEST(EditCtrl, NumericFieldShowsZeroAndDropsLeadingZeros) {
    EditCtrl ctrl(nullptr, 0, 0, 60, 18, 1, nullptr, kTextLeft);
    ctrl.GetEdit()->box.SetNumeric(1);
    WCanvas canvas(100, 40);
    ctrl.Draw(&canvas, 0, 255);
    EXPECT_STREQ(ctrl.GetText(), "0");
    ctrl.SetFocus(true);
    ctrl.SetEditText("0");
    ctrl.OnChar('7', 0);
    EXPECT_STREQ(ctrl.GetEdit()->box.text, "7");
    EXPECT_STREQ(ctrl.GetText(), "7");
    ctrl.OnKeyDown(VK_RETURN, 0);
    EXPECT_FALSE(ctrl.IsActive());  // Enter stops the pulsing
}

TEST(EditCtrl, DisplayTextIsBoundedForAnyCaretPosition) {
    EditCtrl ctrl(nullptr, 0, 0, 60, 18, 1, nullptr, kTextLeft);
    std::string longText(300, '9');
    ctrl.SetEditText(longText.c_str());
    EXPECT_EQ(std::strlen(ctrl.GetEdit()->box.text), 255u);
    EXPECT_LE(std::strlen(ctrl.GetText()), static_cast<size_t>(ctrl.GetCapacity() - 1));
    ctrl.SetFocus(true);
    ctrl.OnKeyDown(VK_HOME, 0);
    EXPECT_STREQ(ctrl.GetText(), "9");  // up to the caret + 1
    // A press inside focuses; outside does not.
    ctrl.SetFocus(false);
    EXPECT_EQ(ctrl.OnLButtonDown(WM_LBUTTONDOWN, MakePackedPoint(70, 5)), 0);
    EXPECT_EQ(ctrl.OnLButtonDown(WM_LBUTTONDOWN, MakePackedPoint(60, 18)), 1);
    EXPECT_TRUE(ctrl.IsFocused());
}

// ---- bounded random editing ----

TEST(EditBoxFuzz, RandomTypingMovingAndDeletingKeepsTheTextWhole) {
    ClipboardScope clip;
    std::mt19937 rng(20261212);
    const uint32_t keys[] = {VK_BACK, VK_ESCAPE, VK_END, VK_HOME, VK_LEFT, VK_RIGHT, VK_DELETE};
    for (int run = 0; run < 200; ++run) {
        int limit = static_cast<int>(rng() % 4) - 1;  // -1, 0, 1, 2
        FocusedBox b(limit, 20 + static_cast<int>(rng() % 400));
        b.box.SetNumeric(rng() % 8 == 0);
        b.box.SetMaxValue(static_cast<int>(rng() % 100000));
        b.box.SetMask(rng() % 3 == 0);
        for (int step = 0; step < 400; ++step) {
            uint32_t what = rng() % 10;
            if (what < 5) {
                b.box.OnChar(rng() % 256, 0);
            } else if (what < 8) {
                b.box.OnKey(keys[rng() % 7], 0);
            } else if (what == 8) {
                g_editBoxClip.assign(rng() % 300, 'x');
                for (char& c : g_editBoxClip) c = static_cast<char>(rng() % 256);
                b.box.OnChar(rng() % 2 ? 22 : 3, 0);
            } else {
                b.box.OnClick(0, MakePackedPoint(static_cast<int>(rng() % 600) - 100, 25));
            }
            const int len = static_cast<int>(strnlen(b.box.text, sizeof b.box.text));
            ASSERT_LT(len, 256);
            ASSERT_LE(len, b.box.EffectiveLimit());
            ASSERT_GE(b.box.caret, 0);
            ASSERT_LE(b.box.caret, len);
            ASSERT_NE(b.box.CharKindAt(b.box.caret), -1) << "caret splits a character";
            ASSERT_GE(b.box.firstColumn, 0);
            // Every two-byte character is whole: no lead byte is left at the end.
            int i = 0;
            while (i < len) i += (static_cast<uint8_t>(b.box.text[i]) >= 0x80) ? 2 : 1;
            ASSERT_EQ(i, len);
        }
        WCanvas canvas(400, 60);
        b.box.Draw(&canvas);
    }
}
