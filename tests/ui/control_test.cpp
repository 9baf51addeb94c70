// The control tree: geometry, hit tests, styles, the holders and callbacks, the button
// controls with their key bindings, the text controls and the bounded copy.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/tcimage.h"
#include "engine/wapp.h"
#include "engine/wcanvas.h"
#include "engine/wmsg.h"
#include "support/screenparts.h"
#include "ui/buttonctrl.h"
#include "ui/control.h"
#include "ui/gamewindow.h"
#include "ui/textctrl.h"
#include "uifixture.h"

namespace {

// Draws nothing, which leaves the geometry, the hit tests and the style rules of Control to be
// tested alone.
class Plain : public Control {
public:
    using Control::Control;
    int Draw(WCanvas*, int, int) override { return 0; }
};

class OwnerWnd : public GameWindowBase {
public:
    OwnerWnd() : GameWindowBase(100, 50, 300, 200) {}
    void Clicked(int, int) { ++clicks; }
    void RightClicked(int, int) { ++rightClicks; }
    int clicks = 0, rightClicks = 0;
};

// Stands in the middle of the tree as a parent, so that a button's callback to its parent can be
// counted apart from the one to its owner window.
class Panel : public Plain {
public:
    using Plain::Plain;
    void ChildClicked(int, int) { ++childClicks; }
    int childClicks = 0;
};

class TestButton : public ButtonCtrl {
public:
    using ButtonCtrl::ButtonCtrl;
    int Draw(WCanvas*, int, int) override { return 0; }
};

}  // namespace

TEST(Control, PositionsAddUpTheParentsAndTheOwnerWindow) {
    OwnerWnd wnd;
    Plain parent(&wnd, 10, 20, 100, 100, 0, nullptr);
    wnd.x = 100;
    wnd.y = 50;
    Plain child(&wnd, 5, 5, 10, 10, 0, &parent);
    // Window coordinates add the parent's offset, 10 + 5 = 15 and 20 + 5 = 25; screen coordinates
    // then add the window's (100, 50).
    EXPECT_EQ(child.GetWindowX(), 15);
    EXPECT_EQ(child.GetWindowY(), 25);
    EXPECT_EQ(child.GetScreenX(), 115);
    EXPECT_EQ(child.GetScreenY(), 75);
    child.SetParent(nullptr);  // a null parent is ignored
    EXPECT_EQ(child.GetParent(), &parent);
}

TEST(Control, HitTestsIncludeTheEdgesAndRespectEnabledAndVisible) {
    Plain thin(nullptr, 0, 0, 0, 5, 0, nullptr);
    // A width of 0 is raised to 1. As both edges count as inside, x 0 and x 1 hit and x 2 is the
    // first miss.
    EXPECT_EQ(thin.rect.width, 1);
    EXPECT_EQ(thin.HitTestLocal(0, 0), 1);
    EXPECT_EQ(thin.HitTestLocal(1, 5), 1);
    EXPECT_EQ(thin.HitTestLocal(2, 0), 0);
    EXPECT_FALSE(thin.IsHover());

    Plain c(nullptr, 10, 10, 20, 20, 0, nullptr);
    EXPECT_EQ(c.OnMouseMove(0, MakePackedPoint(30, 30)), 1);  // lx = width, ly = height
    EXPECT_TRUE(c.IsHover());
    c.SetVisible(false);
    EXPECT_EQ(c.OnMouseMove(0, MakePackedPoint(15, 15)), 0);
    // Visibility is checked by the mouse handler and not by this hit test, whereas being disabled
    // makes the hit test itself fail.
    EXPECT_EQ(c.HitTestScreen(0, MakePackedPoint(15, 15)), 1);  // still answers
    c.SetVisible(true);
    c.SetEnabled(false);
    EXPECT_EQ(c.HitTestScreen(0, MakePackedPoint(15, 15)), 0);
    EXPECT_FALSE(c.IsHover());
}

TEST(Control, AlphaAndStyleRules) {
    Plain c(nullptr, 0, 0, 5, 5, 0x11, nullptr);
    // Values outside 0 to 255 wrap by 255 and not by 256: 256 gives 1, -1 gives 254, and -256
    // gives -256 + 510 = 254. 255 itself is kept.
    struct {
        int in, out;
    } alphas[] = {{-1, 254}, {-255, 0}, {256, 1}, {255, 255}, {0, 0}, {-256, 254}};
    for (auto a : alphas) {
        c.SetAlpha(a.in);
        EXPECT_EQ(c.GetAlpha(), a.out) << a.in;
    }
    // 3 selects none of the style operations, so the style stays 0x11. The next calls build on
    // each other: 0x11 or 0x02 is 0x13, and 0x13 and 0x10 is 0x10.
    c.SetStyle(0xFF, 3);
    EXPECT_EQ(c.GetStyle(), 0x11u);
    c.SetStyle(0x02, Control::kStyleOr);
    EXPECT_EQ(c.GetStyle(), 0x13u);
    c.SetStyle(0x10, Control::kStyleAnd);
    EXPECT_EQ(c.GetStyle(), 0x10u);
    c.SetStyle(0x7, Control::kStyleSet);
    EXPECT_EQ(c.GetStyle(), 0x7u);
    // The text controls clear the alignment group they or into.
    FramedTextCtrl t(nullptr, 0, 0, 5, 5, nullptr, kTextLeft);
    // A plain or would leave both the left and the right flag set; the left one has to go first.
    t.SetStyle(kTextRight, Control::kStyleOr);
    EXPECT_EQ(t.GetStyle(), static_cast<uint32_t>(kTextRight));
}

TEST(CopyBounded, NeverWritesPastTheBufferItIsGiven) {
    char buf[8];
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(CopyBounded(buf, "abcdef", 4, 10), 0);
    EXPECT_STREQ(buf, "abc");  // max is the buffer size: 3 characters and the terminator
    EXPECT_EQ(buf[4], '#');
    std::memset(buf, '#', sizeof buf);
    // Here the count is the tighter limit: two characters are copied although the buffer has room
    // for seven and the terminator.
    EXPECT_EQ(CopyBounded(buf, "abcdef", 8, 2), 0);
    EXPECT_STREQ(buf, "ab");
    std::memset(buf, '#', sizeof buf);
    // A count of 0 writes nothing at all, not even a terminator, so the buffer keeps its old
    // contents and a caller can't rely on an empty string.
    EXPECT_EQ(CopyBounded(buf, "abcdef", 8, 0), 0);
    EXPECT_EQ(buf[0], '#');
    EXPECT_EQ(CopyBounded(nullptr, "a", 8, 8), 3);
    EXPECT_EQ(CopyBounded(buf, nullptr, 8, 8), 3);
    // A source without a terminator inside max is read no further than max - 1 bytes.
    char src[4] = {'w', 'x', 'y', 'z'};
    char dst[4];
    EXPECT_EQ(CopyBounded(dst, src, 4, 100), 0);
    EXPECT_STREQ(dst, "wxy");
}

TEST(TextCtrl, TextIsBoundedByTheCapacity) {
    FramedTextCtrl t(nullptr, 0, 0, 50, 20, nullptr, 0);
    EXPECT_EQ(t.GetCapacity(), 20);
    t.SetText("0123456789012345678901234567890");
    // The capacity counts the terminator, so the default of 20 holds 19 characters.
    EXPECT_EQ(std::strlen(t.GetText()), 19u);
    EXPECT_EQ(t.SetText(nullptr), 3);
    t.SetCapacity(64);
    // The text is set again after the capacity grows, because the earlier call kept only its first
    // 19 characters.
    t.SetText("0123456789012345678901234567890");
    EXPECT_EQ(std::strlen(t.GetText()), 31u);
    char out[8];
    // Cutting the text to fit the caller's buffer still counts as success; 3 is the answer for a
    // null buffer.
    EXPECT_EQ(t.CopyText(out, sizeof out), 0);
    EXPECT_STREQ(out, "0123456");
    EXPECT_EQ(t.CopyText(nullptr, 8), 3);
}

TEST(FramedTextCtrl, TopAlignedTextNeedsRoomForTheFontAndItsMargin) {
    WFont font;
    font.CreateBlank(12, 6, false, 64);
    WCanvas canvas(200, 100);
    FramedTextCtrl tall(nullptr, &font, 0, 0, 100, 18, nullptr, kTextLeft | kTextTop | kTextFrame);
    tall.SetText("ab");
    EXPECT_EQ(tall.Draw(&canvas, 0, 255), 0);
    FramedTextCtrl noFont(nullptr, 0, 0, 100, 18, nullptr, kTextLeft);
    EXPECT_EQ(noFont.Draw(&canvas, 0, 255), 3);
    // The frame is drawn in the text colour along the rectangle.
    tall.TextColorHolder::Set(0xFF0000);
    WCanvas fresh(200, 100);
    tall.Draw(&fresh, 0, 255);
    // The first two points lie on the top and left edges. The third is inside and stays empty,
    // since the two left-aligned letters end long before x 50.
    EXPECT_EQ(fresh.GetPixel(50, 0), PainterPixel(0xFF0000));
    EXPECT_EQ(fresh.GetPixel(0, 9), PainterPixel(0xFF0000));
    EXPECT_EQ(fresh.GetPixel(50, 9), 0);
}

TEST(ImageCtrl, DrawsTheCentredPictureOrReportsItsAbsence) {
    uitest::GameFolder game;
    game.WritePack("menu/t.dat", {{"menu/t/p.tcb", uitest::Tcb(10, 10, 0xFFFF)}});
    game.Register("menu/t.dat");
    TcbImage img;
    ASSERT_EQ(img.Load("menu/t/p.tcb"), 0);
    WCanvas canvas(100, 100);
    ImageCtrl empty(nullptr, 0, 0, 30, 30, nullptr, 0, nullptr);
    EXPECT_EQ(empty.Draw(&canvas, 0, 255), 3);
    // The 10 x 10 picture in a 30 x 30 control gets a margin of (30 - 10) / 2 = 10 on each side.
    ImageCtrl c(nullptr, 20, 20, 30, 30, &img, 0, nullptr);
    EXPECT_EQ(c.Draw(&canvas, 0, 255), 0);
    EXPECT_EQ(canvas.GetPixel(30, 30), 0xFFFF);  // (20 + 10, 20 + 10): the picture's corner
    EXPECT_EQ(canvas.GetPixel(29, 30), 0);
}

TEST(Holders, SlotsKeepWhatTheyHadWhenALoadFails) {
    uitest::GameFolder game;
    game.WritePack("menu/t.dat", {{"menu/t/a.tca", uitest::Tca(3, 8, 8, 0x001F)},
                                  {"menu/t/p.tcb", uitest::Tcb(4, 4, 0x001F)}});
    game.Register("menu/t.dat");
    TcaAnimationSlot anim("menu/t/a.tca");
    // The pointer is kept so that the failed load can be shown to leave the very same object in
    // place, not an equal copy.
    TcaAnimation* held = anim.GetAnimation();
    ASSERT_NE(held, nullptr);
    anim.Load("menu/t/missing.tca");
    EXPECT_EQ(anim.GetAnimation(), held);
    anim.SetFrame(2);
    EXPECT_EQ(anim.GetFrame(), 2);
    // The animation has three frames, 0 to 2, so asking for 3 leaves the slot on 2.
    anim.SetFrame(3);
    EXPECT_EQ(anim.GetFrame(), 2);
    TcbImageSlot pic("menu/t/p.tcb");
    TcbImage* image = pic.GetImage();
    pic.Load("nothing.tcb");
    EXPECT_EQ(pic.GetImage(), image);
    TcbImageSlot none(nullptr);
    EXPECT_EQ(none.GetImage(), nullptr);
    SharedAnimationSlot shared;
    // A shared slot that was given no animation can still be asked for its frame and answers 0.
    EXPECT_EQ(shared.GetFrame(), 0);
}

TEST(ButtonCtrl, ClickFiresOnReleaseInsideAfterAPressInside) {
    OwnerWnd wnd;
    Panel panel(&wnd, 10, 10, 200, 100, 0, nullptr);
    TestButton b(&wnd, 5, 5, 40, 20, &panel, 0);
    // The button has two separate receivers, the owner window and the parent node, and one
    // completed click calls both.
    b.SetOwnerCallback(WindowThunk<OwnerWnd, &OwnerWnd::Clicked>, 0);
    b.SetParentCallback(NodeThunk<Panel, &Panel::ChildClicked>);
    // Screen rectangle: (115, 65) .. (155, 85).
    EXPECT_EQ(b.OnLButtonDown(0, MakePackedPoint(120, 70)), 1);
    EXPECT_EQ(b.GetState(), 1);
    EXPECT_EQ(b.OnLButtonUp(0, MakePackedPoint(121, 71)), 1);
    EXPECT_EQ(wnd.clicks, 1);
    EXPECT_EQ(panel.childClicks, 1);
    // Pressed inside, released outside: nothing fires, and the button lets go.
    b.OnLButtonDown(0, MakePackedPoint(120, 70));
    // The release misses the button, but it still has to be passed on: it is what ends the capture
    // and takes the state back to 0. Callers that forward only hits would leave the button held
    // down.
    EXPECT_EQ(b.OnLButtonUp(0, MakePackedPoint(300, 300)), 0);
    EXPECT_FALSE(b.IsCaptured());
    EXPECT_EQ(b.GetState(), 0);
    EXPECT_EQ(wnd.clicks, 1);
    // A release inside without a press fires nothing either.
    b.OnLButtonUp(0, MakePackedPoint(120, 70));
    EXPECT_EQ(wnd.clicks, 1);
}

TEST(ButtonCtrl, RightClickNeedsARightPressOnTheSameButton) {
    OwnerWnd wnd;
    TestButton a(&wnd, 0, 0, 20, 20, nullptr, 0), b(&wnd, 30, 0, 20, 20, nullptr, 0);
    // Set through this base installs the right-click callback; the left click uses
    // SetOwnerCallback instead.
    a.CallbackInterface::Set(WindowThunk<OwnerWnd, &OwnerWnd::RightClicked>, 0);
    b.CallbackInterface::Set(WindowThunk<OwnerWnd, &OwnerWnd::RightClicked>, 0);
    // Pressed on b, released outside: b lets go.
    EXPECT_TRUE(b.OnRButtonDown(0, MakePackedPoint(135, 55)));
    // The miss must also clear b's press. If it stayed, the later release over b would complete a
    // click that had been abandoned.
    EXPECT_FALSE(b.OnRButtonUp(0, MakePackedPoint(300, 300)));
    // A press off every button that ends over b fires nothing.
    EXPECT_FALSE(a.OnRButtonDown(0, MakePackedPoint(390, 240)));
    // True only says the release landed on the button; the callback count below stays 0.
    EXPECT_TRUE(b.OnRButtonUp(0, MakePackedPoint(135, 55)));
    EXPECT_EQ(wnd.rightClicks, 0);
    a.OnRButtonDown(0, MakePackedPoint(105, 55));
    a.OnRButtonUp(0, MakePackedPoint(106, 56));
    EXPECT_EQ(wnd.rightClicks, 1);
}

TEST(ButtonCtrl, HoverShowsTheTooltipUnderTheButton) {
    OwnerWnd wnd;
    TestButton b(&wnd, 7, 9, 20, 20, nullptr, 0);
    b.SetTooltip("a tooltip longer than twenty-three bytes");
    EXPECT_EQ(b.OnMouseMove(0, MakePackedPoint(90, 40)), 0);  // a miss shows nothing
    EXPECT_EQ(TooltipText(), "");
    EXPECT_EQ(b.OnMouseMove(0, MakePackedPoint(110, 62)), 1);
    // The text is cut to 23 characters, which ends it at the first letter of "twenty".
    EXPECT_EQ(TooltipText(), "a tooltip longer than t");
    // The tooltip starts at the button's left edge, 100 + 7, and 25 below its top edge at 50 + 9,
    // so it clears the 20-pixel height.
    EXPECT_EQ(TooltipX(), 107);
    EXPECT_EQ(TooltipY(), 59 + 25);
}

// Holds engine keys down for one test and lets them go again.
class HeldKeys {
public:
    // Key state is kept outside the test objects, so a key left down would change the modifiers
    // seen by later tests. The destructor runs on an early return as well.
    ~HeldKeys() {
        for (int vk : held_) SetKeyDown(vk, false);
    }
    void Press(int vk) {
        SetKeyDown(vk, true);
        held_.push_back(vk);
    }
    // The key stays in held_, so the destructor sets it up a second time, which changes nothing.
    void Release(int vk) { SetKeyDown(vk, false); }

private:
    std::vector<int> held_;
};

TEST(KeyBinding, MatchesKeyAndModifiersAndCallsBothCallbacks) {
    HeldKeys keys;
    OwnerWnd wnd;
    Panel panel(&wnd, 0, 0, 10, 10, 0, nullptr);
    // Control goes down before the binding is built, because the constructor takes the modifiers
    // from the keys held at that moment. Dispatch later compares them with the keys held then.
    keys.Press(VK_LCONTROL);
    KeyBinding binding('P', 0, &wnd, &panel);
    EXPECT_EQ(binding.GetModifiers(), 4);
    binding.member.Set(WindowThunk<OwnerWnd, &OwnerWnd::Clicked>, 0);
    binding.slot.Set(NodeThunk<Panel, &Panel::ChildClicked>);
    keys.Release(VK_LCONTROL);
    EXPECT_FALSE(binding.Dispatch('P', 0));
    keys.Press(VK_RCONTROL);  // the other side is another binding
    EXPECT_FALSE(binding.Dispatch('P', 0));
    keys.Release(VK_RCONTROL);
    keys.Press(VK_LCONTROL);
    EXPECT_FALSE(binding.Dispatch('Q', 0));
    EXPECT_TRUE(binding.Dispatch('P', 0));
    EXPECT_EQ(wnd.clicks, 1);
    EXPECT_EQ(panel.childClicks, 1);
    keys.Release(VK_LCONTROL);
    // Each side of shift and control has its own bit.
    const struct {
        int vk;
        int32_t bits;
    } sides[] = {{VK_LSHIFT, 1}, {VK_RSHIFT, 2}, {VK_LCONTROL, 4}, {VK_RCONTROL, 8}};
    for (auto side : sides) {
        keys.Press(side.vk);
        EXPECT_EQ(KeyBinding('A', 0, &wnd, nullptr).GetModifiers(), side.bits) << side.vk;
        keys.Release(side.vk);
    }
    // Alt comes from bit 29 of the key data.
    KeyBinding alt('X', 1u << 29, &wnd, nullptr);
    EXPECT_EQ(alt.GetModifiers(), 8);
    alt.member.Set(WindowThunk<OwnerWnd, &OwnerWnd::Clicked>, 0);
    TestButton b(&wnd, 0, 0, 10, 10, nullptr, 0);
    b.SetHotkey(&alt);
    // The same key without bit 29 in its data is refused, so the button passes the key data on to
    // the binding and does not match the letter alone.
    EXPECT_EQ(b.OnChar('X', 0), 0);
    EXPECT_EQ(b.OnChar('X', 1u << 29), 1);
    EXPECT_EQ(wnd.clicks, 2);
}

TEST(KeyModifiers, FollowShiftCtrlAndAlt) {
    KeyModifiers m;
    m.Init();
    m.OnKeyDown(VK_SHIFT, 0);
    m.OnKeyDown(VK_CONTROL, 0);
    m.OnKeyDown(VK_MENU, 0);
    m.OnKeyDown('A', 0);
    // The sum of 3 needs all three flags set to 1; the ordinary key 'A' adds nothing.
    EXPECT_EQ(m.shift + m.ctrl + m.alt, 3);
    m.OnKeyUp(VK_CONTROL, 0);
    EXPECT_EQ(m.ctrl, 0);
    EXPECT_EQ(m.shift, 1);
}

TEST(ImageButtonCtrl, FrameFollowsDisabledHeldAndHover) {
    uitest::GameFolder game;
    // One colour for each frame, in the order the test meets them: normal, hover, held, disabled.
    const std::vector<uint16_t> colours = {0x0001, 0x0002, 0x0003, 0x0004};
    game.WritePack("menu/t.dat", {{"menu/t/b.tca", uitest::TcaColoured(20, 10, colours)}});
    game.Register("menu/t.dat");
    OwnerWnd wnd;
    wnd.x = 0;
    wnd.y = 0;
    FileImageButtonCtrl b(&wnd, 5, 5, 20, 10, "menu/t/b.tca", nullptr, 0);
    // Each call paints on a new canvas, so the pixel can only come from the frame just drawn and
    // not from an earlier one.
    auto shown = [&]() {
        WCanvas canvas(60, 30);
        b.Paint(&canvas);
        return canvas.GetPixel(10, 10);
    };
    EXPECT_EQ(shown(), colours[0]);
    b.OnMouseMove(0, MakePackedPoint(10, 10));
    EXPECT_EQ(shown(), colours[1]);
    b.OnLButtonDown(0, MakePackedPoint(10, 10));
    EXPECT_EQ(shown(), colours[2]);
    // The button is still held and hovered here, and the disabled frame wins over both.
    b.SetEnabled(false);
    EXPECT_EQ(shown(), colours[3]);
    b.SetVisible(false);
    WCanvas hidden(60, 30);
    EXPECT_EQ(b.Paint(&hidden), 0);
    // A shared animation draws the same way without owning it.
    TcaAnimation anim;
    ASSERT_EQ(anim.Load("menu/t/b.tca"), 0);
    SharedImageButtonCtrl s(&wnd, 0, 0, 20, 10, &anim, nullptr, 0);
    WCanvas canvas(60, 30);
    EXPECT_EQ(s.Paint(&canvas), 1);
    EXPECT_EQ(canvas.GetPixel(3, 3), colours[0]);
}
