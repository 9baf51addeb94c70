/*
 * Applies item, count, swap and cooldown changes to one flat slot array, bag positions first and
 * equipment after them. A change finds its slot by server number or item id and writes it; then
 * the stacks sharing the item's name are summed and the total handed to the skill shortcuts and
 * the hotkey bar, either of which may be unattached. The stored name is the key of these totals.
 * Cooldowns start from the clock and end in ExpireCooldowns, and those just ended stay readable
 * through ShownCooldown until its next call.
 */
#include "game/bag.h"

#include <cstdio>
#include <cstring>

#include "core/itemicons.h"
#include "core/itemquality.h"
#include "core/textconv.h"
#include "game/hotkeybar.h"
#include "game/skillbook.h"
#include "model/itemtype.h"
#include "platform/clock.h"
#include "ui/noticebox.h"

void Bag::Clear() {
    for (BagSlot& s : slots) s = BagSlot();
    // Ended cooldowns go too, or ShownCooldown would still report them for slots that are now
    // empty.
    ended_.clear();
    carriedSlot = -1;
    countRequestSlot = -1;
    pageFlags = 0;
}

int Bag::IndexOfServerSlot(int number) {
    if (number >= 1 && number <= kBagSlots) return number - 1;
    // Equipment numbers start at 101, so 100 is taken off: 101 gives 1 and position 96, 109 gives
    // 9 and position 104. The gap 97 to 100 gives -3 to 0 and falls through to -1.
    const int equipNumber = number - (kFirstEquipServerSlot - 1);
    if (equipNumber >= 1 && equipNumber <= kEquipSlots) return EquipPositionOf(equipNumber);
    return -1;
}

// Adds raw counts, so a stack of 0 adds nothing here, while GetStackTotal and TotalCountByName
// count it as 1. A skip of -1 leaves no slot out.
int32_t Bag::SumByName(const char* name, int end, int skip) const {
    int32_t sum = 0;
    for (int i = 0; i < end; ++i) {
        if (i != skip && slots[i].itemId > 0 && std::strcmp(slots[i].name, name) == 0) sum += slots[i].count;
    }
    return sum;
}

void Bag::UpdateHotkeys(const char* name, int32_t total) {
    if (hotkeys_ != nullptr) hotkeys_->UpdateItemCount(name, total);
}

void Bag::SetItem(int32_t itemId, int serverSlot, const ItemRecord& record) {
    const int index = serverSlot == 0 ? FindItem(itemId) : IndexOfServerSlot(serverSlot);
    if (index < 0 || itemId <= 0) return;
    BagSlot& s = slots[index];
    s.itemId = itemId;
    s.pictureId = static_cast<int32_t>(record.pictureId);
    s.count = record.count;
    s.type = record.type;
    s.quality = record.quality;
    s.requiredLevel = record.requiredLevel;
    CopyGbkText(s.name, sizeof s.name, record.name, sizeof record.name);
    ToBig5InPlace(s.name);
    // A new item is described again when asked.
    s.description[0] = 0;
    // Items of one type share their cooldown: the first other bag slot of the type lends its.
    for (int i = 0; i < kBagSlots; ++i) {
        // The first match decides even when its own cooldown is 0. The slot being filled is passed
        // over, since it already carries the type.
        if (i != index && slots[i].type == s.type) {
            s.cooldownSeconds = slots[i].cooldownSeconds;
            s.cooldownStart = slots[i].cooldownStart;
            break;
        }
    }
    if (IsCountedByName(s.type) && s.count >= 1 && index < kBagSlots) {
        // The slot is already written, so the sum leaves it out and its count is added once here:
        // 3 in this slot and 5 elsewhere give 8.
        const int32_t total = s.count + SumByName(s.name, kBagSlots, index);
        if (skills_ != nullptr) skills_->SetShortcutItemCount(s.name, total, false);
        UpdateHotkeys(s.name, total);
    }
}

void Bag::ItemUsedUp(int32_t itemId) {
    if (itemId <= 0) return;
    // The loop does not stop at the first hit, so an id held in several slots is cleared from
    // each. A slot cleared earlier has id 0 and no longer counts as left.
    for (int index = 0; index < kSlots; ++index) {
        BagSlot& s = slots[index];
        if (s.itemId != itemId) continue;
        bool otherLeft = false;
        int32_t remaining = 0;
        for (int i = 0; i < kBagSlots; ++i) {
            if (i != index && slots[i].itemId != 0 && std::strcmp(slots[i].name, s.name) == 0) {
                otherLeft = true;
                remaining += slots[i].count;
            }
        }
        // A shortcut of a consumable shows what is left; the last stack empties it.
        const bool counted = IsCountedByName(s.type) && s.count >= 1;
        // The shortcuts are asked when no other stack of the name is left, or when the item is
        // counted by name; the notice depends on their answer.
        if ((!otherLeft || counted) && skills_ != nullptr && skills_->ShortcutItemUsedUp(s.name, otherLeft, remaining)) {
            char text[64];
            std::snprintf(text, sizeof text, "你的%cY%s%cN用完了", 27, s.name, 27);
            TimedNotice(text);
        }
        // Must come before the name is wiped below, since the name is the key passed on.
        UpdateHotkeys(s.name, remaining);
        // Count, picture, cooldown and flags stay until the slot is filled again.
        s.itemId = 0;
        s.type = 0;
        std::memset(s.name, 0, sizeof s.name);
        std::memset(s.description, 0, sizeof s.description);
        s.quality = 0;
        s.requiredLevel = 0;
    }
}

void Bag::StartCooldown(int type, int equipSlot, int32_t seconds) {
    const uint32_t now = timeGetTime();
    if (type != 0) {
        for (BagSlot& s : slots) {
            if (s.type == type) {
                s.cooldownSeconds = seconds;
                s.cooldownStart = now;
            }
        }
        return;
    }
    if (equipSlot < 1 || equipSlot > 9) return;
    // Equipment slot 1 lands on position 96 and slot 9 on 104, the last one.
    slots[95 + equipSlot].cooldownSeconds = seconds;
    slots[95 + equipSlot].cooldownStart = now;
}

void Bag::Swap(int serverSlotA, int serverSlotB) {
    const int a = IndexOfServerSlot(serverSlotA), b = IndexOfServerSlot(serverSlotB);
    if (a < 0 || b < 0) return;
    if (a != b) {
        BagSlot held = slots[a];
        slots[a] = slots[b];
        slots[b] = held;
    }
    // Totals are sent after the exchange, so both positions are read with their new contents. The
    // remaps take positions, not server numbers.
    RefreshShortcutCount(a);
    RefreshShortcutCount(b);
    if (skills_ != nullptr) skills_->RemapShortcutItems(a, b);
    if (hotkeys_ != nullptr) hotkeys_->RemapItemSlots(a, b);
}

void Bag::SetCountById(int32_t itemId, int32_t count) {
    if (itemId <= 0) return;
    for (int index = 0; index < kSlots; ++index) {
        BagSlot& s = slots[index];
        if (s.itemId != itemId) continue;
        // Written before the sum below, so that the total includes the new count.
        s.count = count;
        if (index < kPageSlots && count > 0) {
            const int32_t total = SumByName(s.name, kBagSlots, -1);
            if (skills_ != nullptr) skills_->SetShortcutItemCount(s.name, total, false);
            UpdateHotkeys(s.name, total);
        }
        return;
    }
}

void Bag::RenameItem(int32_t itemId, const char* name, size_t size) {
    if (itemId <= 0 || name == nullptr) return;
    for (BagSlot& s : slots) {
        if (s.itemId != itemId) continue;
        CopyGbkText(s.name, sizeof s.name, name, size);
        ToBig5InPlace(s.name);
    }
}

bool Bag::SetDescriptionById(int32_t itemId, const char* text) {
    if (itemId <= 0 || text == nullptr) return false;
    for (BagSlot& s : slots) {
        if (s.itemId == itemId) {
            CopyGbkText(s.description, sizeof s.description, text, std::strlen(text));
            return true;
        }
    }
    return false;
}

void Bag::ExpireCooldowns() { ExpireCooldowns(timeGetTime()); }

void Bag::ExpireCooldowns(uint32_t now) {
    ended_.clear();
    for (int i = 0; i < kSlots; ++i) {
        BagSlot& s = slots[i];
        // Unsigned subtraction stays right when the millisecond clock wraps to 0: a start 2000
        // before the wrap and a now of 3000 give 5000, which ends a cooldown of 5 seconds.
        if (s.cooldownSeconds != 0 && now - s.cooldownStart >= static_cast<uint32_t>(s.cooldownSeconds) * 1000u) {
            ended_.push_back({i, s.cooldownSeconds, s.cooldownStart});
            s.cooldownSeconds = 0;
            s.cooldownStart = 0;
        }
    }
}

bool Bag::ShownCooldown(int slot, int32_t* seconds, uint32_t* start) const {
    if (!Valid(slot)) return false;
    // A cooldown restarted after the last step wins over the ended one recorded for the same slot.
    if (slots[slot].cooldownSeconds != 0) {
        *seconds = slots[slot].cooldownSeconds;
        *start = slots[slot].cooldownStart;
        return true;
    }
    for (const EndedCooldown& e : ended_) {
        if (e.slot != slot) continue;
        *seconds = e.seconds;
        *start = e.start;
        return true;
    }
    return false;
}

void Bag::SetSlotLocked(int slot, int value) {
    if (!Valid(slot)) return;
    if (value == 0) slots[slot].flags |= 1;
    if (value == 1) slots[slot].flags &= ~1;
}

void Bag::RefreshShortcutCount(int slot) {
    if (!Valid(slot)) return;
    const BagSlot& s = slots[slot];
    if (!IsCountedByName(s.type) || s.count < 1) return;
    const int32_t total = SumByName(s.name, kPageSlots, -1);
    if (skills_ != nullptr) skills_->SetShortcutItemCount(s.name, total, true);
    UpdateHotkeys(s.name, total);
}

uint32_t Bag::GetQualityColour(int slot) const {
    return ItemQualityColour(GetItemQuality(slot));
}

TcbImage* Bag::GetItemIcon(int slot) const { return Valid(slot) ? LoadItemBagIcon(slots[slot].pictureId) : nullptr; }

int32_t Bag::GetStackTotal(int slot) const {
    if (!Valid(slot) || slots[slot].count < 1) return 0;
    int32_t total = 0;
    for (int i = 0; i < kPageSlots; ++i) {
        // Stacks of 5 and 0 with the same name give 5 + 1 = 6.
        if (slots[i].itemId > 0 && std::strcmp(slots[i].name, slots[slot].name) == 0)
            total += slots[i].count == 0 ? 1 : slots[i].count;
    }
    return total;
}

int32_t Bag::TotalCountByName(const char* name) const {
    if (name == nullptr) return 0;
    int32_t total = 0;
    for (int i = 0; i < kBagSlots; ++i) {
        if (slots[i].itemId > 0 && std::strcmp(slots[i].name, name) == 0)
            total += slots[i].count == 0 ? 1 : slots[i].count;
    }
    return total;
}

int Bag::FindItem(int32_t itemId) const {
    // Empty slots hold id 0, so a search for 0 would find one of them.
    if (itemId <= 0) return -1;
    for (int i = 0; i < kBagSlots; ++i)
        if (slots[i].itemId == itemId) return i;
    return -1;
}

int Bag::FindByName(const char* name) const {
    if (name == nullptr || name[0] == 0) return -1;
    for (int i = 0; i < kBagSlots; ++i)
        if (slots[i].itemId > 0 && std::strcmp(slots[i].name, name) == 0) return i;
    return -1;
}

int Bag::Count() const {
    int n = 0;
    // Equipment counts as well, so the result runs from 0 to 105.
    for (const BagSlot& s : slots) n += s.itemId > 0 ? 1 : 0;
    return n;
}
