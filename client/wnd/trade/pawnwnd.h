#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/itemtext.h"
#include "wnd/packwindow.h"

// The storage box: one page of 24 slots of the box the server opened, and the slot being
// carried out of it.
class PawnWnd : public PackWindow {
public:
    static constexpr int kSlots = 24;
    static constexpr int kMaxPages = 16;

    struct StorageSlot {
        int32_t itemId = 0;
        int32_t count = 0;
        int32_t pictureId = 0;
        uint8_t carried = 0;     // marked while it is carried to the bag
        uint8_t single = 0;      // taken out one piece at a time, never counted
        ItemDescText description;
    };

    PawnWnd(void* instance, int x, int y, int w, int h);
    PawnWnd() : PawnWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    // Whether a slot is being carried out.
    bool IsCarrying() const { return carriedSlot > 0; }
    // Ends a carry: no slot carried, no slot marked (a left press elsewhere in the carry mode).
    void ClearCarried();
    // The slot (1..24) whose count the number dialog asks while part of it is taken out.
    void SetTakeSlot(int32_t slot) { takeSlot_ = slot; }
    int32_t GetSlotNumber() const { return takeSlot_; }
    // The number dialog closed: the slot is no longer being taken.
    static void OnCountCancel();

    int32_t boxId = 0;
    StorageSlot slots[kSlots];
    int32_t carriedSlot = 0;     // 1..24 while a slot is carried, 0 none
    int32_t currentPage = 0;
    int32_t pageCount = 1;
    int32_t selectedSlot = 0;    // 1..24, 0 none

private:
    int32_t takeSlot_ = 0;
};

template <>
struct WindowSlotOf<PawnWnd> {
    static constexpr WindowSlot value = WindowSlot::kPawnWnd;
};
