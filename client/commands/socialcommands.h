#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The lines of the tribe election, the apprentice's rewards and the master's own windows.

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
