/*
 * Keeps twenty hotkey slots, each empty or bound to a bag item or a skill, and turns key presses,
 * clicks and drags on them into commands. Keys go through MapKey and Activate; mouse presses go
 * through HitTest, then either finish a drag held by the cursor or use the slot. Items and skills
 * are looked up in the bag and skill book at use time, so a slot holds only references and display
 * copies. Changes set changed, and Draw clears it. Two pet slots are always shown and follow their
 * own rules for items.
 */
#include "game/hotkeybar.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "commands/gamecommands.h"
#include "core/colortext.h"
#include "core/globals.h"
#include "core/itemicons.h"
#include "core/textconv.h"
#include "engine/wcanvas.h"
#include "engine/wmsg.h"
#include "game/bag.h"
#include "game/cursor.h"
#include "game/skillbook.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "model/itemrecord.h"
#include "model/itemtype.h"
#include "platform/clock.h"
#include "ui/gamescreenparts.h"
#include "ui/inputfocus.h"
#include "ui/noticebox.h"

namespace {

// Indexed by slot number, so the order must match Place and MapKey: eight letters, the two pet
// slots, then the digits from 0 down to 1.
const char* const kLabels[HotkeyBar::kSlots] = {"Q", "W", "E", "R", "A", "S", "D", "F", "F3", "F4",
                                                "0", "9", "8", "7", "6", "5", "4", "3", "2", "1"};


bool Described(const char* description) { return description != nullptr && TooltipDescriptionPresent(description); }

}  // namespace

// Says whether a description should be requested now, and if so stamps the buffer with X and the
// current time. A buffer starting with anything but X or a terminator counts as real text and is
// left untouched. The stamp limits repeat requests while no answer has replaced it.
bool DescriptionDue(char* description, size_t size) {
    if (description[0] != 'X' && description[0] != 0) return false;
    const long asked = std::atol(description + 1);
    // With X1000 in the buffer, time 1010 gives 10 and no request, while time 1011 gives 11 and a
    // new request. An X with nothing after it is due at once.
    if (description[0] == 'X' && description[1] != 0 && CalendarTime() - asked < 11) return false;
    std::snprintf(description, size, "X%ld", static_cast<long>(CalendarTime()));
    return true;
}

// Assigning a fresh Slot wipes the coordinates along with the binding, so Place has to run after
// the loop.
void HotkeyBar::Reset() {
    for (Slot& s : slots) s = Slot();
    Place();
    hovered = -1;
    draggingPanel_ = false;
    changed = 1;
}

// Gives the slots their home positions: slots 0 to 7 in a column downwards, the pet pair side by
// side vertically, the digit slots in a row.
void HotkeyBar::Place() {
    for (int k = 0; k < 8; ++k) {
        slots[k].x = 764;
        slots[k].y = 185 + kCell * k;
    }
    slots[kPetSlotA].x = slots[kPetSlotB].x = 618;
    slots[kPetSlotA].y = 3;
    slots[kPetSlotB].y = kCell + 11;
    // The row is laid from right to left: slot 10, labelled 0, sits at x 727 and slot 19, labelled
    // 1, is leftmost, so the labels read 1 to 9 and then 0 on screen.
    for (int k = 10; k < kSlots; ++k) {
        slots[k].x = 727 - kCell * (k - 10);
        slots[k].y = 520;
    }
}

int HotkeyBar::Bound() const {
    int n = 0;
    for (const Slot& s : slots) n += s.kind != kEmpty ? 1 : 0;
    return n;
}

// Yields a half-open range, first included and end excluded. Slots 8 and 9 lie in every result, so
// the pet slots stay visible with both modes off. Either pointer may be null.
void HotkeyBar::VisibleRange(int* first, int* end) const {
    int f = 8, e = 10;
    if (letterMode && digitMode) f = 0, e = 20;
    else if (letterMode) f = 0, e = 10;
    else if (digitMode) f = 8, e = 20;
    if (first) *first = f;
    if (end) *end = e;
}

bool HotkeyBar::IsShown(int slot) const {
    int f, e;
    VisibleRange(&f, &e);
    return slot >= f && slot < e;
}

// Translates a key code into a slot, or -1 when the key is not ours. While the chat line has focus
// nothing maps, so typing does not fire slots. Digits and letters count only when their mode is
// on, which keeps hidden slots unreachable.
int HotkeyBar::MapKey(int code) const {
    if (ChatLineHasFocus()) return -1;
    if (code == 90 || code == 122) return 8;
    if (code == 88 || code == 120) return 9;
    if (digitMode) {
        if (code == 48 || code == 96) return 10;
        // Digits run against the slot order: 49, the 1 key, gives 19 and 57, the 9 key, gives 11.
        // The next line does the same for 97 to 105, so 97 also gives 19.
        if (code >= 49 && code <= 57) return 68 - code;
        if (code >= 97 && code <= 105) return 116 - code;
    }
    if (letterMode) {
        static const int kLetters[8] = {'Q', 'W', 'E', 'R', 'A', 'S', 'D', 'F'};
        for (int k = 0; k < 8; ++k)
            if (code == kLetters[k] || code == kLetters[k] + 32) return k;
    }
    return -1;
}

// Uses a slot as a key press would. Pet items and skills are sent from here, but an ordinary item
// is only named in the result, leaving its use to the caller. An invalid or hidden slot returns an
// empty result and changes nothing.
HotkeyUse HotkeyBar::Activate(int slot) {
    HotkeyUse use;
    if (!Valid(slot) || !IsShown(slot)) return use;
    changed = 1;
    // A key use leaves no skill slot marked as chosen under a pointer that did not move.
    if (game_ != nullptr) game_->hudState.selectedShortcut = 0;
    const Slot& s = slots[slot];
    switch (s.kind) {
    case kItem:
        if (IsPetSlot(slot))
            UsePetItem(s.itemName);
        else if (game_ != nullptr)
            use.itemName = s.itemName;
        break;
    case kThirdSkill:
        if (skills_ != nullptr) CastAssistantSkill(*skills_, s.category, cursor_);
        break;
    case kSkill: use = CastSkillSlot(slot, true); break;
    default: break;
    }
    return use;
}

// Sends the cast command for a skill slot and records the skill, target mode and entry in the
// game's cast state. The entry is looked up afresh from table, category and entry. The approach
// flag is passed as true by Activate and false by a mouse press, and it survives only for skills
// that IsApproachSetB accepts.
HotkeyUse HotkeyBar::CastSkillSlot(int slot, bool approach) {
    HotkeyUse use;
    const Slot& s = slots[slot];
    SkillEntry* e = skills_ != nullptr ? skills_->TableEntry(s.table, s.category, s.entry) : nullptr;
    // A passive or vanished entry casts nothing.
    if (e == nullptr || e->id == 0 || e->targetMode < 1 || game_ == nullptr) return use;
    game_->SendCastCommand(s.skillId, e->targetMode);
    CastState& cast = game_->cast;
    cast.hotkeySkill = s.skillId;
    cast.hotkeyTargetMode = e->targetMode;
    cast.hotkeyEntry = e;
    use.approach = approach && IsApproachSetB(s.skillId);
    return use;
}

// Ends a drag from the skill window by binding the dragged skill. The cursor must exist here. Its
// dragValue is a plain index for the third table, stored as the slot's category; otherwise it
// packs category and entry.
void HotkeyBar::DropSkillFromWindow(int slot, bool thirdTable) {
    SkillBook* t = skills_;
    const int32_t value = cursor_->dragValue;
    if (t != nullptr && thirdTable) {
        const SkillEntry* e = t->BasicEntry(value);
        if (e != nullptr && e->id != 0) AssignSkill(slot, kThirdSkill, e->id, 0, value, 0);
    } else if (t != nullptr && value >= 0) {
        const int table = t->DragTable();
        // The packed value holds the category in the hundreds: 205 means category 2, entry 5.
        const SkillEntry* e = t->TableEntry(table, value / 100, value % 100);
        if (e != nullptr && e->id != 0) AssignSkill(slot, kSkill, e->id, table, value / 100, value % 100);
    }
    // The drag ends even when no entry was found and the slot kept its old binding.
    cursor_->SetMode(CursorMode::kNormal);
}

// Stores the skill and also sends the binding. AssignSkillById fills the same fields without
// sending anything.
void HotkeyBar::AssignSkill(int slot, int kind, int32_t skillId, int table, int category, int entry) {
    if (!Valid(slot)) return;
    Slot& s = slots[slot];
    s.kind = static_cast<uint8_t>(kind);
    s.skillId = skillId;
    s.table = table;
    s.category = category;
    s.entry = entry;
    changed = 1;
    SendBindSkill(slot + kFirstKey, skillId);
}

void HotkeyBar::ClearSlot(int slot) {
    if (!Valid(slot)) return;
    Slot& s = slots[slot];
    s.kind = kEmpty;
    s.skillId = s.table = s.category = s.entry = 0;
    changed = 1;
    SendClearKey(slot + kFirstKey);
}

// Resets the whole slot but keeps its place, because the pet pair may have been dragged away from
// its home position. The key is cleared by command as well.
void HotkeyBar::EmptySlot(int slot) {
    if (!Valid(slot)) return;
    const int x = slots[slot].x, y = slots[slot].y;
    slots[slot] = Slot();
    slots[slot].x = x;
    slots[slot].y = y;
    changed = 1;
    SendClearKey(slot + kFirstKey);
}

// Exchanges two bindings while both slots stay where they are on screen, then sends the bindings
// under their new key numbers.
void HotkeyBar::SwapSlots(int a, int b) {
    if (!Valid(a) || !Valid(b)) return;
    Slot& sa = slots[a];
    Slot& sb = slots[b];
    Slot held = sa;
    // Everything but the places moves.
    auto take = [](Slot& to, const Slot& from) {
        const int x = to.x, y = to.y;
        to = from;
        to.x = x;
        to.y = y;
    };
    // The first take overwrites sa, so the second has to read from the copy in held.
    take(sa, sb);
    take(sb, held);
    changed = 1;
    for (int k : {a, b}) {
        const Slot& s = slots[k];
        if (s.skillId != 0) SendBindSkill(k + kFirstKey, s.skillId);
        if (s.itemName[0] != 0) SendBindKey(k + kFirstKey, s.itemName);
    }
}

// Keeps an item name in one slot at most; UpdateItemCount relies on this by stopping at its first
// match. The places are preserved, and no clear command is sent for the slots emptied here.
void HotkeyBar::DropOtherItemSlots(const char* name, int keep) {
    for (int k = 0; k < kSlots; ++k) {
        if (k != keep && slots[k].kind == kItem && std::strcmp(slots[k].itemName, name) == 0) {
            const int x = slots[k].x, y = slots[k].y;
            slots[k] = Slot();
            slots[k].x = x;
            slots[k].y = y;
        }
    }
}

// Binds the item at a bag index and copies its name, stack total and picture for drawing. The
// caller must have checked the slot, the index and bag_. Nothing is sent, so DropCarriedItem sends
// the binding itself afterwards.
void HotkeyBar::SetItemSlot(int slot, int bagIndex) {
    const char* name = bag_->GetItemName(bagIndex);
    DropOtherItemSlots(name, slot);
    Slot& s = slots[slot];
    s.kind = kItem;
    s.skillId = s.table = s.category = s.entry = 0;
    CopyGbkText(s.itemName, sizeof s.itemName, name, std::strlen(name));
    s.count = bag_->GetStackTotal(bagIndex);
    s.picture = bag_->GetItemPicture(bagIndex);
    s.bagSlot = bagIndex;
    changed = 1;
}

// Binds by name without sending a command. If the bag does not hold the item, the slot keeps what
// it had.
void HotkeyBar::AssignItem(int slot, const char* name) {
    if (!Valid(slot) || bag_ == nullptr || name == nullptr) return;
    const int index = bag_->FindByName(name);
    if (index < 0) return;
    SetItemSlot(slot, index);
}

// Finds where the skill book keeps the skill and stores that place. An unknown id leaves the slot
// unchanged.
void HotkeyBar::AssignSkillById(int slot, int32_t skillId) {
    if (!Valid(slot)) return;
    SkillPlace place;
    if (skills_ == nullptr || !skills_->FindSkill(skillId, &place)) return;
    Slot& s = slots[slot];
    s.kind = place.kind == kThirdSkill ? kThirdSkill : kSkill;
    s.skillId = skillId;
    s.table = place.table;
    s.category = place.category;
    s.entry = place.entry;
    changed = 1;
}

// Refreshes the copied count after the bag changed. A count of 0 empties the slot and sends the
// clear command; a name bound nowhere has no effect.
void HotkeyBar::UpdateItemCount(const char* name, int32_t count) {
    if (name == nullptr || name[0] == 0) return;
    for (int k = 0; k < kSlots; ++k) {
        if (slots[k].kind == kItem && std::strcmp(slots[k].itemName, name) == 0) {
            if (count == 0) {
                EmptySlot(k);
            } else {
                slots[k].count = count;
                changed = 1;
            }
            return;
        }
    }
}

// Follows two bag places trading contents, so that item slots keep pointing at their own item.
void HotkeyBar::RemapItemSlots(int a, int b) {
    for (Slot& s : slots) {
        if (s.kind != kItem) continue;
        // The two tests must exclude each other: with a 3 and b 7, a slot changed from 3 to 7
        // would otherwise be turned straight back to 3.
        if (s.bagSlot == a)
            s.bagSlot = b;
        else if (s.bagSlot == b)
            s.bagSlot = a;
    }
}

// Uses one stack of the named item on the selected pet. It sends nothing when the item is absent,
// no hero data exists or no valid pet is selected.
void HotkeyBar::UsePetItem(const char* name) {
    changed = 1;
    if (bag_ == nullptr || name == nullptr || name[0] == 0) return;
    int chosen = -1;
    // Walks from the last bag place down and stops at the first stack below 30, so started stacks
    // go first. With 30 at place 20, 12 at place 9 and 30 at place 5, place 9 is chosen. If no
    // stack is below 30, the lowest place wins.
    for (int i = Bag::kBagSlots - 1; i >= 0; --i) {
        if (!bag_->HasItem(i) || std::strcmp(bag_->GetItemName(i), name) != 0) continue;
        chosen = i;
        if (bag_->GetItemCount(i) < 30) break;
    }
    if (chosen < 0 || g_HeroData == nullptr) return;
    const HeroData& hero = *g_HeroData;
    if (hero.petCount <= 0 || hero.selectedPet < 0 || hero.selectedPet >= HeroData::kPets) return;
    const int32_t petId = hero.pets[hero.selectedPet].id;
    if (petId <= 0) return;
    SendUseItemOnPet(bag_->GetItemId(chosen), petId);
}

// Moves a skill book shortcut, numbered 0 to 39, into a hotkey slot. The content is taken as a
// copy, so clearing the shortcut at the end does not disturb what was stored.
void HotkeyBar::TakeShortcut(int slot, int shortcut) {
    if (!Valid(slot) || shortcut < 0 || shortcut >= 40) return;
    if (slots[slot].kind != kEmpty) EmptySlot(slot);
    if (skills_ == nullptr) return;
    SkillBook& skills = *skills_;
    const ShortcutContent c = skills.ContentOf(shortcut);
    if (c.IsEmpty()) return;
    Slot& s = slots[slot];
    if (c.name[0] != 0) {
        DropOtherItemSlots(c.name, slot);
        s.kind = kItem;
        CopyGbkText(s.itemName, sizeof s.itemName, c.name, sizeof c.name);
        s.count = c.count;
        s.picture = c.picture;
        s.bagSlot = c.code;
        SendBindKey(slot + kFirstKey, s.itemName);
    } else {
        s.skillId = c.skillId;
        // Skill ids from 1000 up belong to the tables and carry a packed place; lower ids are
        // third skills, whose code is just the index plus one.
        if (c.skillId >= 1000) {
            s.kind = kSkill;
            s.table = c.tableMark == 2 ? 1 : 0;
            // The code is one above the packed place: 206 becomes 205, giving category 2 and entry
            // 5. MoveToShortcut builds it the same way in reverse.
            s.category = (c.code - 1) / 100;
            s.entry = (c.code - 1) % 100;
        } else {
            s.kind = kThirdSkill;
            s.category = c.code - 1;
        }
        SendBindSkill(slot + kFirstKey, s.skillId);
    }
    changed = 1;
    skills.ClearShortcut(shortcut);
    if (cursor_ != nullptr) cursor_->SetMode(CursorMode::kNormal);
}

// The reverse of TakeShortcut. Shortcuts use key numbers 1 to 40 in the commands, hence shortcut +
// 1, while hotkey slots count from kFirstKey.
void HotkeyBar::MoveToShortcut(int slot, int shortcut) {
    if (!Valid(slot) || shortcut < 0 || shortcut >= 40) return;
    if (skills_ == nullptr) return;
    SkillBook& skills = *skills_;
    if (!skills.ContentOf(shortcut).IsEmpty()) {
        SendClearKey(shortcut + 1);
        skills.ClearShortcut(shortcut);
    }
    const Slot& s = slots[slot];
    ShortcutContent c;
    switch (s.kind) {
    case kSkill:
        c.skillId = s.skillId;
        c.tableMark = s.table == 1 ? 2 : 0;
        c.code = s.entry + s.category * 100 + 1;
        break;
    case kThirdSkill:
        c.skillId = s.skillId;
        c.code = s.category + 1;
        break;
    case kItem: {
        // Slots of the current page showing the same picture give it up.
        const int page = shortcut / 10 * 10;
        // Pages are ten shortcuts long: shortcut 23 gives page 20, so 20 to 29 are checked, apart
        // from 23 itself.
        for (int k = page; k < page + 10; ++k) {
            if (k != shortcut && skills.ContentOf(k).name[0] != 0 && skills.ContentOf(k).picture == s.picture)
                skills.ClearShortcut(k);
        }
        CopyGbkText(c.name, sizeof c.name, s.itemName, sizeof s.itemName);
        c.picture = s.picture;
        c.count = s.count;
        c.type = bag_ != nullptr ? bag_->GetItemType(s.bagSlot) : -1;
        c.code = s.bagSlot;
        break;
    }
    default:
        return;
    }
    skills.StoreShortcut(shortcut, c);
    if (s.kind == kItem) SendBindKey(shortcut + 1, s.itemName);
    else SendBindSkill(shortcut + 1, s.skillId);
    // Has to come last, since s refers to this very slot and its name or skill id is still needed
    // for the binding command above.
    EmptySlot(slot);
    if (cursor_ != nullptr) cursor_->SetMode(CursorMode::kNormal);
}

TcbImage* HotkeyBar::GetItemIcon(int slot) const {
    return Valid(slot) && slots[slot].kind == kItem ? LoadItemBagIcon(slots[slot].picture) : nullptr;
}

// Returns the visible slot under a point, or -1. The strip flag is written only on a hit, so
// callers start it at false; it marks the top band of the first pet slot, by which the pair is
// dragged.
int HotkeyBar::HitTest(int x, int y, bool* strip) const {
    int f, e;
    VisibleRange(&f, &e);
    for (int k = f; k < e; ++k) {
        const Slot& s = slots[k];
        // Both edges count as inside, so neighbouring cells share a border line. There the lower
        // slot number wins because it is tested first.
        if (x >= s.x && x <= s.x + kCell && y >= s.y && y <= s.y + kCell) {
            if (strip) *strip = k == kPetSlotA && y <= s.y + kStripHeight;
            return k;
        }
    }
    return -1;
}

// Unlike a key press, a click on a skill never asks for an approach. Items and third skills take
// the same path as keys.
HotkeyUse HotkeyBar::UseFromPress(int slot) {
    const Slot& s = slots[slot];
    changed = 1;
    if (s.kind == kItem || s.kind == kThirdSkill) return Activate(slot);
    if (s.kind == kSkill) return CastSkillSlot(slot, false);
    return {};
}

// Binds the item carried by the pointer. It needs both bag_ and cursor_. A pet slot refuses other
// item types with a notice and ends the carrying; an ordinary slot leaves the cursor alone when no
// item is found.
void HotkeyBar::DropCarriedItem(int slot) {
    // The bag knows which item the pointer carries (its name may hold blanks).
    const int carried = bag_->carriedSlot;
    const int index = carried >= 0 && carried < Bag::kBagSlots && bag_->HasItem(carried) ? carried : -1;
    if (IsPetSlot(slot)) {
        const int type = index >= 0 ? bag_->GetItemType(index) : -1;
        if (!IsPetItem(type)) {
            cursor_->SetMode(CursorMode::kNormal);
            TimedNotice("该格子只能放宠物物品!");
            return;
        }
    }
    if (index < 0) return;
    SetItemSlot(slot, index);
    cursor_->SetMode(CursorMode::kNormal);
    SendBindKey(slot + kFirstKey, slots[slot].itemName);
}

// Returns 1 when the press landed on a slot and is used up, 0 when it should go on to others. The
// strip comes first, then whatever the cursor holds; only with nothing held does the press use the
// slot or, with Shift, pick it up.
int HotkeyBar::OnLButtonDown(uint32_t keyState, PackedPoint point, HotkeyUse& use) {
    bool strip = false;
    const int slot = HitTest(PackedX(point), PackedY(point), &strip);
    if (slot < 0) return 0;
    if (strip) {
        draggingPanel_ = true;
        // Remembers where inside the panel it was gripped, so that it does not jump to the pointer
        // on the first move.
        grabX_ = PackedX(point) - slots[kPetSlotA].x;
        grabY_ = PackedY(point) - slots[kPetSlotA].y;
        return 1;
    }
    changed = 1;
    const CursorMode mode = cursor_ != nullptr ? cursor_->Mode() : CursorMode::kNormal;
    if (mode == CursorMode::kDragSkill) {
        // The pet slots take pet items alone.
        if (!IsPetSlot(slot)) DropSkillFromWindow(slot, false);
        return 1;
    }
    if (mode == CursorMode::kDragThirdSkill) {
        DropSkillFromWindow(slot, true);
        return 1;
    }
    if (mode == CursorMode::kCarryItem) {
        if (bag_ != nullptr) DropCarriedItem(slot);
        return 1;
    }
    if (IsDraggingShortcutSlot(mode)) {
        // The carried text holds the shortcut number counted from 1. Text without a number reads
        // as 0 and is rejected by the range test.
        const int number = std::atoi(cursor_->carried);
        if (number >= 1 && number <= 40) TakeShortcut(slot, number - 1);
        return 1;
    }
    if (IsDraggingHotkeySlot(mode)) {
        const int from = cursor_->dragValue;
        if (Valid(from)) {
            // A swap is allowed only between two pet slots or two ordinary ones, since a mixed
            // swap could put an ordinary binding into a pet slot.
            if (IsPetSlot(from) == IsPetSlot(slot))
                SwapSlots(from, slot);
            else
                TimedNotice("不能交换这两个快捷栏！");
        }
        cursor_->SetMode(CursorMode::kNormal);
        return 1;
    }
    // Something held that fits none of the cases above still uses up the click, so the slot is not
    // fired by accident.
    if (IsHeld(mode)) return 1;
    if ((keyState & MK_SHIFT) == 0) {
        use = UseFromPress(slot);
        return 1;
    }
    // Shift picks the slot up.
    const Slot& s = slots[slot];
    // Picking up only records the slot number in the cursor; the binding stays in place until it
    // is dropped somewhere.
    if (s.kind == kEmpty || cursor_ == nullptr) return 1;
    cursor_->SetMode(s.kind == kSkill  ? CursorMode::kDragHotkeySkill
                     : s.kind == kItem ? CursorMode::kDragHotkeyItem
                                       : CursorMode::kDragHotkeyThirdSkill);
    cursor_->dragValue = slot;
    return 1;
}

// A right press only uses the slot, whatever the Shift state. On the strip or with something held
// it is used up without effect.
int HotkeyBar::OnRButtonDown(uint32_t, PackedPoint point, HotkeyUse& use) {
    bool strip = false;
    const int slot = HitTest(PackedX(point), PackedY(point), &strip);
    if (slot < 0) return 0;
    if (strip) return 1;
    if (cursor_ != nullptr && IsHeld(cursor_->Mode())) return 1;
    use = UseFromPress(slot);
    return 1;
}

// Either drags the pet panel or updates the hovered slot and its tooltip. Returns 1 while dragging
// or over a slot.
int HotkeyBar::OnMouseMove(uint32_t keyState, PackedPoint point) {
    const int x = PackedX(point), y = PackedY(point);
    if (draggingPanel_) {
        // The button may have been released where no event reached the bar, so the drag ends as
        // soon as a move arrives without it, and normal hovering resumes.
        if ((keyState & MK_LBUTTON) == 0) {
            draggingPanel_ = false;
        } else {
            // With a grip offset of 12, a pointer at x 700 puts both pet slots at 688.
            slots[kPetSlotA].x = slots[kPetSlotB].x = x - grabX_;
            slots[kPetSlotA].y = y - grabY_;
            slots[kPetSlotB].y = slots[kPetSlotA].y + kCell + kStripHeight;
            changed = 1;
            return 1;
        }
    }
    bool strip = false;
    const int slot = HitTest(x, y, &strip);
    // Compared before hovered is overwritten, so entering or leaving a slot marks the bar as
    // changed.
    if (slot != hovered) changed = 1;
    hovered = strip ? -1 : slot;
    if (slot < 0 || strip) return slot >= 0 ? 1 : 0;
    if (cursor_ != nullptr && !IsHeld(cursor_->Mode())) cursor_->CancelMode();
    const Slot& s = slots[slot];
    if (s.kind == kEmpty) {
        if (IsPetSlot(slot)) ShowGameTooltip("可摆放宠物用品", s.x - kCell, s.y + 22);
        return 1;
    }
    const char* description = SlotDescription(s, true);
    if (description == nullptr) return 1;
    // 20 pixels above the slot, the pet slots' too.
    const int top = s.y - 20;
    const char* name = s.kind == kItem ? s.itemName : "";
    ShowGameTooltip(Described(description) ? description : name, s.x, top);
    // The panel looks the description up every frame, so a text that arrives while the
    // mouse rests shows at once.
    if (TooltipBox* tip = game_ != nullptr ? game_->tooltip.get() : nullptr) {
        // Subjects count from 1; TooltipFor takes the 1 off again, so 0 never names a slot.
        tip->subject = slot + 1;
        tip->SetHoverOwner(this);
    }
    return 1;
}

// A third skill keeps its basic entry index in category, so table and entry play no part in its
// lookup.
SkillEntry* HotkeyBar::SlotSkill(const Slot& s) const {
    if (skills_ == nullptr) return nullptr;
    if (s.kind == kSkill) return skills_->TableEntry(s.table, s.category, s.entry);
    if (s.kind == kThirdSkill) return skills_->BasicEntry(s.category);
    return nullptr;
}

// Finds the description buffer inside the bag or skill book; the text stays owned there. With ask
// set, it also requests a missing text, at the pace DescriptionDue allows. The result is null when
// the item or skill is gone, and may still be a stamp, which is why callers pass it through
// Described.
char* HotkeyBar::SlotDescription(const Slot& s, bool ask) {
    if (s.kind == kItem) {
        if (bag_ == nullptr || !bag_->HasItem(s.bagSlot)) return nullptr;
        BagSlot& item = bag_->slots[s.bagSlot];
        if (ask && DescriptionDue(item.description, sizeof item.description)) SendDescribeItem(item.itemId);
        return item.description;
    }
    SkillEntry* e = SlotSkill(s);
    if (e == nullptr || e->id == 0) return nullptr;
    if (ask && DescriptionDue(e->description, sizeof e->description)) SendDescribePetSkill(e->id);
    return e->description;
}

// Answers the tooltip panel's lookup without sending requests, as this can run every frame. None
// means there is nothing to describe, Hidden that the text has not arrived; out is filled only for
// Show.
TooltipAnswer HotkeyBar::TooltipFor(int subject, TooltipContent* out) {
    const int slot = subject - 1;
    if (!Valid(slot) || slots[slot].kind == kEmpty) return TooltipAnswer::None;
    const char* description = SlotDescription(slots[slot], false);
    if (description == nullptr) return TooltipAnswer::None;
    if (!Described(description)) return TooltipAnswer::Hidden;
    out->drawer = slots[slot].kind == kItem ? TooltipDrawer::TextBox : TooltipDrawer::HintText;
    out->text = description;
    return TooltipAnswer::Show;
}

void HotkeyBar::LoadImages() {
    titleGrid_.Load("menu/main/titlegrid.tcb");
    grid_.Load("menu/main/grid.tcb");
}

// Draws the visible slots, shifted by ox and oy. With chatFirst the key labels are left out.
void HotkeyBar::Draw(WCanvas* canvas, int ox, int oy, bool chatFirst) {
    if (canvas == nullptr) return;
    int f, e;
    VisibleRange(&f, &e);
    // Read once, so all cooldowns in a frame are measured against the same moment.
    const uint32_t now = timeGetTime();
    for (int k = f; k < e; ++k) {
        const Slot& s = slots[k];
        // The first pet slot's cell starts below its strip, so texts and icon move down by that
        // height; the frame image includes the strip and is moved back up.
        const int x = s.x + ox, y = s.y + oy + (k == kPetSlotA ? kStripHeight : 0);
        // Front first: the texts, the icon, the highlight, the frame.
        if (g_AppFonts != nullptr) {
            // As DrawColorText12 draws them, kept by the slot for the next frame.
            WFont* font = g_AppFonts->Get(kAppFont12);
            SlotTexts& texts = slotTexts_[k];
            const auto shadowed = [&](KeptShadowedText& kept, int tx, int ty, const char* text, uint32_t colour) {
                kept.Draw(canvas, font, tx, ty, text, colour, 0x000000, 14, 14);
            };
            if (!chatFirst) shadowed(texts.label, x + 21, y + 21, kLabels[k], 0x00FF00);
            if (s.kind == kItem) {
                char text[16];
                int32_t seconds = 0;
                uint32_t start = 0;
                if (bag_ != nullptr && bag_->ShownCooldown(s.bagSlot, &seconds, &start)) {
                    // Unsigned subtraction stays right when the millisecond clock wraps past zero.
                    // For a 10 second cooldown, 3400 ms elapsed counts as 3 and shows 7; an
                    // overdue one shows 0.
                    const uint32_t elapsed = (now - start) / 1000u;
                    const int32_t left = seconds - static_cast<int32_t>(elapsed);
                    shadowed(texts.seconds, x + 10, y + 10, DecimalText(text, left > 0 ? left : 0), 0xFF0000);
                }
                if (s.count > 1) shadowed(texts.count, x + 2, y + 2, DecimalText(text, s.count), 0xFFFFFF);
            }
        }
        if (s.kind == kItem) {
            if (TcbImage* icon = LoadItemBagIcon(s.picture); icon != nullptr && icon->IsLoaded()) {
                canvas->SetPos(x + (kCell - icon->sprite.GetW()) / 2, y + (kCell - icon->sprite.GetH()) / 2)
                    ->Draw(&icon->sprite, 0);
            }
        }
        TcbImage& frame = k == kPetSlotA ? titleGrid_ : grid_;
        if (frame.IsLoaded()) canvas->SetPos(x, y - (k == kPetSlotA ? kStripHeight : 0))->Draw(&frame.sprite, 0);
    }
    // Reached only after a full pass; without a canvas the mark stays set for a later draw.
    changed = 0;
}
