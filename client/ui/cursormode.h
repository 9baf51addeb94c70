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
constexpr bool IsStartOrEndState(CursorMode mode) {
    return ToInt(mode) >= ToInt(CursorMode::kDeadSelfStart) && ToInt(mode) <= ToInt(CursorMode::kGiveEnd);
}
// The plain pointer, alone or under the walk marker it keeps running: no mode to leave.
constexpr bool IsPlainPointer(CursorMode mode) { return mode == CursorMode::kNormal || mode == CursorMode::kWalkMarker; }

// The steady modes that are shown or are starting to (the start state plays on the way).
// The link hand (over a link or a described item).
constexpr bool ShowsLinkHand(CursorMode mode) {
    return mode == CursorMode::kLinkHand || mode == CursorMode::kLinkHandStart;
}
// The looks over a monster to attack, an NPC to talk to and the own dead character.
constexpr bool ShowsAttack(CursorMode mode) { return mode == CursorMode::kAttack || mode == CursorMode::kAttackStart; }
constexpr bool ShowsTalk(CursorMode mode) { return mode == CursorMode::kTalk || mode == CursorMode::kTalkStart; }
constexpr bool ShowsDeadSelf(CursorMode mode) {
    return mode == CursorMode::kDeadSelf || mode == CursorMode::kDeadSelfStart;
}
// Inspect, which Ctrl over a person starts and letting go of Ctrl ends.
constexpr bool IsInspecting(CursorMode mode) {
    return mode == CursorMode::kInspect || mode == CursorMode::kInspectStart;
}
// The team invitation waiting for its person.
constexpr bool IsInviting(CursorMode mode) { return mode == CursorMode::kInvite || mode == CursorMode::kInviteStart; }
// The chat mark, which Enter in the chat line ends.
constexpr bool IsChatMarking(CursorMode mode) {
    return mode == CursorMode::kChatMark || mode == CursorMode::kChatMarkStart;
}

// A free pointer over a link or a described item turns into the link hand; a held mode,
// and the hand already showing or starting, stay.
constexpr bool TakesLinkHand(CursorMode mode) { return !IsHeld(mode) && !ShowsLinkHand(mode); }
// The links of the pawn window, the NPC finder and the chat's places start the hand over
// from the steady hand as well (its start plays again on each move): only a held mode and
// the start state already playing stay.
constexpr bool RestartsLinkHand(CursorMode mode) { return !IsHeld(mode) && mode != CursorMode::kLinkHandStart; }

// Give, invite, trade and add-friend, steady or starting: a click on a person completes them.
constexpr bool IsPersonVerb(CursorMode mode) {
    switch (mode) {
    case CursorMode::kGive: case CursorMode::kInvite: case CursorMode::kTrade: case CursorMode::kAddFriend:
    case CursorMode::kGiveStart: case CursorMode::kInviteStart: case CursorMode::kTradeStart:
    case CursorMode::kAddFriendStart:
        return true;
    default:
        return false;
    }
}
// Trade and add-friend (steady): a click on a person completes the carried command with
// the person's word.
constexpr bool SendsPersonWord(CursorMode mode) { return mode == CursorMode::kTrade || mode == CursorMode::kAddFriend; }
// The person modes a click on a person carries out: give, invite (steady or starting),
// trade and add-friend; the other start states only end.
constexpr bool CarriesOutOnPerson(CursorMode mode) {
    return mode == CursorMode::kGive || IsInviting(mode) || SendsPersonWord(mode);
}

// A thing is carried on the pointer: an item from the bag, the storage box or the shop.
constexpr bool IsCarrying(CursorMode mode) {
    return mode == CursorMode::kCarryItem || mode == CursorMode::kCarryStorage || mode == CursorMode::kCarryGoods;
}
// Where a dragged shortcut comes from: the skill window's skill tables, its shortcut slots,
// the hotkey bar.
constexpr bool IsDraggingTableSkill(CursorMode mode) {
    return mode == CursorMode::kDragSkill || mode == CursorMode::kDragThirdSkill;
}
constexpr bool IsDraggingShortcutSlot(CursorMode mode) {
    return mode == CursorMode::kDragSlotItem || mode == CursorMode::kDragSlotSkill ||
           mode == CursorMode::kDragSlotThirdSkill;
}
constexpr bool IsDraggingHotkeySlot(CursorMode mode) {
    return mode == CursorMode::kDragHotkeyItem || mode == CursorMode::kDragHotkeySkill ||
           mode == CursorMode::kDragHotkeyThirdSkill;
}
// A skill or a shortcut slot dragged out of the skill window or the hotkey bar.
constexpr bool IsDraggingShortcut(CursorMode mode) {
    return IsDraggingTableSkill(mode) || IsDraggingShortcutSlot(mode) || IsDraggingHotkeySlot(mode);
}
// What a drag holds: a skill of the window's first tables (its drag value picks it from the
// table the window shows), a skill of the third table, or else an item.
constexpr bool DragsFirstTablesSkill(CursorMode mode) {
    return mode == CursorMode::kDragSkill || mode == CursorMode::kDragSlotSkill || mode == CursorMode::kDragHotkeySkill;
}
constexpr bool DragsThirdTableSkill(CursorMode mode) {
    return mode == CursorMode::kDragThirdSkill || mode == CursorMode::kDragSlotThirdSkill ||
           mode == CursorMode::kDragHotkeyThirdSkill;
}
constexpr bool DragsSkill(CursorMode mode) { return DragsFirstTablesSkill(mode) || DragsThirdTableSkill(mode); }
// What a press on the shortcut bar binds to the pressed slot: the bag's item, a skill of
// the window's tables, a hotkey-bar slot (a shortcut slot's drag swaps instead).
constexpr bool BindsOnShortcutBar(CursorMode mode) {
    return mode == CursorMode::kCarryItem || IsDraggingTableSkill(mode) || IsDraggingHotkeySlot(mode);
}
// The pointer draws the carried item's picture: the carries and a shortcut slot's item.
constexpr bool DrawsCarriedItem(CursorMode mode) { return IsCarrying(mode) || mode == CursorMode::kDragSlotItem; }
