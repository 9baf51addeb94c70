#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/panelrequests.h"
#include "game/settings.h"
#include "model/teamroster.h"
#include "support/windowcontext.h"
#include "world/worldmap.h"

// The game screen's parts its own windows use, as plain fields a test sets and reads.
struct FakePanelRequests final : PanelRequests {
    ChatLogBox* ChatLog() override { return chatLog; }
    bool ChatLocked() override { return chatLocked; }
    void SetChatLocked(bool locked) override { chatLocked = locked; }
    int ChatPanelMode() override { return chatPanelMode; }
    void SetChatPanelSize(int mode, int top) override {
        chatPanelMode = mode;
        chatDisplayTop = top;
    }
    bool WhisperTargetFocused() override { return whisperFocused; }
    void SetInterfaceHidden(bool hidden) override { interfaceHidden = hidden; }
    bool NewSystemMessage() override { return newSystemMessage; }
    WorldMap& Navigation() override { return navigation; }
    const TeamRoster& Roster() override { return roster; }
    int32_t OwnPlayerNumber() override { return ownPlayer; }
    void HoldLeftWalk(bool hold) override { leftWalkHeld = hold; }
    // Plans on the fake's navigation, as the screen does before its first step.
    void NavigateTo(int mapId, int x, int y) override {
        (void)navigation.NavigateTo(mapId, x, y);
        walks.push_back({mapId, x, y});
    }
    void BindShortcutKey(int key, const char* text) override { boundKeys.push_back({key, text != nullptr ? text : ""}); }
    GameSettings& Settings() override { return settings; }
    bool CastingBarShown() override { return castingBar; }

    ChatLogBox* chatLog = nullptr;
    bool chatLocked = false;
    int chatPanelMode = 6;
    int chatDisplayTop = 462;
    bool whisperFocused = false;
    bool interfaceHidden = false;
    bool newSystemMessage = false;
    WorldMap navigation;
    TeamRoster roster;
    int32_t ownPlayer = 0;
    bool leftWalkHeld = false;
    std::vector<std::pair<int, std::string>> boundKeys;  // the keys bound, in order
    struct Walk {
        int map, x, y;
        bool operator==(const Walk&) const = default;
    };
    std::vector<Walk> walks;
    GameSettings settings;
    bool castingBar = false;
};

// A window context for one of the game library's own windows under test.
struct TestPanelContext : TestWindowContext {
    FakePanelRequests panels;
    TestPanelContext() { context.panels_ = &panels; }
};
