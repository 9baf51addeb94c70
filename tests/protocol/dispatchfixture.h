#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/appsound.h"
#include "core/clientconfig.h"
#include "model/herodata.h"
#include "net/laterhandlers.h"
#include "net/netclient.h"
#include "net/session.h"
#include "net/startscreens.h"
#include "protocol/dispatch.h"
#include "protocol/router.h"
#include "support/net/testserver.h"
#include "support/netfakes.h"
#include "support/payload.h"
#include "ui/inputfocus.h"
#include "world/person.h"

// The handlers with a hero record, the own person (server id 1000) and three persons in
// view (2000, 2001, 2002), the recording links of FakeNet() and a clean session.
class DispatchTest : public ::testing::Test {
protected:
    static constexpr size_t kBuffer = 4096;
    static constexpr int32_t kOwnId = 1000;

    void SetUp() override {
        savedConfig_ = g_ClientConfig;
        ReleasePersons();
        OwnPerson = new Person();
        OwnPerson->id = kOwnId;
        OwnPerson->is_player = 2;
        OwnPerson->weapon = 60;
        for (int i = 0; i < 3; ++i) {
            Person* p = PersonTable[i] = new Person();
            p->id = 2000 + i;
            p->weapon = 70;
            p->charname[0] = 0;
        }
        g_HeroData = new HeroData();
        g_Session = NetSession();
        NetStopFlag.store(0);
        QuittingFlag = 0;
        MessageTraceFlag = 0;
        MouseButtonConvention = 0;
        // Sound on and music off, as in a shown screen of those settings.
        g_GameSound = {.shown = false, .soundOn = true, .musicOn = false};
        ClearRecentSoundEffects();
        ResetHandledLaterCounts();
        SetChatLineFocus(false);
        buffer_.assign(kBuffer, 0);
    }

    void TearDown() override {
        g_GameSound = {};
        ReleasePersons();
        g_ClientConfig = savedConfig_;
        delete g_HeroData;
        g_HeroData = nullptr;
        g_Session = NetSession();
        NetStopFlag.store(0);
        QuittingFlag = 0;
        MessageTraceFlag = 0;
        MouseButtonConvention = 0;
        SetChatLineFocus(false);
    }

    // Routes a record through a cleared buffer, as the frame does; the buffer afterwards.
    const char* Route(const std::vector<uint8_t>& record) {
        buffer_.assign(kBuffer, 0);
        std::memcpy(buffer_.data(), record.data(), std::min(record.size(), kBuffer));
        RouteServerMessage(buffer_.data(), buffer_.size());
        return reinterpret_cast<const char*>(buffer_.data());
    }
    const char* Attribute(int id, const Payload& p) {
        std::vector<uint8_t> payload{static_cast<uint8_t>(id)};
        for (uint8_t b : p.bytes) payload.push_back(b);
        return Route(Short(61, payload));
    }
    void Chat(int channel, int32_t sender, const std::string& text) {
        Route(Short(67, Payload().u8(channel).i32(sender).text(text)));
    }

    static void ReleasePersons() {
        delete OwnPerson;
        OwnPerson = nullptr;
        ClearPersonTable();
    }
    // A person in view by server id (null when none).
    static Person* InView(int32_t id) {
        for (Person* p : PersonTable)
            if (p != nullptr && p->id == id) return p;
        return nullptr;
    }

    // The person in view with that id made a player with that number.
    static Person& Player(int32_t id, int32_t number) {
        Person* p = InView(id);
        p->is_player = 1;
        p->real_id = number;
        return *p;
    }
    // The person in view with that id made an NPC with one quest list.
    static Person& QuestNpc(int32_t id, std::initializer_list<int32_t> quests) {
        Person* p = InView(id);
        p->cType = 128;
        p->questListCount = 1;
        p->questLists[0] = QuestList();
        int i = 0;
        for (int32_t q : quests) p->questLists[0].quests[i++] = q;
        return *p;
    }

    HeroData& Hero() { return *g_HeroData; }
    RecordingScreens& Screens() { return FakeNet().screens; }
    RecordingGame& Game() { return FakeNet().game; }
    // The last chat log line ("" when none) and its sender.
    std::string LastChat() { return Game().chat.empty() ? std::string() : Game().chat.back().first; }
    int32_t LastChatSender() { return Game().chat.empty() ? -1 : Game().chat.back().second; }

    std::vector<uint8_t> buffer_;
    ClientConfig savedConfig_;
};
