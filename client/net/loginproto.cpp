#include "net/loginproto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/clientconfig.h"
#include "core/textconv.h"
#include "core/wordfilter.h"
#include "net/sendcommand.h"

namespace {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    char line[2048];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n < 0) return std::string();
    // A line that does not fit is not sent cut: the server would read other fields.
    if (static_cast<size_t>(n) >= sizeof line - 2) return std::string();
    return std::string(line, static_cast<size_t>(n));
}

const char* Or(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

void WipeSecret(void* data, size_t size) {
    if (data != nullptr && size != 0) OPENSSL_cleanse(data, size);
}

void EncodeLoginPassword(const char* password, const uint8_t key[32], char out[33]) {
    uint8_t plain[32] = {};
    if (password != nullptr) std::memcpy(plain, password, strnlen(password, 16));
    uint8_t k[32];
    for (int i = 0; i < 32; i += 4) {
        k[i] = key[i + 3];
        k[i + 1] = key[i + 2];
        k[i + 2] = key[i + 1];
        k[i + 3] = key[i];
    }
    uint8_t cipher[32 + 16] = {};
    int written = 0;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    bool ok = ctx != nullptr && EVP_EncryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, k, nullptr) == 1 &&
              EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 && EVP_EncryptUpdate(ctx, cipher, &written, plain, 16) == 1 &&
              written == 16;
    if (ctx != nullptr) EVP_CIPHER_CTX_free(ctx);
    WipeSecret(plain, sizeof plain);
    WipeSecret(k, sizeof k);
    static const char kHex[] = "0123456789ABCDEF";
    if (!ok) std::memset(cipher, 0, sizeof cipher);
    for (int i = 0; i < 16; ++i) {
        out[2 * i] = kHex[cipher[i] >> 4];
        out[2 * i + 1] = kHex[cipher[i] & 15];
    }
    out[32] = '\0';
}

std::string LoginLine(const char* version, const char* account, const char* encodedPassword) {
    return Format("LOGIN %s %s %s\r\n", Or(version), Or(account), Or(encodedPassword));
}

std::string VersionLine(int launchMode) { return Format("version %d\r\n", launchMode == 0 ? 0 : 1); }

std::string CreateLine(int launchMode, const LoginCredentials& who, const NewCharacterFields& c) {
    switch (launchMode) {
    case 0:
        return Format("LOGIN %s %s %s %s %d %d %d %d %d %d\r\n", Or(who.version), Or(who.account),
                      Or(who.encodedPassword), Or(c.name), c.sex, c.hair, c.face, c.colour, c.slot, c.occupation);
    case 1:
        return Format("LOGIN3 %s %s %s %s %d %d %d %d\r\n", Or(who.version), Or(who.account), Or(who.launcherValue),
                      Or(c.name), c.sex, c.hair, c.face, c.slot);
    case 2:
        return Format("LOGIN2 %s %s %s %d %d %d %d\r\n", Or(who.version), Or(who.launchArgument), Or(c.name), c.sex,
                      c.hair, c.face, c.slot);
    default:
        return std::string();
    }
}

std::string EnterLine(int launchMode, const LoginCredentials& who, int slot) {
    switch (launchMode) {
    case 0:
        return Format("LOGIN %s %s %s %d\r\n", Or(who.version), Or(who.account), Or(who.encodedPassword), slot);
    case 1:
        return Format("LOGIN3 %s %s %s %d\r\n", Or(who.version), Or(who.account), Or(who.launcherValue), slot);
    case 2:
        return Format("LOGIN2 %s %s %d\r\n", Or(who.version), Or(who.launchArgument), slot);
    default:
        return std::string();
    }
}

std::string DeleteLine(const LoginCredentials& who, int32_t characterId, int code) {
    return Format("DELETE_USER %s %s %s %d %d\r\n", Or(who.version), Or(who.account), Or(who.encodedPassword),
                  characterId, code);
}

std::string LauncherLoginLine(int launchMode, const LoginCredentials& who) {
    if (launchMode == 1)
        return Format("LOGIN3 %s %s %s\r\n", Or(who.version), Or(who.account), Or(who.launcherValue));
    if (launchMode == 2) return Format("LOGIN2 %s %s\r\n", Or(who.version), Or(who.launchArgument));
    return std::string();
}

LauncherTokens ParseLauncherArgument(const char* argument) {
    LauncherTokens tokens;
    if (argument == nullptr) return tokens;
    size_t length = strnlen(argument, 4096);
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    for (size_t i = 0; i + 2 < length; ++i) {
        if (argument[i] != '/' || argument[i + 2] != ':') continue;
        char letter = argument[i + 1];
        size_t start = i + 3;
        while (start < length && isBlank(argument[start])) ++start;  // "%s" skips blanks first
        size_t end = start;
        while (end < length && !isBlank(argument[end])) ++end;
        char* target = nullptr;
        size_t capacity = 0;
        if (letter == 'N') {
            target = tokens.account;
            capacity = sizeof tokens.account;
        } else if (letter == 'V') {
            target = tokens.value;
            capacity = sizeof tokens.value;
        }
        if (target != nullptr) {
            size_t n = end - start;
            if (n > capacity - 1) n = capacity - 1;
            std::memcpy(target, argument + start, n);
            target[n] = '\0';
        }
    }
    return tokens;
}

bool LoginLineRefused(const std::string& line) {
    if (TraditionalDisplay() || g_ClientConfig.I_am_a_gm_yo == 1 || g_WordFilter == nullptr) return false;
    if (line.size() < 6 || line.compare(0, 5, "LOGIN") != 0) return false;
    std::vector<char> copy(line.begin(), line.end());
    copy.push_back('\0');
    bool refused = g_WordFilter->Check(copy.data()) == 0;
    WipeSecret(copy.data(), copy.size());
    return refused;
}

bool SendLoginLine(const std::string& line) {
    if (line.empty()) return false;
    bool refused = LoginLineRefused(line);
    std::vector<char> copy(line.begin(), line.end());
    copy.push_back('\0');
    SendCommand(copy.data(), static_cast<int>(line.size()));
    WipeSecret(copy.data(), copy.size());
    return !refused;
}
