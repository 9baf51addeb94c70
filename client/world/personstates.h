#pragma once
#include <cstddef>
#include <cstdint>

class Person;
class RecordReader;

// The rows of the server that act on the persons in view, one handler for each: flashes,
// the own id dropped, name colours, the target chosen by player id, the own and any
// person's states, slides, missiles and cast effects. A record shorter than its fields
// changes nothing.
void OnFlashRecord(const RecordReader& r);
void OnOwnIdDroppedRecord(const RecordReader& r);
void OnNameColourRecord(const RecordReader& r);
void OnTargetByPlayerRecord(const RecordReader& r);
void OnOwnStatesRecord(const RecordReader& r);
void OnPersonStatesRecord(const RecordReader& r);
void OnSlideRecord(const RecordReader& r);
void OnMissileAtPersonRecord(const RecordReader& r);
void OnMissileAtCellRecord(const RecordReader& r);
void OnCastEffectRecord(const RecordReader& r);

// A state of a person by state id: the state-type table gets the id (the first free
// entry; none free: the chat log says so and false is returned), then the person's
// state of that type takes flag and value, or a new one is appended while fewer than 20
// are held.
bool AddPersonState(Person& person, int32_t stateId, uint8_t flag, int32_t value);
// Removes the person's state of that id (nothing when it has none).
void RemovePersonState(Person& person, int32_t stateId);
// The person's effect table entry of a state: on takes the entry of that id or the first
// free one (enabled, timing 10 and 2) and clears the hero's targets; off frees it.
void SetStateEffect(Person& person, int32_t stateId, bool on);

// The chat log line of a full state-type table.
inline constexpr char kStateTableFullNotice[] = "无法载入更多状态图标";
