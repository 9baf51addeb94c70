/*
 * Mirrors one page of the storage box and tracks what the player holds from it. An open record
 * sets the page, and slot records for any other page are dropped. Records, selected_ and PickUp
 * count slots from 1, while dragged_, take_ and At count from 0, so conversions between them need
 * care.
 */
#include "model/storagestore.h"

#include "core/textconv.h"

bool StorageStore::Apply(const StorageOpenRecord& r) {
    int count = r.pageCount;
    if (count > kMaxPages) count = kMaxPages;
    if (count < 1) count = 1;
    // Checked after the clamp and before any write: 20 pages become 16, so page 17 is refused and
    // the old box stays intact.
    if (r.page < 1 || r.page > count) return false;
    for (Slot& slot : slots_) slot = Slot();
    boxId_ = r.boxId;
    pageCount_ = count;
    currentPage_ = r.page - 1;
    selected_ = 0;
    dragged_ = -1;
    Changed();
    return true;
}

void StorageStore::Apply(const StorageSlotRecord& r) {
    if (r.page != currentPage_ + 1 || r.slot < 1 || r.slot > kSlots) return;
    Slot& slot = slots_[r.slot - 1];
    slot.number = r.slot;
    slot.pictureId = r.pictureId;
    slot.count = r.count;
    slot.flag = r.flag;
    slot.quality = r.quality;
    CopyGbkText(slot.name, sizeof slot.name, r.name);
    // A refilled slot may hold another item, so the old description must not stay with it.
    slot.description[0] = '\0';
    slot.hidden = 0;
    Changed();
}

void StorageStore::Apply(const StorageSlotRemovedRecord& r) {
    if (r.page != currentPage_ + 1 || r.slot < 1 || r.slot > kSlots) return;
    for (Slot& slot : slots_) {
        if (slot.number != r.slot) continue;
        slot = Slot();
        Changed();
        return;
    }
}

void StorageStore::Apply(const StorageSlotTextRecord& r) {
    if (r.slot < 1 || r.slot > kSlots) return;
    for (Slot& slot : slots_) {
        if (slot.number != r.slot) continue;
        CopyGbkText(slot.description, sizeof slot.description, r.text);
        Changed();
        return;
    }
}

void StorageStore::Clear() {
    boxId_ = 0;
    currentPage_ = 0;
    pageCount_ = 1;
    for (Slot& slot : slots_) slot = Slot();
    selected_ = 0;
    dragged_ = -1;
    take_ = -1;
    open_ = false;
    Changed();
}

void StorageStore::ClearSlots() {
    for (Slot& slot : slots_) slot = Slot();
    Changed();
}

void StorageStore::TurnTo(int page) {
    if (page < 0 || page >= pageCount_) return;
    // The slots are emptied with the page change because they hold only one page's items. A drag
    // in progress is left as it is.
    currentPage_ = page;
    for (Slot& slot : slots_) slot = Slot();
    selected_ = 0;
    Changed();
}

const StorageStore::Slot& StorageStore::At(int index) const {
    static const Slot kEmpty;
    return Valid(index) ? slots_[index] : kEmpty;
}

char* StorageStore::DescriptionOf(int index) { return Valid(index) ? slots_[index].description : nullptr; }

void StorageStore::Select(int slot) {
    if (slot >= 0 && slot <= kSlots) selected_ = slot;
    Changed();
}

void StorageStore::PickUp(int slot) {
    if (slot < 1 || slot > kSlots) return;
    selected_ = slot;
    // Must come before the next two lines: it shows the previously dragged slot again, but also
    // unhides the new selection and resets dragged_.
    ClearCarried();
    dragged_ = slot - 1;
    slots_[slot - 1].hidden = 1;
    Changed();
}

void StorageStore::Unhide(int slot) {
    if (slot < 1 || slot > kSlots) return;
    slots_[slot - 1].hidden = 0;
    Changed();
}

void StorageStore::ClearCarried() {
    if (Valid(dragged_)) slots_[dragged_].hidden = 0;
    // SetDragged can move dragged_ away from the slot PickUp hid; that slot is then reached
    // through selected_.
    if (selected_ >= 1 && selected_ <= kSlots) slots_[selected_ - 1].hidden = 0;
    dragged_ = -1;
    Changed();
}

void StorageStore::SetDragged(int index) {
    // An index outside 0..23 is ignored rather than ending the drag; ClearCarried does that.
    if (Valid(index)) dragged_ = index;
}

void StorageStore::SetTakeIndex(int index) {
    if (Valid(index)) take_ = index;
}
