#pragma once
#include "model/petrecords.h"

class RecordReader;

// Message 161 (the whole short record) on the pet records: what it did, for the views. A
// record shorter than its sub-type's fields is refused with a line in the log.
// descriptionTarget is the record a skill description goes to, -1 for none.
PetBook::Result ApplyPetRecord(PetBook& book, const RecordReader& r, int descriptionTarget,
                               const PetMarketView& markets);
