#pragma once
#include <cstdint>

// One of the skill window's 40 shortcut slots as the hotkey bar moves it: a skill (id,
// table mark 2 for the second table, code = category × 100 + entry + 1, or index + 1 for
// the third table) or an item (name, picture, count, type, bag slot as code).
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

// A skill of the skill window found by id: kind 1 (table 0 or 1, category, entry) or
// kind 3 (category = its index in the third table).
struct SkillPlace {
    int kind = 0;
    int table = 0;
    int category = 0;
    int entry = 0;
};

// What the bag, the hotkey bar and the binding message need of the skill window's
// shortcut slots and skill tables (a higher library). The window is made on first use by
// whoever implements this.
class SkillSlotsLink {
public:
    virtual ~SkillSlotsLink() = default;
    // Message 75, keys 1..40: shortcut slot 0..39 takes the server's binding text.
    virtual void BindShortcut(int slot, const char* text) = 0;
    // A stack total by name: every shortcut slot holding the name shows it (firstOnly:
    // the first such slot alone); the shortcut bar is marked for redrawing.
    virtual void SetShortcutItemCount(const char* name, int32_t total, bool firstOnly) = 0;
    // A stack of the name is used up: the first shortcut slot holding it is emptied when no
    // other stack is left (true: the caller tells the player), or shows the remaining count.
    virtual bool ShortcutItemUsedUp(const char* name, bool otherStackLeft, int32_t remaining) = 0;
    // Two bag slots were exchanged: shortcut slots that name one by its index name the other.
    virtual void RemapShortcutItems(int a, int b) = 0;
    // Messages 53 and 55 (texts already display-converted).
    virtual void SetSkillText(int32_t skillId, const char* text) = 0;
    virtual void SetSkillLevelText(int32_t levelId, const char* text) = 0;
    // A skill by id in the skill window's tables; false when it knows none.
    virtual bool FindSkill(int32_t skillId, SkillPlace* place) = 0;
    // The skill id of a table entry (kind 1) or of a third-table index (kind 3); 0 for none.
    virtual int32_t SkillIdAt(const SkillPlace& place) = 0;
    // Shortcut slot k (0..39): its content, emptying it, filling it; the current page.
    virtual ShortcutContent Shortcut(int k) = 0;
    virtual void ClearShortcut(int k) = 0;
    virtual void StoreShortcut(int k, const ShortcutContent& content) = 0;
};

// Connected at start-up; using it before stops the program.
void ConnectSkillSlots(SkillSlotsLink& slots);
SkillSlotsLink& GameSkillSlots();
