#pragma once
#include <map>
#include <string>
#include <vector>

#include "e2e/programrun.h"

// The demo town of the run command (tools/server/login.script and the scripts it plays) as
// the end-to-end runs meet it: its NPCs, the click that reaches each of them from the
// hero's arrival, the trip to the field and back, and the chat display as a player reads it.

struct TownNpcsCell {
    int x = 0, y = 0;
    int id = 0;  // the person record's id (Find/npc.dat and the help links carry none)
};

// The NPCs (the person record's kind byte 128) of the scripts the first character's entry
// plays, and of those they play in turn, by their GBK names.
std::map<std::string, TownNpcsCell> DemoTownNpcs();

// The hero arrives on (24, 22), drawn with his feet at (430, 302); a cell is 48 x 32 pixels
// and y grows upwards. A click at the height of an NPC's chest, 40 pixels over his feet, is
// his alone: no one of the crowd comes on or next to his cell or the two in front of it, and
// the hero, his pet and the other players stand clear of him.
constexpr int kArrivalX = 24, kArrivalY = 22;
struct ScreenPoint {
    int x, y;
    bool OnScreen() const { return x >= 0 && x < 800 && y >= 0 && y < 600; }
    std::string Text() const { return std::to_string(x) + "," + std::to_string(y); }
};
ScreenPoint NpcClickFromArrival(int cellX, int cellY);

// Input entries that wait until the client holds every one of the NPCs.
std::string WaitForTownNpcs(const std::map<std::string, TownNpcsCell>& npcs);

// Input entries that click each NPC where the hero sees him from the arrival cell and close
// the dialogue his click opens with its close button. The village chief and the sword master
// teach: their click brings the learning window, which covers the left of the screen, so
// they come last and it stays open. The guard's one pinned option is taken so, and his
// answer comes in a second dialogue.
std::string ClickEachTownNpc(const std::map<std::string, TownNpcsCell>& npcs);

// Each NPC's dialogue was asked for ("look ID#").
void ExpectEachTownNpcLookedAt(const std::vector<std::string>& sentLines,
                               const std::map<std::string, TownNpcsCell>& npcs);

// The trip to the field and back: input entries from the moment the hero sets out for the
// town's west gate (0, 25) to his return. On the field (101) he enters on (10, 25), drawn
// where he stood in the town, among its creatures; a picture of the field is saved at
// fieldShot, then wayBack's entries take him onto the field's gate (2, 25), which brings him
// back to the town (100) on (4, 25).
std::string FieldTripAndBack(const std::string& fieldShot, const std::string& wayBack);
// The way back by a click on the ground eight cells west of the field's entry.
extern const char kFieldGateClicked[];

// The server saw the hero cross to the field and back, placed the town's people again and
// refused no walk.
void ExpectTripToTheFieldAndBack(const ScriptedServer& server);

// The chat display's lines as the program printed them (ZV_PRINT_CHAT), each as a player
// reads it: the channel picture's code left out and every link shown as its name.
std::vector<std::string> ChatShown(const std::string& output);
