/*
 * Builds the text lines of the login phase and reports whether each one left. The launch mode
 * picks the verb and which credential proves the player, and a mode without a form sends nothing.
 * EncodeLoginPassword has to run first where a line carries the password, since the senders copy
 * the encoded field as given. All lines pass through LoginSendLine, which checks the length, sends
 * and wipes its buffer.
 */
#include "commands/logincommands.h"

#include <openssl/evp.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "commands/sendline.h"
#include "core/secret.h"

namespace {

// Builds the line in a buffer of the server's size and sends it; the buffer is wiped
// afterwards, for it held the enciphered password.
LoginSend LoginSendLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
LoginSend LoginSendLine(const char* format, ...) {
    char line[2048];
    va_list args;
    va_start(args, format);
    // vsnprintf returns the length the whole text needs even when it had to cut it. A 3000-byte
    // line thus gives n = 3000 and fails the test below, whose longest accepted n is 2045, CR LF
    // included.
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // A line that does not fit is not sent cut: the server would read other fields.
    if (n <= 0 || static_cast<size_t>(n) >= sizeof line - 2) {
        WipeSecret(line, sizeof line);
        return LoginSend::kNotSent;
    }
    const SendOutcome outcome = SendCommandLine(line, n);
    WipeSecret(line, sizeof line);
    // Only lines beginning with "LOGIN", LOGIN2 and LOGIN3 among them, can come back refused; a
    // masked line of another verb has gone out and counts as sent.
    return outcome == SendOutcome::kRefused ? LoginSend::kRefused : LoginSend::kSent;
}

}  // namespace

void EncodeLoginPassword(const char* password, const uint8_t key[32], char out[33]) {
    uint8_t plain[32] = {};
    // A password of 20 bytes counts by its first 16, and a null one is enciphered as a block of
    // zeros.
    if (password != nullptr) std::memcpy(plain, password, strnlen(password, 16));
    uint8_t k[32];
    // Reverses the bytes within each group of four: key bytes 0, 1, 2, 3 land in k as 3, 2, 1, 0.
    for (int i = 0; i < 32; i += 4) {
        k[i] = key[i + 3];
        k[i + 1] = key[i + 2];
        k[i + 2] = key[i + 1];
        k[i + 3] = key[i];
    }
    uint8_t cipher[32 + 16] = {};
    int written = 0;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // With padding off, 16 bytes in give exactly 16 bytes out at once, so no final call is needed
    // to fetch a remaining block.
    bool ok = ctx != nullptr && EVP_EncryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, k, nullptr) == 1 &&
              EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 && EVP_EncryptUpdate(ctx, cipher, &written, plain, 16) == 1 &&
              written == 16;
    if (ctx != nullptr) EVP_CIPHER_CTX_free(ctx);
    WipeSecret(plain, sizeof plain);
    WipeSecret(k, sizeof k);
    static const char kHex[] = "0123456789ABCDEF";
    // No error is returned: after a failed step out holds 32 '0' characters, not a partial cipher.
    if (!ok) std::memset(cipher, 0, sizeof cipher);
    for (int i = 0; i < 16; ++i) {
        // The high half of the byte comes first: 0xA7 becomes 'A' then '7'.
        out[2 * i] = kHex[cipher[i] >> 4];
        out[2 * i + 1] = kHex[cipher[i] & 15];
    }
    out[32] = '\0';
}

LoginSend SendLogin(const char* version, const char* account, const char* encodedPassword) {
    return LoginSendLine("LOGIN %s %s %s\r\n", OrEmpty(version), OrEmpty(account), OrEmpty(encodedPassword));
}

// Both launcher modes, 1 and 2, go out as 1.
LoginSend SendVersion(int launchMode) { return LoginSendLine("version %d\r\n", launchMode == 0 ? 0 : 1); }

// The credential differs by mode: encoded password, launcher value, or launch argument, the last
// without an account. Colour and occupation are written in mode 0 only.
LoginSend SendCreateCharacter(int launchMode, const LoginCredentials& who, const NewCharacterFields& c) {
    switch (launchMode) {
    case 0:
        return LoginSendLine("LOGIN %s %s %s %s %d %d %d %d %d %d\r\n", OrEmpty(who.version), OrEmpty(who.account),
                        OrEmpty(who.encodedPassword), OrEmpty(c.name), c.sex, c.hair, c.face, c.colour, c.slot, c.occupation);
    case 1:
        return LoginSendLine("LOGIN3 %s %s %s %s %d %d %d %d\r\n", OrEmpty(who.version), OrEmpty(who.account), OrEmpty(who.launcherValue),
                        OrEmpty(c.name), c.sex, c.hair, c.face, c.slot);
    case 2:
        return LoginSendLine("LOGIN2 %s %s %s %d %d %d %d\r\n", OrEmpty(who.version), OrEmpty(who.launchArgument), OrEmpty(c.name), c.sex,
                        c.hair, c.face, c.slot);
    default:
        return LoginSend::kNotSent;
    }
}

LoginSend SendEnterWorld(int launchMode, const LoginCredentials& who, int slot) {
    switch (launchMode) {
    case 0:
        return LoginSendLine("LOGIN %s %s %s %d\r\n", OrEmpty(who.version), OrEmpty(who.account), OrEmpty(who.encodedPassword), slot);
    case 1:
        return LoginSendLine("LOGIN3 %s %s %s %d\r\n", OrEmpty(who.version), OrEmpty(who.account), OrEmpty(who.launcherValue), slot);
    case 2:
        return LoginSendLine("LOGIN2 %s %s %d\r\n", OrEmpty(who.version), OrEmpty(who.launchArgument), slot);
    default:
        return LoginSend::kNotSent;
    }
}

LoginSend SendDeleteCharacter(const LoginCredentials& who, int32_t characterId, int code) {
    return LoginSendLine("DELETE_USER %s %s %s %d %d\r\n", OrEmpty(who.version), OrEmpty(who.account), OrEmpty(who.encodedPassword),
                    characterId, code);
}

// Mode 0 gets kNotSent here, because its login goes through SendLogin.
LoginSend SendLauncherLogin(int launchMode, const LoginCredentials& who) {
    if (launchMode == 1) return LoginSendLine("LOGIN3 %s %s %s\r\n", OrEmpty(who.version), OrEmpty(who.account), OrEmpty(who.launcherValue));
    if (launchMode == 2) return LoginSendLine("LOGIN2 %s %s\r\n", OrEmpty(who.version), OrEmpty(who.launchArgument));
    return LoginSend::kNotSent;
}
