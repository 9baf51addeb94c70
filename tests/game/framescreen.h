#pragma once
// A game screen over the sample game drawn into a 992 x 728 canvas, with fonts, a hero
// record and the driven clock: the common ground of the
// tests of the screen's frame. What a test leaves (persons, windows, ground effects,
// configuration) is taken away after it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/appfonts.h"
#include "core/appsound.h"
#include "core/clientconfig.h"
#include "core/globals.h"
#include "engine/wcanvas.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "platform/clock.h"
#include "support/tempdir.h"
#include "support/screenparts.h"
#include "world/performcache.h"
#include "world/performfx.h"
#include "world/person.h"
#include "world/personaction.h"
#include "world/persondraw.h"

// Screen: the game library's screen, or the program's for the tests of its input.
template <class Screen>
class FrameScreenFixture : public ::testing::Test {
protected:
    // inMargins: the game area stands inside the canvas margins, as the application places
    // it (pixels are then read relative to it with At).
    explicit FrameScreenFixture(bool inMargins = true) : inMargins_(inMargins) {}

    void SetUp() override {
        ASSERT_TRUE(fonts_.Create(false));
        g_AppFonts = &fonts_;
        hero_.Reset();
        g_HeroData = &hero_;
        savedConfig_ = g_ClientConfig;
        ResetHeroView();
        game_ = std::make_unique<Screen>();
        g_WinGame = game_.get();
        // The first-time tips are taken: none is written to the sample game's "kq.ini".
        game_->tips.FirstMove = game_->tips.FirstLock = game_->tips.FirstClickPlayer = game_->tips.FirstSeeBugbear = 1;
        game_->tips.PersonWindow = game_->tips.SkillWindow = 1;
        canvas_ = std::make_unique<WCanvas>(992, 728);
        if (inMargins_) canvas_->MoveTo(96, 64);
    }
    void TearDown() override {
        ActiveWindowStack().Clear();
        game_.reset();
        g_WinGame = nullptr;
        ClearPersonTable();
        delete OwnPerson;
        OwnPerson = nullptr;
        PlacedEffects().Clear();
        g_HeroData = nullptr;
        g_AppFonts = nullptr;
        g_ClientConfig = savedConfig_;
        ResetHeroView();
    }

    // One frame over a canvas cleared to a colour.
    void Frame(uint16_t background = 0) {
        canvas_->Clear(background);
        canvas_->EndFrame();
        game_->Draw(canvas_.get());
        canvas_->EndFrame();
    }
    // A pixel of the game area.
    uint16_t At(int x, int y) const { return canvas_->GetPixel(canvas_->GetViewX() + x, canvas_->GetViewY() + y); }
    // Pixels of a colour in a rectangle of the game area.
    int Count(int x, int y, int w, int h, uint16_t colour) const {
        int n = 0;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) n += At(i, j) == colour;
        return n;
    }
    std::vector<uint16_t> Area(int x, int y, int w, int h) const {
        std::vector<uint16_t> out;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) out.push_back(At(i, j));
        return out;
    }
    static int Differing(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
        return n;
    }

    const bool inMargins_;
    ScopedCwd cwd_{ZV_GAME_DIR};
    TestClock clock_{1000000};
    AppFonts fonts_;
    HeroData hero_;
    ClientConfig savedConfig_;
    std::unique_ptr<WinGame> game_;
    std::unique_ptr<WCanvas> canvas_;
};

using FrameScreenTest = FrameScreenFixture<WinGame>;
