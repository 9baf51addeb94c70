#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The lines of the tribe election, the tribe lists, master and apprentice, the apprentice's
// rewards and the master's own windows.

// A candidate's statement line holds at most this many bytes before its CR LF.
constexpr size_t kStatementLineBytes = 199;

// "talk NPC# info.1.%d": asks the election's NPC for a candidate's statement.
void SendCandidateInfoRequest(int32_t npcId, int32_t candidateId);
// "talk NPC# vote.%d": a vote for the candidate.
void SendCandidateVote(int32_t npcId, int32_t candidateId);
// "talk NPC# info.2.%d." and the typed statement (line breaks as "^N"), cut to
// kStatementLineBytes; a cut between the two characters of a break takes the whole break.
std::string CandidateStatementLine(int32_t npcId, int32_t ownId, const char* typed);
void SendCandidateStatement(int32_t npcId, int32_t ownId, const char* typed);

// A tribe's name in the tribe lists' lines holds at most this many bytes.
constexpr size_t kTribeListNameBytes = 12;

// "talk NPC# join.NAME": asks the list's NPC to join the tribe; the name, as the server
// writes it, is cut to kTribeListNameBytes and loses its control bytes.
void SendJoinTribe(int32_t npcId, const char* tribeName);
// "talk NPC# travel.NAME": asks the list's NPC to take one to the tribe, the name as above.
void SendVisitTribe(int32_t npcId, const char* tribeName);

// "teacher 1 %d": asks a master to teach.
void SendApplyToMaster(int32_t masterId);
// "teacher 2 %d": takes a new player as apprentice.
void SendTakeApprentice(int32_t playerId);
// "teacher 3 %d": sends an apprentice away.
void SendExpelApprentice(int32_t apprenticeId);
// "teacher 4 %d": leaves one's master.
void SendLeaveMaster(int32_t masterId);

// The apprentice's claim of reward minutes: the bare number.
void SendRewardClaim(long long minutes);
// "teacher 5 %lld": merit points exchanged for experience.
void SendMeritExchange(long long points);
// "teacher 1": the master asks for his next star level.
void SendStarPromotion();
// "teacher 1.TITLE" and "teacher 2.TEXT": the master's declaration as typed, line breaks as
// "^N", each line cut to the line limit.
void SendDeclarationTitle(const char* typed);
void SendDeclarationText(const char* typed);
