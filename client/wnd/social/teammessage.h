#pragma once
#include <cstdint>

#include "model/teamroster.h"

// What the team records do to the party roster. Players in view get their team mark (2
// listed, 1 gone).

// What a change asks of the screen beyond the roster.
struct TeamMessageResult {
    bool openPanel = false;   // a new leader: the party panel opens
    bool closePanel = false;  // the team dissolved
    int leaderFlag = -1;      // 1 or 0 when the own leader flag changes, -1 when it stays
};

// A member as a leader or arrival record gives it (the name display-converted).
struct TeamMember {
    int32_t id = 0;
    int32_t model = 0;
    int32_t level = 0;
    char name[TeamRoster::kNameBytes] = {};
};

// ownId is the own character's player number.
TeamMessageResult RemoveTeamMember(TeamRoster& roster, int32_t id, int32_t ownId);
TeamMessageResult SetTeamLeader(TeamRoster& roster, const TeamMember& member, int32_t ownId);
void AddTeamMember(TeamRoster& roster, const TeamMember& member);
TeamMessageResult DissolveTeam(TeamRoster& roster);

// A listed member's values; nothing for an id not listed.
enum class TeamGauge { kHitPoints, kSecond };
void SetTeamGauge(TeamRoster& roster, int32_t id, TeamGauge gauge, int32_t value, int32_t max);
void SetTeamLevel(TeamRoster& roster, int32_t id, int32_t level);
void SetTeamPosition(TeamRoster& roster, int32_t id, int32_t cellX, int32_t cellY, int32_t map);
void SetTeamPet(TeamRoster& roster, int32_t id, int32_t petId, const char* petName);
void SetTeamPetGauge(TeamRoster& roster, int32_t id, int32_t petId, int32_t gauge, int32_t max);
// True when the member is listed and took the profession.
bool SetTeamProfession(TeamRoster& roster, int32_t id, int32_t profession);
// Message 56: the listed member's note (at most 199 bytes, display-converted).
void SetTeamNote(TeamRoster& roster, int32_t id, const char* note);

// The names of the team's loot settings the party menus show: the loot modes 0..4 and the
// loot qualities 0..1. Null for an index outside its table, which keeps the shown text.
const char* LootModeName(int32_t index);
const char* LootQualityName(int32_t index);
