#pragma once
#include <cstddef>
#include <cstdint>

class Person;

// The record types of those rows (byte 1).
enum class PersonRowType : uint8_t {
    kFlash = 68,
    kOwnIdDropped = 88,
    kNameColour = 102,
    kTargetByPlayer = 107,
    kOwnStates = 129,
    kPersonStates = 131,
    kSlide = 135,
    kMissileAtPerson = 138,
    kMissileAtCell = 139,
    kCastEffect = 140,
};

// The rows of the server that act on the persons in view: flashes (68), the own id
// dropped (88), name colours (102), the target chosen by player id (107), the own and
// any person's states (129, 131), slides (135), missiles (138, 139) and cast effects
// (140). True when the record's type is one of them (handled or refused as too short).
bool HandlePersonRow(uint8_t* message, size_t capacity);

// A state of a person by state id: the state-type table gets the id (the first free
// entry; none free: the chat log says so and false is returned), then the person's
// state of that type takes flag and value, or a new one is appended while fewer than 20
// are held.
bool AddPersonState(Person& person, int32_t stateId, uint8_t flag, int32_t value);
// Removes the person's state of that id (nothing when it has none).
void RemovePersonState(Person& person, int32_t stateId);

// The chat log line of a full state-type table.
extern const char kStateTableFullNotice[];
