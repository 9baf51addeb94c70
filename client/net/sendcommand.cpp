#include "net/sendcommand.h"

#include <cstdio>
#include <cstring>

#include "core/branding.h"
#include "core/clientconfig.h"
#include "core/textconv.h"
#include "core/wordfilter.h"
#include "net/netclient.h"
#include "net/session.h"
#include "net/trace.h"
#include "platform/clock.h"

const char kSensitiveWordNotice[] = "信息包含敏感字符!";

namespace {

// Verbs of the chat-type lines whose words are masked, in the order they are compared.
const char* const kMaskedVerbs[] = {"tell", "say", "LOGIN", "ct", "tt", "ot", "ft", "rumor", "et", "chat"};

bool IsChatLine(const char* text) {
    for (const char* verb : kMaskedVerbs)
        if (std::strncmp(text, verb, std::strlen(verb)) == 0) return true;
    return false;
}

constexpr size_t kTimedLineBytes = 256;

}  // namespace

SendOutcome SendCommand(char* text, int length) {
    if (!text) return SendOutcome::kSent;
    if (TraditionalDisplay() && g_GbkBig5Table) g_GbkBig5Table->ToGbk(text);

    bool masked = false;
    if (!TraditionalDisplay() && g_ClientConfig.I_am_a_gm_yo != 1 && g_WordFilter && std::strlen(text) >= 6 &&
        IsChatLine(text)) {
        if (g_WordFilter->Check(text) == 0) {
            g_WordFilter->Check(text);  // a second listed word, if there is one
            masked = true;
        }
    }
    bool refused = masked && std::strncmp(text, "LOGIN", 5) == 0;

    if (text[0] == '\n') {
        std::memmove(text, text + 1, std::strlen(text));
        --length;
    }
    if (!refused && g_NetClient) g_NetClient->Send(text, length);
    if (refused) return SendOutcome::kRefused;
    return masked ? SendOutcome::kMasked : SendOutcome::kSent;
}

SendOutcome SendTimedCommand(const char* text, WalkPace pace) {
    if (!text) return SendOutcome::kSent;
    // The line without its CR LF; room is kept for the stamp, the '2' and the terminator.
    char line[kTimedLineBytes + 1] = {};
    size_t length = std::strlen(text);
    length = length >= 2 ? length - 2 : 0;
    if (length > kTimedLineBytes - 20) length = kTimedLineBytes - 20;
    std::memcpy(line, text, length);

    if (g_ClientConfig.local_action != 0) {
        int32_t clock = g_Session.UpdateActionClock();
        std::snprintf(line + length, sizeof line - length, " %d%c%c", clock, 13, 10);
        uint32_t now = timeGetTime();
        const int32_t mount = pace.mount;
        const int32_t model = pace.model;
        bool fast = CurrentBranding().fastWalkNeedsMountSix ? mount == 6 : mount >= 6;
        uint32_t wait = fast ? 440 : (model == 10002 || model == 11002) ? 870 : 902;
        g_Session.walkTimer = now + wait;
        // "go" becomes "go2": everything from position 2 moves one place right.
        size_t used = std::strlen(line);
        if (used >= 2) {
            std::memmove(line + 3, line + 2, used - 2 + 1);
            line[2] = '2';
        }
    } else {
        long long clock = static_cast<long long>(g_Session.serverClock) +
                          static_cast<long long>(CalendarTime() - g_Session.serverClockTime);
        std::snprintf(line + length, sizeof line - length, " %lld%c%c", clock, 13, 10);
    }
    const SendOutcome outcome = SendCommand(line, static_cast<int>(std::strlen(line)));
    if (g_ClientConfig.RecordMode > 0) TraceLine(0, line);
    return outcome;
}
