#pragma once

// The launcher's tokens of the launch argument (commands/logincommands.h sends them).

// The launch argument of mode 1 holds tokens "/N:account" and "/V:value" (a slash, a
// letter, a colon; the text up to the next blank). Other letters are skipped. The account
// is cut to 20 bytes, the value to 199.
struct LauncherTokens {
    char account[21] = {};
    char value[200] = {};
};
LauncherTokens ParseLauncherArgument(const char* argument);
