#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/appsound.h"
#include "core/globals.h"
#include "ui/chatlog.h"
#include "ui/cursorstate.h"
#include "ui/gamescreenparts.h"
#include "ui/inputfocus.h"
#include "ui/noticebox.h"
#include "ui/tooltip.h"

// The parts of a game screen that the toolkit acts on, emptied before every test and put
// in g_GameScreenParts (a test that makes a WinGame has that screen's parts instead
// until it goes). The readers below look at whichever parts are in place: what the player
// would see in the tooltip, the notice box and the chat log, and the effects played.
struct TestScreenParts {
    CursorState cursor;
    std::unique_ptr<TooltipBox> tooltip;
    std::unique_ptr<ChatLogBox> chatLog;
    std::unique_ptr<TimedNoticeBox> notice;

    void Install() {
        cursor = CursorState();
        // The boxes are made once; each test finds them empty.
        if (!notice) {
            tooltip = std::make_unique<TooltipBox>(nullptr, 0, 0, 0, 0);
            chatLog = std::make_unique<ChatLogBox>();
            notice = std::make_unique<TimedNoticeBox>(nullptr, 0, 0, 0, 0);
        }
        tooltip->Pin(0, 0, 0, 0);
        tooltip->SetText(nullptr);
        chatLog->Clear();
        notice->shown = 0;
        notice->text[0] = '\0';
        g_GameScreenParts = {&cursor, tooltip.get(), chatLog.get(), notice.get()};
        SetGameChatLine(GameChatLine::kNone);
        PendingDialogFlag = 0;
        ClearRecentSoundEffects();
    }
    void Remove() {
        if (g_GameScreenParts.cursor == &cursor) g_GameScreenParts = {};
    }
};

inline TestScreenParts& ScreenParts() {
    static TestScreenParts parts;
    return parts;
}

// The text the notice box shows ("" while it shows none).
inline std::string ShownNotice() {
    const TimedNoticeBox* box = g_GameScreenParts.notice;
    return box != nullptr && box->IsShown() ? std::string(box->text) : std::string();
}

// Hides the notice box, as its time running out does.
inline void HideNotice() {
    if (g_GameScreenParts.notice != nullptr) g_GameScreenParts.notice->shown = 0;
}

// Forgets what was shown and played so far: the notice box hides, the tooltip text and
// the list of effects empty.
inline void ForgetShown() {
    HideNotice();
    if (g_GameScreenParts.tooltip != nullptr) g_GameScreenParts.tooltip->SetText(nullptr);
    ClearRecentSoundEffects();
}

// The tooltip box's text and where a control pinned it.
inline std::string TooltipText() { return g_GameScreenParts.tooltip != nullptr ? g_GameScreenParts.tooltip->text : ""; }
inline int TooltipX() { return g_GameScreenParts.tooltip != nullptr ? g_GameScreenParts.tooltip->anchor[2] : 0; }
inline int TooltipY() { return g_GameScreenParts.tooltip != nullptr ? g_GameScreenParts.tooltip->anchor[0] : 0; }

// The chat log's lines, oldest first.
inline std::vector<std::string> ChatLogLines() {
    std::vector<std::string> lines;
    if (g_GameScreenParts.chatLog != nullptr)
        for (const ChatLogBox::Line& line : g_GameScreenParts.chatLog->Lines()) lines.push_back(line.text);
    return lines;
}

// The effects played since the last call.
inline std::vector<int> TakeSounds() {
    std::vector<int> taken = RecentSoundEffects();
    ClearRecentSoundEffects();
    return taken;
}

class TestScreenPartsListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { ScreenParts().Install(); }
    void OnTestEnd(const ::testing::TestInfo&) override { ScreenParts().Remove(); }
};
inline const bool kTestScreenPartsRegistered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new TestScreenPartsListener);
    return true;
}();
