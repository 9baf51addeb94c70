#pragma once

class RecordReader;
struct GourdClaimEntry;
struct GourdRecord;

// The own gourd from its first value on (five numbers, then the carrier's 12-byte name),
// and a claim-list entry from its owner id on (three numbers, 19 bytes of name); false,
// and out untouched, when the record is shorter than that.
bool ReadGourdRecord(const RecordReader& r, GourdRecord& out);
bool ReadGourdClaim(const RecordReader& r, GourdClaimEntry& out);

// Message 164/1, the own gourd: the gourd store takes the record from byte 3 on and the
// gourd window (made on first use) shows itself when hidden. A record without its five numbers is refused.
void OnGourdRecord(const RecordReader& r);
// Message 164/2, a claim-list entry: the store's claim list takes the record from byte 3
// on and the claim list window (made on first use) shows itself when hidden. A record
// without its three numbers, or of owner 0, is refused.
void OnGourdClaimRecord(const RecordReader& r);
