#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class WinGame;

// The six first-tip flags and the tutorial Show flag ("kq.ini" [TUTORIAL]).
struct FirstTipFlags {
    int32_t FirstMove = 0, FirstLock = 0, FirstClickPlayer = 0, FirstSeeBugbear = 0;
    int32_t PersonWindow = 0, SkillWindow = 0;
    int32_t show = 0;
    // The records of first tips given; the program's game screen hands them to the
    // tutorial helper before its next frame.
    std::vector<std::string> given;
};

// One-time hints for a new player. Each is given the first time its event happens; the
// flag lives in the game screen and in "kq.ini" [TUTORIAL], so a hint comes once per
// installation. The tip's record waits in the game screen's tips.given for the tutorial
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
