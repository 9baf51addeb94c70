/*
 * Turns login input into the forms the login lines carry: a password into one hex-encoded cipher
 * block, and a launch argument into bounded, terminated strings. The functions share no state; the
 * encoder clears its plaintext and reordered key through the wipe helper.
 */
#include "net/loginproto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cstring>

void WipeSecret(void* data, size_t size) {
    // A plain memset on a buffer about to go out of scope may be optimised away; OPENSSL_cleanse
    // is not.
    if (data != nullptr && size != 0) OPENSSL_cleanse(data, size);
}

void EncodeLoginPassword(const char* password, const uint8_t key[32], char out[33]) {
    uint8_t plain[32] = {};
    // strnlen stops at the terminator or at 16, so a null or short password leaves zeros behind
    // it.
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
    // On failure the caller gets 32 '0' digits and no other sign.
    if (!ok) std::memset(cipher, 0, sizeof cipher);
    for (int i = 0; i < 16; ++i) {
        out[2 * i] = kHex[cipher[i] >> 4];
        out[2 * i + 1] = kHex[cipher[i] & 15];
    }
    out[32] = '\0';
}

LauncherTokens ParseLauncherArgument(const char* argument) {
    LauncherTokens tokens;
    if (argument == nullptr) return tokens;
    size_t length = strnlen(argument, 4096);
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    // The scan moves one character at a time, even through a token's text, so "/N:ab/V:cd" gives
    // account "ab/V:cd" and value "cd". A repeated letter overwrites the earlier text.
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
            // Keeps one byte for the terminator: 21 bytes hold at most 20 characters.
            if (n > capacity - 1) n = capacity - 1;
            std::memcpy(target, argument + start, n);
            target[n] = '\0';
        }
    }
    return tokens;
}
