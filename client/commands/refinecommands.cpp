/*
 * Each request is chained onto a temporary CommandLine and passed to RefineSend, which finishes it
 * into a writable string, since SendCommandLine may mask it in place.
 */
#include "commands/refinecommands.h"

#include <string>

#include "commands/commandtext.h"
#include "commands/sendline.h"

namespace {

constexpr int32_t kDismantleVerb = 6502;

void RefineSend(const CommandLine& line) {
    std::string text = line.Finish();
    SendCommandLine(text.data(), static_cast<int>(text.size()));
}

}  // namespace

void SendDescribeProduct(int32_t productId) { RefineSend(CommandLine().Word("desc product ").Number(productId)); }

void SendDismantle(int32_t npcId, int32_t itemId) {
    RefineSend(CommandLine().Word("pf4 ").Id(npcId).Space().Number(kDismantleVerb).Space().Id(itemId));
}

void SendRefineRateQuery(int32_t equipId, int32_t crystalId) {
    // Only the "? " keeps this a question; without it the same line performs the refining. "XX#"
    // is sent literally, not filled with an id.
    RefineSend(CommandLine().Word("mix3 ? XX# ").Id(equipId).Space().Id(crystalId));
}

void SendRefine(int32_t equipId, int32_t crystalId) {
    RefineSend(CommandLine().Word("mix3 XX# ").Id(equipId).Space().Id(crystalId));
}

void SendSparCompound(int32_t firstId, int32_t secondId) {
    RefineSend(CommandLine().Word("mix2 XX# ").Id(firstId).Space().Id(secondId));
}
