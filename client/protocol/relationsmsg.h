#pragma once

class RecordReader;

// Message 169, the master and apprentice lists: sub-types 7 and 8 to the master list,
// 10 and 11 to the new players' list (each window made in its slot on first use), with
// the record seen from its type byte.
void OnMasterListRecord(const RecordReader& r);
void OnRookieListRecord(const RecordReader& r);
