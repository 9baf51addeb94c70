#pragma once

class Bag;
class RecordReader;
class StallStore;
class StallWnd;

// Message 123's short record (type byte 1, code byte 2, its data from byte 3) read into its
// code's record, applied to the stall's store and shown by the stall window: 0 open/close
// (open and reset bytes), 1..95 a bag slot + 1 priced or sold (int32 price), -1 the name
// (text), -3 income (int32). False for a record shorter than its code's fields and for any
// other code.
bool ApplyStallRecord(const RecordReader& r, StallStore& store, const Bag& bag, StallWnd& stall);

// Message 123: the own stall's records for the stall window (made on first use); a log
// text (code -2) also goes to the system message window's stall tab when that exists.
void OnStallRecord(const RecordReader& r);
