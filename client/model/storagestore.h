#pragma once
#include <cstddef>
#include <cstdint>

#include "model/storerevision.h"

// The storage box's records (message 91 and the slot texts), as the protocol reads them
// from their type byte on. Texts arrive display-converted.
struct StorageOpenRecord {
    int page = 0;       // 1-based
    int32_t boxId = 0;
    int pageCount = 0;  // as sent (signed byte)
};
struct StorageSlotRecord {
    int page = 0;  // 1-based
    int slot = 0;  // 1..24
    int32_t pictureId = 0;
    int32_t count = 0;
    int32_t flag = 0;
    uint8_t quality = 0;
    char name[32] = {};
};
struct StorageSlotRemovedRecord {
    int page = 0;
    int slot = 0;
};
struct StorageSlotTextRecord {
    int slot = 0;
    char text[500] = {};
};

// The hero's storage box at a storage keeper: its id, its pages, the current page's 24
// slots and their descriptions, as the server sent them; and the player's hold on it (the
// slot selected, the one dragged off the box, the one the take-out dialog asks about), which
// the box and the bag window both act on.
class StorageStore : public StoreRevision {
public:
    static constexpr int kSlots = 24;
    static constexpr int kMaxPages = 16;
    static constexpr int kNameBytes = 32;
    static constexpr int kDescriptionBytes = 500;

    struct Slot {
        int32_t number = 0;  // 1..24 while it holds an item, 0 empty
        int32_t pictureId = 0;
        int32_t count = 0;
        int32_t flag = 0;  // not 0: taken out whole; 10..50 also its cursor picture
        uint8_t quality = 0;
        char name[kNameBytes] = {};
        // "" not asked, "X" and the second of the request, else the text.
        char description[kDescriptionBytes] = {};
        uint8_t hidden = 0;  // being dragged: not drawn
    };

    // A box opened on a page (the count cut to 1..16); a page outside the count is refused
    // (false) and changes nothing. The slots empty and nothing stays selected or dragged.
    bool Apply(const StorageOpenRecord& r);
    // A slot of the current page filled; another page's or a slot outside 1..24 is dropped.
    void Apply(const StorageSlotRecord& r);
    // The current page's slot holding that number emptied.
    void Apply(const StorageSlotRemovedRecord& r);
    // The description of the slot holding that number.
    void Apply(const StorageSlotTextRecord& r);

    // No box: page 1 of 1, nothing in it, nothing held.
    void Clear();
    // Empties the current page's slots (a new page coming).
    void ClearSlots();
    // Page p (0-based, within the count) becomes the current one before the server sends
    // it: its slots empty and nothing stays selected.
    void TurnTo(int page);

    int32_t BoxId() const { return boxId_; }
    int CurrentPage() const { return currentPage_; }
    int PageCount() const { return pageCount_; }
    // Slot index 0..23 (a slot outside: an empty one).
    const Slot& At(int index) const;
    // The slot's description buffer, in which the hover stamps its requests.
    char* DescriptionOf(int index);
    bool Filled(int index) const { return Valid(index) && slots_[index].number != 0; }

    // ---- the player's hold ----
    // The box is shown at the keeper; its questions count only while it is.
    bool IsOpen() const { return open_; }
    void SetOpen(bool on) { open_ = on; }
    int32_t Selected() const { return selected_; }  // 1..24, 0 none
    void Select(int slot);
    int32_t Dragged() const { return dragged_; }    // 0-based, -1 none
    bool IsCarrying() const { return dragged_ >= 0; }
    // The slot (1..24) picked up: it is selected, hidden and dragged.
    void PickUp(int slot);
    // Index 0..23 dragged, as a drag begun elsewhere leaves it.
    void SetDragged(int index);
    // Slot (1..24) shown again.
    void Unhide(int slot);
    // The drag let go where it does nothing: the selected and dragged slots show again.
    void ClearCarried();
    int32_t TakeIndex() const { return take_; }    // 0-based, -1 none
    void SetTakeIndex(int index);
    void ForgetTake() { take_ = -1; }

private:
    static bool Valid(int index) { return index >= 0 && index < kSlots; }

    int32_t boxId_ = 0;
    int32_t currentPage_ = 0;  // 0-based
    int32_t pageCount_ = 1;    // 1..16
    Slot slots_[kSlots];
    int32_t selected_ = 0;
    int32_t dragged_ = -1;
    int32_t take_ = -1;
    bool open_ = false;
};
