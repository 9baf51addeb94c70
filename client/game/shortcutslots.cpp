/*
 * Keeps the table of shortcut slots, each holding an item or a skill, and tells the server of some
 * changes. Slots count from 0 here and from 1 in the commands sent. Swap sends what it moves, and
 * BindItem sends only the clearing of duplicates, not the new binding. ClearAll, RemapItems,
 * ForgetRow and RowMovedUp change the table alone.
 */
#include "game/shortcutslots.h"

#include <cstring>
#include <utility>

#include "commands/gamecommands.h"
#include "game/bag.h"
#include "model/itemtype.h"
#include "net/recordreader.h"

namespace {

// The item part of a slot (name, picture, count, type, bag slot) or its skill part.
struct SlotContent {
    bool item = false;
    char name[30] = {};
    int32_t picture = 0, count = 0, itemType = 0, skillId = 0, position = 0;
};

// Leaves out kind and lastUse, which Put preserves in the slot it fills.
SlotContent ContentOf(const ShortcutSlot& s) {
    SlotContent c;
    c.item = s.HoldsItem();
    if (c.item) {
        CopyField(c.name, sizeof c.name, s.itemName, sizeof c.name - 1);
        c.picture = s.picture;
        c.count = s.count;
        c.itemType = s.itemType;
        c.position = s.position;
    } else {
        c.skillId = s.skillId;
        c.position = s.position;
    }
    return c;
}

void Put(ShortcutSlot& s, const SlotContent& c) {
    const int32_t kind = s.kind;
    const uint32_t lastUse = s.lastUse;
    s = ShortcutSlot();
    s.kind = kind;
    s.lastUse = lastUse;
    if (c.item) {
        CopyField(s.itemName, sizeof s.itemName, c.name, sizeof s.itemName - 1);
        s.picture = c.picture;
        s.count = c.count;
        s.itemType = c.itemType;
    } else {
        s.skillId = c.skillId;
    }
    s.position = c.position;
}

}  // namespace

void ShortcutSlots::ClearAll() {
    for (ShortcutSlot& s : slots_) s = ShortcutSlot();
}

void ShortcutSlots::Clear(int slot, bool send) {
    ShortcutSlot* s = At(slot);
    if (s == nullptr) return;
    *s = ShortcutSlot();
    if (send) SendClearKey(slot + 1);
}

void ShortcutSlots::SendSlot(int slot) const {
    // The index is not checked here; Swap has tested both slots with At before calling.
    const ShortcutSlot& s = slots_[slot];
    if (s.HoldsItem()) SendBindKey(slot + 1, s.itemName);
    else SendBindSkill(slot + 1, s.skillId);
}

void ShortcutSlots::Swap(int a, int b) {
    if (At(a) == nullptr || At(b) == nullptr || a == b) return;
    // Trading the indexes makes a the filled slot, so the move below needs only one direction.
    if (slots_[a].Empty()) {
        if (slots_[b].Empty()) return;
        std::swap(a, b);
    }
    ShortcutSlot& sa = slots_[a];
    ShortcutSlot& sb = slots_[b];
    // Only kind 2 travels with the swap; other values become 0.
    const int32_t kindA = sa.kind == 2 ? 2 : 0;
    const int32_t kindB = sb.kind == 2 ? 2 : 0;
    if (sb.Empty()) {
        Put(sb, ContentOf(sa));
        // Moving slot 3 to an empty slot 7 clears key 4, then binds key 8.
        SendClearKey(a + 1);
        SendSlot(b);
        const uint32_t lastUse = sa.lastUse;
        sa = ShortcutSlot();
        sa.lastUse = lastUse;
        sa.kind = kindB;
        sb.kind = kindA;
        return;
    }
    // Copied first, since the next line overwrites sb.
    const SlotContent kept = ContentOf(sb);
    Put(sb, ContentOf(sa));
    SendSlot(b);
    const uint32_t lastUse = sa.lastUse;
    sa = ShortcutSlot();
    sa.lastUse = lastUse;
    // Put keeps the kind it finds, so the value set here survives the filling below.
    sa.kind = kindB;
    sb.kind = kindA;
    Put(sa, kept);
    SendSlot(a);
}

void ShortcutSlots::RemapItems(int bagSlotA, int bagSlotB) {
    for (ShortcutSlot& s : slots_) {
        // A skill slot's position is a place in the skill tables, not a bag slot, and must not be
        // remapped.
        if (s.picture == 0) continue;
        if (s.position == bagSlotA) s.position = bagSlotB;
        else if (s.position == bagSlotB) s.position = bagSlotA;
    }
}

void ShortcutSlots::BindItem(int slot, const char* name, const Bag* bag, int page) {
    if (At(slot) == nullptr || name == nullptr) return;
    // The name stays bound once per page; a page out of range skips this search.
    if (page >= 0 && page < kSlots / 10) {
        for (int i = page * 10; i < page * 10 + 10; ++i) {
            if (i == slot || !slots_[i].HoldsItem()) continue;
            if (std::strncmp(slots_[i].itemName, name, sizeof slots_[i].itemName - 1) == 0) Clear(i, true);
        }
    }
    // From here the slot stays empty if there is no bag or no item of that name.
    Clear(slot, false);
    if (bag == nullptr) return;
    ShortcutSlot& s = slots_[slot];
    for (int i = 0; i < Bag::kBagSlots; ++i) {
        const BagSlot& b = bag->slots[i];
        if (b.itemId == 0 || std::strncmp(b.name, name, 28) != 0) continue;
        s.picture = b.pictureId;
        s.itemType = b.type;
        CopyField(s.itemName, sizeof s.itemName, name, sizeof s.itemName - 1);
        s.position = i;
        s.count = b.count;
        // Stacks of 20 and 15 in bag slots 3 and 8 give position 3 and count 35. Other types show
        // the first stack's count only.
        if (IsCountedByName(b.type) && b.count > 0) {
            for (int j = i + 1; j < Bag::kBagSlots; ++j) {
                const BagSlot& more = bag->slots[j];
                if (more.itemId != 0 && std::strncmp(more.name, name, 28) == 0) s.count += more.count;
            }
        }
        break;
    }
}

int ShortcutSlots::FirstBoundTo(int32_t skillId) const {
    for (int i = 0; i < 16; ++i)
        if (slots_[i].skillId == skillId) return i;
    return -1;
}

// A row spans 100 positions counted from 1, so row 2 is 201 to 300. For a removed row, call this
// before RowMovedUp; otherwise the next row's skills would have moved into its range and be
// forgotten too.
void ShortcutSlots::ForgetRow(int row) {
    for (int i = 0; i < 16; ++i) {
        ShortcutSlot& s = slots_[i];
        if (s.kind != 2 && s.skillId != 0 && s.position > 0 && (s.position - 1) / 100 == row) {
            s.kind = 0;
            s.position = 0;
            s.skillId = 0;
        }
    }
}

void ShortcutSlots::RowMovedUp(int fromRow) {
    for (int i = 0; i < 16; ++i) {
        ShortcutSlot& s = slots_[i];
        // With fromRow 1, position 305 becomes 205.
        if (s.kind != 2 && s.skillId != 0 && s.position > 0 && (s.position - 1) / 100 > fromRow) s.position -= 100;
    }
}
