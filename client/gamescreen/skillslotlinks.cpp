/*
 * Answers calls about shortcut slots and skills by passing them to the skill tables. Each call but
 * the two text setters gets the tables anew through Tables() and does nothing, or gives an empty
 * answer, when there are none. Slots count from 0 throughout; BindShortcut alone shifts to key
 * numbers. FindSkill and SkillIdAt are each other's inverse through SkillPlace, and Shortcut and
 * StoreShortcut copy a slot out and back.
 */
#include "gamescreen/skillslotlinks.h"

#include <cstring>

#include "net/recordreader.h"
#include "game/skilltables.h"
#include "game/wingame.h"
#include "wnd/character/charactermessages.h"

namespace {

// Null while there is no game, so each caller tests the result before use.
SkillTables* Tables() { return g_WinGame != nullptr ? EnsureSkillTables(g_WinGame->windows) : nullptr; }

// The compare is bounded by the field's size, so an item name that fills its array without a
// terminator is not read past its end.
bool HoldsName(const ShortcutSlot& s, const char* name) {
    return s.HoldsItem() && name != nullptr && std::strncmp(s.itemName, name, sizeof s.itemName) == 0;
}

}  // namespace

void SkillWindowSlots::BindShortcut(int slot, const char* text) {
    // The tables take the key number, 1..40.
    if (SkillTables* t = Tables()) t->BindShortcut(slot + 1, text);
}

// Each slot holding the item gets the same total, not a share of it; firstOnly stops after the
// lowest such slot.
void SkillWindowSlots::SetShortcutItemCount(const char* name, int32_t total, bool firstOnly) {
    SkillTables* t = Tables();
    if (t == nullptr) return;
    for (int k = 0; k < SkillTables::kShortcuts; ++k) {
        ShortcutSlot* s = t->Shortcut(k);
        if (s == nullptr || !HoldsName(*s, name)) continue;
        s->count = total;
        if (firstOnly) return;
    }
}

// Settles the lowest slot holding the item and leaves later ones alone. True means the slot was
// cleared; false means either that another stack keeps it, now with the remaining count, or that
// no slot held the item.
bool SkillWindowSlots::ShortcutItemUsedUp(const char* name, bool otherStackLeft, int32_t remaining) {
    SkillTables* t = Tables();
    if (t == nullptr) return false;
    for (int k = 0; k < SkillTables::kShortcuts; ++k) {
        ShortcutSlot* s = t->Shortcut(k);
        if (s == nullptr || !HoldsName(*s, name)) continue;
        if (otherStackLeft) {
            s->count = remaining;
            return false;
        }
        t->ClearShortcut(k);
        return true;
    }
    return false;
}

void SkillWindowSlots::RemapShortcutItems(int a, int b) {
    if (SkillTables* t = Tables()) t->RemapShortcutItems(a, b);
}

void SkillWindowSlots::SetSkillText(int32_t skillId, const char* text) { SetSkillDescriptionText(skillId, text); }

void SkillWindowSlots::SetSkillLevelText(int32_t levelId, const char* text) {
    SetSkillLevelDescriptionText(levelId, text);
}

bool SkillWindowSlots::FindSkill(int32_t skillId, SkillPlace* place) {
    SkillTables* t = Tables();
    // SkillIdAt gives 0 for no skill, so ids below 1 are never searched for. On failure the
    // caller's place stays unwritten.
    if (t == nullptr || skillId < 1 || place == nullptr) return false;
    // Ids below 1000 are the basic table's; the others the profession's, then the life skills'.
    if (skillId < 1000) {
        // A basic entry's index goes into the category field, with table and entry 0: entry 5
        // becomes {3, 0, 5, 0}, which SkillIdAt reads back the same way.
        for (int k = 0; k < 64; ++k) {
            const SkillEntry* e = t->BasicEntry(k);
            if (e != nullptr && e->id == skillId) {
                *place = SkillPlace{3, 0, k, 0};
                return true;
            }
        }
        return false;
    }
    // The first match wins, so an id present in both tables is reported in table 0.
    for (int table = 0; table < 2; ++table)
        for (int category = 0; category < 64; ++category)
            for (int entry = 0; entry < 14; ++entry) {
                const SkillEntry* e = t->TableEntry(table, category, entry);
                if (e != nullptr && e->id == skillId) {
                    *place = SkillPlace{1, table, category, entry};
                    return true;
                }
            }
    return false;
}

int32_t SkillWindowSlots::SkillIdAt(const SkillPlace& place) {
    SkillTables* t = Tables();
    if (t == nullptr) return 0;
    const SkillEntry* e = place.kind == 3 ? t->BasicEntry(place.category)
                          : place.kind == 1 ? t->TableEntry(place.table, place.category, place.entry)
                                            : nullptr;
    return e != nullptr ? e->id : 0;
}

// Without tables or such a slot the caller gets a default content. Two fields change names on the
// way, kind to tableMark and position to code; StoreShortcut must mirror this.
ShortcutContent SkillWindowSlots::Shortcut(int k) {
    ShortcutContent c;
    SkillTables* t = Tables();
    const ShortcutSlot* s = t != nullptr ? t->Shortcut(k) : nullptr;
    if (s == nullptr) return c;
    c.skillId = s->skillId;
    c.tableMark = s->kind;
    c.code = s->position;
    CopyField(c.name, sizeof c.name, s->itemName);
    c.picture = s->picture;
    c.count = s->count;
    c.type = s->itemType;
    return c;
}

void SkillWindowSlots::ClearShortcut(int k) {
    if (SkillTables* t = Tables()) t->ClearShortcut(k);
}

// The slot is reset before the copy, so a field that the content does not carry falls back to its
// default instead of keeping the previous occupant's value.
void SkillWindowSlots::StoreShortcut(int k, const ShortcutContent& c) {
    SkillTables* t = Tables();
    ShortcutSlot* s = t != nullptr ? t->Shortcut(k) : nullptr;
    if (s == nullptr) return;
    *s = ShortcutSlot();
    s->skillId = c.skillId;
    s->kind = c.tableMark;
    s->position = c.code;
    CopyField(s->itemName, sizeof s->itemName, c.name);
    s->picture = c.picture;
    s->count = c.count;
    s->itemType = c.type;
}
