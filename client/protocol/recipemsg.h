#pragma once

class RecordReader;
struct CompoundRecord;

// Message 96: every record goes to the recipe book (made on first use, not shown); what it
// changes of the professions reaches the skill window's life entries and the learning
// window's levels; sub-type 10 also opens the dismantling window on its NPC.
void OnCompoundRecord(const RecordReader& r);
// Message 96 from its type byte into the recipe book's record; false for one too short for
// its sub-type's ids or of an unknown sub-type.
bool ReadCompoundRecord(const RecordReader& r, CompoundRecord* out);
// Message 37: sub-type 0 the refining rate (the window made, not shown), 2 and 3 open the
// spar and the refining windows with the bag.
void OnRefineRecord(const RecordReader& r);
