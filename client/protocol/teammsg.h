#pragma once
#include <cstddef>
#include <cstdint>

// Message 84, the team records (the whole short record): the marker lists of the maps
// into the hero's data and the party roster of the game screen.
void HandleTeamMessage(uint8_t* message, size_t capacity);
// Message 56, a member's note: the listed member with the id at byte 2 takes the 200-byte
// text from byte 6.
void HandleRosterEntry(uint8_t* message, size_t capacity);
