/*
 * Answers friend and blacklist queries from sets a test fills, and logs the other calls for the
 * test to read back. All of it sits in one shared object that a listener empties as each test
 * starts.
 */
#pragma once
// A recording stand-in for the windows the context menus and the chat line reach above
// the game library, connected before every test of the program.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/contextmenus.h"
#include "world/person.h"

struct RecordingChatMenuLinks final : ChatMenuLinks {
    bool IsFriend(int32_t id) override { return friends.count(id) != 0; }
    bool IsBlacklisted(int32_t id) override { return blacklisted.count(id) != 0; }
    // Copies the name, so the record outlives the caller's buffer; a null name is not allowed.
    void OpenPrivateChat(int32_t id, const char* name) override { chats.emplace_back(id, name); }
    void OpenGiveFor(const Person& p) override { gives.push_back(p.real_id); }
    void OpenPlayerSearch(int32_t mode) override { searches.push_back(mode); }
    void QuitGame() override { ++quits; }

    std::set<int32_t> friends, blacklisted;
    std::vector<std::pair<int32_t, std::string>> chats;
    std::vector<int32_t> gives, searches;
    int quits = 0;
};

// Built on first call, so static initializers may use it in any order.
inline RecordingChatMenuLinks& FakeChatMenus() {
    static RecordingChatMenuLinks links;
    return links;
}

class FakeChatMenusListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        // Assigns in place, so references stay valid; this runs before the fixture is constructed,
        // so entries added in SetUp survive.
        FakeChatMenus() = RecordingChatMenuLinks();
        ConnectChatMenuLinks(FakeChatMenus());
    }
};
// Being inline, this is initialized once however many files include the header, so just one
// listener is appended; googletest then owns it.
inline const bool kFakeChatMenusRegistered = [] {
    FakeChatMenus() = RecordingChatMenuLinks();
    ConnectChatMenuLinks(FakeChatMenus());
    ::testing::UnitTest::GetInstance()->listeners().Append(new FakeChatMenusListener);
    return true;
}();
