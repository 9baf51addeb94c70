// The game's own pointer: the mode table of CancelMode and the held modes, the start and
// end animations that play once, the pointer's drawing by mode, and pictures that are
// missing (nothing is drawn, nothing divides by a frame count of 0).
#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/tcimage.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "game/cursor.h"
#include "support/tempdir.h"

namespace {

using M = CursorMode;

// Draws until the mode changes (at most limit draws); the draws it took, or -1.
int DrawsUntilModeLeaves(Cursor& c, int limit) {
    const CursorMode start = c.Mode();
    for (int n = 1; n <= limit; ++n) {
        c.Draw(nullptr, 100, 100);
        if (c.Mode() != start) return n;
    }
    return -1;
}

// The pointer of the sample game; "menu/share.dat" is registered as the application
// keeps it for the whole run.
struct SharePack {
    SharePack() { WFile::OpenDataFile("menu/share.dat"); }
    ~SharePack() { WFile::CloseDataFile("menu/share.dat"); }
};

class SampleCursor : public ::testing::Test {
protected:
    ScopedCwd cwd_{ZV_GAME_DIR};
    SharePack share_;
    Cursor cursor_;
};

}  // namespace

TEST(CursorModes, CancelModeEndsSteadyModesThroughTheirEndStateAndLeavesTheRest) {
    struct Case {
        CursorMode from, to;
    };
    const Case ended[] = {
        {M::kAttack, M::kAttackEnd},       {M::kAttackStart, M::kAttackEnd},       {M::kGive, M::kGiveEnd},
        {M::kGiveStart, M::kGiveEnd},      {M::kInvite, M::kInviteEnd},            {M::kInviteStart, M::kInviteEnd},
        {M::kTrade, M::kTradeEnd},         {M::kTradeStart, M::kTradeEnd},         {M::kPickUp, M::kPickUpEnd},
        {M::kPickUpStart, M::kPickUpEnd},  {M::kAddFriend, M::kAddFriendEnd},      {M::kAddFriendStart, M::kAddFriendEnd},
        {M::kWaiting, M::kWaitingEnd},     {M::kDeadSelf, M::kDeadSelfEnd},        {M::kDeadSelfStart, M::kDeadSelfEnd},
        {M::kTalk, M::kTalkEnd},           {M::kTalkStart, M::kTalkEnd},           {M::kSpare26, M::kSpare26End},
        {M::kSpare26Start, M::kSpare26End}, {M::kMapMarker, M::kMapMarkerEnd},     {M::kMapMarkerStart, M::kMapMarkerEnd},
        {M::kChatMark, M::kChatMarkEnd},   {M::kChatMarkStart, M::kChatMarkEnd},   {M::kInspect, M::kInspectEnd},
        {M::kInspectStart, M::kInspectEnd}, {M::kLinkHand, M::kLinkHandEnd},       {M::kLinkHandStart, M::kLinkHandEnd}};
    TempDir empty;  // the mode table needs no pictures
    ScopedCwd cwd(empty.path());
    Cursor c;
    std::set<CursorMode> covered;
    for (const Case& k : ended) {
        c.SetMode(k.from);
        c.SetModeFrame(k.to, 3);
        EXPECT_EQ(c.CancelMode(), 0);
        EXPECT_EQ(c.Mode(), k.to) << "from " << ToInt(k.from);
        EXPECT_EQ(c.ModeFrame(k.to), 0) << "the end state starts from its first frame";
        covered.insert(k.from);
    }
    // These stay: the normal pointer, the walk marker, mode 30 and its start and end, and
    // every end state.
    std::set<CursorMode> stay = {M::kNormal, M::kWalkMarker, M::kSpare30, M::kSpare30Start, M::kSpare30End};
    for (int32_t m = ToInt(M::kDeadSelfEnd); m <= ToInt(M::kGiveEnd); m += 2) stay.insert(ToCursorMode(m));
    for (CursorMode m : stay) {
        c.SetMode(m);
        c.CancelMode();
        EXPECT_EQ(c.Mode(), m);
        covered.insert(m);
    }
    // Everything else goes to 0 at once: targeted, carried and dragged modes, the waiting
    // start state 49, the modes above the end states.
    for (int32_t m = 0; m < Cursor::kModes; ++m) {
        if (covered.count(ToCursorMode(m)) != 0) continue;
        c.SetMode(ToCursorMode(m), "give 7");
        c.CancelMode();
        EXPECT_EQ(c.Mode(), M::kNormal) << "from " << m;
    }
    c.SetMode(M::kWaitingStart);
    c.CancelMode();
    EXPECT_EQ(c.Mode(), M::kNormal);
}

TEST(CursorModes, HeldModesAreExactlyTheTargetedCarryAndDragModesAndFourStartStates) {
    const std::set<CursorMode> held = {
        M::kTargeted,      M::kGive,           M::kInvite,         M::kTrade,           M::kAddFriend,
        M::kGroundTarget,  M::kCarryItem,      M::kDragSkill,      M::kDragSlotItem,    M::kDragSlotSkill,
        M::kDragThirdSkill, M::kDragSlotThirdSkill, M::kCarryStorage, M::kCarryGoods,   M::kDragHotkeyItem,
        M::kDragHotkeySkill, M::kDragHotkeyThirdSkill, M::kAddFriendStart, M::kInviteStart, M::kTradeStart,
        M::kGiveStart};
    for (int32_t m = -1; m <= Cursor::kModes; ++m) {
        EXPECT_EQ(IsHeld(ToCursorMode(m)), held.count(ToCursorMode(m)) != 0) << m;
    }
}

TEST(CursorModes, FollowUpsOfTheStartAndEndStates) {
    const std::pair<CursorMode, CursorMode> starts[] = {
        {M::kDeadSelfStart, M::kDeadSelf},   {M::kLinkHandStart, M::kLinkHand}, {M::kPickUpStart, M::kPickUp},
        {M::kTalkStart, M::kTalk},           {M::kWaitingStart, M::kWaiting},   {M::kInspectStart, M::kInspect},
        {M::kAttackStart, M::kAttack},       {M::kAddFriendStart, M::kAddFriend}, {M::kInviteStart, M::kInvite},
        {M::kSpare30Start, M::kSpare30},     {M::kMapMarkerStart, M::kMapMarker}, {M::kChatMarkStart, M::kChatMark},
        {M::kSpare26Start, M::kSpare26},     {M::kTradeStart, M::kTrade},       {M::kGiveStart, M::kGive}};
    for (auto [from, to] : starts) EXPECT_EQ(Cursor::FollowUpOf(from), to) << ToInt(from);
    for (int32_t m = ToInt(M::kDeadSelfEnd); m <= ToInt(M::kGiveEnd); m += 2) {
        EXPECT_EQ(Cursor::FollowUpOf(ToCursorMode(m)), M::kNormal) << m;
    }
    // The unnamed number below the start states and the table's last one too.
    const CursorMode belowStarts = ToCursorMode(ToInt(M::kDeadSelfStart) - 1), last = ToCursorMode(Cursor::kModes - 1);
    for (CursorMode m : {M::kNormal, M::kAttack, M::kGive, M::kWalkMarker, M::kLinkHand, belowStarts, M::kSpare71, last}) {
        EXPECT_EQ(Cursor::FollowUpOf(m), M::kNormal) << ToInt(m);
    }
}

TEST(CursorModes, SetModeRestartsTheModeAndKeepsAtMost99CharactersOfTheText) {
    TempDir empty;
    ScopedCwd cwd(empty.path());
    Cursor c;
    c.SetModeFrame(CursorMode::kCarryItem, 3);
    c.SetMode(CursorMode::kCarryItem, std::string(150, 'x').c_str());
    EXPECT_EQ(c.Mode(), CursorMode::kCarryItem);
    EXPECT_EQ(c.ModeFrame(CursorMode::kCarryItem), 0);
    EXPECT_EQ(std::strlen(c.Carried()), 99u);
    // Without a text the last one stays; a shorter one leaves nothing of the longer.
    c.SetMode(CursorMode::kTargeted);
    EXPECT_EQ(std::strlen(c.Carried()), 99u);
    c.SetMode(CursorMode::kCarryItem, "7 ab");
    EXPECT_STREQ(c.Carried(), "7 ab");
    EXPECT_EQ(c.carried[5], 0);
}

TEST(CursorModes, ThePointerHoldsACommandOrATextNeverBoth) {
    TempDir empty;
    ScopedCwd cwd(empty.path());
    Cursor c;
    c.SetMode(CursorMode::kCarryItem, "7 ab 12");
    c.SetMode(CursorMode::kTargeted, PendingCast(5101));
    EXPECT_EQ(c.pending, PendingCast(5101));
    EXPECT_STREQ(c.Carried(), "");
    // A mode alone keeps the command; a text drops it.
    c.SetMode(CursorMode::kGroundTarget);
    EXPECT_EQ(c.pending, PendingCast(5101));
    c.SetMode(CursorMode::kGiveStart, "");
    EXPECT_EQ(c.pending, PendingCommand{});
    c.SetMode(CursorMode::kTradeStart, PendingExchange());
    c.ClearHeld();
    EXPECT_EQ(c.pending, PendingCommand{});
}

TEST_F(SampleCursor, EveryModeHasAPictureAndTheGroundTargetsAndStillImagesLoad) {
    for (int32_t m = 0; m < Cursor::kModes; ++m) {
        ASSERT_NE(cursor_.ModeAnimation(m), nullptr);
        EXPECT_GT(cursor_.ModeAnimation(m)->frameCount, 0) << m;
    }
    for (int n = 1; n <= Cursor::kGroundTargets; ++n) EXPECT_GT(cursor_.GroundTargetImage(n)->frameCount, 0) << n;
    EXPECT_EQ(cursor_.ModeAnimation(80), nullptr);
    EXPECT_EQ(cursor_.GroundTargetImage(0), nullptr);
    EXPECT_TRUE(cursor_.stillImage.IsLoaded());
    EXPECT_TRUE(cursor_.blockImage.IsLoaded());
}

TEST_F(SampleCursor, GiveStartsOnceShowsItsSteadyModeAndEscapePlaysTheEndBackToNormal) {
    // G: the give start state plays each of its frames once, then the steady mode.
    const int startFrames = cursor_.ModeAnimation(ToInt(CursorMode::kGiveStart))->frameCount;
    ASSERT_GT(startFrames, 1);
    cursor_.SetMode(CursorMode::kGiveStart);
    EXPECT_EQ(DrawsUntilModeLeaves(cursor_, 50), startFrames);
    EXPECT_EQ(cursor_.Mode(), CursorMode::kGive);
    EXPECT_EQ(cursor_.ModeFrame(CursorMode::kGive), 0);
    // The steady mode loops (a frame every 6th draw) until Escape.
    EXPECT_EQ(DrawsUntilModeLeaves(cursor_, 100), -1);
    cursor_.CancelMode();
    EXPECT_EQ(cursor_.Mode(), CursorMode::kGiveEnd);
    EXPECT_EQ(DrawsUntilModeLeaves(cursor_, 50), cursor_.ModeAnimation(ToInt(CursorMode::kGiveEnd))->frameCount);
    EXPECT_EQ(cursor_.Mode(), CursorMode::kNormal);
}

TEST_F(SampleCursor, TheWaitingPointerWaitsThroughItsStartAndItsSteadyModeUntilCancelled) {
    EXPECT_FALSE(cursor_.Waiting());
    cursor_.SetMode(Cursor::kWaitingMode);
    EXPECT_TRUE(cursor_.Waiting());
    // The start state plays once; the steady mode that follows still waits.
    const int startFrames = cursor_.ModeAnimation(ToInt(Cursor::kWaitingMode))->frameCount;
    EXPECT_EQ(DrawsUntilModeLeaves(cursor_, 50), startFrames);
    EXPECT_EQ(cursor_.Mode(), Cursor::FollowUpOf(Cursor::kWaitingMode));
    EXPECT_TRUE(cursor_.Waiting());
    // The server's answer ends the wait through the end state.
    cursor_.CancelMode();
    EXPECT_FALSE(cursor_.Waiting());
    // Cancelled while its start state plays, it waits no more at once.
    cursor_.SetMode(Cursor::kWaitingMode);
    cursor_.CancelMode();
    EXPECT_FALSE(cursor_.Waiting());
}

TEST_F(SampleCursor, SteadyModesStepEverySixthDrawAndTheLinkHandNever) {
    cursor_.SetMode(CursorMode::kGive);
    cursor_.frameDivider = 0;
    const int frames = cursor_.ModeAnimation(ToInt(CursorMode::kGive))->frameCount;
    for (int n = 1; n <= 6 * frames; ++n) {
        cursor_.Draw(nullptr, 0, 0);
        EXPECT_EQ(cursor_.ModeFrame(CursorMode::kGive), (n / 6) % frames) << n;
    }
    EXPECT_EQ(cursor_.ModeFrame(CursorMode::kGive), 0) << "wrapped at the frame count";
    cursor_.SetMode(CursorMode::kLinkHand);
    for (int n = 0; n < 30; ++n) cursor_.Draw(nullptr, 0, 0);
    EXPECT_EQ(cursor_.ModeFrame(CursorMode::kLinkHand), 0);
    EXPECT_EQ(cursor_.Mode(), CursorMode::kLinkHand);
}

TEST_F(SampleCursor, DrawingPointFollowsTheOriginAndSitsLowerWhileAButtonIsHeld) {
    CursorScene scene;
    scene.originX = 96;
    scene.originY = 64;
    cursor_.Draw(nullptr, 300, 200, scene);
    EXPECT_EQ(cursor_.x, 300);
    EXPECT_EQ(cursor_.y, 200);
    EXPECT_EQ(cursor_.LastDraw().x, 396);
    EXPECT_EQ(cursor_.LastDraw().y, 264);
    EXPECT_EQ(cursor_.LastDraw().animationMode, ToInt(CursorMode::kNormal));
    scene.buttonHeld = true;
    cursor_.Draw(nullptr, 300, 200, scene);
    EXPECT_EQ(cursor_.LastDraw().y, 266);
}

TEST_F(SampleCursor, GroundTargetDrawsItsImageOrNothingForAnUnknownOne) {
    cursor_.SetMode(CursorMode::kGroundTarget);
    cursor_.groundTargetImage = 0;
    cursor_.Draw(nullptr, 10, 10);
    EXPECT_EQ(cursor_.LastDraw().animationMode, ToInt(CursorMode::kAttack)) << "image 0 is the attack pointer";
    cursor_.groundTargetImage = 2;
    cursor_.Draw(nullptr, 10, 10);
    EXPECT_EQ(cursor_.LastDraw().groundTarget, 2);
    // An image that does not exist: nothing is drawn and the animation stands still.
    cursor_.groundTargetImage = 4;
    const int32_t divider = cursor_.frameDivider, frame = cursor_.ModeFrame(CursorMode::kGroundTarget);
    cursor_.Draw(nullptr, 10, 10);
    EXPECT_EQ(cursor_.LastDraw().animationMode, -1);
    EXPECT_EQ(cursor_.LastDraw().groundTarget, 0);
    EXPECT_EQ(cursor_.frameDivider, divider);
    EXPECT_EQ(cursor_.ModeFrame(CursorMode::kGroundTarget), frame);
}

TEST_F(SampleCursor, WalkMarkerStandsAtItsCellAndEndsByItself) {
    CursorScene scene;
    scene.heroX = 100;
    scene.heroY = 100;
    scene.scrollX = 7;
    scene.scrollY = -3;
    cursor_.markerX = 102;
    cursor_.markerY = 99;
    cursor_.SetMode(CursorMode::kWalkMarker);
    cursor_.Draw(nullptr, 50, 60, scene);
    EXPECT_TRUE(cursor_.LastDraw().marker);
    EXPECT_EQ(cursor_.LastDraw().markerX, 2 * 48 + 7 + 430);
    EXPECT_EQ(cursor_.LastDraw().markerY, 1 * 32 - 3 + 302);
    // The marker steps every 2nd draw and ends once its last frame has shown.
    const int frames = cursor_.ModeAnimation(ToInt(CursorMode::kWalkMarker))->frameCount;
    const int draws = DrawsUntilModeLeaves(cursor_, 100);
    EXPECT_GE(draws, 2 * (frames - 1) - 2);
    EXPECT_LE(draws, 2 * frames + 2);
    EXPECT_EQ(cursor_.Mode(), CursorMode::kNormal);
}

TEST_F(SampleCursor, CarriedItemWithoutAPictureIsThePlainCarryPointer) {
    cursor_.SetMode(CursorMode::kCarryItem, "0 短剑 77");
    cursor_.dragValue = 0;
    cursor_.Draw(nullptr, 40, 40);
    EXPECT_EQ(cursor_.LastDraw().animationMode, ToInt(CursorMode::kCarryItem));
    EXPECT_FALSE(cursor_.LastDraw().icon);
    // Skill and hotkey drags draw the normal pointer; without the windows that own the
    // icons, no icon.
    for (CursorMode m : {M::kDragSkill, M::kDragSlotSkill, M::kDragThirdSkill, M::kDragSlotThirdSkill, M::kDragHotkeyItem,
                         M::kDragHotkeySkill, M::kDragHotkeyThirdSkill}) {
        cursor_.SetMode(m);
        cursor_.dragValue = 101;
        cursor_.Draw(nullptr, 40, 40);
        EXPECT_EQ(cursor_.LastDraw().animationMode, ToInt(CursorMode::kNormal)) << ToInt(m);
        EXPECT_FALSE(cursor_.LastDraw().icon) << ToInt(m);
    }
}

TEST(CursorWithoutPictures, EveryModeDrawsNothingAndMovesOnWithoutDividingByZero) {
    TempDir empty;
    ScopedCwd cwd(empty.path());
    Cursor c;
    for (int32_t m = 0; m < Cursor::kModes; ++m) EXPECT_EQ(c.ModeAnimation(m)->frameCount, 0) << m;
    WCanvas canvas(WCanvas::kViewWidth, WCanvas::kViewHeight);
    CursorScene scene;
    scene.buttonHeld = true;
    for (int32_t m = 0; m < Cursor::kModes; ++m) {
        c.SetMode(ToCursorMode(m));
        c.dragValue = 5;
        c.groundTargetImage = m % 5;
        for (int n = 0; n < 13; ++n) c.Draw(&canvas, 10, 10, scene);
        EXPECT_EQ(c.LastDraw().animationMode, -1) << m;
        EXPECT_GE(ToInt(c.Mode()), 0);
        EXPECT_LT(ToInt(c.Mode()), Cursor::kModes);
    }
    // A start state with no frames hands over to its steady mode at once, and an end
    // state to the normal pointer.
    c.SetMode(CursorMode::kGiveStart);
    c.AdvanceAnimation();
    EXPECT_EQ(c.Mode(), CursorMode::kGive);
    c.CancelMode();
    c.AdvanceAnimation();
    EXPECT_EQ(c.Mode(), CursorMode::kNormal);
}
