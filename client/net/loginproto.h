#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The lines of the login phase: LOGIN (log in, create, enter), the launcher forms LOGIN2
// and LOGIN3, "version" and DELETE_USER, and the enciphered password they carry.

// The password field of LOGIN: the first 16 bytes of the password (zero-padded)
// enciphered with AES-256 (one block) under the 32-byte login key with every group of
// four bytes reversed; 32 upper-case hexadecimal digits (out gets 33 bytes).
void EncodeLoginPassword(const char* password, const uint8_t key[32], char out[33]);

// Each builder gives the whole line with its CR LF (GBK bytes as given).
// Launch mode 0: "LOGIN version account password".
std::string LoginLine(const char* version, const char* account, const char* encodedPassword);
// "version N": 0 in launch mode 0, 1 in the launcher modes.
std::string VersionLine(int launchMode);

// The fields of a new character.
struct NewCharacterFields {
    const char* name;
    int sex;         // 1 male, 2 female
    int hair;        // 1..5, + 1000 for a female
    int face;        // likewise
    int colour;      // RGB565 (mode 0 only)
    int slot;        // target slot 1..6 (or -1)
    int occupation;  // 1..5 (mode 0 only)
};
// The create line by launch mode: mode 0 "LOGIN version account password name sex hair
// face colour slot occupation"; mode 1 "LOGIN3 version account value name sex hair face
// slot"; mode 2 "LOGIN2 version argument name sex hair face slot". Empty for other modes.
struct LoginCredentials {
    const char* version;
    const char* account;          // SessionLogin
    const char* encodedPassword;  // mode 0
    const char* launcherValue;    // mode 1
    const char* launchArgument;   // mode 2
};
std::string CreateLine(int launchMode, const LoginCredentials& who, const NewCharacterFields& character);
// Entering with a slot (1..6): "LOGIN version account password slot" / "LOGIN3 version
// account value slot" / "LOGIN2 version argument slot".
std::string EnterLine(int launchMode, const LoginCredentials& who, int slot);
// "DELETE_USER version account password id code" (launch mode 0 only).
std::string DeleteLine(const LoginCredentials& who, int32_t characterId, int code);
// The launcher logins: mode 1 "LOGIN3 version account value", mode 2 "LOGIN2 version
// argument"; empty for other modes.
std::string LauncherLoginLine(int launchMode, const LoginCredentials& who);

// The launch argument of mode 1 holds tokens "/N:account" and "/V:value" (a slash, a
// letter, a colon; the text up to the next blank). Other letters are skipped. The account
// is cut to 20 bytes, the value to 199.
struct LauncherTokens {
    char account[21] = {};
    char value[200] = {};
};
LauncherTokens ParseLauncherArgument(const char* argument);

// Whether SendCommand would refuse the line for a sensitive word (it masks LOGIN lines in
// the simplified display mode unless the game-master switch is on). Checks a copy.
bool LoginLineRefused(const std::string& line);
// Sends a built line through SendCommand (a writable copy); false when it was refused.
bool SendLoginLine(const std::string& line);

// Clears a secret in place so that it does not linger in memory.
void WipeSecret(void* data, size_t size);
