#pragma once

class CheckOrgStateWnd;
class OrgStateWnd;
class OrgWnd;
class RecordReader;
class TribeList;
class TribeListWnd;
class TribeStore;

// Message 149, short or long (the long form seen as the short one), other than the
// character sheet's tags: by its tag to the tribe window (made on its first record) or to
// the status window, the join and visit lists and the tribe table. A record shorter than
// its tag's fields is refused.
void OnTribeRecord(const RecordReader& r);

// Records seen from their type byte, read for their window (the handler above finds it).
// The state records (0x0E, 0x46, 0x47) go to the store; the header shows the window.
void ReadTribeStateRecord(const RecordReader& r, TribeStore& store, OrgStateWnd& w);
// A join or visit list's start (the NPC id) or row into the list, then to its window;
// other kinds are ignored.
void ReadTribeListRecord(const RecordReader& r, TribeList& list, TribeListWnd& w);
// A row of the tribe table (0x61).
void ReadTribeTableRecord(const RecordReader& r, CheckOrgStateWnd& w);
// One of the tribe window's records (its length already checked), read into the store
// where it holds the roster, the cards or the funds, and handed to the window.
void ReadOrgRecord(const RecordReader& r, TribeStore& tribe, OrgWnd& org);
