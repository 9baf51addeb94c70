#pragma once
#include <cstdint>
#include <memory>

#include "game/gamewindowtable.h"
#include "game/windowcontext.h"
#include "model/tradesession.h"
#include "ui/buttons.h"
#include "ui/editbox.h"
#include "ui/tooltip.h"
#include "wnd/itemtext.h"
#include "wnd/packwindow.h"

class Person;

// Gives items and money to a player or an NPC without a trade: six item slots filled from
// the bag, their counts and a money box. The give button sends one "give" line and the
// window closes; the server decides what happens. An NPC takes one item only: the first
// slot.
class GiveWnd : public PackWindow, public TooltipSource {
public:
    static constexpr int kSlots = 6;
    static constexpr int kNameBytes = 40;
    static constexpr int kMaxCount = 100000;
    // The slots: three columns 34 wide from x 20, rows 34 high at y 35 and 73 (a press
    // takes x 21..121 and y 36..68, 74..106); each slot's count box lies on its cell.
    static constexpr int kSlotLeft = 20, kColumnPitch = 34, kCell = 34;
    static constexpr int kRowTops[2] = {35, 73};
    // A right press outside the slots hides the window unless it falls in this part.
    static constexpr int kKeepLeft = 17, kKeepTop = 55, kKeepRight = 122, kKeepBottom = 149;
    static constexpr const char* kOneItemForNpc = "给予NPC只能一次给一样东西。";

    struct GiveSlot {
        int32_t itemId = 0;      // 0: empty
        int32_t type = 0;
        int32_t pictureId = 0;
        int32_t count = 0;
        ItemDescText description;
    };

    explicit GiveWnd(const WindowContext& context);
    ~GiveWnd() override;

    // Showing a hidden window moves a shown bag to the right-hand side; hiding takes the
    // keyboard back from the boxes and hides the bag and the window's number dialog.
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int Reset(int unused) override;
    // The description of slot subject - 1 once it is there (the bag's, when the slot was
    // filled before it came).
    TooltipAnswer TooltipFor(int subject, TooltipContent* out) override;

    // Opens the window on a person: empty slots, the money box limited to the own money;
    // a player is the receiver by player number, anyone else by object id.
    void OpenFor(const Person& person);
    // Empties the six slots and their count boxes.
    void ClearSlots();
    void ClearSlot(int slot);

    // A bag item (bag position 0..104, equipped ones included) let go on slot 0..5. A player takes each item once; an NPC
    // takes one item, always in the first slot (a drop elsewhere says so and lands there).
    // A stack asks how many with the number dialog (1 to begin with). The slot's box
    // shows 1 and takes the keyboard. False when nothing changed.
    bool DropBagItem(int slot, int position);
    // The number dialog's OK: the count goes into the box of the slot it was opened for.
    void OnCountEntered(int count);
    // The give button: the give line to the target, then the window closes (an NPC's slot
    // is emptied first).
    void OnGiveClick();

    // The slot under a window point, -1 outside the slots.
    static int SlotAt(int lx, int ly);
    // A slot's cell corner in window coordinates.
    static void SlotCorner(int slot, int* cx, int* cy);
    // The money the box holds, within 0 .. the money the hero had when the window opened.
    int32_t MoneyAmount() const;
    // The count a slot's box holds, within 0 .. kMaxCount (a box without a number is 0).
    int32_t CountAmount(int slot) const;
    ImageButton* GiveButton() const { return give_.get(); }
    bool MoneyCaretShown() const { return moneyCaret_; }
    int CountDialogSlot() const { return countSlot_; }

    // The six slots as their boxes read now (what the trade session reads while shown).
    ItemOffer Offer() const;
    // The boxes of amounts the bag cannot give, with the trade in front of or behind the
    // window, rewritten to what it can ("%d"); the window shows and sends no more.
    void ShowSettledAmounts();

    int32_t targetIsPlayer = 1;
    int32_t target = 0;
    char targetName[kNameBytes] = {};
    GiveSlot slots[kSlots];
    int32_t hoveredSlot = 0;     // 1..6, 0 none
    int32_t moneyLimit = 0;      // the hero's money when the window opened
    EditBox moneyBox;
    std::unique_ptr<EditBox> countBoxes[kSlots];

private:
    void FocusMoney();
    void FocusCount(int slot);
    void AskDescription(int slot);
    void HideOwnCountDialog();

    const WindowContext& context_;
    std::unique_ptr<ImageButton> give_;
    bool moneyCaret_ = false;
    int countSlot_ = -1;         // the slot the number dialog was opened for
};
