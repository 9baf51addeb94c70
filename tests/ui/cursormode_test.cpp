#include <gtest/gtest.h>

#include <set>

#include "ui/cursormode.h"
#include "ui/cursorstate.h"

namespace {

using M = CursorMode;

struct ModeList {
    const char* name;
    bool (*predicate)(CursorMode);
    std::set<CursorMode> modes;
};

// Each classification against the modes the callers once listed by hand: the listed modes
// answer true, every other mode of the pointer's range false.
TEST(CursorModePredicates, EachListHoldsExactlyItsModes) {
    const ModeList lists[] = {
        {"held", IsHeld, {M::kTargeted, M::kGive, M::kInvite, M::kTrade, M::kAddFriend, M::kGroundTarget,
                          M::kCarryItem, M::kDragSkill, M::kDragSlotItem, M::kDragSlotSkill, M::kDragThirdSkill,
                          M::kDragSlotThirdSkill, M::kCarryStorage, M::kCarryGoods, M::kDragHotkeyItem,
                          M::kDragHotkeySkill, M::kDragHotkeyThirdSkill, M::kAddFriendStart, M::kInviteStart,
                          M::kTradeStart, M::kGiveStart}},
        {"hover", IsHover, {M::kAttack, M::kPickUp, M::kDeadSelf, M::kTalk, M::kMapMarker, M::kInspect, M::kLinkHand,
                            M::kDeadSelfStart, M::kDeadSelfEnd, M::kLinkHandStart, M::kLinkHandEnd, M::kPickUpStart,
                            M::kPickUpEnd, M::kTalkStart, M::kTalkEnd, M::kInspectStart, M::kInspectEnd,
                            M::kAttackStart, M::kAttackEnd, M::kMapMarkerStart, M::kMapMarkerEnd}},
        {"right press only cancels", RightPressOnlyCancels,
         {M::kGive, M::kInvite, M::kTrade, M::kGroundTarget, M::kCarryItem, M::kDragSlotItem, M::kDragSlotSkill,
          M::kDragThirdSkill, M::kDragSlotThirdSkill, M::kCarryStorage, M::kCarryGoods, M::kInviteStart,
          M::kTradeStart, M::kGiveStart}},
        {"escape as plain", EscapesAsPlain,
         {M::kNormal, M::kPickUp, M::kWalkMarker, M::kMapMarker, M::kDeadSelfStart, M::kPickUpStart, M::kTalkStart,
          M::kInspectStart, M::kAttackStart}},
        {"waiting look", IsWaitingLook, {M::kWaiting, M::kWaitingStart, M::kWaitingEnd}},
        {"plain pointer", IsPlainPointer, {M::kNormal, M::kWalkMarker}},
        {"link hand", ShowsLinkHand, {M::kLinkHand, M::kLinkHandStart}},
        {"attack look", ShowsAttack, {M::kAttack, M::kAttackStart}},
        {"talk look", ShowsTalk, {M::kTalk, M::kTalkStart}},
        {"dead self look", ShowsDeadSelf, {M::kDeadSelf, M::kDeadSelfStart}},
        {"inspecting", IsInspecting, {M::kInspect, M::kInspectStart}},
        {"inviting", IsInviting, {M::kInvite, M::kInviteStart}},
        {"chat marking", IsChatMarking, {M::kChatMark, M::kChatMarkStart}},
        // The world click's person list, start states included.
        {"person verb", IsPersonVerb,
         {M::kGive, M::kInvite, M::kTrade, M::kAddFriend, M::kAddFriendStart, M::kInviteStart, M::kTradeStart,
          M::kGiveStart}},
        // A click on a person: the modes it carries out, and those that send the person's word.
        {"carries out on person", CarriesOutOnPerson, {M::kGive, M::kInvite, M::kInviteStart, M::kTrade, M::kAddFriend}},
        {"sends person word", SendsPersonWord, {M::kTrade, M::kAddFriend}},
        {"carrying", IsCarrying, {M::kCarryItem, M::kCarryStorage, M::kCarryGoods}},
        // The pointer's drawing: the carried picture's list, then the drag icon's.
        {"draws carried item", DrawsCarriedItem, {M::kCarryItem, M::kDragSlotItem, M::kCarryStorage, M::kCarryGoods}},
        {"dragging a shortcut", IsDraggingShortcut,
         {M::kDragSkill, M::kDragSlotItem, M::kDragSlotSkill, M::kDragThirdSkill, M::kDragSlotThirdSkill,
          M::kDragHotkeyItem, M::kDragHotkeySkill, M::kDragHotkeyThirdSkill}},
        {"dragging a table skill", IsDraggingTableSkill, {M::kDragSkill, M::kDragThirdSkill}},
        {"dragging a shortcut slot", IsDraggingShortcutSlot, {M::kDragSlotItem, M::kDragSlotSkill, M::kDragSlotThirdSkill}},
        {"dragging a hotkey slot", IsDraggingHotkeySlot,
         {M::kDragHotkeyItem, M::kDragHotkeySkill, M::kDragHotkeyThirdSkill}},
        // The drag icon's tables: the shown table's skills and the third table's.
        {"first tables' skill", DragsFirstTablesSkill, {M::kDragSkill, M::kDragSlotSkill, M::kDragHotkeySkill}},
        {"third table's skill", DragsThirdTableSkill,
         {M::kDragThirdSkill, M::kDragSlotThirdSkill, M::kDragHotkeyThirdSkill}},
        {"drags a skill", DragsSkill,
         {M::kDragSkill, M::kDragSlotSkill, M::kDragHotkeySkill, M::kDragThirdSkill, M::kDragSlotThirdSkill,
          M::kDragHotkeyThirdSkill}},
        // The shortcut bar's drop list.
        {"binds on the shortcut bar", BindsOnShortcutBar,
         {M::kCarryItem, M::kDragSkill, M::kDragThirdSkill, M::kDragHotkeyItem, M::kDragHotkeySkill,
          M::kDragHotkeyThirdSkill}},
        // The skill window and the world take back a slot's skill, not its item.
        {"shortcut slot's skill", [](CursorMode m) { return IsDraggingShortcutSlot(m) && DragsSkill(m); },
         {M::kDragSlotSkill, M::kDragSlotThirdSkill}},
        {"hotkey slot's skill", [](CursorMode m) { return IsDraggingHotkeySlot(m) && DragsSkill(m); },
         {M::kDragHotkeySkill, M::kDragHotkeyThirdSkill}},
    };
    for (const ModeList& list : lists) {
        for (int32_t m = 0; m < CursorState::kModes; ++m)
            EXPECT_EQ(list.predicate(ToCursorMode(m)), list.modes.count(ToCursorMode(m)) != 0) << list.name << " " << m;
    }
    for (int32_t m = 0; m < CursorState::kModes; ++m)
        EXPECT_EQ(IsStartOrEndState(ToCursorMode(m)), m >= ToInt(M::kDeadSelfStart) && m <= ToInt(M::kGiveEnd)) << m;
}

// The link hand's two conditions as the windows wrote them: most leave the hand alone once
// it shows; the pawn window, the NPC finder and the chat's places restart it from the
// steady hand.
TEST(CursorModePredicates, LinkHandConditionsKeepTheWindowsForms) {
    for (int32_t n = 0; n < CursorState::kModes; ++n) {
        const CursorMode m = ToCursorMode(n);
        EXPECT_EQ(TakesLinkHand(m), !IsHeld(m) && m != M::kLinkHand && m != M::kLinkHandStart) << n;
        EXPECT_EQ(RestartsLinkHand(m), !IsHeld(m) && m != M::kLinkHandStart) << n;
    }
    EXPECT_FALSE(TakesLinkHand(M::kLinkHand));
    EXPECT_TRUE(RestartsLinkHand(M::kLinkHand));
}

TEST(CursorModePredicates, ModeNumbersOutsideTheRangeBelongToNoList) {
    for (int32_t m : {-1, 80, 1000}) {
        const CursorMode mode = ToCursorMode(m);
        EXPECT_FALSE(IsHeld(mode) || IsHover(mode) || RightPressOnlyCancels(mode) || EscapesAsPlain(mode) ||
                     IsWaitingLook(mode) || IsStartOrEndState(mode) || IsPlainPointer(mode) || IsPersonVerb(mode) ||
                     IsDraggingShortcut(mode) || DrawsCarriedItem(mode) || BindsOnShortcutBar(mode))
            << m;
    }
}

}  // namespace
