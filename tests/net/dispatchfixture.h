/*
 * Sends single server records through RouteServerMessage and lets a test look at what the handlers
 * did to the hero data, the session and the recording fakes. The state involved is global, so
 * SetUp puts a new hero record, a default session and cleared flags in place before each test, and
 * TearDown restores the configuration and clears the rest. Route is the way in: it copies a record
 * into a zeroed buffer, has it routed and returns that buffer, so a handler's writes to it can be
 * read as well.
 */
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/appsound.h"
#include "core/clientconfig.h"
#include "net/dispatch.h"
#include "net/herodata.h"
#include "net/laterhandlers.h"
#include "net/netclient.h"
#include "net/router.h"
#include "net/session.h"
#include "net/startscreens.h"
#include "support/net/testserver.h"
#include "support/netfakes.h"
#include "support/payload.h"
#include "ui/inputfocus.h"

// Sound as the game screen would answer it: on, and asked about each effect.
struct RecordingSound final : SoundSettings {
    bool GameScreenShown() override {
        ++asked;
        return FakeNet().game.gameShown;
    }
    bool SoundOff() override { return soundOff; }
    bool MusicOff() override { return true; }
    int32_t OwnMapNumber() override { return 0; }

    int asked = 0;
    bool soundOff = false;
};

inline RecordingSound& FakeSound() {
    static RecordingSound sound;
    return sound;
}

// The handlers with a hero record, the recording links of FakeNet() and a clean session.
class DispatchTest : public ::testing::Test {
protected:
    static constexpr size_t kBuffer = 4096;

    void SetUp() override {
        savedConfig_ = g_ClientConfig;
        g_HeroData = new HeroData();
        g_Session = NetSession();
        NetStopFlag.store(0);
        QuittingFlag = 0;
        MessageTraceFlag = 0;
        MouseButtonConvention = 0;
        // Assigning resets the counter and the flag inside the one static object, so references to
        // it stay good from test to test.
        FakeSound() = RecordingSound();
        ConnectSound(FakeSound());
        ResetHandledLaterCounts();
        SetChatLineFocus(false);
        buffer_.assign(kBuffer, 0);
    }

    void TearDown() override {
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
        // A record longer than 4096 bytes is cut to fit; a shorter one is followed by zeros.
        std::memcpy(buffer_.data(), record.data(), std::min(record.size(), kBuffer));
        RouteServerMessage(buffer_.data(), buffer_.size());
        // This points into buffer_, so the next Route overwrites what it shows.
        return reinterpret_cast<const char*>(buffer_.data());
    }
    const char* Attribute(int id, const Payload& p) {
        // The id travels as the first payload byte, ahead of the bytes of p.
        std::vector<uint8_t> payload{static_cast<uint8_t>(id)};
        for (uint8_t b : p.bytes) payload.push_back(b);
        return Route(Short(61, payload));
    }
    void Chat(int channel, int32_t sender, const std::string& text) {
        Route(Short(67, Payload().u8(channel).i32(sender).text(text)));
    }

    HeroData& Hero() { return *g_HeroData; }
    RecordingScreens& Screens() { return FakeNet().screens; }
    RecordingGame& Game() { return FakeNet().game; }
    RecordingPersons& Persons() { return FakeNet().persons; }
    // The last chat log line ("" when none) and its sender.
    std::string LastChat() { return Game().chat.empty() ? std::string() : Game().chat.back().first; }
    // An empty log also gives -1, so check LastChat as well when a sender of -1 is possible.
    int32_t LastChatSender() { return Game().chat.empty() ? -1 : Game().chat.back().second; }

    std::vector<uint8_t> buffer_;
    ClientConfig savedConfig_;
};
