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
#include "platform/clock.h"
#include "support/screenparts.h"

// A recording stand-in for the application object the lower libraries call. One is
// connected before every test of a program that includes this header, and emptied again.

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

// The application object, recorded call by call.
struct RecordingShell final : ShellLink {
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
    int titleUpdates = 0;
    int quits = 0;
    int launchMode = 0;
    bool fullScreen = false;
    std::vector<bool> screenModes;
};

struct FakeNetLinks {
    RecordingShell shell;
    void Connect() { ConnectShell(shell); }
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
