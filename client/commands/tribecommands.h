#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The tribe windows' lines to the tribe NPC and to a tribe of the table.

// The notice or events text's whole line, CR LF aside: the server takes 2,047 bytes with it.
constexpr size_t kTribeNoteLineBytes = 2045;

// "talk NPC# upgrade": the chief asks for the tribe's next scale.
void SendTribeUpgrade(int32_t npcId);
// "talk NPC# savings.AMOUNT": the donation as typed, cut to 16 bytes.
void SendTribeDonation(int32_t npcId, const char* typed);
// "learn NPC# ! SKILL": the player learns a tribe skill.
void SendTribeSkillLearn(int32_t npcId, int32_t skillId);
// "talk NPC# note.KIND.TEXT": kind 1 the notice, 2 the events; line breaks go as "^N" and
// the line is cut to kTribeNoteLineBytes, never inside a character. The line without its
// line end, and its send.
std::string TribeNoteLine(int32_t npcId, int32_t kind, const char* typed);
void SendTribeNote(int32_t npcId, int32_t kind, const char* typed);
// "talk NPC# war.TRIBE#": a challenge to a listed tribe.
void SendTribeWarChallenge(int32_t npcId, int32_t tribeId);
// "talk TRIBE# join": the player applies to a tribe of the table.
void SendTribeJoin(int32_t tribeId);
