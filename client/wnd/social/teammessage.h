#pragma once
#include <cstddef>
#include <cstdint>

class RecordReader;
class TeamRoster;

// What a team record (message 84) asks of the screen beyond the roster.
struct TeamMessageResult {
    bool openPanel = false;   // a new leader: the party panel opens
    bool closePanel = false;  // the team dissolved
    int leaderFlag = -1;      // 1 or 0 when the own leader flag changes, -1 when it stays
};

// Applies one message 84 record (the whole short record: length, type, sub-type, ...) to
// the roster: departures, leaders, arrivals, gauges, levels, positions, pets, professions
// and dissolution. ownId is the own character's player number. Players in view get their
// team mark (2 listed, 1 gone). Loot and marker sub-types change nothing here.
TeamMessageResult ApplyTeamMessage(TeamRoster& roster, const RecordReader& r, int32_t ownId);
