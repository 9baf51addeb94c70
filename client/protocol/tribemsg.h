#pragma once

class RecordReader;

// Message 149, short or long (the long form seen as the short one), other than the
// character sheet's tags: by its tag to the tribe window (made on its first record) or to
// the status window, the join and visit lists and the tribe table. A record shorter than
// its tag's fields is refused.
void OnTribeRecord(const RecordReader& r);
