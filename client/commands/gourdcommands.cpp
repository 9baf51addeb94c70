/*
 * Each request becomes a "hulu" line whose number picks the action: six fixed requests share one
 * helper, the claim adds an owner number, and both end in SendCommandLine with its outcome
 * dropped.
 */
#include "commands/gourdcommands.h"

#include <string>

#include "commands/commandtext.h"
#include "commands/sendline.h"

namespace {

void SendGourdLine(const CommandLine& line) {
    // SendCommandLine masks its text in place, so the finished line is kept in a writable local.
    std::string text = line.Finish();
    SendCommandLine(text.data(), static_cast<int>(text.size()));
}

void SendGourdCommand(int what) {
    CommandLine line;
    line.Word("hulu ").Number(what);
    SendGourdLine(line);
}

}  // namespace

void SendGourdGiveOutEqualBand() { SendGourdCommand(1); }
void SendGourdGiveOutHigherBand() { SendGourdCommand(2); }
void SendGourdCallBack() { SendGourdCommand(3); }

void SendGourdClaim(int32_t ownerId) {
    CommandLine line;
    line.Word("hulu 4 ").Number(ownerId);
    SendGourdLine(line);
}

void SendGourdExpand() { SendGourdCommand(5); }
void SendGourdTakeExperience() { SendGourdCommand(6); }
void SendGourdClaimList() { SendGourdCommand(8); }
