#pragma once
#include <cstdint>
#include <memory>

#include "game/gamewindowtable.h"
#include "game/offeredcounts.h"
#include "ui/editbox.h"
#include "wnd/itemtext.h"
#include "wnd/packwindow.h"

class Person;

// Gives items and money to a player or an NPC without a trade: six item slots filled from
// the bag, their counts and a money box.
class GiveWnd : public PackWindow {
public:
    static constexpr int kSlots = 6;
    static constexpr int kNameBytes = 40;
    static constexpr int kMaxCount = 100000;

    struct GiveSlot {
        int32_t itemId = 0;      // 0: empty
        int32_t type = 0;
        int32_t pictureId = 0;
        int32_t count = 0;
        ItemDescText description;
    };

    GiveWnd(void* instance, int x, int y, int w, int h);
    GiveWnd() : GiveWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    // Opens the window on a person: empty slots, the money box limited to the own money;
    // a player is the receiver by player number, anyone else by object id.
    void OpenFor(const Person& person);
    // Empties the six slots and their count boxes.
    void ClearSlots();

    // The six slots as the frame's offer check reads them, and the boxes of the
    // amounts it cut down rewritten ("%d").
    ItemOffer Offer() const;
    void ShowCutAmounts(const ItemOffer& offer);

    int32_t targetIsPlayer = 0;
    int32_t target = 0;
    char targetName[kNameBytes] = {};
    GiveSlot slots[kSlots];
    int32_t hoveredSlot = 0;     // 1..6, 0 none
    EditBox moneyBox;
    std::unique_ptr<EditBox> countBoxes[kSlots];
};

template <>
struct WindowSlotOf<GiveWnd> {
    static constexpr WindowSlot value = WindowSlot::kGiveWnd;
};
