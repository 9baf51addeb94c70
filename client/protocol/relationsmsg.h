#pragma once

class RecordReader;
struct MasterEntry;
struct RelationEntry;
struct RookieEntry;

// Message 169, the master and apprentice lists: sub-types 7 and 8 to the master list,
// 10 and 11 to the new players' list (each window made in its slot on first use), with
// the record seen from its type byte; the entries go to the relation store.
void OnMasterListRecord(const RecordReader& r);
void OnRookieListRecord(const RecordReader& r);
// Sub-type 14, one relation for the separation list (a record too short for its fields is
// refused); 15 shows that list (1) or empties it (2).
void OnRelationEntry(const RecordReader& r);
void OnRelationAction(const RecordReader& r);

// The entry records from the type byte (the relation from its length byte): false, and
// nothing read, for another sub-type or a record shorter than its fields.
bool ReadMasterEntry(const RecordReader& r, MasterEntry& out);
bool ReadRookieEntry(const RecordReader& r, RookieEntry& out);
bool ReadRelationEntry(const RecordReader& r, RelationEntry& out);
