#pragma once
#include "game/gamewindowtable.h"

// Makes the window of every slot of the game screen's table; asks of
// the tutorial helper and the NPC finder what the game screen needs. Connected at
// start-up (ConnectClientLibraries).
class AppWindowFactory final : public WindowFactory {
public:
    std::unique_ptr<GameWindowBase> Make(WindowSlot slot) override;
    void SetTutorialActive(GameWindowBase& helper, bool on) override;
    void OpenNpcFinderOnMap(GameWindowBase& finder, const char* mapName) override;
    void ShowSheetTab(GameWindowBase& sheet, int tab) override;
    bool PetGauges(GameWindowBase& sheet, int32_t petId, int32_t gauges[4]) override;
};
