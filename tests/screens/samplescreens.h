/*
 * Builds and takes down the global state that the start screens draw on. SetUp copies the game
 * data, makes the copy the working directory and then fills the globals, the screens coming after
 * the fonts, the links and the game window they use. TearDown releases the screens first and the
 * data behind them afterwards.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/appfonts.h"
#include "core/globals.h"
#include "engine/wfile.h"
#include "game/wingame.h"
#include "screens/loginscreens.h"
#include "screens/ping.h"
#include "screens/screenstest.h"
#include "support/tempdir.h"
#include "world/appearance.h"
#include "world/charorder.h"

// The start screens over a scratch copy of the sample game's menus, server list and
// character packs (its alternative model set), with the client's fonts when they load
// (FontsLoaded). Skipped without the sample game.
class SampleStartScreens : public testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        const fs::path game = ZV_GAME_DIR;
        if (!fs::exists(game / "menu/server.dat") || !fs::exists(game / "menu/selperson.dat") ||
            !fs::exists(game / "char/c10002.dat"))
            GTEST_SKIP() << "no sample game";
        // Set only past the skip: the framework runs TearDown after a skipped SetUp too, and it
        // must then leave the globals alone.
        ready_ = true;
        fs::copy(game / "menu", dir_.path() / "menu", fs::copy_options::recursive);
        fs::copy(game / "char", dir_.path() / "char", fs::copy_options::recursive);
        fs::copy_file(game / "server.lst", dir_.path() / "server.lst");
        // Relative names such as "menu/share.dat" resolve in the scratch copy from here on, so
        // this comes before the first file is opened.
        cwd_ = std::make_unique<ScopedCwd>(dir_.path());
        ReleaseAnimationCache();
        order_ = std::make_unique<CharDrawOrder>();
        ASSERT_TRUE(AlternativeModelSet());
        g_CharDrawOrder = order_.get();
        WFile::OpenDataFile("menu/share.dat");
        if (fonts_.Create(false)) g_AppFonts = &fonts_;
        ConnectScreenLinks();
        g_WinGame = new WinGame();
        InstallLoginScreens();
        ResetPingTable();
    }
    void TearDown() override {
        if (!ready_) return;
        ReleaseLoginPhase();
        g_AppFonts = nullptr;
        delete g_WinGame;
        g_WinGame = nullptr;
        ResetPingTable();
        WaitForPingDrivers(3000);
        WFile::CloseDataFile("menu/share.dat");
        g_CharDrawOrder = nullptr;
        SetAlternativeModelSet(false);
        ReleaseAnimationCache();
    }

    bool FontsLoaded() const { return g_AppFonts == &fonts_; }

private:
    // Members are destroyed in reverse order, so cwd_ goes before the folder it points to.
    TempDir dir_;
    std::unique_ptr<ScopedCwd> cwd_;
    std::unique_ptr<CharDrawOrder> order_;
    AppFonts fonts_;
    bool ready_ = false;
};
