/*
 * Rewrites an outgoing line in the caller's buffer, then sends it if a client exists.
 */
#include "net/sendcommand.h"

#include <cstring>

#include "core/globals.h"
#include "core/textconv.h"
#include "net/netclient.h"

void SendCommand(char* text, int length) {
    if (!text) return;
    if (TraditionalDisplay() && g_GbkBig5Table) g_GbkBig5Table->ToGbk(text);
    if (text[0] == '\n') {
        // The unshifted strlen counts the terminator's move too: LF plus "ab" moves 3 bytes.
        std::memmove(text, text + 1, std::strlen(text));
        --length;
    }
    if (g_NetClient) g_NetClient->Send(text, length);
}
