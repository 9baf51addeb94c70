#pragma once

class Bag;
class ScreenRequests;
class StorageStore;

// Items between the bag and the open storage box: the line to the server, a stack after
// the number prompt says how many. The prompts are asked for the box's store, so that
// closing the box closes them, and their OK sends nothing once the box is closed; closing
// a prompt puts the dragged storage slot back.

// The bag item at bagPosition put into storage slot (1..24): one piece at once, a stack
// after the prompt (up to the stack, starting there) into the slot then selected.
void PutIntoStorage(Bag& bag, StorageStore& box, int bagPosition, int slot, ScreenRequests& screen);
// The dragged storage slot taken out into the bag cell bagPosition: a piece taken out
// whole or a single one at once, a stack after the prompt (from 1). An empty slot's
// pick-up takes nothing out.
void TakeFromStorage(StorageStore& box, Bag& bag, int bagPosition, ScreenRequests& screen);
