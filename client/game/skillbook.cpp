/*
 * Turns the server's skill records into table entries, runs their cooldowns and resolves shortcut
 * slots to entries. A family record must first claim a row in the profession or life table; later
 * skill, cost and text records then find their place by id, while pet skills go into the flat
 * basic table. Shortcut slots refer to entries by an encoded position, not by pointer, so code
 * that fills or moves entries has to consider the slots too. Cooldowns go through SetCooldown,
 * which marks the place in cooling_, and UpdateCooldowns visits marked places only; code that
 * shifts or resets rows must treat cooling_ the same way. Pictures live in one icon cache outside
 * the book, and entries keep just a number into it.
 */
#include "game/skillbook.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "commands/gamecommands.h"
#include "core/formulas.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "game/bag.h"
#include "game/cursor.h"
#include "model/herodata.h"
#include "net/recordreader.h"
#include "platform/clock.h"
#include "ui/cursorstate.h"
#include "world/person.h"
#include "world/personaction.h"

// ---- the icon cache ----

namespace {

// The pictures of the skill icon cache (main thread only, as the cache is).
size_t g_skillIconBytes = 0;
size_t g_skillIconBudget = kSkillIconBudget;

}  // namespace

size_t SkillIconBytes() { return g_skillIconBytes; }

// The new budget is compared only when a picture is loaded; pictures already held stay, even if
// they exceed it.
void SetSkillIconBudget(size_t bytes) { g_skillIconBudget = bytes; }

// Looks for the id first, then gives it the first free slot and loads its picture there. The id
// keeps the slot even when its file could not be read, so a missing picture is tried once and not
// again until Clear.
int SkillIconCache::IconOf(int32_t skillId) {
    for (int i = 0; i < kSlots; ++i)
        if (ids_[i] == skillId) return i + 1;
    for (int i = 0; i < kSlots; ++i) {
        if (ids_[i] != 0) continue;
        ids_[i] = skillId;
        char path[64];
        std::snprintf(path, sizeof path, SkillBook::IsPetSkill(skillId) ? "menu/pic/%04d.tcb" : "menu/pic/%d.tcb",
                      skillId);
        // The image object is made before loading, so an occupied slot has a non-null image
        // whatever the load does.
        images_[i] = std::make_unique<TcbImage>();
        if (images_[i]->Load(path) != 0 || !images_[i]->IsLoaded()) {
            // A fresh object takes the fallback picture, so nothing of the failed read is carried
            // into it.
            images_[i] = std::make_unique<TcbImage>();
            images_[i]->Load("menu/pic/01.tcb");
        }
        // The total may reach the budget exactly but not pass it: with 4194304 allowed and 4190000
        // held, a picture of 10000 bytes is dropped. The length is added after this check, so the
        // total counts what the slot really keeps, the same field Clear subtracts.
        if (g_skillIconBytes + images_[i]->bufferLength > g_skillIconBudget) images_[i]->Free();
        g_skillIconBytes += images_[i]->bufferLength;
        return i + 1;
    }
    return 0;
}

// Takes the 1-based number from IconOf, so 0 gives null, as does a slot not filled yet. The cache
// keeps ownership: the pointer is valid only until Clear.
const TcbImage* SkillIconCache::Image(int icon) const {
    return icon >= 1 && icon <= kSlots ? images_[icon - 1].get() : nullptr;
}

int SkillIconCache::Used() const {
    int n = 0;
    for (int32_t id : ids_) n += id != 0 ? 1 : 0;
    return n;
}

// Numbers handed out before stay in the entries' icon fields, and after a Clear they name
// whichever id takes that slot next.
void SkillIconCache::Clear() {
    for (int i = 0; i < kSlots; ++i) {
        ids_[i] = 0;
        // The length must be subtracted while the image still exists; after the reset it could no
        // longer be read and the total would stay too high.
        if (images_[i] != nullptr) g_skillIconBytes -= images_[i]->bufferLength;
        images_[i].reset();
    }
}

SkillIconCache& TheSkillIconCache() {
    static SkillIconCache cache;
    return cache;
}

// ---- the tables ----

int SkillRowTable::RowOf(int32_t id) const {
    for (int row = 0; row < kRows; ++row)
        if (ids[row] == id) return row;
    return -1;
}

// Integer division drops the last two digits: skill 12345 belongs to family 12300. Zero is turned
// away first because an id of 0 marks a free row, which RowOf would report as a match.
int SkillRowTable::RowOfSkill(int32_t skillId) const { return skillId == 0 ? -1 : RowOf(skillId / 100 * 100); }

// Only the header and the texts are emptied here. The entries stay, which is why the methods that
// claim a free row reset its entries themselves.
void SkillRowTable::ClearRow(int row) {
    ids[row] = 0;
    levels[row] = 0;
    values[row] = 0;
    std::memset(names[row], 0, sizeof names[row]);
    std::memset(descriptions[row], 0, sizeof descriptions[row]);
}

// Counts rows up to the first free one, which relies on the used rows standing together at the
// front. Up to 8 rows give 1, meaning no scrolling; 10 rows give 3, so top may be 0, 1 or 2.
void SkillRowTable::RecomputeScrollRange() {
    int used = 0;
    while (used < kRows && ids[used] != 0) ++used;
    if (used == kRows) return;
    scrollRange = used <= 8 ? 1 : used - 7;
}

namespace {

// Zeroing the whole field first keeps the tail of a longer old name from surviving behind a
// shorter new one. The size must be that of the array itself, as the last byte is reserved for the
// terminator.
void StoreName(char* field, size_t size, const char* name) {
    std::memset(field, 0, size);
    CopyField(field, size, name, size - 1);
    ToDisplayTextInPlace(field);
}

// Compares the whole name as the server sent it, so it has to run before StoreName converts the
// text for display.
bool IsFilteredLifeSkill(const char* name) {
    return std::strcmp(name, "奇门遁甲") == 0 || std::strcmp(name, "神游") == 0 || std::strcmp(name, "炼丹术") == 0;
}

// An assistant cast on a person: a player by number, anything else by server id.
void AssistCastOn(int32_t skillId, const Person& p) {
    if (p.is_player != 0) SendAssistCastOnPlayer(skillId, p.real_id);
    else SendAssistCastOn(skillId, p.id);
}

}  // namespace

namespace {

// Leaves the row's entries, description and cooling marks alone, so a known family can get a new
// level or name without losing its skills.
void SetRowHeader(SkillRowTable& table, int row, int32_t id, int16_t level, int32_t value, const char* name) {
    table.ids[row] = id;
    table.levels[row] = level;
    table.values[row] = value;
    StoreName(table.names[row], sizeof table.names[row], name);
}

}  // namespace

// Updates the entry that has the id, or else takes the first free one; with all 64 taken the
// record is dropped. The record's extra seconds are not used here, and no cooldown is started.
void SkillBook::SetBasicSkill(const SkillRecord& skill) {
    const int32_t id = skill.id;
    const int icon = TheSkillIconCache().IconOf(id);
    SkillEntry* entry = nullptr;
    for (SkillEntry& e : basic.entries)
        if (e.id == id) {
            entry = &e;
            break;
        }
    if (entry == nullptr)
        for (SkillEntry& e : basic.entries)
            if (e.id == 0) {
                entry = &e;
                break;
            }
    if (entry == nullptr) return;
    entry->id = id;
    entry->icon = icon;
    entry->targetMode = skill.mode;
    entry->cooldownSeconds = skill.cooldown;
    StoreName(entry->name, sizeof entry->name, skill.name);
}

void SkillBook::RemoveSkill(int32_t id) {
    if (IsPetSkill(id)) {
        for (SkillEntry& e : basic.entries)
            if (e.id == id) {
                // The entry is emptied in place and the later ones do not move up, since shortcuts
                // name basic entries by index + 1.
                e = SkillEntry();
                break;
            }
        return;
    }
    for (int t = 0; t < 2; ++t) {
        SkillRowTable* table = t == 0 ? &profession : &life;
        for (int row = 0; row < SkillRowTable::kRows; ++row) {
            for (int place = 0; place < SkillRowTable::kPlaces; ++place) {
                if (table->entries[row][place].id != id) continue;
                // Closes the gap so that the row's skills stay next to each other; the last place
                // is then emptied, as it would otherwise repeat its neighbour.
                for (int p = place; p + 1 < SkillRowTable::kPlaces; ++p)
                    table->entries[row][p] = table->entries[row][p + 1];
                table->entries[row][SkillRowTable::kPlaces - 1] = SkillEntry();
                // The marks of the places after it move down with their entries.
                uint16_t& marks = cooling_[t][row];
                // Bits under the removed place stay and those above it drop by one. Removing place
                // 2 from marks 11010 gives below = 00011, keeps 00010, turns the upper 11 into
                // 01100 and ends with 01110.
                const uint16_t below = static_cast<uint16_t>((1u << place) - 1u);
                marks = static_cast<uint16_t>((marks & below) | ((marks >> (place + 1)) << place));
                const int slot = shortcuts.FirstBoundTo(id);
                if (slot >= 0) {
                    ShortcutSlot* s = shortcuts.At(slot);
                    s->kind = 0;
                    s->skillId = 0;
                    s->position = 0;
                }
                return;
            }
        }
    }
}

// Updates the skill in this row or adds it at the first free place. False means that the row is
// full and lacks the id, and the caller then goes on looking. Profession and life skills differ in
// how an update treats a cooldown that is already pending.
bool SkillBook::StoreInRow(SkillRowTable& table, int row, bool lifeTable, int32_t id, int32_t mode, int32_t cooldown,
                           int32_t extra, const char* name) {
    // What a record sets on a new entry and on a life skill it updates; an extra cooldown
    // starts at once.
    const auto take = [&](SkillEntry& e) {
        e.targetMode = mode;
        // The two second counts are added: extra 5 and cooldown 10 give 15000 ms. Without extra
        // seconds a cooldown that is pending already is left as it is.
        if (extra > 0) SetCooldown(e, CooldownMs(extra, cooldown));
        e.cooldownSeconds = cooldown;
        StoreName(e.name, sizeof e.name, name);
    };
    for (SkillEntry& e : table.entries[row]) {
        if (e.id != id) continue;
        if (!lifeTable) {
            // Mode 255 only starts the cooldown; the record's cooldown field adds to it.
            if (mode == 255) {
                // Uses the entry's stored seconds plus the record's: 20 stored and 3 sent give
                // 23000 ms. The stored mode, name and seconds do not change.
                SetCooldown(e, CooldownMs(e.cooldownSeconds, cooldown));
                return true;
            }
            e.targetMode = mode;
            e.cooldownSeconds = cooldown;
            // Unlike a life skill's update, a profession record without extra seconds ends a
            // pending cooldown.
            SetCooldown(e, extra > 0 ? CooldownMs(extra, cooldown) : 0);
            StoreName(e.name, sizeof e.name, name);
            return true;
        }
        if (mode == -1) {
            // A cooldown already pending is not restarted, so repeated records of this mode do not
            // lengthen the wait.
            if (e.pendingCooldown == 0) SetCooldown(e, CooldownMs(e.cooldownSeconds, cooldown));
            return true;
        }
        take(e);
        return true;
    }
    for (int place = 0; place < SkillRowTable::kPlaces; ++place) {
        SkillEntry& e = table.entries[row][place];
        if (e.id != 0) continue;
        e.id = id;
        take(e);
        // A slot among the first 16 that already names this id is pointed at the new place. Row 3,
        // place 4 becomes position 305, which ShortcutEntry takes apart again.
        const int slot = shortcuts.FirstBoundTo(id);
        if (slot >= 0) {
            ShortcutSlot* s = shortcuts.At(slot);
            s->position = row * 100 + place + 1;
            if (lifeTable) s->kind = 2;
            e.shortcutLink = slot + 1;
        }
        e.icon = TheSkillIconCache().IconOf(id);
        return true;
    }
    return false;
}

// Pet ids are sorted out first because they have no family row. For the others the family header
// must have come before: skill 12345 is dropped while neither table has a row 12300.
void SkillBook::SetSkillData(const SkillRecord& skill) {
    const int32_t id = skill.id;
    if (IsPetSkill(id)) {
        SetBasicSkill(skill);
        return;
    }
    if (id == -1) {
        // In this form of the record the mode field carries the id of the skill to remove.
        RemoveSkill(skill.mode);
        return;
    }
    if (id <= 0) return;
    const int32_t mode = skill.mode, cooldown = skill.cooldown, extra = skill.extra;
    const char* name = skill.name;
    const int32_t family = id / 100 * 100;
    for (int row = 0; row < SkillRowTable::kRows; ++row) {
        // A full row returns false, so the search continues and may still reach a life row with
        // the same family id.
        if (profession.ids[row] == family && StoreInRow(profession, row, false, id, mode, cooldown, extra, name))
            return;
        if (life.ids[row] == family && StoreInRow(life, row, true, id, mode, cooldown, extra, name)) return;
    }
}

void SkillBook::ClearSkills() {
    // The row headers go; entries and the texts already asked for stay, so a family sent
    // again finds its description.
    for (SkillRowTable* t : {&profession, &life}) {
        // The cooling marks stay because the entries keep their cooldowns; both are reset together
        // when a row is claimed again.
        for (int row = 0; row < SkillRowTable::kRows; ++row) {
            t->ids[row] = 0;
            t->levels[row] = 0;
            t->values[row] = 0;
            std::memset(t->names[row], 0, sizeof t->names[row]);
        }
        t->highest = t->top = t->selected = 0;
    }
}

void SkillBook::UpdateSkill(const SkillFamilyRecord& family) {
    const int32_t id = family.id;
    if (id == 0) {
        ClearSkills();
        return;
    }
    if (id == 65535) {
        // The id may be in either table, so both removals are called; each does nothing when it
        // has no such row.
        RemoveFamily(family.level);
        RemoveLifeSkill(family.level);
        return;
    }
    const char* name = family.name;
    const int16_t level = static_cast<int16_t>(family.level & 0xFFFF);
    const int32_t value = family.value;
    int row = profession.RowOf(id);
    // A known family gets only its header renewed; its skills and running cooldowns stay.
    if (row >= 0) {
        SetRowHeader(profession, row, id, level, value, name);
        return;
    }
    row = profession.FreeRow();
    if (row < 0) return;
    SetRowHeader(profession, row, id, level, value, name);
    // A free row can still hold entries from before ClearSkills or a row removal, so they are
    // emptied before the new family uses it. Its marks go with them.
    for (SkillEntry& e : profession.entries[row]) e = SkillEntry();
    cooling_[0][row] = 0;
    if (row > profession.highest) profession.highest = row;
    profession.RecomputeScrollRange();
}

void SkillBook::SetLifeSkill(const SkillFamilyRecord& skill) {
    const int32_t id = skill.id;
    if (id == 0) return;
    const int16_t level = static_cast<int16_t>(skill.level);
    const int32_t value = skill.value;
    const char* name = skill.name;
    int row = life.RowOf(id);
    if (row >= 0) {
        SetRowHeader(life, row, id, level, value, name);
        return;
    }
    row = life.FreeRow();
    // The name filter applies only to a skill that would need a new row; one already in the table
    // was updated above.
    if (row < 0 || IsFilteredLifeSkill(name)) return;
    SetRowHeader(life, row, id, level, value, name);
    for (SkillEntry& e : life.entries[row]) e = SkillEntry();
    cooling_[1][row] = 0;
    if (row > life.highest) life.highest = row;
    life.RecomputeScrollRange();
}

// Adds or changes a life skill field by field: a null text or a -1 leaves what the row holds. Name
// and id are required, since id 0 would turn the row into a free one.
void SkillBook::SetLifeSkillEntry(int32_t id, const char* name, const char* text, int32_t level, int32_t value,
                                  int32_t craftLink) {
    if (name == nullptr || id == 0) return;
    int row = life.RowOf(id);
    // Remembered before the id is written, because afterwards the row can no longer be told from
    // an existing one, and only a new row may have its entries emptied.
    const bool fresh = row < 0;
    if (fresh) row = life.FreeRow();
    if (row < 0) return;
    life.ids[row] = id;
    StoreName(life.names[row], sizeof life.names[row], name);
    if (text != nullptr) StoreName(life.descriptions[row], sizeof life.descriptions[row], text);
    if (level != -1) life.levels[row] = static_cast<int16_t>(level);
    if (value != -1) life.values[row] = value;
    if (craftLink != -1) life.craftLinks[row] = craftLink;
    if (fresh) {
        for (SkillEntry& e : life.entries[row]) e = SkillEntry();
        cooling_[1][row] = 0;
        if (row > life.highest) life.highest = row;
        life.RecomputeScrollRange();
    }
}

namespace {

// Rows after `row` move up one place; the last row's header is emptied.
void CloseRowGap(SkillRowTable& t, int row) {
    // Goes upward so that each row is read before it is overwritten. Entries are copied by value:
    // a SkillEntry pointer held across this call then points at the skill of the following row.
    for (int r = row; r + 1 < SkillRowTable::kRows; ++r) {
        t.ids[r] = t.ids[r + 1];
        std::memcpy(t.names[r], t.names[r + 1], sizeof t.names[r]);
        std::memcpy(t.descriptions[r], t.descriptions[r + 1], sizeof t.descriptions[r]);
        t.levels[r] = t.levels[r + 1];
        t.values[r] = t.values[r + 1];
        for (int p = 0; p < SkillRowTable::kPlaces; ++p) t.entries[r][p] = t.entries[r + 1][p];
    }
    t.ClearRow(SkillRowTable::kRows - 1);
}

// The cooling marks follow the rows CloseRowGap moved; the last row keeps its entries.
void CloseMarkGap(uint16_t (&marks)[SkillRowTable::kRows], int row) {
    // Must be called with the same row as CloseRowGap. A pending entry whose mark was left behind
    // would not be visited by UpdateCooldowns.
    for (int r = row; r + 1 < SkillRowTable::kRows; ++r) marks[r] = marks[r + 1];
}

}  // namespace

void SkillBook::RemoveFamily(int32_t id) {
    const int row = profession.RowOf(id);
    // The id test matters although a row was found: RowOf(0) returns a free row, and removing that
    // one would shift the table for nothing.
    if (row < 0 || id == 0) return;
    // Slots of the removed row are emptied before the later ones are renumbered. The other way
    // round, slots that had just moved up to this row number would be emptied as well.
    shortcuts.ForgetRow(row);
    shortcuts.RowMovedUp(row);
    CloseRowGap(profession, row);
    CloseMarkGap(cooling_[0], row);
}

void SkillBook::RemoveLifeSkill(int32_t id) {
    const int row = life.RowOf(id);
    if (row < 0 || id == 0) return;
    CloseRowGap(life, row);
    CloseMarkGap(cooling_[1], row);
    // The highlight stays with the profession it marked; a removed one leaves no row chosen
    // rather than passing to the row that moved up into its place.
    if (life.selected == row)
        life.selected = -1;
    else if (life.selected > row)
        --life.selected;
    // One row fewer is in use, but the value does not go below 0.
    if (life.highest >= row && life.highest > 0) --life.highest;
    life.RecomputeScrollRange();
    // Keeps the list from being scrolled past its end: going from 10 rows to 9 lowers the range
    // from 3 to 2, so a top of 2 becomes 1.
    if (life.top > life.scrollRange - 1) life.top = std::max(0, life.scrollRange - 1);
}

// Serves the profession table only. When the costs come before the skill itself, they claim a free
// place with the id, and StoreInRow later treats that entry as an existing one.
void SkillBook::SetSkillEntry(const SkillCostRecord& costs) {
    const int32_t id = costs.id;
    const int row = profession.RowOfSkill(id);
    if (row < 0) return;
    SkillEntry* entry = nullptr;
    for (SkillEntry& e : profession.entries[row])
        if (e.id == id) {
            entry = &e;
            break;
        }
    if (entry == nullptr)
        for (SkillEntry& e : profession.entries[row])
            if (e.id == 0) {
                entry = &e;
                break;
            }
    if (entry == nullptr) return;
    entry->id = id;
    entry->manaCost = costs.manaCost;
    entry->secondCost = costs.secondCost;
    entry->range = costs.range;
    entry->localAction = costs.localAction;
    entry->castTime = costs.castTime;
    entry->approachValue = costs.approachValue;
    entry->nextCastTime = 0;
    // Both arrays are 20 bytes and must stay equal in size, as the copy takes its length from the
    // entry.
    std::memcpy(entry->reagent, costs.reagent, sizeof entry->reagent);
}

// A category counts as free while its name is empty. Nothing compares names, so the same list sent
// twice fills two categories.
bool SkillBook::SetAssistantSkillList(const AssistantSkillRecord& list) {
    int category = -1;
    for (int c = 0; c < BasicSkillTable::kCategories; ++c)
        if (basic.names[c][0] == 0) {
            category = c;
            break;
        }
    if (category < 0) return false;
    std::memcpy(basic.members[category], list.members, sizeof basic.members[category]);
    std::memcpy(basic.names[category], list.name, sizeof basic.names[category]);
    std::memcpy(basic.descriptions[category], list.description, sizeof basic.descriptions[category]);
    if (category > basic.highest) basic.highest = category;
    ToDisplayTextInPlace(basic.names[category]);
    ToDisplayTextInPlace(basic.descriptions[category]);
    return true;
}

void SkillBook::StartSkillCooldown(int32_t skillId) {
    const uint32_t now = timeGetTime();
    for (auto& row : profession.entries)
        for (SkillEntry& e : row) {
            if (e.id != skillId || e.id == 0) continue;
            const uint32_t cooldown = static_cast<uint32_t>(e.cooldownSeconds) * 1000u;
            // Limits a pending cooldown to the skill's own length and creates none where nothing
            // is pending. With 10 seconds as the length, 8 left stay 8 and 15 left become 10. One
            // not started yet has readyTime 0, so the unsigned difference is normally huge and it
            // starts here with the skill's own length.
            if (e.pendingCooldown != 0 && e.readyTime - now > cooldown) e.readyTime = now + cooldown;
            return;
        }
}

void SkillBook::UpdateCooldowns() { UpdateCooldowns(timeGetTime()); }

// Works out the place from the entry's address, so it needs a reference into the tables; a copy of
// an entry gives false.
bool SkillBook::PlaceOf(const SkillEntry& e, int* table, int* row, int* place) const {
    constexpr int kAll = SkillRowTable::kRows * SkillRowTable::kPlaces;
    for (int t = 0; t < 2; ++t) {
        const SkillEntry* first = &(t == 0 ? profession : life).entries[0][0];
        // std::less orders pointers into different objects too.
        if (std::less<const SkillEntry*>()(&e, first) || !std::less<const SkillEntry*>()(&e, first + kAll)) continue;
        // Rows lie one after another in memory, 14 places each: offset 45 is row 3, place 3.
        const int k = static_cast<int>(&e - first);
        *table = t;
        *row = k / SkillRowTable::kPlaces;
        *place = k % SkillRowTable::kPlaces;
        return true;
    }
    return false;
}

// Marks are only added here. Setting 0 leaves an old mark standing, and the next UpdateCooldowns
// removes it.
void SkillBook::SetCooldown(SkillEntry& e, uint32_t pendingMs, uint32_t readyTime) {
    e.pendingCooldown = pendingMs;
    e.readyTime = readyTime;
    int t = 0, row = 0, place = 0;
    if (pendingMs != 0 && PlaceOf(e, &t, &row, &place)) cooling_[t][row] |= static_cast<uint16_t>(1u << place);
}

// The rule runs one way: a pending entry must be marked, but a mark without a pending cooldown is
// allowed. Builds with NDEBUG skip the check.
void SkillBook::CheckCoolingMarks() const {
#ifndef NDEBUG
    for (int t = 0; t < 2; ++t)
        for (int row = 0; row < SkillRowTable::kRows; ++row)
            for (int place = 0; place < SkillRowTable::kPlaces; ++place)
                assert((t == 0 ? profession : life).entries[row][place].pendingCooldown == 0 ||
                       (cooling_[t][row] >> place & 1u) != 0);
#endif
}

// Each pending entry passes through two states: with readyTime 0 it gets its end time on this
// step, and on a later step that has reached this time both values return to 0.
void SkillBook::UpdateCooldowns(uint32_t now) {
    CheckCoolingMarks();
    for (int t = 0; t < 2; ++t) {
        SkillRowTable& table = t == 0 ? profession : life;
        for (int row = 0; row < SkillRowTable::kRows; ++row) {
            const unsigned marks = cooling_[t][row];
            if (marks == 0) continue;
            // Bits are dropped from a copy, so the loop goes on testing the marks it started with.
            unsigned keep = marks;
            // Plain steps between the first and the last marked place, so a full row reads
            // its entries one after another.
            for (int place = std::countr_zero(marks), end = std::bit_width(marks); place < end; ++place) {
                if ((marks >> place & 1u) == 0) continue;
                SkillEntry& e = table.entries[row][place];
                if (e.pendingCooldown == 0) {
                    keep &= ~(1u << place);
                } else if (e.readyTime == 0) {
                    e.readyTime = now + e.pendingCooldown;
                    // A sum that wraps to exactly 0 would read as not started and begin again on
                    // the next step, so it becomes 1.
                    if (e.readyTime == 0) e.readyTime = 1;
                } else if (static_cast<int32_t>(now - e.readyTime) >= 0) {
                    // The signed difference in the test holds across a wrap of the tick counter:
                    // now 5 and readyTime 4294967290 differ by 11, so the time is up. This works
                    // for waits below 2^31 ms, about 24 days.
                    e.pendingCooldown = 0;
                    e.readyTime = 0;
                    keep &= ~(1u << place);
                }
            }
            cooling_[t][row] = static_cast<uint16_t>(keep);
        }
    }
}

SkillEntry* SkillBook::ShortcutEntry(int slot) {
    const ShortcutSlot* s = shortcuts.At(slot);
    if (s == nullptr || s->skillId == 0 || s->position < 1) return nullptr;
    if (IsPetSkill(s->skillId)) return BasicEntry(s->position - 1);
    // Position 305 gives 304, hence row 3 and place 4. The remainder can be as high as 99 while a
    // row has 14 places, so both parts are checked before use.
    const int row = (s->position - 1) / 100, place = (s->position - 1) % 100;
    if (row >= SkillRowTable::kRows || place >= SkillRowTable::kPlaces) return nullptr;
    SkillEntry& e = (s->kind == 2 ? life : profession).entries[row][place];
    // A free place gives null, so a caller that gets an entry can count on a non-zero id.
    return e.id != 0 ? &e : nullptr;
}

SkillEntry* SkillBook::BasicEntry(int index) {
    return index >= 0 && index < BasicSkillTable::kEntries ? &basic.entries[index] : nullptr;
}

// Checks the ranges only: a free place is returned too, with id 0.
SkillEntry* SkillBook::TableEntry(int table, int category, int entry) {
    if (table < 0 || table > 1 || category < 0 || category >= SkillRowTable::kRows || entry < 0 ||
        entry >= SkillRowTable::kPlaces)
        return nullptr;
    return &(table == 1 ? life : profession).entries[category][entry];
}

void SkillBook::BindShortcut(int key, const char* text, const Bag* bag, int page) {
    const int slot = key - 1;
    ShortcutSlot* s = shortcuts.At(slot);
    if (s == nullptr) return;
    if (text == nullptr || text[0] == 0 || std::strcmp(text, "0") == 0) {
        // Nothing is sent back, because this change came from the server.
        shortcuts.Clear(slot, false);
        return;
    }
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    // Only text that is a number to its last character is a skill id; something like "12ab" is
    // taken as an item name.
    if (end != text && *end == 0) {
        // Clearing first means that an id found in no table leaves the slot empty instead of
        // keeping its old content.
        shortcuts.Clear(slot, false);
        const int32_t id = static_cast<int32_t>(number);
        if (IsPetSkill(id)) {
            for (int i = 0; i < 13; ++i)
                if (basic.entries[i].id == id) {
                    s->skillId = id;
                    s->position = i + 1;
                    return;
                }
            return;
        }
        // The profession table is searched first, so it wins if both hold the id; kind then tells
        // ShortcutEntry which table the position refers to.
        for (int kind : {0, 2}) {
            SkillRowTable& t = kind == 2 ? life : profession;
            for (int row = 0; row < SkillRowTable::kRows; ++row)
                for (int place = 0; place < SkillRowTable::kPlaces; ++place)
                    if (t.entries[row][place].id == id) {
                        s->skillId = id;
                        s->kind = kind;
                        s->position = row * 100 + place + 1;
                        return;
                    }
        }
        return;
    }
    shortcuts.BindItem(slot, text, bag, page);
}

void CastAssistantSkill(SkillBook& skills, int index, CursorState* cursor) {
    const SkillEntry* e = skills.BasicEntry(index);
    if (e == nullptr || e->id < 1) return;
    switch (e->targetMode) {
    case 13: {
        // The selection is tested for validity before its pointer is fetched; otherwise the cast
        // goes the way of having no target.
        Person* p = IsSelectedTargetValid() ? SelectedTarget.Get() : nullptr;
        if (p != nullptr && p->id > 0 && !p->marked) {
            AssistCastOn(e->id, *p);
        } else if (cursor != nullptr) {
            cursor->SetMode(CursorMode::kTargeted, PendingCast(e->id));
        }
        return;
    }
    case 14: {
        int mx = 0, my = 0;
        ScreenCursorPosition(&mx, &my);
        const int hx = OwnPerson != nullptr ? OwnPerson->x : 0, hy = OwnPerson != nullptr ? OwnPerson->y : 0;
        // Converts the mouse to a cell relative to the own person, with cells 48 wide and 32 high.
        // For a person at (100, 50) and a mouse at (500, 300), x is 4894 / 48 = 101 and y is 1618
        // / 32 = 50. The mouse's y is subtracted because it grows downward while the cell rows
        // grow upward.
        SendAssistCastAt(e->id, (hx * 48 + mx - 406) / 48, (hy * 32 - my + 318) / 32);
        return;
    }
    case 19: {
        // This mode goes by the person under the mouse, not the selection, and falls back to a
        // cast without a target.
        Person* p = TheHeroView().hovered.Get();
        if (p != nullptr && p->id > 0 && p->highlight != 0) {
            AssistCastOn(e->id, *p);
            return;
        }
        SendAssistCast(e->id);
        return;
    }
    case 11:
        SendAssistCast(e->id);
        return;
    default:
        return;
    }
}

void SkillBook::Reset() {
    shortcuts.ClearAll();
    profession = SkillRowTable();
    life = SkillRowTable();
    basic = BasicSkillTable();
    // The marks belong to the entries just replaced and are cleared with them. The icon cache is
    // not touched.
    std::memset(cooling_, 0, sizeof cooling_);
    dragTable = 0;
}

void SkillBook::SetSkillText(int32_t familyId, const char* text) {
    if (text == nullptr) return;
    for (SkillRowTable* t : {&profession, &life}) {
        // Family 0 is kept from RowOf, which would return a free row and put the text there.
        const int row = familyId != 0 ? t->RowOf(familyId) : -1;
        if (row < 0) continue;
        CopyField(t->descriptions[row], sizeof t->descriptions[row], text, 199);
        // A copy cut off at the limit can end in the middle of a two-byte character; the leftover
        // half is removed.
        TrimBrokenDbcsTail(t->descriptions[row]);
    }
}

// The skill must already have an entry, otherwise the text is dropped. For family skills the first
// match ends the search, with the profession table before the life table.
void SkillBook::SetSkillLevelText(int32_t skillId, const char* text) {
    if (text == nullptr || skillId == 0) return;
    auto store = [text](SkillEntry& e) {
        CopyField(e.description, sizeof e.description, text);
        TrimBrokenDbcsTail(e.description);
    };
    if (IsPetSkill(skillId)) {
        for (SkillEntry& e : basic.entries)
            if (e.id == skillId) store(e);
        return;
    }
    for (SkillRowTable* t : {&profession, &life}) {
        for (auto& row : t->entries) {
            for (SkillEntry& e : row) {
                if (e.id != skillId) continue;
                store(e);
                return;
            }
        }
    }
}

namespace {

// A slot without a picture holds no item and never matches, whatever its name field contains.
bool HoldsName(const ShortcutSlot& s, const char* name) {
    return s.HoldsItem() && name != nullptr && std::strncmp(s.itemName, name, sizeof s.itemName) == 0;
}

}  // namespace

void SkillBook::SetShortcutItemCount(const char* name, int32_t total, bool firstOnly) {
    for (int k = 0; k < kShortcuts; ++k) {
        // Not checked for null, as kShortcuts is the slot count itself and k stays below it.
        ShortcutSlot* s = shortcuts.At(k);
        if (!HoldsName(*s, name)) continue;
        s->count = total;
        if (firstOnly) return;
    }
}

bool SkillBook::ShortcutItemUsedUp(const char* name, bool otherStackLeft, int32_t remaining) {
    for (int k = 0; k < kShortcuts; ++k) {
        ShortcutSlot* s = shortcuts.At(k);
        if (!HoldsName(*s, name)) continue;
        if (otherStackLeft) {
            s->count = remaining;
            return false;
        }
        // Goes through ClearShortcut so that the server is told as well; the count change above
        // stays local.
        ClearShortcut(k);
        return true;
    }
    return false;
}

// Writes to place only on success. For a basic skill the index goes into category, which is where
// SkillIdAt reads it back.
bool SkillBook::FindSkill(int32_t skillId, SkillPlace* place) {
    if (skillId < 1 || place == nullptr) return false;
    if (skillId < 1000) {
        for (int k = 0; k < BasicSkillTable::kEntries; ++k) {
            if (basic.entries[k].id == skillId) {
                *place = SkillPlace{3, 0, k, 0};
                return true;
            }
        }
        return false;
    }
    for (int table = 0; table < 2; ++table)
        for (int category = 0; category < SkillRowTable::kRows; ++category)
            for (int entry = 0; entry < SkillRowTable::kPlaces; ++entry) {
                if (TableEntry(table, category, entry)->id == skillId) {
                    *place = SkillPlace{1, table, category, entry};
                    return true;
                }
            }
    return false;
}

int32_t SkillBook::SkillIdAt(const SkillPlace& place) {
    const SkillEntry* e = place.kind == 3 ? BasicEntry(place.category)
                          : place.kind == 1 ? TableEntry(place.table, place.category, place.entry)
                                            : nullptr;
    return e != nullptr ? e->id : 0;
}

const TcbImage* SkillBook::IconOf(const SkillEntry* e) {
    // The id is tested as well as the pointer, so a free entry shows no picture even if its icon
    // field is still set.
    return e != nullptr && e->id != 0 ? TheSkillIconCache().Image(e->icon) : nullptr;
}

ShortcutContent SkillBook::ContentOf(int k) const {
    ShortcutContent c;
    const ShortcutSlot* s = shortcuts.At(k);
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

// The counterpart of ContentOf: it overwrites the whole slot and sends nothing. The content has no
// lastUse, so that value starts again at 0.
void SkillBook::StoreShortcut(int k, const ShortcutContent& c) {
    ShortcutSlot* s = shortcuts.At(k);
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
