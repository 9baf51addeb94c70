#pragma once

class RecordReader;
class StealWnd;

// The NPC services' records in the game screen's repair and steal windows (made on first
// use). Each takes a short record (byte 1 its type, byte 2 its sub-type or code).
// Message 82: the repair layout; sub-type 0 the cost question (cost from byte 3), 1 and 2
// the mode and the NPC (from byte 3), which show the window.
void OnRepairMessage(const RecordReader& r);
// Message 97: sub-type 1 opens the identify layout on the NPC (from byte 3); any other
// hides the window in the repair layout.
void OnIdentifyMessage(const RecordReader& r);
// Message 118: one record of the steal window, which then shows.
void OnStealMessage(const RecordReader& r);
// One message 118 record, read from its type byte on (+1 the signed code), into the
// window. False for a record too short for its form, which changes nothing; a code that
// is no item changes nothing either but counts as read.
bool ApplyStealRecord(StealWnd& steal, const RecordReader& r);
