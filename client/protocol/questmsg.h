#pragma once

class RecordReader;

// Message 81, the quest log (made on first use), from its tab byte (byte 2) on. The short
// form then, while the log is shown, shows the player's chosen entry again (or, with none
// chosen, chooses the current tab's second row).
void OnQuestList(const RecordReader& r);
void OnLongQuestList(const RecordReader& r);
// Message 166, the level dictionary (made on first use), from its sub-type (byte 2) on.
void OnBookRecord(const RecordReader& r);
