/*
 * Turns the election, tribe list and apprenticeship actions into command lines. Short lines of
 * numbers are formatted in fixed buffers and go to SendCommandText, while the others are built
 * with CommandLine and leave through SendSocialLine. A candidate's statement is the special case,
 * for its typed text must fit the room its own prefix leaves.
 */
#include "commands/socialcommands.h"

#include <cstdint>
#include <cstdio>

#include "commands/commandtext.h"
#include "commands/gamecommands.h"
#include "commands/sendline.h"

namespace {

void SendSocialLine(const CommandLine& line) {
    std::string text = line.Finish();
    SendCommandLine(text.data(), static_cast<int>(text.size()));
}

// The verb brings its own leading space and closing dot, as in " join.", so nothing is added
// around it.
void SendTribeListLine(int32_t npcId, const char* verb, const char* tribeName) {
    CommandLine line;
    line.Word("talk ").Id(npcId).Word(verb).Word(CommandArgText(tribeName, kTribeListNameBytes).c_str());
    SendSocialLine(line);
}

void SendTeacherLine(int verb, int32_t id) {
    CommandLine line;
    line.Word("teacher ").Number(verb).Space().Number(id);
    SendSocialLine(line);
}

}  // namespace

void SendCandidateInfoRequest(int32_t npcId, int32_t candidateId) {
    char line[64];
    std::snprintf(line, sizeof line, "talk %s info.1.%d", HexIdText(npcId).c_str(), candidateId);
    SendCommandText(line);
}

void SendCandidateVote(int32_t npcId, int32_t candidateId) {
    char line[64];
    std::snprintf(line, sizeof line, "talk %s vote.%d", HexIdText(npcId).c_str(), candidateId);
    SendCommandText(line);
}

std::string CandidateStatementLine(int32_t npcId, int32_t ownId, const char* typed) {
    char head[64];
    std::snprintf(head, sizeof head, "talk %s info.2.%d.", HexIdText(npcId).c_str(), ownId);
    std::string line = head;
    // The prefix counts towards the limit: a 20-byte head leaves 179 bytes for the text. The
    // comparison keeps the unsigned subtraction from wrapping.
    const size_t room = kStatementLineBytes > line.size() ? kStatementLineBytes - line.size() : 0;
    std::string text = CommandArgText(typed, room, LineBreak::kCaretN);
    const std::string whole = CommandArgText(typed, SIZE_MAX, LineBreak::kCaretN);
    // The uncut conversion shows which byte the cut dropped first. With room for 3 bytes, "ab", a
    // break and "cd" convert to "ab^Ncd" and are cut to "ab^"; the next byte is 'N', so the lone
    // '^' goes too.
    if (text.size() < whole.size() && !text.empty() && text.back() == '^' && whole[text.size()] == 'N')
        text.pop_back();
    return line + text;
}

void SendCandidateStatement(int32_t npcId, int32_t ownId, const char* typed) {
    const std::string line = CandidateStatementLine(npcId, ownId, typed);
    SendCommandText(line.c_str(), kStatementLineBytes);
}

void SendJoinTribe(int32_t npcId, const char* tribeName) { SendTribeListLine(npcId, " join.", tribeName); }
void SendVisitTribe(int32_t npcId, const char* tribeName) { SendTribeListLine(npcId, " travel.", tribeName); }

void SendApplyToMaster(int32_t masterId) { SendTeacherLine(1, masterId); }
void SendTakeApprentice(int32_t playerId) { SendTeacherLine(2, playerId); }
void SendExpelApprentice(int32_t apprenticeId) { SendTeacherLine(3, apprenticeId); }
void SendLeaveMaster(int32_t masterId) { SendTeacherLine(4, masterId); }

void SendRewardClaim(long long minutes) {
    char line[24];
    std::snprintf(line, sizeof line, "%lld", minutes);
    SendCommandText(line);
}

void SendMeritExchange(long long points) {
    char line[32];
    // The buffer fits every value: 10 bytes of prefix, at most 20 for a signed 64-bit number and
    // the terminator make 31.
    std::snprintf(line, sizeof line, "teacher 5 %lld", points);
    SendCommandText(line);
}

// What follows the 1 decides the meaning: nothing asks for promotion, a space and an id apply to a
// master, and a dot starts the declaration's title.
void SendStarPromotion() { SendSocialLine(CommandLine().Word("teacher 1")); }

void SendDeclarationTitle(const char* typed) {
    SendSocialLine(CommandLine().Word("teacher 1.").Text(typed, LineBreak::kCaretN));
}

void SendDeclarationText(const char* typed) {
    SendSocialLine(CommandLine().Word("teacher 2.").Text(typed, LineBreak::kCaretN));
}
