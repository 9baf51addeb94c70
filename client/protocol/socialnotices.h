#pragma once
#include <cstddef>
#include <cstdint>

// What the received records do to the social windows of the game screen (g_WinGame).
// The windows are made in the screen's table on first use; without a game screen the calls
// do nothing and nobody is blacklisted. Texts arrive display-converted.
bool IsBlacklisted(int32_t sender);
// The system message window: a notice, and a chat line of a category.
void AddSystemNotice(const char* text);
void AddSystemMessage(int category, const char* text);
