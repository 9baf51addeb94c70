#pragma once

class RecordReader;
struct StorageOpenRecord;
struct StorageSlotRecord;
struct StorageSlotRemovedRecord;
struct StorageSlotTextRecord;

// The storage box's records into the game screen's storage store; the open record also
// shows the storage window with the bag. Each takes a short record (byte 1 its type), or
// the short form inside a long one.
// Message 91: byte 2 the page, byte 3 the slot. Slot 0 opens the box (box id from byte 4,
// page count byte 8) and shows it with the bag; another slot is filled by a longer record
// (picture, count, flag, quality, name from byte 4) and emptied by one of 5 bytes or less.
void OnPawnSlot(const RecordReader& r);
// Message 52, short and long: a slot's description (slot byte 2, text from byte 3).
void OnPawnItemText(const RecordReader& r);

// The records read from their type byte on; false when too short for their fields.
bool ReadStorageOpen(const RecordReader& r, StorageOpenRecord* out);
bool ReadStorageSlot(const RecordReader& r, StorageSlotRecord* out);
bool ReadStorageSlotRemoved(const RecordReader& r, StorageSlotRemovedRecord* out);
bool ReadStorageSlotText(const RecordReader& r, StorageSlotTextRecord* out);
