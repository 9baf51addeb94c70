#pragma once
#include <cstdint>
#include <memory>

#include "core/tcimage.h"
#include "game/shortcutslots.h"

class Bag;
class CursorState;

// One skill of the own character.
struct SkillEntry {
    int32_t id = 0;          // 0: a free entry
    int32_t icon = 0;        // index + 1 in the skill icon cache; 0 none
    char name[20] = {};
    int32_t targetMode = 0;  // below 1: passive
    int32_t shortcutLink = 0;
    char description[500] = {};
    int32_t cooldownSeconds = 0;
    // Written through SkillBook::SetCooldown only, so the step finds the entry.
    uint32_t pendingCooldown = 0;  // ms still to start or running
    uint32_t readyTime = 0;        // when the running cooldown ends; 0 not started
    int32_t manaCost = 0;
    int32_t secondCost = 0;
    int32_t range = 0;
    int32_t localAction = 0;
    int32_t castTime = 0;
    int32_t approachValue = 0;
    uint32_t nextCastTime = 0;
    char reagent[20] = {};
};

// The bytes the skill icon cache's pictures hold, and their budget (kSkillIconBudget unless
// set): a picture's size is not bounded by its format, so a picture read past the budget
// is refused and its slot keeps an empty picture.
size_t SkillIconBytes();
constexpr size_t kSkillIconBudget = size_t{4} << 20;
void SetSkillIconBudget(size_t bytes);

// The pictures of skills, shared with the learning window: 350 ids, each with the picture
// loaded when the id took its slot. Slots are freed only by Clear.
class SkillIconCache {
public:
    static constexpr int kSlots = 350;
    SkillIconCache() = default;
    ~SkillIconCache() { Clear(); }
    SkillIconCache(const SkillIconCache&) = delete;
    SkillIconCache& operator=(const SkillIconCache&) = delete;
    // Index + 1 of the id's picture; 0 when every slot is taken.
    int IconOf(int32_t skillId);
    const TcbImage* Image(int icon) const;
    int Used() const;
    void Clear();

private:
    int32_t ids_[kSlots] = {};
    std::unique_ptr<TcbImage> images_[kSlots];
};
SkillIconCache& TheSkillIconCache();

// The profession and the life-skill tables: rows of skills with their family or craft.
struct SkillRowTable {
    static constexpr int kRows = 64;
    static constexpr int kPlaces = 14;
    int32_t ids[kRows] = {};
    char names[kRows][200] = {};
    char descriptions[kRows][200] = {};
    int16_t levels[kRows] = {};
    int32_t values[kRows] = {};
    int32_t craftLinks[kRows] = {};  // the life-skill table only
    int32_t highest = 0, top = 0, selected = 0;
    SkillEntry entries[kRows][kPlaces];
    int32_t scrollRange = 1;

    int RowOf(int32_t id) const;
    int FreeRow() const { return RowOf(0); }
    // The row of a skill: its id rounded down to a hundred names the family.
    int RowOfSkill(int32_t skillId) const;
    void ClearRow(int row);
    void RecomputeScrollRange();
};

// The basic (assistant) table: categories of member ids and 64 ungrouped skills.
struct BasicSkillTable {
    static constexpr int kCategories = 64;
    static constexpr int kMembers = 14;
    static constexpr int kEntries = 64;
    char names[kCategories][200] = {};
    char descriptions[kCategories][200] = {};
    int32_t members[kCategories][kMembers] = {};
    int32_t highest = 0, top = 0, selected = 0;
    SkillEntry entries[kEntries];
};

// What the skill records say, read by the protocol.
// Message 80: a skill of a family or a pet skill; id -1 takes away the skill in mode.
struct SkillRecord {
    int32_t id = 0;
    int32_t mode = 0;       // the target mode
    int32_t cooldown = 0;   // seconds
    int32_t extra = 0;      // seconds of a cooldown that runs already
    char name[20] = {};
};
// Messages 83 (a family) and 85 (a life skill): a table row's header.
struct SkillFamilyRecord {
    int32_t id = 0;
    int32_t level = 0;
    int32_t value = 0;
    char name[200] = {};
};
// Message 100: a family skill's costs.
struct SkillCostRecord {
    int32_t id = 0;
    int16_t manaCost = 0;
    int8_t secondCost = 0, range = 0, localAction = 0, castTime = 0, approachValue = 0;
    char reagent[20] = {};
};
// Message 165 sub-type 5: a category of the basic table (texts as sent).
struct AssistantSkillRecord {
    int32_t members[BasicSkillTable::kMembers] = {};  // the first ones of the list
    char name[200] = {};
    char description[200] = {};
};

// A pending cooldown in milliseconds from two second counts the server sent: the sum is
// taken unsigned, so large numbers wrap as the stored value does instead of overflowing.
inline uint32_t CooldownMs(int32_t seconds, int32_t extraSeconds) {
    return (static_cast<uint32_t>(seconds) + static_cast<uint32_t>(extraSeconds)) * 1000u;
}

// A shortcut slot as the hotkey bar moves it: a skill (id, table mark 2 for the life-skill
// table, code = category × 100 + entry + 1, or index + 1 for the basic table) or an item
// (name, picture, count, type, bag slot as code).
struct ShortcutContent {
    int32_t skillId = 0;
    int32_t tableMark = 0;
    int32_t code = 0;
    char name[30] = {};
    int32_t picture = 0;
    int32_t count = 0;
    int32_t type = 0;
    bool IsEmpty() const { return skillId == 0 && name[0] == 0; }
};

// A skill found by id: kind 1 (table 0 or 1, category, entry) or kind 3 (category = its
// index in the basic table).
struct SkillPlace {
    int kind = 0;
    int table = 0;
    int category = 0;
    int entry = 0;
};

// The own character's skills: the three tables the server's records fill, their cooldowns
// and the 40 shortcut slots. The game screen keeps one from its start, so records and
// bindings that come before the skill window is first opened are there when it opens.
class SkillBook {
public:
    static constexpr int kShortcuts = ShortcutSlots::kSlots;
    static constexpr int32_t kPetSkills[3] = {570010, 570020, 570080};
    static bool IsPetSkill(int32_t id) { return id == 570010 || id == 570020 || id == 570080; }

    SkillBook() = default;
    SkillBook(const SkillBook&) = delete;
    SkillBook& operator=(const SkillBook&) = delete;

    // The tables and the shortcut slots emptied (a lost connection); nothing sent.
    void Reset();

    // What the server's records say.
    void SetSkillData(const SkillRecord& skill);            // 80
    void ClearSkills();                                     // 83 with id 0
    // 83: id 0 empties the tables, 65535 takes away the family whose id is in level.
    void UpdateSkill(const SkillFamilyRecord& family);
    void SetLifeSkill(const SkillFamilyRecord& skill);      // 85 (id 0 changes nothing)
    void SetSkillEntry(const SkillCostRecord& costs);       // 100
    // 165 sub-type 5 into the first free category; false when none is free.
    bool SetAssistantSkillList(const AssistantSkillRecord& list);
    void StartSkillCooldown(int32_t skillId);
    // An entry's cooldown: `pendingMs` (0: none) that starts on the next step, or runs
    // already until `readyTime`. Entries of the profession and life tables are noted for
    // the step; others only take the values.
    void SetCooldown(SkillEntry& e, uint32_t pendingMs, uint32_t readyTime = 0);
    // Once a frame (the game screen's step): pending cooldowns start, finished ones end.
    void UpdateCooldowns(uint32_t now);
    void UpdateCooldowns();
    // Messages 53 (a family's description) and 55 (a skill's), display-converted.
    void SetSkillText(int32_t familyId, const char* text);
    void SetSkillLevelText(int32_t skillId, const char* text);

    void SetLifeSkillEntry(int32_t id, const char* name, const char* text, int32_t level, int32_t value,
                           int32_t craftLink);
    void RemoveLifeSkill(int32_t id);
    void RemoveFamily(int32_t id);

    // Slot 0..39, null outside.
    ShortcutSlot* Shortcut(int slot) { return shortcuts.At(slot); }
    const ShortcutSlot* Shortcut(int slot) const { return shortcuts.At(slot); }
    // The skill entry a slot names through its kind and position, null when none.
    SkillEntry* ShortcutEntry(int slot);
    // Basic entry index 0..63.
    SkillEntry* BasicEntry(int index);
    // Entry 0..13 of category 0..63 of the profession (table 0) or life-skill (1) table.
    SkillEntry* TableEntry(int table, int category, int entry);
    // A skill by id: ids below 1000 in the basic table, the others in the profession, then
    // the life-skill table; false when none has it.
    bool FindSkill(int32_t skillId, SkillPlace* place);
    // The skill id of a table entry (kind 1) or of a basic index (kind 3); 0 for none.
    int32_t SkillIdAt(const SkillPlace& place);
    // An entry's picture in the icon cache, null for none.
    static const TcbImage* IconOf(const SkillEntry* e);

    // Changes of the shortcut slots.
    void ClearShortcut(int slot) { shortcuts.Clear(slot, true); }
    void SwapShortcuts(int a, int b) { shortcuts.Swap(a, b); }
    void RemapShortcutItems(int a, int b) { shortcuts.RemapItems(a, b); }
    // The server's binding of key number 1..40 ("0", a skill id or an item name found in
    // the bag; the page's other slots of that name give it up).
    void BindShortcut(int key, const char* text, const Bag* bag, int page);
    // A stack total by name: every shortcut slot holding the name shows it (firstOnly: the
    // first such slot alone).
    void SetShortcutItemCount(const char* name, int32_t total, bool firstOnly);
    // A stack of the name is used up: the first shortcut slot holding it is emptied when no
    // other stack is left (true: the caller tells the player), or shows the remaining count.
    bool ShortcutItemUsedUp(const char* name, bool otherStackLeft, int32_t remaining);
    // Shortcut slot k (0..39) as the hotkey bar moves it, and filling it so.
    ShortcutContent ContentOf(int k) const;
    void StoreShortcut(int k, const ShortcutContent& content);

    // The table a skill dragged out of the skill window comes from: 0 profession, 1 life
    // skill. The window keeps it to the tab it shows.
    int DragTable() const { return dragTable; }

    SkillRowTable profession;
    SkillRowTable life;
    BasicSkillTable basic;
    ShortcutSlots shortcuts;
    int32_t dragTable = 0;

private:
    // Message 80 for the pet skills of the basic table.
    void SetBasicSkill(const SkillRecord& skill);
    void RemoveSkill(int32_t id);
    bool StoreInRow(SkillRowTable& table, int row, bool lifeTable, int32_t id, int32_t mode, int32_t cooldown,
                    int32_t extra, const char* name);
    // Table 0 (profession) or 1 (life) and the place of an entry of theirs; false for others.
    bool PlaceOf(const SkillEntry& e, int* table, int* row, int* place) const;
    void CheckCoolingMarks() const;

    // A bit a place for each row of the two tables, set for every entry that may have a
    // pending or running cooldown: the step reads these instead of all 1792 entries.
    uint16_t cooling_[2][SkillRowTable::kRows] = {};
};

// A cast of basic entry `index` by its target mode: on the selected target or the person
// under the mouse, at the mouse's cell, or plain; mode 13 without a target leaves the
// cursor (when given) waiting for one.
void CastAssistantSkill(SkillBook& skills, int index, CursorState* cursor);
