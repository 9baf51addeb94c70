#pragma once
#include "world/worldmap.h"

class WinGame;

// The game screen's side of the world map's walking: its search object, its walks and
// walk lines, its notice.
class GameNavigation final : public NavigationScreen {
public:
    explicit GameNavigation(WinGame& game) : game_(game), world(this) {}

    GridPathSearch& PathSearch() override;
    bool PrepareWalk(int x, int y) override;
    bool HeldMouseWalk(int x, int y) override;
    void WalkToTile(int x, int y) override;
    int SendWalkDigits(const char* digits, int x, int y, bool singleStep) override;
    void NoteWalkWanted() override;
    void ShowNotice(const char* text) override;
    bool AutoFightRunning() override;

private:
    WinGame& game_;

public:
    WorldMap world;
};
