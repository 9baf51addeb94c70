#pragma once
#include <cstddef>
#include <cstdint>

class RecordReader;

// Message 69, sub-types 1 to 6: the item mall (made on first use); 69/2 also gives its
// first number to the consignment window while that is shown.
void OnItemMallRecord(const RecordReader& r);
// Message 145, short and long: the reward lottery (made on first use), then its small
// layout. Sub-type 6 opens it (handled as 7).
void OnLotteryRecord(uint8_t* message, size_t capacity);
void OnLongLotteryRecord(uint8_t* message, size_t capacity);
// Message 146: the point-card consignment (made on first use).
void OnConsignRecord(const RecordReader& r);
// Message 43: held by a rolling lottery until its highlight stops, else into the bag.
void OnBagItemOrHeld(const RecordReader& r);
