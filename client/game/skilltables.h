#pragma once
#include <cstdint>

class GameWindowTable;

// One skill of the own character, as the skill window keeps it.
struct SkillEntry {
    int32_t id = 0;          // 0: a free entry
    int32_t icon = 0;        // index + 1 in the skill icon cache; 0 none
    char name[20] = {};
    int32_t targetMode = 0;  // below 1: passive
    int32_t shortcutLink = 0;
    char description[500] = {};
    int32_t cooldownSeconds = 0;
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

// One of the 40 shortcut slots (key numbers 1..40).
struct ShortcutSlot {
    int32_t kind = 0;  // 2: a life skill
    char itemName[30] = {};
    int32_t picture = 0;
    int32_t count = 0;
    int32_t itemType = 0;
    int32_t skillId = 0;
    int32_t position = 0;  // skill: row * 100 + place + 1 (basic: index + 1); item: bag slot
    uint32_t lastUse = 0;

    bool Empty() const { return picture == 0 && skillId == 0; }
    bool HoldsItem() const { return picture != 0; }
};

// What the game screen asks of the skill window, which lives above the game library: the
// window's class implements this beside GameWindowBase and the game finds it in its
// table's skill slot.
class SkillTables {
public:
    static constexpr int kShortcuts = 40;
    virtual ~SkillTables() = default;

    // Slot 0..39, null outside.
    virtual ShortcutSlot* Shortcut(int slot) = 0;
    // The skill entry a slot names through its kind and position, null when none.
    virtual SkillEntry* ShortcutEntry(int slot) = 0;
    // Basic entry index 0..63.
    virtual SkillEntry* BasicEntry(int index) = 0;
    // Entry 0..13 of category 0..63 of the profession (table 0) or life-skill (1) table.
    virtual SkillEntry* TableEntry(int table, int category, int entry) = 0;
    // The table a skill dragged out of the window comes from: 0 profession, 1 life skill.
    virtual int DragTable() = 0;
    virtual void CastAssistantSkill(int index) = 0;
    // Once a frame.
    virtual void UpdateCooldowns() = 0;
    virtual void ClearShortcut(int slot) = 0;
    virtual void SwapShortcuts(int a, int b) = 0;
    virtual void RemapShortcutItems(int bagSlotA, int bagSlotB) = 0;
    // The server's binding of key number 1..40 ("0", a skill id or an item name).
    virtual void BindShortcut(int key, const char* text) = 0;
};

// The skill window of a table as its tables: null while it does not exist (Find) or when
// its slot is not bound as the skill window (Ensure).
SkillTables* FindSkillTables(const GameWindowTable& windows);
SkillTables* EnsureSkillTables(GameWindowTable& windows);
