#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class WinGame;

// One-time hints for a new player. Each is given the first time its event happens; the
// flag lives in the game screen and in "kq.ini" [TUTORIAL], so a hint comes once per
// installation. The tip's record waits in the game screen's tipsGiven for the tutorial
// helper.
void ShowTipFirstMove(WinGame& game);
void ShowTipFirstLock(WinGame& game);
void ShowTipFirstClickPlayer(WinGame& game);
void ShowTipFirstSeeBugbear(WinGame& game);
void ShowTipPersonWindow(WinGame& game);
void ShowTipSkillWindow(WinGame& game);

// The tip record of server message 99: 16-bit id (low byte first), the title padded with
// blanks to 20 bytes, the text and its terminating zero.
std::string BuildTipRecord(uint16_t id, const char* title, const char* text);

// Reads the six flags and Show from "kq.ini" [TUTORIAL] into the game screen.
void LoadTutorialFlags(WinGame& game);

// Tribe invitations need tribe position 5 or more.
bool CanInviteToTribe();
