/*
 * One shared object plays all three interfaces the UI toolkit calls: requests are recorded in its
 * fields, and queries are answered from fields a test sets beforehand. A constant set up during
 * static initialisation adds an environment and a listener to Google Test, so including the header
 * is enough to have the fakes connected. The listener empties and reconnects them at each test
 * start, so what one test records or sets does not reach the next.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/uilinks.h"

// What the toolkit asked of the layers above it, remembered for the tests. One instance
// is connected before every test (the environment below) and emptied again.
struct FakeUiLinks final : ServerCommandSink, GameScreenServices, ShellServices {
    void SendCommand(char* text, int length) override { commands.emplace_back(text, static_cast<size_t>(length)); }

    bool GameScreenExists() override { return gameScreenExists; }
    int32_t CursorMode() override { return cursorMode; }
    // Also sets the mode back to 0, so a later CursorMode call sees the cancel.
    void CancelCursorMode() override {
        ++cursorCancels;
        cursorMode = 0;
    }
    void CursorPosition(int* x, int* y) override {
        *x = cursorX;
        *y = cursorY;
    }
    void ClearPendingDialog() override { ++pendingDialogClears; }
    void ShowTooltip(const char* text, int x, int y) override {
        tooltip = text;
        tooltipX = x;
        tooltipY = y;
    }
    bool ChatLineOpen() override { return chatLineOpen; }
    void AddChatLog(const char* text) override { chat.push_back(text); }
    void ShowNotice(const char* text) override { notices.push_back(text); }
    void PlaySound(int id) override { sounds.push_back(id); }
    // The sounds asked for since the last call.
    std::vector<int> TakeSounds() {
        std::vector<int> taken;
        taken.swap(sounds);
        return taken;
    }

    int SaveScreenshot(const char* fileName) override {
        screenshots.push_back(fileName);
        return 1;
    }

    // Assigning a fresh object brings back each field's initialiser, so a new field needs no line
    // here; the address stays the same, so references to the object remain valid.
    void Reset() { *this = FakeUiLinks(); }

    std::vector<std::string> commands;
    bool gameScreenExists = false;
    int32_t cursorMode = 0;
    int cursorCancels = 0;
    int cursorX = 0, cursorY = 0;
    int pendingDialogClears = 0;
    std::string tooltip;
    int tooltipX = 0, tooltipY = 0;
    bool chatLineOpen = false;
    std::vector<std::string> chat;
    std::vector<std::string> notices;
    std::vector<int> sounds;
    std::vector<std::string> screenshots;
};

inline FakeUiLinks& FakeUi() {
    static FakeUiLinks links;
    return links;
}

// Connects the fakes before each test program runs and empties them before every test.
class FakeUiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        FakeUi().Reset();
        ConnectUi(FakeUi(), FakeUi(), FakeUi());
    }
};
// OnTestStart runs before the fixture is built, so values set in a fixture's constructor or SetUp
// are kept for the test.
class FakeUiResetListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        FakeUi().Reset();
        ConnectUi(FakeUi(), FakeUi(), FakeUi());
    }
};
// Google Test takes ownership of both objects, so nothing deletes them here. Being inline, the
// constant exists once per program, and the registration runs once however many sources include
// the header.
inline const bool kFakeUiRegistered = [] {
    ::testing::AddGlobalTestEnvironment(new FakeUiEnvironment);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FakeUiResetListener);
    return true;
}();
