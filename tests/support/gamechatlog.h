#pragma once
#include <string>
#include <vector>

#include "core/globals.h"
#include "ui/chatlog.h"

// A chat log that stands in for the game screen's while it lives: the lines the world
// writes to the screen's log arrive here.
class TestGameChatLog {
public:
    TestGameChatLog() { g_GameChatLog = &log_; }
    ~TestGameChatLog() {
        if (g_GameChatLog == &log_) g_GameChatLog = nullptr;
    }
    TestGameChatLog(const TestGameChatLog&) = delete;
    TestGameChatLog& operator=(const TestGameChatLog&) = delete;

    // The held lines' texts, oldest first.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const ChatLogBox::Line& line : log_.Lines()) texts.push_back(line.text);
        return texts;
    }
    void Clear() { log_.Clear(); }

private:
    ChatLogBox log_;
};
