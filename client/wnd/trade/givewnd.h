#pragma once
#include <cstdint>
#include <memory>

#include "game/givemoves.h"
#include "game/windowcontext.h"
#include "ui/buttons.h"
#include "ui/buttonset.h"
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
    static constexpr int kSlots = ItemOffer::kRows;
    static constexpr int kNameBytes = 40;
    // The slots' cells: three columns 34 wide from x 20, rows 34 high at y 35 and 73.
    static constexpr int kSlotLeft = 20, kCell = 34;
    static constexpr const char* kOneItemForNpc = kGiveOneItemForNpc;
    using GiveSlot = GiveRow;

    explicit GiveWnd(const WindowContext& context);
    ~GiveWnd() override;

    // Showing a hidden window moves a shown bag to the right-hand side; hiding takes the
    // keyboard back from the boxes and hides the bag and the number dialog, whoever asked
    // for it.
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    // The drawn buttons and the title.
    void ListParts(WindowParts& parts) const override;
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
    // A bag item (bag position 0..104, equipped ones included) let go on slot 0..5, by the
    // give box's rules; the slot's box shows 1 and takes the keyboard. False when nothing
    // changed.
    bool DropBagItem(int slot, int position);
    // The give button: the give line to the target, then the window closes (an NPC's slot
    // is emptied first).
    void OnGiveClick();

    // A slot's cell corner in window coordinates.
    static void SlotCorner(int slot, int* cx, int* cy);
    bool MoneyCaretShown() const { return moneyCaret_; }
    int CountDialogSlot() const { return countSlot_; }
    // The boxes of amounts the bag cannot give, with the trade in front of or behind the
    // window, rewritten to what it can ("%d"); the window shows and sends no more.
    void ShowSettledAmounts();

    int32_t targetIsPlayer = 1;
    int32_t target = 0;
    char targetName[kNameBytes] = {};
    GiveRows slots;
    int32_t hoveredSlot = 0;     // 1..6, 0 none
    EditBox moneyBox;
    std::unique_ptr<EditBox> countBoxes[kSlots];

private:
    static constexpr int kTitleBytes = kNameBytes + 16;
    // The title: the target's name, a player's with his id.
    void FormatTitle(char (&title)[kTitleBytes]) const;
    // Where the title starts in the window.
    int TitleX(const char* title) const;
    void ClearSlots();
    void ClearSlot(int slot);
    // The number dialog's OK: the count goes into the box of the slot it was opened for.
    void OnCountEntered(int count);
    // The six slots as their boxes read now (what the trade session reads while shown).
    ItemOffer Offer() const;
    // The money the box holds, within 0 .. the money the hero had when the window opened;
    // the count a slot's box holds, within 0 .. the most a box takes.
    int32_t MoneyAmount() const;
    int32_t CountAmount(int slot) const;
    void FocusMoney();
    void FocusCount(int slot);
    void AskDescription(int slot);

    const WindowContext& context_;
    ItemDescText descriptions_[kSlots];
    int32_t moneyLimit_ = 0;     // the hero's money when the window opened
    std::unique_ptr<ImageButton> give_;
    ButtonSet buttons_{*this};
    bool moneyCaret_ = false;
    int countSlot_ = -1;         // the slot the number dialog was opened for
};
