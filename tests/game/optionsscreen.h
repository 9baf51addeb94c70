#pragma once
// A game screen over the sample game for the others bar and the settings dialog: the game
// library's windows, and the commands read from the network client's send queue.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/gamewindowtable.h"
#include "game/otherswnd.h"
#include "game/settingwnd.h"
#include "support/netfakes.h"
#include "support/sentlines.h"
#include "support/screenparts.h"
#include "ui/inputfocus.h"
#include "worldscreen.h"

namespace optionstest {

inline PackedPoint At(int x, int y) { return static_cast<PackedPoint>(x | y << 16); }

class OptionsScreen : public WorldScreenTest {
protected:
    OptionsScreen() : WorldScreenTest(60000) {}
    void SetUp() override {
        ResetSession();
        MakeScreen();
        game_->Show(true);
        PlaceHero();
        others_ = game_->windows.Find<OthersWnd>();
        settings_ = game_->windows.Find<SettingWnd>();
        SentCommandLines().clear();
        TakeSounds();
    }
    void TearDown() override {
        RemoveWorld();
    }
    std::vector<std::string> Commands() {
        std::vector<std::string> taken;
        taken.swap(SentCommandLines());
        return taken;
    }

    OthersWnd* others_ = nullptr;
    SettingWnd* settings_ = nullptr;
};

}  // namespace optionstest
