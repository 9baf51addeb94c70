#pragma once
#include <cstdint>

// What the next click on the world does, and how the pointer looks. A steady mode with a
// start and an end state is entered through its start animation and left through its end
// animation, each played once (CursorState::FollowUpOf).
enum class CursorMode : int32_t {
    kNormal = 0,
    kAttack = 1,
    kTargeted = 2,           // the carried command is completed with the clicked person
    kGive = 3,
    kInvite = 4,
    kTrade = 5,              // command "exchange"
    kPlaceTarget = 6,        // the carried command is completed with the clicked person's cell
    kPickUp = 7,
    kAddFriend = 8,          // command "friend +"
    kGroundTarget = 14,      // the carried command is completed with the clicked cell
    kWaiting = 15,           // the server is asked and the pointer waits
    kCarryItem = 16,         // a bag item carried; the command is its carried-item text
    kDragSkill = 17,         // a skill dragged out of the skill window's first tables
    kWalkMarker = 18,        // the marker plays once at the clicked cell
    kDragSlotItem = 19,      // dragged out of the skill window's shortcut slots
    kDragSlotSkill = 20,
    kDragThirdSkill = 21,    // a skill dragged out of the skill window's third table
    kDragSlotThirdSkill = 22,
    kCarryStorage = 23,      // an item carried out of the storage box
    kDeadSelf = 24,          // over the own character while it is dead
    kTalk = 25,
    kSpare26 = 26,
    kMapMarker = 27,
    kChatMark = 28,          // ended by Enter in the chat line
    kInspect = 29,
    kSpare30 = 30,
    kLinkHand = 31,
    kCarryGoods = 32,        // goods taken from the shop
    kDragHotkeyItem = 33,
    kDragHotkeySkill = 34,
    kDragHotkeyThirdSkill = 35,
    kDeadSelfStart = 41,
    kDeadSelfEnd = 42,
    kLinkHandStart = 43,
    kLinkHandEnd = 44,
    kPickUpStart = 45,
    kPickUpEnd = 46,
    kTalkStart = 47,
    kTalkEnd = 48,
    kWaitingStart = 49,
    kWaitingEnd = 50,
    kInspectStart = 51,
    kInspectEnd = 52,
    kAttackStart = 53,
    kAttackEnd = 54,
    kAddFriendStart = 55,
    kAddFriendEnd = 56,
    kInviteStart = 57,
    kInviteEnd = 58,
    kSpare30Start = 59,
    kSpare30End = 60,
    kMapMarkerStart = 61,
    kMapMarkerEnd = 62,
    kChatMarkStart = 63,
    kChatMarkEnd = 64,
    kSpare26Start = 65,
    kSpare26End = 66,
    kTradeStart = 67,
    kTradeEnd = 68,
    kGiveStart = 69,
    kGiveEnd = 70,
    kSpare71 = 71,           // drawn with its own animation only
};

constexpr int32_t ToInt(CursorMode mode) { return static_cast<int32_t>(mode); }
constexpr CursorMode ToCursorMode(int32_t mode) { return static_cast<CursorMode>(mode); }

// The targeted, carry and drag modes and the start states of give, invite, trade and
// add-friend: a window's mouse move, a hover, a menu and Escape leave them alone.
constexpr bool IsHeld(CursorMode mode) {
    switch (mode) {
    case CursorMode::kTargeted: case CursorMode::kGive: case CursorMode::kInvite: case CursorMode::kTrade:
    case CursorMode::kAddFriend: case CursorMode::kGroundTarget: case CursorMode::kCarryItem:
    case CursorMode::kDragSkill: case CursorMode::kDragSlotItem: case CursorMode::kDragSlotSkill:
    case CursorMode::kDragThirdSkill: case CursorMode::kDragSlotThirdSkill: case CursorMode::kCarryStorage:
    case CursorMode::kCarryGoods: case CursorMode::kDragHotkeyItem: case CursorMode::kDragHotkeySkill:
    case CursorMode::kDragHotkeyThirdSkill: case CursorMode::kAddFriendStart: case CursorMode::kInviteStart:
    case CursorMode::kTradeStart: case CursorMode::kGiveStart:
        return true;
    default:
        return false;
    }
}
// The pointer's look over something under it (attack, pick-up, the dead self, talk, the
// map marker, inspect, the link hand) with their start and end states.
constexpr bool IsHover(CursorMode mode) {
    switch (mode) {
    case CursorMode::kAttack: case CursorMode::kAttackStart: case CursorMode::kAttackEnd:
    case CursorMode::kPickUp: case CursorMode::kPickUpStart: case CursorMode::kPickUpEnd:
    case CursorMode::kDeadSelf: case CursorMode::kDeadSelfStart: case CursorMode::kDeadSelfEnd:
    case CursorMode::kTalk: case CursorMode::kTalkStart: case CursorMode::kTalkEnd:
    case CursorMode::kMapMarker: case CursorMode::kMapMarkerStart: case CursorMode::kMapMarkerEnd:
    case CursorMode::kInspect: case CursorMode::kInspectStart: case CursorMode::kInspectEnd:
    case CursorMode::kLinkHand: case CursorMode::kLinkHandStart: case CursorMode::kLinkHandEnd:
        return true;
    default:
        return false;
    }
}
// The modes a right press on the game screen only leaves (a storage item goes back to its
// box): the person and cell targets, the carries and the shortcut slot drags.
constexpr bool RightPressOnlyCancels(CursorMode mode) {
    switch (mode) {
    case CursorMode::kGive: case CursorMode::kInvite: case CursorMode::kTrade: case CursorMode::kGroundTarget:
    case CursorMode::kCarryItem: case CursorMode::kDragSlotItem: case CursorMode::kDragSlotSkill:
    case CursorMode::kDragThirdSkill: case CursorMode::kDragSlotThirdSkill: case CursorMode::kCarryStorage:
    case CursorMode::kCarryGoods: case CursorMode::kInviteStart: case CursorMode::kTradeStart:
    case CursorMode::kGiveStart:
        return true;
    default:
        return false;
    }
}
// The plain pointer and the world hover's looks, which Escape treats as no mode at all.
constexpr bool EscapesAsPlain(CursorMode mode) {
    switch (mode) {
    case CursorMode::kNormal: case CursorMode::kPickUp: case CursorMode::kWalkMarker: case CursorMode::kMapMarker:
    case CursorMode::kDeadSelfStart: case CursorMode::kPickUpStart: case CursorMode::kTalkStart:
    case CursorMode::kInspectStart: case CursorMode::kAttackStart:
        return true;
    default:
        return false;
    }
}
// The waiting pointer in any of its states.
constexpr bool IsWaitingLook(CursorMode mode) {
    return mode == CursorMode::kWaiting || mode == CursorMode::kWaitingStart || mode == CursorMode::kWaitingEnd;
}
// The start and end states of the steady modes (41..70), which play once and move on.
// The link hand shows, or is starting to (over a link or a described item).
constexpr bool ShowsLinkHand(CursorMode mode) {
    return mode == CursorMode::kLinkHand || mode == CursorMode::kLinkHandStart;
}
constexpr bool IsStartOrEndState(CursorMode mode) {
    return ToInt(mode) >= ToInt(CursorMode::kDeadSelfStart) && ToInt(mode) <= ToInt(CursorMode::kGiveEnd);
}
// A thing is carried on the pointer: an item from the bag, the storage box or the shop.
constexpr bool IsCarrying(CursorMode mode) {
    return mode == CursorMode::kCarryItem || mode == CursorMode::kCarryStorage || mode == CursorMode::kCarryGoods;
}
// A skill or a shortcut slot dragged out of the skill window or the hotkey bar.
constexpr bool IsDraggingShortcut(CursorMode mode) {
    switch (mode) {
    case CursorMode::kDragSkill: case CursorMode::kDragSlotItem: case CursorMode::kDragSlotSkill:
    case CursorMode::kDragThirdSkill: case CursorMode::kDragSlotThirdSkill: case CursorMode::kDragHotkeyItem:
    case CursorMode::kDragHotkeySkill: case CursorMode::kDragHotkeyThirdSkill:
        return true;
    default:
        return false;
    }
}
