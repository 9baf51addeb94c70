#pragma once
// A game screen over the sample game with the own person placed on cell (100, 100), a
// hero record and a network client whose sent lines the test reads: the common ground
// of the tests of clicks, mouse routing, casting and path following.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/clientconfig.h"
#include "core/globals.h"
#include "engine/wapp.h"
#include "engine/wmsg.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "model/session.h"
#include "net/netclient.h"
#include "platform/clock.h"
#include "ui/inputfocus.h"
#include "ui/widget.h"
#include "support/tempdir.h"
#include "world/gamemap.h"
#include "world/person.h"
#include "world/personaction.h"

// Screen: the game library's screen, or the program's for the tests of its input.
template <class Screen>
class WorldScreenFixture : public ::testing::Test {
protected:
    explicit WorldScreenFixture(uint32_t start) : start_(start), clock_(start) {}

    // The configuration kept, the session's clocks at the start time, the hero record and
    // the client connected.
    void ResetSession() {
        saved_ = g_ClientConfig;
        g_Session = NetSession();
        g_Session.actionClockTick = start_;
        g_Session.walkTimer = start_;
        hero_.Reset();
        hero_.walkPending = 0;
        g_HeroData = &hero_;
        g_NetClient = &client_;
    }
    // The screen; what it writes from here on ("kq.ini" tips) goes to the test's folder.
    void MakeScreen() {
        game_ = std::make_unique<Screen>();
        g_WinGame = game_.get();
        folderCwd_ = std::make_unique<ScopedCwd>(folder_.path());
    }
    void PlaceHero() {
        CreateOwnPerson();
        own_ = OwnPerson;
        own_->id = 1001;
        own_->real_id = 1;
        own_->is_player = 1;
        Place(own_, 100, 100);
        ResetHeroView();
    }
    // The screen made and shown with the hero placed, and all of it gone again with the
    // keyboard focus given back.
    void EnterShownScreen() {
        ResetSession();
        MakeScreen();
        game_->Show(true);
        PlaceHero();
    }
    void LeaveScreen() {
        RemoveWorld();
        ReleaseInputFocus();
        SetChatLineFocus(false);
    }
    // A screen point, and the middle of a walking cell while the hero stands on (100, 100).
    static PackedPoint At(int x, int y) { return MakePackedPoint(x, y); }
    static PackedPoint CellAt(int cx, int cy) { return At(406 + (cx - 100) * 48 + 24, 318 - (cy - 100) * 32 - 16); }
    // The screen (and its workers) goes before the persons it may read.
    void RemoveWorld() {
        folderCwd_.reset();
        game_.reset();
        g_WinGame = nullptr;
        ClearPersonTable();
        delete OwnPerson;
        OwnPerson = nullptr;
        ResetHeroView();
        SelectedTarget = SelectedTargetRef();
        g_HeroData = nullptr;
        g_NetClient = nullptr;
        g_ClientConfig = saved_;
        g_Session = NetSession();
        for (int vk : {VK_MENU, VK_CONTROL, VK_SHIFT, VK_LCONTROL, VK_LSHIFT}) SetKeyDown(vk, false);
    }

    // Persons are filed in their cell's list; a ground item is its cell's main occupant.
    static void Place(Person* p, int x, int y) {
        p->x = p->end_x = p->cur_x = x;
        p->y = p->end_y = p->cur_y = y;
        FilePersonInMap(p, p->iFlag == kPersonGroundItem ? 2 : 1);
    }
    // A person of the table: kind 2 unless told, standing on (x, y).
    Person* Add(int32_t id, int x, int y, uint8_t cType, int8_t player = 0, int32_t kind = kPersonOther) {
        Person* p = TakeFreePersonSlot();
        p->id = id;
        p->iFlag = kind;
        p->cType = cType;
        p->is_player = player;
        p->real_id = player != 0 ? id + 3000 : 0;
        Place(p, x, y);
        return p;
    }
    // The lines the client queued for the server, without their length words.
    std::vector<std::string> SentLines() {
        std::vector<std::string> lines;
        uint8_t buffer[4096];
        int n;
        while ((n = client_.PopSend(buffer, sizeof buffer)) > 0)
            lines.emplace_back(reinterpret_cast<char*>(buffer) + 2, static_cast<size_t>(n - 2));
        return lines;
    }

    const uint32_t start_;
    std::unique_ptr<ScopedCwd> cwd_ = std::make_unique<ScopedCwd>(ZV_GAME_DIR);
    TempDir folder_;
    std::unique_ptr<ScopedCwd> folderCwd_;
    TestClock clock_;
    HeroData hero_;
    NetClient client_{std::string()};
    ClientConfig saved_;
    // The screen as its own class (the program's screen takes the input).
    Screen& screen() { return static_cast<Screen&>(*game_); }

    std::unique_ptr<WinGame> game_;
    Person* own_ = nullptr;
};

using WorldScreenTest = WorldScreenFixture<WinGame>;
