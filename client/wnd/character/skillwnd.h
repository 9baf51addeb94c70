#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/tcimage.h"
#include "engine/wbitmap.h"
#include "game/cursor.h"
#include "game/gamewindowtable.h"
#include "game/skilltables.h"
#include "net/recordreader.h"
#include "ui/buttons.h"
#include "ui/gamewindow.h"
#include "ui/tooltip.h"
#include "wnd/character/shortcutslots.h"

// The pictures of skills, shared with the learning window: 350 ids, each with the picture
// loaded when the id took its slot. Slots are never freed.
class SkillIconCache {
public:
    static constexpr int kSlots = 350;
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

// The own character's skills and the window that shows them: the three tables, their
// cooldowns and the 40 shortcut slots. It answers the hint panel for its icon grid and the
// pointer for the skills dragged out of it or out of the hotkey bar.
class SkillWnd final : public GameWindowBase, public SkillTables, public TooltipSource, public DragIconSource {
public:
    enum Tab { kProfessionTab = 1, kLifeTab = 2, kBasicTab = 3 };
    static constexpr int32_t kPetSkills[3] = {570010, 570020, 570080};
    static bool IsPetSkill(int32_t id) { return id == 570010 || id == 570020 || id == 570080; }

    SkillWnd();
    ~SkillWnd() override;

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

    void SetLifeSkillEntry(int32_t id, const char* name, const char* text, int32_t level, int32_t value,
                           int32_t craftLink);
    void RemoveLifeSkill(int32_t id);
    void RemoveFamily(int32_t id);

    // SkillTables.
    ShortcutSlot* Shortcut(int slot) override { return shortcuts.At(slot); }
    SkillEntry* ShortcutEntry(int slot) override;
    SkillEntry* BasicEntry(int index) override;
    SkillEntry* TableEntry(int table, int category, int entry) override;
    int DragTable() override { return tab == kLifeTab ? 1 : 0; }
    void CastAssistantSkill(int index) override;
    void UpdateCooldowns() override;
    void ClearShortcut(int slot) override { shortcuts.Clear(slot, true); }
    void SwapShortcuts(int a, int b) override { shortcuts.Swap(a, b); }
    void RemapShortcutItems(int a, int b) override { shortcuts.RemapItems(a, b); }
    void BindShortcut(int key, const char* text) override;

    // TooltipSource: the description of the grid entry the mouse rests on (subject: its
    // place + 1, in the basic tab place + 1000), hidden until the server's text is there.
    TooltipAnswer TooltipFor(int subject, TooltipContent* out) override;
    // DragIconSource: the icons of the dragged entries and hotkey-bar slots.
    const TcbImage* SkillIcon(int category, int entry) override;
    const TcbImage* ThirdTableIcon(int index) override;
    const TcbImage* HotkeyIcon(int mode, int slot) override;

    // The window.
    bool IsVisible() override { return shown != 0; }
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnHover(int, int) override { return 0; }
    // Digits bind the skill under the mouse to a shortcut slot, the hotkey bar's keys to a
    // hotkey slot.
    int OnKey(uint32_t key, uint32_t keyData) override;
    int Reset(int unused) override;

    // The entry of a table's grid cell under a window-relative point (tab's table), or null;
    // *onGrid tells whether the point lies on the icon grid at all.
    SkillEntry* EntryAt(int wx, int wy, bool* onGrid, int* place);

    // The tab a window-relative point on the tab strip selects, 0 for none.
    static int TabAt(int wx, int wy);
    void SelectTab(int which);
    // A cast from the grid by a right click: the entry at the place of the tab's table.
    void CastAt(int place);

    SkillRowTable profession;
    SkillRowTable life;
    BasicSkillTable basic;
    ShortcutSlots shortcuts;
    int32_t tab = kProfessionTab;
    int32_t dragSource = 0;
    int32_t maxSkillLevel = 150;
    int32_t lastClickY = 0;

private:
    // The display: the tab backgrounds, the row highlight and the close button.
    void LoadImages();
    void DrawList(WCanvas* canvas, const SkillRowTable& table, bool lifeTable);
    void DrawGrid(WCanvas* canvas);
    void DrawBasic(WCanvas* canvas);
    // The descriptions a resting mouse asks for.
    void AskDescriptions(int wx, int wy);

    TcbImage backgrounds_[3];  // profession, life skills, basic
    TcbImage rowBack_;
    std::unique_ptr<WAlphaBitmap> highlight_;
    std::unique_ptr<ImageButton> close_;

    // Message 80 for the pet skills of the basic table.
    void SetBasicSkill(const SkillRecord& skill);
    void RemoveSkill(int32_t id);
    // A key the hotkey bar maps (keys 41..60) binds the entry under the mouse; 1 when not
    // handled.
    int BindHotkey(uint32_t key, const SkillEntry* e, bool onGrid, int place);
    bool StoreInRow(SkillRowTable& table, int row, bool lifeTable, int32_t id, int32_t mode, int32_t cooldown,
                    int32_t extra, const char* name);
    void SetRowHeader(SkillRowTable& table, int row, int32_t id, int16_t level, int32_t value, const char* name);
};

template <>
struct WindowSlotOf<SkillWnd> {
    static constexpr WindowSlot value = WindowSlot::kSkillWnd;
};
