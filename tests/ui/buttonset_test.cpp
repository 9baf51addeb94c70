// The buttons of a window routed together: the one hovered in the process, the tooltip,
// the press with its sound, the release, and the disabled look drawn from the state.
#include <gtest/gtest.h>

#include <memory>

#include "core/appsound.h"
#include "engine/wcanvas.h"
#include "support/screenparts.h"
#include "ui/buttons.h"
#include "ui/buttonset.h"
#include "ui/gamewindow.h"
#include "uifixture.h"

namespace {

int g_setClicks = 0;
void CountSetClick(void*) { ++g_setClicks; }

constexpr uint16_t kNormalFrame = 0xF800, kOtherFrame = 0x07E0;

// A window at (100, 50) with two 30 x 12 buttons side by side at (10, 10) and (50, 10).
class ButtonSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.WritePack("menu/t.dat", {{"menu/t/two.tca", uitest::TcaColoured(30, 12, {kNormalFrame, kOtherFrame})}});
        game.Register("menu/share.dat");
        game.Register("menu/t.dat");
        ClearHoveredButtons();
        g_setClicks = 0;
        for (auto* b : {&left, &right}) {
            b->SetImage("menu/t/two.tca");
            b->click = CountSetClick;
        }
        right.SetTooltip("right");
        right.SetPos(50, 10);
        set.Assign({&left, nullptr, &right});
    }
    static PackedPoint At(int x, int y) { return MakePackedPoint(x, y); }

    uitest::GameFolder game;
    GameWindowBase wnd{100, 50, 300, 200};
    ImageButton left{&wnd, 10, 10, 0, 0, nullptr, nullptr, 400, 12, 6, 0, 0};
    ImageButton right{&wnd, 50, 10, 0, 0, nullptr, nullptr, 400, 12, 6, 0, 0};
    ButtonSet set{wnd};
};

}  // namespace

TEST_F(ButtonSetTest, TheMouseHoversOneButtonAtATimeAndShowsItsTooltipBelowIt) {
    EXPECT_EQ(set.Buttons().size(), 2u);
    EXPECT_EQ(set.Move(0, At(115, 65)), &left);
    EXPECT_EQ(left.state, kButtonHover);
    EXPECT_EQ(ImageButton::Hovered(), &left);
    EXPECT_EQ(TooltipText(), "");  // no tooltip of its own

    EXPECT_EQ(set.Move(0, At(155, 65)), &right);
    EXPECT_EQ(left.state, kButtonNormal);
    EXPECT_EQ(right.state, kButtonHover);
    EXPECT_TRUE(right.IsHovered());
    EXPECT_FALSE(left.IsHovered());
    EXPECT_EQ(TooltipText(), "right");
    EXPECT_EQ(TooltipX(), 100 + 50 + 15);
    EXPECT_EQ(TooltipY(), 50 + 10 + 12 + 22);

    // The edge is outside; off every button nothing stays hovered.
    EXPECT_EQ(set.Move(0, At(150, 65)), nullptr);
    EXPECT_EQ(right.state, kButtonNormal);
    EXPECT_EQ(ImageButton::Hovered(), nullptr);

    // A disabled button is found but not hovered.
    right.SetEnabled(false);
    EXPECT_EQ(set.Move(0, At(155, 65)), &right);
    EXPECT_EQ(right.state, kButtonDisabled);
    EXPECT_EQ(ImageButton::Hovered(), nullptr);
}

// Under the rule of every state, a pressed or disabled button keeps its picture but is the
// hovered one and shows its tooltip.
TEST_F(ButtonSetTest, UnderTheAnyStateRuleAPressedOrDisabledButtonShowsItsTooltip) {
    ButtonSet any(wnd, ButtonSet::HoverRule::kAnyState);
    any.Assign({&left, &right});
    for (const bool disabled : {false, true}) {
        SCOPED_TRACE(disabled ? "disabled" : "pressed");
        ClearHoveredButtons();
        ShowGameTooltip("", 0, 0);
        if (disabled) {
            right.SetEnabled(false);
        } else {
            right.state = kButtonPressed;
        }
        const int before = right.state;
        EXPECT_EQ(any.Move(0, At(155, 65)), &right);
        EXPECT_EQ(right.state, before);
        EXPECT_TRUE(right.IsHovered());
        EXPECT_EQ(TooltipText(), "right");
        right.SetEnabled(true);
    }
    // Moving on to the other button leaves this one's hover.
    EXPECT_EQ(any.Move(0, At(115, 65)), &left);
    EXPECT_EQ(left.state, kButtonHover);
    EXPECT_FALSE(right.IsHovered());
}

TEST_F(ButtonSetTest, PressClicksWithItsSoundAndReleaseLeavesNoButtonPressed) {
    EXPECT_EQ(set.Press(0, At(5, 5)), nullptr);
    EXPECT_EQ(g_setClicks, 0);
    EXPECT_TRUE(TakeSounds().empty());

    set.Move(0, At(115, 65));
    EXPECT_EQ(set.Press(0, At(115, 65)), &left);
    EXPECT_EQ(g_setClicks, 1);
    EXPECT_EQ(left.state, kButtonPressed);
    EXPECT_EQ(TakeSounds(), std::vector<int>{kSoundButton});
    // Released away from it: it is normal again, not stuck pressed.
    EXPECT_EQ(set.Release(0, At(5, 5)), nullptr);
    EXPECT_EQ(left.state, kButtonNormal);

    set.Press(0, At(155, 65));
    EXPECT_EQ(set.Release(0, At(155, 65)), &right);
    EXPECT_EQ(right.state, kButtonHover);

    // A disabled button takes no click.
    left.SetEnabled(false);
    set.Press(0, At(115, 65));
    EXPECT_EQ(g_setClicks, 2);
    EXPECT_EQ(left.state, kButtonDisabled);
    left.SetEnabled(true);
    EXPECT_EQ(left.state, kButtonNormal);
}

TEST_F(ButtonSetTest, LeavingTheWindowOrTheButtonForgetsTheHover) {
    set.Move(0, At(155, 65));
    set.Leave(0, At(0, 0));
    EXPECT_EQ(right.state, kButtonNormal);
    EXPECT_EQ(ImageButton::Hovered(), nullptr);

    // A greyed button is only forgotten; another window's button is not left for this one.
    right.Hover(0, At(155, 65));
    right.ForgetHover();
    EXPECT_EQ(ImageButton::Hovered(), nullptr);
    GameWindowBase other(0, 0, 50, 50);
    ImageButton elsewhere(&other, 0, 0, 0, 0, nullptr, nullptr, 400, 12, 6, 0, 0);
    elsewhere.Hover(0, At(1, 1));
    ImageButton::LeaveHoveredOf(&wnd, 0, At(0, 0));
    EXPECT_EQ(ImageButton::Hovered(), &elsewhere);
    left.Hover(0, At(115, 65));
    ImageButton::LeaveHoveredOf(&wnd, 0, At(0, 0));
    EXPECT_EQ(left.state, kButtonNormal);
    EXPECT_EQ(ImageButton::Hovered(), nullptr);

    // A button that goes away while hovered is forgotten with it.
    {
        ImageButton gone(&wnd, 0, 0, 0, 0, nullptr, nullptr, 400, 12, 6, 0, 0);
        gone.Hover(0, At(0, 0));
    }
    EXPECT_EQ(ImageButton::Hovered(), nullptr);
}

// The set draws every button at the alpha a disabled one shows through with: the enabled
// ones stay opaque in their state's frame.
TEST_F(ButtonSetTest, DrawShowsADisabledButtonThroughAndTheOthersOpaque) {
    const uint16_t background = 0x001F;
    right.SetEnabled(false);
    set.Move(0, At(115, 65));
    WCanvas canvas(400, 300);
    set.Draw(&canvas, wnd.x, wnd.y);
    canvas.Clear(background);
    const uint16_t hovered = canvas.GetPixel(115, 65), disabled = canvas.GetPixel(155, 65);
    EXPECT_EQ(hovered, kOtherFrame);
    EXPECT_NE(disabled, kOtherFrame);
    EXPECT_NE(disabled & 0x001F, 0) << "the background shows through";
}

// A button the set routes but does not draw (a window's help spot with no picture of its
// own) takes the press and the hover, and the set's draw leaves its place untouched.
TEST_F(ButtonSetTest, AnUndrawnButtonIsRoutedButNotDrawn) {
    ButtonSet routed{wnd};
    routed.Assign({&left});
    routed.AddUndrawn(&right);
    EXPECT_EQ(routed.Press(0, At(155, 65)), &right);
    EXPECT_EQ(g_setClicks, 1);
    EXPECT_EQ(routed.Release(0, At(155, 65)), &right);
    EXPECT_EQ(routed.Move(0, At(155, 65)), &right);
    EXPECT_TRUE(right.IsHovered());
    const uint16_t background = 0x001F;
    WCanvas canvas(400, 300);
    routed.Draw(&canvas, wnd.x, wnd.y);
    canvas.Clear(background);
    EXPECT_EQ(canvas.GetPixel(115, 65), kNormalFrame);
    EXPECT_EQ(canvas.GetPixel(155, 65), background);
}
