#pragma once
#include <cstddef>
#include <cstdint>

#include "core/colortext.h"
#include "core/tcimage.h"
#include "ui/tooltip.h"
#include "ui/widget.h"

class Bag;
class Cursor;
class SkillBook;
struct SkillEntry;
class WCanvas;
class WinGame;

// The description rule of items and skills: a text is shown; "X" and a time under 11
// seconds old waits for the server; otherwise (an empty one too) it is due: stamped
// "X%d" with the time, and the caller asks for it.
bool DescriptionDue(char* description, size_t size);

// What a use of a hotkey slot leaves to the game screen, which owns the item use by name
// and the walk up to a target; the caller does it right after the call that returned it.
struct HotkeyUse {
    const char* itemName = nullptr;  // the bag's item of this name is used
    bool approach = false;           // the melee skill just cast walks up to the target
};

// The 20 hotkey slots bound to the server's key numbers 41..60: a skill of the skill
// window's first two tables, an item by name, or a skill of its third table. The server
// keeps the bindings (message 75 at login; every change here goes out as a "key" line).
// Slots 8 and 9 are the pet-item slots, shown at the top of the screen and used with F3
// and F4; the letter (0..7) and digit (10..19) groups are shown only in their modes.
class HotkeyBar : public TooltipSource {
public:
    static constexpr int kSlots = 20;
    static constexpr int kFirstKey = 41;
    static constexpr int kPetSlotA = 8, kPetSlotB = 9;
    static constexpr int kCell = 36;
    static constexpr int kNameSize = 30;
    static constexpr int kStripHeight = 8;  // the pet panel's drag strip above slot 8
    enum Kind : uint8_t { kEmpty = 0, kSkill = 1, kItem = 2, kThirdSkill = 3 };
    struct Slot {
        uint8_t kind = kEmpty;
        int32_t skillId = 0;
        int32_t table = 0;     // kSkill: 0 first table, 1 second
        int32_t category = 0;  // kSkill: 0..63; kThirdSkill: the index in the third table
        int32_t entry = 0;     // kSkill: 0..13
        char itemName[kNameSize] = {};
        int32_t count = 0;
        int32_t bagSlot = 0;
        int32_t picture = 0;
        int32_t x = 0, y = 0;
    };

    HotkeyBar() { Reset(); }
    HotkeyBar(const HotkeyBar&) = delete;
    HotkeyBar& operator=(const HotkeyBar&) = delete;
    // The bag the item slots read, the cursor the mouse handlers drive, the skills the
    // skill slots name and the game screen that casts the skills (without one, uses do
    // nothing).
    void Attach(Bag* bag, Cursor* cursor, SkillBook* skills, WinGame* game = nullptr) {
        bag_ = bag;
        cursor_ = cursor;
        skills_ = skills;
        game_ = game;
    }

    // The slot frames of "menu/main.dat" (registered by the caller).
    void LoadImages();
    // Every slot empty and at its place; changed.
    void Reset();
    int Bound() const;
    // The shown slots [first, end).
    void VisibleRange(int* first, int* end) const;
    bool IsShown(int slot) const;
    // The slot a key binds to (the skill window's binding), -1 for none or while the chat
    // input has the focus.
    int MapKey(int keyCode) const;
    // Uses a shown slot (F3, F4, the key handler).
    [[nodiscard]] HotkeyUse Activate(int slot);

    // Changes made here, each told to the server.
    void AssignSkill(int slot, int kind, int32_t skillId, int table, int category, int entry);
    void ClearSlot(int slot);
    void EmptySlot(int slot);
    void SwapSlots(int a, int b);
    void TakeShortcut(int slot, int shortcut);
    void MoveToShortcut(int slot, int shortcut);
    // The server's bindings (message 75): nothing is sent.
    void AssignItem(int slot, const char* name);
    void AssignSkillById(int slot, int32_t skillId);
    // The bag's stack totals: the first item slot of the name shows the count; 0 empties it.
    void UpdateItemCount(const char* name, int32_t count);
    // After a bag swap of indices a and b.
    void RemapItemSlots(int a, int b);
    // Uses the pet item of the name on the selected summoned pet.
    void UsePetItem(const char* name);

    // The icons of a slot (the cursor's drag), null when the slot is of another kind.
    TcbImage* GetItemIcon(int slot) const;

    // Mouse events at a point of the game screen: 1 when it was on a shown slot. A press
    // that uses a slot leaves the rest of the use in `use`.
    int OnLButtonDown(uint32_t keyState, PackedPoint point, HotkeyUse& use);
    int OnRButtonDown(uint32_t keyState, PackedPoint point, HotkeyUse& use);
    int OnMouseMove(uint32_t keyState, PackedPoint point);
    // Draws the shown slots at the display offset (ox, oy); chat-first mode hides the labels.
    void Draw(WCanvas* canvas, int ox, int oy, bool chatFirst = false);

    // The slot under a point, -1 for none; *strip tells the pet panel's drag strip.
    int HitTest(int x, int y, bool* strip = nullptr) const;
    // The hint panel over a slot (subject: slot + 1): the item's or the skill's description
    // once the server's text is there.
    TooltipAnswer TooltipFor(int subject, TooltipContent* out) override;

    Slot slots[kSlots];
    int32_t changed = 1;
    uint8_t letterMode = 0, digitMode = 0;
    int32_t hovered = -1;
    // Message 75 with key 100: the server's number, and whether it came.
    int32_t serverNumber = 0;
    uint8_t serverNumberReceived = 0;

private:
    static bool Valid(int slot) { return slot >= 0 && slot < kSlots; }
    static bool IsPetSlot(int slot) { return slot == kPetSlotA || slot == kPetSlotB; }
    void Place();
    // Every item slot of the name but keep loses it (nothing sent).
    void DropOtherItemSlots(const char* name, int keep);
    void SetItemSlot(int slot, int bagIndex);
    // A press that uses the slot (the left press without Shift, the right press).
    HotkeyUse UseFromPress(int slot);
    void DropCarriedItem(int slot);
    // Cursor modes 17 and 21: a skill dragged out of the skill window's tables.
    void DropSkillFromWindow(int slot, bool thirdTable);
    // A skill slot's cast; the melee skills then walk up to the target when asked.
    HotkeyUse CastSkillSlot(int slot, bool approach);
    // The skill entry of a skill or third-table slot, null for none.
    SkillEntry* SlotSkill(const Slot& s) const;
    // The description a slot shows, asked for under the description rule; null for none.
    char* SlotDescription(const Slot& s, bool ask);

    Bag* bag_ = nullptr;
    Cursor* cursor_ = nullptr;
    SkillBook* skills_ = nullptr;
    WinGame* game_ = nullptr;
    bool draggingPanel_ = false;
    int grabX_ = 0, grabY_ = 0;
    TcbImage titleGrid_, grid_;
    // A slot's texts as last drawn, each with its shadow: the key label, an item's
    // cooldown seconds and count.
    struct SlotTexts {
        KeptShadowedText label, seconds, count;
    };
    SlotTexts slotTexts_[kSlots];
};
