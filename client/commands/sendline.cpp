#include "commands/sendline.h"

#include <cstring>

#include "core/clientconfig.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "core/wordfilter.h"
#include "net/sendcommand.h"

namespace {

// Besides the channels, the whisper, the login lines and two server chat verbs carry
// words a player chose.
const char* const kOtherMaskedVerbs[] = {"tell", "LOGIN", "ct", "et"};

bool Begins(const char* text, const char* verb) { return std::strncmp(text, verb, std::strlen(verb)) == 0; }

bool IsChatLine(const char* text) {
    for (const char* verb : kChatChannelVerbs)
        if (Begins(text, verb)) return true;
    for (const char* verb : kOtherMaskedVerbs)
        if (Begins(text, verb)) return true;
    return false;
}

}  // namespace

SendOutcome SendCommandLine(char* text, int length) {
    if (!text) return SendOutcome::kSent;
    bool masked = false;
    if (!TraditionalDisplay() && g_ClientConfig.I_am_a_gm_yo != 1 && g_WordFilter && std::strlen(text) >= 6 &&
        IsChatLine(text)) {
        if (g_WordFilter->Check(text) == 0) {
            g_WordFilter->Check(text);  // a second listed word, if there is one
            masked = true;
        }
    }
    if (masked && Begins(text, "LOGIN")) return SendOutcome::kRefused;
    SendCommand(text, length);
    return masked ? SendOutcome::kMasked : SendOutcome::kSent;
}
