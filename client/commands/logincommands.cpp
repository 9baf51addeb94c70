#include "commands/logincommands.h"

#include <cstdarg>
#include <cstdio>

#include "commands/sendline.h"
#include "net/loginproto.h"

namespace {

// Builds the line in a buffer of the server's size and sends it; the buffer is wiped
// afterwards, for it held the enciphered password.
LoginSend SendLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
LoginSend SendLine(const char* format, ...) {
    char line[2048];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // A line that does not fit is not sent cut: the server would read other fields.
    if (n <= 0 || static_cast<size_t>(n) >= sizeof line - 2) {
        WipeSecret(line, sizeof line);
        return LoginSend::kNotSent;
    }
    const SendOutcome outcome = SendCommandLine(line, n);
    WipeSecret(line, sizeof line);
    return outcome == SendOutcome::kRefused ? LoginSend::kRefused : LoginSend::kSent;
}

const char* Or(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

LoginSend SendLogin(const char* version, const char* account, const char* encodedPassword) {
    return SendLine("LOGIN %s %s %s\r\n", Or(version), Or(account), Or(encodedPassword));
}

LoginSend SendVersion(int launchMode) { return SendLine("version %d\r\n", launchMode == 0 ? 0 : 1); }

LoginSend SendCreateCharacter(int launchMode, const LoginCredentials& who, const NewCharacterFields& c) {
    switch (launchMode) {
    case 0:
        return SendLine("LOGIN %s %s %s %s %d %d %d %d %d %d\r\n", Or(who.version), Or(who.account),
                        Or(who.encodedPassword), Or(c.name), c.sex, c.hair, c.face, c.colour, c.slot, c.occupation);
    case 1:
        return SendLine("LOGIN3 %s %s %s %s %d %d %d %d\r\n", Or(who.version), Or(who.account), Or(who.launcherValue),
                        Or(c.name), c.sex, c.hair, c.face, c.slot);
    case 2:
        return SendLine("LOGIN2 %s %s %s %d %d %d %d\r\n", Or(who.version), Or(who.launchArgument), Or(c.name), c.sex,
                        c.hair, c.face, c.slot);
    default:
        return LoginSend::kNotSent;
    }
}

LoginSend SendEnterWorld(int launchMode, const LoginCredentials& who, int slot) {
    switch (launchMode) {
    case 0:
        return SendLine("LOGIN %s %s %s %d\r\n", Or(who.version), Or(who.account), Or(who.encodedPassword), slot);
    case 1:
        return SendLine("LOGIN3 %s %s %s %d\r\n", Or(who.version), Or(who.account), Or(who.launcherValue), slot);
    case 2:
        return SendLine("LOGIN2 %s %s %d\r\n", Or(who.version), Or(who.launchArgument), slot);
    default:
        return LoginSend::kNotSent;
    }
}

LoginSend SendDeleteCharacter(const LoginCredentials& who, int32_t characterId, int code) {
    return SendLine("DELETE_USER %s %s %s %d %d\r\n", Or(who.version), Or(who.account), Or(who.encodedPassword),
                    characterId, code);
}

LoginSend SendLauncherLogin(int launchMode, const LoginCredentials& who) {
    if (launchMode == 1) return SendLine("LOGIN3 %s %s %s\r\n", Or(who.version), Or(who.account), Or(who.launcherValue));
    if (launchMode == 2) return SendLine("LOGIN2 %s %s\r\n", Or(who.version), Or(who.launchArgument));
    return LoginSend::kNotSent;
}
