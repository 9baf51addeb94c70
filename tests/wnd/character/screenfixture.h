#pragma once
// A game screen over the sample game with the hero's data and the own person, as the tests
// of the character, skill and pet windows need it: the windows' first-time tips count as
// given (they would write the sample game's "kq.ini") and commands go to the recording
// sink. The windows ask the screen's own requests over that game screen.
#include <gtest/gtest.h>

#include <memory>

#include "core/globals.h"
#include "engine/wapp.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "platform/clock.h"
#include "support/sentlines.h"
#include "support/tempdir.h"
#include "support/screenanswers.h"
#include "support/screenparts.h"
#include "ui/gamewindow.h"
#include "ui/inputfocus.h"
#include "wnd/character/skillwnd.h"
#include "world/person.h"

class CharacterScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        hero_.Reset();
        g_HeroData = &hero_;
        own_.Reset();
        OwnPerson = &own_;
        game_ = std::make_unique<WinGame>();
        g_WinGame = game_.get();
        answers_ = std::make_unique<ScreenAnswers>(*game_);
        game_->tips.PersonWindow = 1;
        game_->tips.SkillWindow = 1;
        TheSkillIconCache().Clear();
        ForgetShown();
        SentCommandLines().clear();
        ReleaseInputFocus();
        SetChatLineFocus(false);
    }
    void TearDown() override {
        game_.reset();
        answers_.reset();
        g_WinGame = nullptr;
        g_HeroData = nullptr;
        OwnPerson = nullptr;
        TheSkillIconCache().Clear();
        ActiveWindowStack().Clear();
        ReleaseInputFocus();
        SetKeyDown(VK_MENU, false);
        g_WindowDrag = WindowDragState();
    }

    ScopedCwd cwd_{ZV_GAME_DIR};
    TestClock clock_{100000};
    HeroData hero_;
    Person own_;
    std::unique_ptr<WinGame> game_;
    std::unique_ptr<ScreenAnswers> answers_;
};
