#pragma once
#include <cstdint>


// The lines of the login phase: LOGIN (log in, create, enter), the launcher forms LOGIN2
// and LOGIN3, "version" and DELETE_USER. Each verb builds its whole line (GBK bytes as
// given, CR LF at the end) and sends it. A line too long for the server's buffer, or one
// of a launch mode that has none, is not sent (kNotSent). A refused line held a sensitive
// word: the screen that sent it tells the player.

enum class LoginSend {
    kSent,
    kRefused,
    kNotSent,
};

// The password field of LOGIN: the first 16 bytes of the password (zero-padded)
// enciphered with AES-256 (one block) under the 32-byte login key with every group of
// four bytes reversed; 32 upper-case hexadecimal digits (out gets 33 bytes).
void EncodeLoginPassword(const char* password, const uint8_t key[32], char out[33]);

struct LoginCredentials {
    const char* version;
    const char* account;          // SessionLogin
    const char* encodedPassword;  // mode 0 (EncodeLoginPassword)
    const char* launcherValue;    // mode 1
    const char* launchArgument;   // mode 2
};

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

// Launch mode 0: "LOGIN version account password".
LoginSend SendLogin(const char* version, const char* account, const char* encodedPassword);
// "version N": 0 in launch mode 0, 1 in the launcher modes.
LoginSend SendVersion(int launchMode);
// By launch mode: 0 "LOGIN version account password name sex hair face colour slot
// occupation"; 1 "LOGIN3 version account value name sex hair face slot"; 2 "LOGIN2
// version argument name sex hair face slot".
LoginSend SendCreateCharacter(int launchMode, const LoginCredentials& who, const NewCharacterFields& character);
// Entering with a slot (1..6): "LOGIN version account password slot" / "LOGIN3 version
// account value slot" / "LOGIN2 version argument slot".
LoginSend SendEnterWorld(int launchMode, const LoginCredentials& who, int slot);
// "DELETE_USER version account password id code" (launch mode 0 only).
LoginSend SendDeleteCharacter(const LoginCredentials& who, int32_t characterId, int code);
// The launcher logins: mode 1 "LOGIN3 version account value", mode 2 "LOGIN2 version
// argument".
LoginSend SendLauncherLogin(int launchMode, const LoginCredentials& who);
