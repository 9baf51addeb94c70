#pragma once

class RecordReader;

// The contact records in the game screen's friend window (made when missing). Each takes a
// short record: byte 1 its type, byte 2 its sub-type, the player id at byte 3.
// Message 32: 0 takes the id off the black list, 1 puts it on with the name from byte 7.
void OnBlacklistRecord(const RecordReader& r);
// Message 70 (each first makes the player search window when missing): 0 removes the
// friend; 1 adds or updates him from byte 7 (off the black list first); 2 is the search's
// answer (the name from byte 7, in the display's form); 8 and 9 his online state; 10 and
// 11 his mark; 12 his friendliness and relation from byte 7.
void OnFriendRemoved(const RecordReader& r);
void OnFriendRecord(const RecordReader& r);
void OnFriendSearchResult(const RecordReader& r);
void OnFriendOnline(const RecordReader& r);
void OnFriendMark(const RecordReader& r);
void OnFriendDetails(const RecordReader& r);
