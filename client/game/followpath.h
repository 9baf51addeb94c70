#pragma once
#include "world/worldmap.h"

class MessageLogBox;
class WinGame;

// The hero's built-in auto-fight runs: its walks keep quiet about the path finding.
bool AutoFightRunning();

// A place link in a window: the game screen walks the hero to cell (x, y) of map mapId
// and the chat log says the walk began. Nothing without a game screen.
void StartNavigation(WinGame& game, int mapId, int x, int y);
// A place link of the text view under its point (lx, ly): its map and cell, and true. The
// hover shows the link pointer unless a held pointer stays.
bool PlaceLinkAt(const MessageLogBox& text, int lx, int ly, int* map, int* cellX, int* cellY);
bool HoverPlaceLink(const MessageLogBox& text, int lx, int ly);

// The game screen's far walks: the world map plans them, the screen makes them (its
// search object, walks and walk lines, the held mouse, the notice).
class GameNavigation final {
public:
    explicit GameNavigation(WinGame& game) : game_(game), world(WorldMap::Role::kHeroWalks) {}
    GameNavigation(const GameNavigation&) = delete;
    GameNavigation& operator=(const GameNavigation&) = delete;

    // Takes the hero to walking cell (x, y): 1 when the walk was handed on or put aside.
    int WalkTo(int x, int y, int singleStep);
    // Takes the hero to cell (x, y) of map mapId; -1 only stores the cleared destination.
    void NavigateTo(int mapId, int x, int y);
    // The hero stands on a newly entered map: an active route goes on.
    void CarryRouteOn();
    // The next step of the pending route into out (at most len): 0, or 1 when it broke.
    int StepPath(char* out, int len);

private:
    // Clears the approach fields and the pending walk and marks the clicked cell; false
    // when the hero may not walk now (a walk unanswered, a stall open, a rush).
    bool PrepareWalk(int x, int y);
    // While a mouse button has been held 200 ms or more: a direction walk toward the
    // cell instead of a search; true when it took the walk.
    bool HeldMouseWalk(int x, int y);
    // A walk line of the digits from the hero's destination, or the digits put aside
    // when the throttle or the hero's busy time has not passed: 1 when put aside.
    int SendWalkDigits(const char* digits, int x, int y, bool singleStep);

    WinGame& game_;

public:
    WorldMap world;
};
