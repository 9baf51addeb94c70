#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/shellscreens.h"
#include "net/netlinks.h"
#include "platform/clock.h"
#include "support/screenparts.h"

// Recording stand-ins for everything the network library hands on. One set is connected
// before every test of a program that includes this header, and emptied again.

// Every call the recorders below note, in the order made across all of them. A test may
// watch each call as it is noted, to see what else had happened by then.
struct FakeNetCallJournal {
    std::vector<std::string> entries;
    std::function<void(const std::string&)> onCall;
    void Note(const std::string& call) {
        entries.push_back(call);
        if (onCall) onCall(call);
    }
};
inline FakeNetCallJournal& FakeNetJournal() {
    static FakeNetCallJournal journal;
    return journal;
}

// A recorder's own list of calls; each one added also goes into the journal.
struct CallList : std::vector<std::string> {
    void push_back(std::string call) {
        FakeNetJournal().Note(call);
        std::vector<std::string>::push_back(std::move(call));
    }
};

// The game screen and the application object, recorded call by call.
struct RecordingGame final : GameLink, ShellLink {
    // GameLink.
    bool GameShown() override { return gameShown; }
    void ShowGame(bool on) override {
        gameShown = on;
        calls.push_back(on ? "show-game" : "hide-game");
    }
    void ResetGameScreen() override { calls.push_back("reset-game"); }
    void ClearChatLog() override {
        calls.push_back("clear-chat");
        chat.clear();
    }
    void ClearPointerState() override { calls.push_back("clear-pointers"); }
    void AddChatLog(const char* line, int32_t sender) override { chat.push_back({line, sender}); }
    void SetWaitingCursor() override { calls.push_back("waiting-cursor"); }
    void EnterGame() override {
        gameShown = true;
        calls.push_back("enter-game");
    }
    void UpdateSeasonalEffect() override { calls.push_back("seasonal"); }
    void CancelCursorMode() override { ++cursorCancels; }
    void SetSystemNotice(const char* text) override { systemNotice = text; }
    void SetAnnouncement(const char* text) override { announcement = text; }
    void AddSecondTextDisplay(const char* text) override { secondDisplay.push_back(text); }
    void AddBanner(const char* text) override { banners.push_back(text); }
    void QueueBroadcast(const char* text) override { broadcasts.push_back(text); }
    void RefreshHpBar() override { calls.push_back("hp-bar"); }
    void RefreshMpBar(bool whole) override { calls.push_back(whole ? "mp-bar-whole" : "mp-bar"); }
    void RefreshExpBar() override { calls.push_back("exp-bar"); }
    void MaskChatText(char* text) override {
        for (const std::string& word : maskedWords) {
            for (char* p = text; (p = std::strstr(p, word.c_str())) != nullptr; p += word.size())
                for (size_t i = 0; i < word.size(); ++i) p[i] = '*';
        }
    }
    void SetSettingToggle(int toggle, int value) override { toggles.push_back({toggle, value}); }
    bool IsChannelOff(int channel) override { return offChannels.count(channel) > 0; }
    void RenameBagItem(int32_t itemId, const uint8_t*) override { renamedItems.push_back(itemId); }
    void LoadEmoteTable() override { calls.push_back("emotes"); }
    void WorldMapMessage(const uint8_t*, size_t) override { mapMessages.push_back("world"); }
    void DakMapMessage(const uint8_t* payload, size_t size) override {
        mapMessages.push_back("dak:" + std::string(reinterpret_cast<const char*>(payload), size));
    }
    void ShowServerDialog(const uint8_t* record, size_t size) override {
        dialogs.emplace_back(reinterpret_cast<const char*>(record), size);
    }
    // ShellLink.
    void UpdateTitle() override {
        ++titleUpdates;
        FakeNetJournal().Note("update-title");
    }
    void PostQuit() override { ++quits; }
    int LaunchMode() override { return launchMode; }
    bool IsFullScreen() override { return fullScreen; }
    void ApplyScreenMode(bool full) override { screenModes.push_back(full); }
    void ResetViewOrigin() override { calls.push_back("reset-view"); }
    void PlaceGameView() override { calls.push_back("place-view"); }

    bool Called(const std::string& what) const {
        for (const auto& c : calls)
            if (c == what) return true;
        return false;
    }

    CallList calls;
    bool gameShown = false;
    std::vector<std::pair<std::string, int32_t>> chat;
    int cursorCancels = 0;
    std::string systemNotice, announcement;
    std::vector<std::string> secondDisplay, banners, broadcasts;
    std::vector<std::string> maskedWords;
    std::vector<std::pair<int, int>> toggles;
    std::set<int> offChannels;
    std::vector<int32_t> renamedItems;
    std::vector<std::string> mapMessages;  // "world", "dak:PAYLOAD"
    std::vector<std::string> dialogs;      // the dialog records of message 89
    int titleUpdates = 0;
    int quits = 0;
    int launchMode = 0;
    bool fullScreen = false;
    std::vector<bool> screenModes;
};

struct FakeNetLinks {
    RecordingGame game;
    void Connect() {
        ConnectNet(game);
        ConnectShell(game);
    }
};

inline FakeNetLinks& FakeNet() {
    static FakeNetLinks links;
    return links;
}

class FakeNetResetListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        FakeNet() = FakeNetLinks();
        FakeNetJournal() = FakeNetCallJournal();
        FakeNet().Connect();
    }
};
inline const bool kFakeNetRegistered = [] {
    FakeNet().Connect();
    ::testing::UnitTest::GetInstance()->listeners().Append(new FakeNetResetListener);
    return true;
}();
