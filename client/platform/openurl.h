#pragma once
#include <functional>
#include <string>
#include <vector>

// Web links (the login screen's register, pay and web buttons): handed to the desktop's
// opener, "xdg-open", as one argument (no shell), and only for http and https addresses.

// True for "http://" or "https://" (any case) followed by at least one byte, with no
// blank, control byte or byte of 0x7F, and shorter than 2,048 bytes.
bool IsOpenableUrl(const char* url);

// Starts the opener on the address without waiting for it; false when the address is
// not openable or the program cannot be started. The child is reaped in the background.
bool OpenUrl(const char* url);

// Tests: the program started instead of "xdg-open" (null: back to "xdg-open").
void SetUrlOpenerForTests(const char* program);

// Tests: what starts the opener, given its argument vector (program first); it answers
// whether the start worked. Null: the real start.
using UrlSpawnFn = std::function<bool(const std::vector<std::string>& argv)>;
void SetUrlSpawnerForTests(UrlSpawnFn spawn);
