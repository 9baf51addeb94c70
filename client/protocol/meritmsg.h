#pragma once

class CompeteWnd;
class RecordReader;
class TribeStore;

// Message 169/16: the master's unclaimed apprentice rewards and merit points, for the
// reward window and the merit window (both made on first use).
void OnMasterReward(const RecordReader& r);
// Message 160: an election's candidates and statements for the election window (made on
// first use).
void OnCompeteRecord(const RecordReader& r);
// The same record read for the election window: a candidate (the id, NPC id, second
// value and votes, else refused) into the store's election, which a hidden window's first
// record starts anew, or a statement of the selected candidate.
void ReadCompeteRecord(const RecordReader& r, TribeStore& store, CompeteWnd& w);
