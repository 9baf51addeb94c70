#pragma once

class RecordReader;

// The storage box's records in the game screen's storage window (made on first use). Each
// takes a short record (byte 1 its type), or the short form inside a long one.
// Message 91: byte 2 the page, byte 3 the slot. Slot 0 opens the box (box id from byte 4,
// page count byte 8) and shows it with the bag; another slot is filled by a longer record
// (picture, count, flag, quality, name from byte 4) and emptied by one of 5 bytes or less.
void OnPawnSlot(const RecordReader& r);
// Message 52, short and long: a slot's description (slot byte 2, text from byte 3).
void OnPawnItemText(const RecordReader& r);
