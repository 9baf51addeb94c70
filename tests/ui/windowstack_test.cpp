// The window base, the open-window stack and the game screen's walks over it, with
// windows built from a test pack.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "core/tcimage.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "engine/wmsg.h"
#include "support/screenparts.h"
#include "ui/ansilog.h"
#include "ui/chatedit.h"
#include "ui/chatlog.h"
#include "ui/combobox.h"
#include "ui/gamewindow.h"
#include "ui/inputcount.h"
#include "ui/messagelog.h"
#include "ui/messagewnd.h"
#include "ui/noticebox.h"
#include "ui/popupmenu.h"
#include "ui/spinbox.h"
#include "ui/textctrl.h"
#include "ui/tooltip.h"
#include "ui/tree.h"
#include "ui/uimaker.h"
#include "uifixture.h"

namespace {

// Stacks, the focus, hover registers and callbacks point at windows and controls: none
// of them may be copied.
template <class... T>
constexpr bool kNoneCopyable = ((!std::is_copy_constructible_v<T> && !std::is_copy_assignable_v<T>) && ...);
// Checked at compile time: if one listed type gains a copy constructor or a copy assignment, the
// build stops here.
static_assert(kNoneCopyable<GameWindowBase, MessageWnd, InputCountWnd, UIMakerWnd>);
static_assert(kNoneCopyable<ControlNode, Control, ControlContainer, ButtonCtrl, FileImageButtonCtrl,
                            SharedImageButtonCtrl, ComboBoxCtrl, SpinBoxCtrl, EditCtrl, EditBoxNode, ListCtrl,
                            GridListCtrl, IconListCtrl, ScrollBar, TextCtrl, FramedTextCtrl, ShadowTextCtrl, ImageCtrl,
                            TreeCtrl>);
static_assert(kNoneCopyable<Label, ImageButton, MultiImageButton, TextButton, EditBox, ChatEditBox, MultiLineEditBox,
                            ChatLogBox, MessageLogBox, TimedNoticeBox, AnsiLogBox, PopupMenu, SliderBar, VThumbSlider,
                            TooltipBox>);

// A window that records what it received.
class ProbeWnd : public GameWindowBase {
public:
    explicit ProbeWnd(const char* n, int x0 = 0, int y0 = 0, int w = 100, int h = 80)
        : GameWindowBase(x0, y0, w, h), name(n) {}
    void Show(bool on) override { ApplyShow(on, kSoundWindowOpen); }
    int OnLButtonDown(uint32_t, PackedPoint) override {
        events.push_back("down");
        // Taking the drag on the press is what makes later StackMouseMove calls go to this window,
        // wherever it stands in the stack.
        SetDraggedWindow(this);
        return 1;
    }
    int OnLButtonUp(uint32_t, PackedPoint) override {
        events.push_back("up");
        return 1;
    }
    int OnMouseMove(uint32_t, PackedPoint) override {
        events.push_back("move");
        return 1;
    }
    int OnKey(uint32_t key, uint32_t) override {
        events.push_back("key");
        // 0 says the key is used and ends the walk over the stack; 1 hands it on to the next
        // window behind.
        return key == keyTaken ? 0 : 1;
    }
    // Notes the position at the moment of drawing, so a shift that lasts only for the draw can be
    // seen afterwards.
    void Draw(WCanvas*) override { drawnAt.push_back({x, y}); }
    int Reset(int) override {
        Centre(600);
        return 1;
    }

    std::string name;
    uint32_t keyTaken = 0;
    std::vector<std::string> events;
    std::vector<std::pair<int, int>> drawnAt;
};

std::vector<std::string> Order(const OpenWindowStack& s) {
    std::vector<std::string> out;
    // The cast is unchecked, so only stacks holding nothing but ProbeWnd may be passed in. Entry 0
    // is the front window.
    for (int i = 0; i < s.count; ++i) out.push_back(static_cast<ProbeWnd*>(s.entries[i])->name);
    return out;
}

// The stack and the drag are process-wide and point at windows that live inside a test's body, so
// both are emptied before and after each test.
class StackTest : public ::testing::Test {
protected:
    void SetUp() override {
        stack.Clear();
        EndWindowDrag();
    }
    void TearDown() override {
        stack.Clear();
        EndWindowDrag();
    }
    OpenWindowStack& stack = ActiveWindowStack();
};

}  // namespace

TEST_F(StackTest, ShowClickHideKeepFrontFirstOrder) {
    ProbeWnd a("A", 0, 0), b("B", 200, 0), c("C", 400, 0);
    // Each window shown goes to the front, so the last one shown heads the list.
    a.Show(true), b.Show(true), c.Show(true);
    EXPECT_EQ(Order(stack), (std::vector<std::string>{"C", "B", "A"}));
    // A click on A brings it to the front and A takes the press.
    EXPECT_EQ(StackLButtonDown(stack, MK_LBUTTON, MakePackedPoint(10, 10)), &a);
    EXPECT_EQ(Order(stack), (std::vector<std::string>{"A", "C", "B"}));
    EXPECT_EQ(a.events, std::vector<std::string>{"down"});
    c.Show(false);
    EXPECT_EQ(Order(stack), (std::vector<std::string>{"A", "B"}));
    // The place freed at the end is set back to null, not merely left beyond the count.
    EXPECT_EQ(stack.entries[2], nullptr);
    // Showing a stacked window again moves it without changing the count.
    b.Show(true);
    EXPECT_EQ(Order(stack), (std::vector<std::string>{"B", "A"}));
    // Hiding a window that is not stacked changes nothing.
    c.Show(false);
    EXPECT_EQ(stack.count, 2);
}

// The base keeps the shown byte; a window of another library that keeps its own byte
// and answers IsVisible from it is stacked by its own answer.
TEST_F(StackTest, TheBaseKeepsTheShownByteAndOwnBytesStillCount) {
    GameWindowBase plain(0, 0, 50, 50);
    EXPECT_FALSE(plain.IsVisible());
    // Cleared first, so that the 1 read below can only come from Show.
    plain.dirty = 0;
    plain.Show(true);
    EXPECT_TRUE(plain.IsVisible());
    EXPECT_EQ(plain.shown, 1);
    EXPECT_EQ(plain.dirty, 1);
    EXPECT_EQ(stack.entries[0], &plain);
    EXPECT_TRUE(TakeSounds().empty());  // the base plays no sound
    plain.Show(false);
    EXPECT_FALSE(plain.IsVisible());
    EXPECT_EQ(stack.count, 0);

    struct OwnByteWnd : GameWindowBase {
        OwnByteWnd() : GameWindowBase(0, 0, 50, 50) {}
        bool IsVisible() override { return visible != 0; }
        void Show(bool on) override {
            visible = on ? 1 : 0;
            // The byte has to be set before this call: the stack asks IsVisible whether to add or
            // remove the window, and would otherwise get the old answer.
            UpdateWindowStack(this);
        }
        uint8_t visible = 0;
    } own;
    own.Show(true);
    EXPECT_TRUE(own.IsVisible());
    EXPECT_EQ(own.shown, 0);  // the base's byte is not the one it answers from
    EXPECT_EQ(StackLButtonDown(stack, MK_LBUTTON, MakePackedPoint(10, 10)), &own);
    // Only the window's own Show clears its byte, so hiding all must go through that override and
    // not just empty the stack.
    StackHideAll(stack);
    EXPECT_FALSE(own.IsVisible());
}

TEST_F(StackTest, OverlappingWindowsGiveTheClickToTheFrontOneOnly) {
    ProbeWnd back("back", 100, 100, 200, 200), front("front", 150, 150, 200, 200);
    back.Show(true);
    front.Show(true);
    // The back window covers 100 to 300 and the front one 150 to 350 both ways, so (200, 200) lies
    // in both.
    StackLButtonDown(stack, MK_LBUTTON, MakePackedPoint(200, 200));
    EXPECT_EQ(front.events.size(), 1u);
    EXPECT_TRUE(back.events.empty());
    // Outside the front one, the back one comes forward.
    EXPECT_EQ(StackLButtonDown(stack, MK_LBUTTON, MakePackedPoint(110, 110)), &back);
    EXPECT_EQ(Order(stack), (std::vector<std::string>{"back", "front"}));
    // Releases go to the first window under the point without restacking.
    EXPECT_EQ(StackButtonUp(stack, 0, MakePackedPoint(320, 320)), &front);
    EXPECT_EQ(Order(stack), (std::vector<std::string>{"back", "front"}));
    EXPECT_EQ(StackLButtonDown(stack, 0, MakePackedPoint(700, 10)), nullptr);
}

TEST_F(StackTest, FiftyWindowsFillTheStack) {
    std::vector<std::unique_ptr<ProbeWnd>> w;
    // One window more than the stack has places for.
    for (int i = 0; i < 51; ++i) w.push_back(std::make_unique<ProbeWnd>("w"));
    for (int i = 0; i < 50; ++i) w[i]->Show(true);
    EXPECT_EQ(stack.count, 50);
    w[50]->Show(true);  // shown, but off the stack
    EXPECT_EQ(stack.count, 50);
    EXPECT_FALSE(stack.Contains(w[50].get()));
    EXPECT_EQ(stack.entries[0], w[49].get());
    // Hiding one frees a place. Window 50 is already shown, yet showing it again now puts it on
    // the stack, at the front.
    w[10]->Show(false);
    w[50]->Show(true);
    EXPECT_EQ(stack.count, 50);
    EXPECT_EQ(stack.entries[0], w[50].get());
}

TEST_F(StackTest, HitTestCountsTheEdgesAndHoverDoesNot) {
    ProbeWnd w("w", 100, 50, 200, 100);
    struct Case {
        int x, y;
        bool hit;
    } cases[] = {{100, 50, true}, {300, 150, true}, {301, 150, false}, {99, 60, false}, {200, 151, false}};
    for (const Case& c : cases) EXPECT_EQ(w.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
    w.Show(true);
    EXPECT_EQ(StackHoverTarget(stack, 300, 100), nullptr);  // the edge is not strictly inside
    EXPECT_EQ(StackHoverTarget(stack, 299, 100), &w);
}

TEST_F(StackTest, DrawAtOffsetsAndSetsTheHomeOnce) {
    ProbeWnd w("w", 100, 100);
    // The probe's Draw ignores its canvas, so null will do. The window stands at (110, 105) only
    // while it draws; x and y are then put back, and the home keeps the shifted place.
    w.DrawAt(nullptr, 10, 5);
    ASSERT_EQ(w.drawnAt.size(), 1u);
    EXPECT_EQ(w.drawnAt[0], std::make_pair(110, 105));
    EXPECT_EQ(w.x, 100);
    EXPECT_EQ(w.y, 100);
    EXPECT_EQ(w.homeX, 110);
    EXPECT_EQ(w.homeY, 105);
}

TEST_F(StackTest, ResetCentresAndKeepsAPlacedHome) {
    ProbeWnd w("w", 0, 0, 200, 100);
    w.Reset(0);
    // Centred in 800 x 600: (800 - 200) / 2 = 300 across and (600 - 100) / 2 = 250 down. The home,
    // not set until now, takes the same place.
    EXPECT_EQ(w.x, 300);
    EXPECT_EQ(w.y, 250);
    EXPECT_EQ(w.homeX, 300);
    w.x = 5;
    w.y = 7;
    // A home that already holds a place survives the next Reset, while the window itself is
    // centred again.
    w.homeX = 11;
    w.Reset(0);
    EXPECT_EQ(w.x, 300);
    EXPECT_EQ(w.homeX, 11);
}

TEST_F(StackTest, DraggingMovesAMovableWindowAndFeedsAFixedOne) {
    ProbeWnd a("A", 100, 100), b("B", 400, 100);
    a.Show(true);
    b.Show(true);
    StackLButtonDown(stack, MK_LBUTTON, MakePackedPoint(120, 120));  // A takes it and is dragged
    ASSERT_EQ(g_WindowDrag.window, &a);
    b.Show(true);  // B comes in front again
    // The pointer goes from (120, 120) to (135, 113), a step of +15 and -7, and the corner takes
    // the same step from (100, 100) to (115, 93).
    EXPECT_TRUE(StackMouseMove(stack, MK_LBUTTON, MakePackedPoint(135, 113)));
    EXPECT_EQ(a.x, 115);
    EXPECT_EQ(a.y, 93);
    EXPECT_EQ(stack.entries[0], &a);  // dragging brings it to the front
    // A window that may not move keeps its place and gets the mouse move through its own handler;
    // the call still reports it as handled.
    a.movable = 0;
    EXPECT_TRUE(StackMouseMove(stack, MK_LBUTTON, MakePackedPoint(150, 150)));
    EXPECT_EQ(a.x, 115);
    EXPECT_EQ(a.events.back(), "move");
    EndWindowDrag();
    // The point lies over A, but with no drag under way the move is left to the caller.
    EXPECT_FALSE(StackMouseMove(stack, 0, MakePackedPoint(160, 160)));
}

TEST_F(StackTest, KeysGoFrontToBackUntilOneIsUsed) {
    ProbeWnd a("A"), b("B"), c("C");
    a.Show(true), b.Show(true), c.Show(true);  // C, B, A
    b.keyTaken = 27;
    // C is asked first and passes the key on, B uses it, and A never sees it; the 0 is B's answer.
    EXPECT_EQ(StackKey(stack, 27, 0), 0);
    EXPECT_EQ(c.events.size(), 1u);
    EXPECT_EQ(b.events.size(), 1u);
    EXPECT_TRUE(a.events.empty());
    // No window uses 65, so it reaches A as well and the walk ends with 1.
    EXPECT_EQ(StackKey(stack, 65, 0), 1);
    EXPECT_EQ(a.events.size(), 1u);
}

TEST_F(StackTest, ShowPlaysTheOpenSoundOnlyWhenOpening) {
    uitest::GameFolder game;
    ProbeWnd w("w");
    w.Show(true);
    // Already open, so no second sound; hiding is silent too, which leaves one sound in the list.
    w.Show(true);
    w.Show(false);
    EXPECT_EQ(TakeSounds(), std::vector<int>{kSoundWindowOpen});
    EXPECT_EQ(w.dirty, 1);
}

TEST_F(StackTest, HideAllEmptiesTheStack) {
    ProbeWnd a("A"), b("B");
    a.Show(true), b.Show(true);
    // Each hide takes an entry off the very stack being walked. A walk that skipped one after a
    // removal would leave a window shown, so both are checked.
    StackHideAll(stack);
    EXPECT_EQ(stack.count, 0);
    EXPECT_FALSE(a.IsVisible());
    EXPECT_FALSE(b.IsVisible());
}

TEST(CanvasDirtyScope, NestedScopesClearTheDirtyFlagOnlyAtTheOutermostEnd) {
    WCanvas canvas(64, 64);
    WidgetRect r;
    r.Init(nullptr, 0, 0, 10, 10);
    // Starts at 0 so the 1 after Track shows the scope raising it, and the 0 at the end shows the
    // earlier value put back.
    canvas.changeFlag = 0;
    {
        CanvasDirtyScope outer(&canvas, &r, &r.dirty);
        outer.Track(5, 5);  // moved since the last draw: both marked
        EXPECT_EQ(canvas.changeFlag, 1);
        {
            // A second scope on the same widget only raises its nesting count; clearing the flag
            // waits until the count is back at 0.
            CanvasDirtyScope inner(&canvas, &r, &r.dirty);
            EXPECT_EQ(r.nesting, 2);
        }
        // The inner scope has ended, but the outer one still holds the widget, so it stays dirty.
        EXPECT_EQ(r.dirty, 1);
    }
    EXPECT_EQ(r.dirty, 0);
    EXPECT_EQ(r.nesting, 0);
    EXPECT_EQ(canvas.changeFlag, 0);  // restored
    // The tracked position is kept for comparison at the next draw.
    EXPECT_EQ(r.lastX, 5);
}

// ---- construction from the pack ----

namespace {

class PackWnd : public GameWindowBase {
public:
    PackWnd() : GameWindowBase(0, 0, 0, 0) {
        // The pack is open only while this scope lives, so everything taken from it has to be
        // loaded inside the constructor.
        WindowPackScope pack("testwnd");
        packOpen = pack.IsOpen();
        loaded = LoadWindowBackground(*this, back, "menu/testwnd/back.tcb");
        // Load returns 0 on success, hence the comparison.
        buttonLoaded = button.Load("menu/share/newbutton.tca") == 0;
        // Has to follow the background load, which sets the width and height that centring
        // divides. A virtual call in a constructor runs this class's own Reset.
        Reset(0);
    }
    void Show(bool on) override { ApplyShow(on, kSoundWindowOpen); }
    int Reset(int) override {
        Centre(600);
        return 1;
    }
    TcbImage back;
    TcaAnimation button;
    bool packOpen = false, loaded = false, buttonLoaded = false;
};

}  // namespace

TEST(WindowPack, WindowTakesItsSizeFromItsBackgroundAndReleasesItsPack) {
    uitest::GameFolder game;
    game.WritePack("menu/testwnd.dat", {{"menu/testwnd/back.tcb", uitest::Tcb(240, 120, 0x07E0)}});
    PackWnd w;
    EXPECT_TRUE(w.packOpen);
    EXPECT_TRUE(w.loaded);
    EXPECT_TRUE(w.buttonLoaded);  // from the shared pack
    EXPECT_EQ(w.width, 240);
    EXPECT_EQ(w.height, 120);
    EXPECT_EQ(w.x, (800 - 240) / 2);
    EXPECT_EQ(w.y, (600 - 120) / 2);
    // The scope has ended with the constructor, so none of the window's pack files stay
    // registered, while the shared pack remains for others.
    EXPECT_EQ(WFile::DataFileCount("menu/testwnd.dat"), 0);
    EXPECT_GT(WFile::DataFileCount("menu/share.dat"), 0);
}

TEST(WindowPack, AMissingPackLeavesTheWindowEmptyButUsable) {
    uitest::GameFolder game;
    PackWnd w;
    EXPECT_FALSE(w.packOpen);
    EXPECT_FALSE(w.loaded);
    EXPECT_EQ(w.width, 0);
    // Without a background the width stays 0, and centring gives (800 - 0) / 2 = 400.
    EXPECT_EQ(w.x, 400);
}
