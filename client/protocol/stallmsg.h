#pragma once

class RecordReader;

// Message 123: the own stall's records for the stall window (made on first use); a log
// text (code -2) also goes to the system message window's stall tab when that exists.
void OnStallRecord(const RecordReader& r);
