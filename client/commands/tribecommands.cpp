/*
 * Builds the tribe requests with CommandLine and sends them through one local helper. Most are
 * "talk" lines whose id names the one addressed, an NPC or, for joining, the tribe itself.
 */
#include "commands/tribecommands.h"

#include <string>

#include "commands/commandtext.h"
#include "commands/sendline.h"

namespace {

void Send(const CommandLine& line) {
    std::string text = line.Finish();
    SendCommandLine(text.data(), static_cast<int>(text.size()));
}

constexpr size_t kDonationBytes = 16;

}  // namespace

void SendTribeUpgrade(int32_t npcId) { Send(CommandLine().Word("talk ").Id(npcId).Word(" upgrade")); }

void SendTribeDonation(int32_t npcId, const char* typed) {
    // The amount stays text and is not parsed here, so whatever was typed goes out after cleaning
    // and the cut.
    Send(CommandLine().Word("talk ").Id(npcId).Word(" savings.").Text(CommandArgText(typed, kDonationBytes).c_str()));
}

void SendTribeSkillLearn(int32_t npcId, int32_t skillId) {
    Send(CommandLine().Word("learn ").Id(npcId).Word(" ! ").Number(skillId));
}

namespace {

CommandLine TribeNote(int32_t npcId, int32_t kind, const char* typed) {
    // The limit covers the whole line, so a longer NPC id or kind leaves less room for the text.
    CommandLine line(kTribeNoteLineBytes);
    line.Word("talk ").Id(npcId).Word(" note.").Number(kind).Word(".").Text(typed, LineBreak::kCaretN);
    return line;
}

}  // namespace

std::string TribeNoteLine(int32_t npcId, int32_t kind, const char* typed) {
    // Shares its builder with SendTribeNote, so both apply the same conversion and cut.
    return TribeNote(npcId, kind, typed).Body();
}

void SendTribeNote(int32_t npcId, int32_t kind, const char* typed) { Send(TribeNote(npcId, kind, typed)); }

void SendTribeWarChallenge(int32_t npcId, int32_t tribeId) {
    Send(CommandLine().Word("talk ").Id(npcId).Word(" war.").Id(tribeId));
}

void SendTribeJoin(int32_t tribeId) { Send(CommandLine().Word("talk ").Id(tribeId).Word(" join")); }
