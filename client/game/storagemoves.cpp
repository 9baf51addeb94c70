/*
 * Moves items between bag and storage box by sending one line per move. Single pieces go at once;
 * stacks go through a number prompt whose answer arrives later, so the bag position and take index
 * are parked in the shared bag and box and everything is checked again then. Both objects must
 * outlive the prompt.
 */
#include "game/storagemoves.h"

#include "commands/gamecommands.h"
#include "game/bag.h"
#include "game/screenrequests.h"
#include "model/storagestore.h"

namespace {

void PromptClosed(StorageStore& box) {
    box.ClearCarried();
    box.ForgetTake();
}

}  // namespace

void PutIntoStorage(Bag& bag, StorageStore& box, int bagPosition, int slot, ScreenRequests& screen) {
    if (bagPosition < 0 || !bag.HasItem(bagPosition)) return;
    const int32_t count = bag.GetItemCount(bagPosition);
    if (count < 2) {
        SendStoragePut(box.BoxId(), bag.GetItemId(bagPosition), 1, slot);
        return;
    }
    bag.countRequestSlot = bagPosition;
    screen.AskNumber(
        &box, count,
        [&bag, &box](int chosen) {
            // The position is read back from the bag, and the target is the slot selected now, not
            // the one passed in.
            const int position = bag.countRequestSlot;
            if (!box.IsOpen() || chosen <= 0 || position < 0 || !bag.HasItem(position) || box.Selected() < 1) return;
            SendStoragePut(box.BoxId(), bag.GetItemId(position), chosen, box.Selected());
        },
        [&box] { PromptClosed(box); }, count);
}

void TakeFromStorage(StorageStore& box, Bag& bag, int bagPosition, ScreenRequests& screen) {
    const int index = box.Dragged();
    const StorageStore::Slot& slot = box.At(index);
    if (slot.number <= 0) {
        box.ClearCarried();
        return;
    }
    // A flagged slot goes out whole with count 1. Indexes are sent one-based: box index 0 to bag
    // cell 4 is sent as 1 and 5.
    if (slot.flag != 0 || slot.count < 2) {
        SendStorageTake(box.BoxId(), index + 1, 1, bagPosition + 1);
        box.ClearCarried();
        return;
    }
    bag.countRequestSlot = bagPosition;
    box.SetTakeIndex(index);
    screen.AskNumber(
        &box, slot.count,
        [&bag, &box](int chosen) {
            if (!box.IsOpen() || chosen <= 0 || bag.countRequestSlot < 0) return;
            const int32_t number = box.At(box.TakeIndex()).number;
            if (number <= 0) return;
            SendStorageTake(box.BoxId(), number, chosen, bag.countRequestSlot + 1);
        },
        [&box] { PromptClosed(box); }, 1);
}
