#pragma once
#include <cstddef>
#include <cstdint>

// What the login lines carry (commands/logincommands.h sends them): the enciphered
// password, the launcher's tokens.

// The password field of LOGIN: the first 16 bytes of the password (zero-padded)
// enciphered with AES-256 (one block) under the 32-byte login key with every group of
// four bytes reversed; 32 upper-case hexadecimal digits (out gets 33 bytes).
void EncodeLoginPassword(const char* password, const uint8_t key[32], char out[33]);

// The launch argument of mode 1 holds tokens "/N:account" and "/V:value" (a slash, a
// letter, a colon; the text up to the next blank). Other letters are skipped. The account
// is cut to 20 bytes, the value to 199.
struct LauncherTokens {
    char account[21] = {};
    char value[200] = {};
};
LauncherTokens ParseLauncherArgument(const char* argument);

// Clears a secret in place so that it does not linger in memory.
void WipeSecret(void* data, size_t size);
