#pragma once

class RecordReader;

// Message 149, short or long (the long form seen as the short one), other than the
// character sheet's tags: the tribe window (made on the first one) takes the record from
// its type byte on.
void OnTribeRecord(const RecordReader& r);
