// Command sending: conversion, sensitive-word masking and the timed walk lines.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "core/branding.h"
#include "core/clientconfig.h"
#include "core/textconv.h"
#include "core/wordfilter.h"
#include "net/netclient.h"
#include "net/sendcommand.h"
#include "net/session.h"
#include "platform/clock.h"
#include "support/tempdir.h"

namespace {

// A word list file as the game stores it: every byte complemented, at least 1000 bytes.
std::string WordList(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& w : words) text += w + "\r\n";
    for (int i = 0; text.size() < 1200; ++i) text += "qqqqqqqqqq" + std::to_string(i) + "\r\n";
    for (auto& c : text) c = static_cast<char>(~c);
    return text;
}

struct SendCommandTest : ::testing::Test {
    void SetUp() override {
        filter = std::make_unique<WordFilter>(500);
        ASSERT_TRUE(filter->Load(dir.Write("newmap.txt", WordList({"badword", "worse"})).c_str()));
        g_WordFilter = filter.get();
        g_NetClient = &client;  // no thread, key exchange not run: lines are queued as they are
        saved = g_ClientConfig;
        g_Session = NetSession();
    }
    void TearDown() override {
        g_WordFilter = nullptr;
        g_NetClient = nullptr;
        g_ClientConfig = saved;
        SetTraditionalDisplay(false);
        SetCurrentBranding(FirstBranding());
        g_Session = NetSession();
    }
    // The lines queued so far.
    std::vector<std::string> Sent() {
        std::vector<std::string> lines;
        uint8_t buffer[4096];
        int n;
        while ((n = client.PopSend(buffer, sizeof buffer)) > 0)
            lines.emplace_back(reinterpret_cast<char*>(buffer) + 2, static_cast<size_t>(n - 2));
        return lines;
    }
    SendOutcome Send(const char* text) {
        char line[512] = {};
        std::strcpy(line, text);
        return SendCommand(line, static_cast<int>(std::strlen(line)));
    }

    TempDir dir;
    std::unique_ptr<WordFilter> filter;
    NetClient client{std::string()};
    ClientConfig saved;
};

}  // namespace

// The sender learns what became of its line and tells the player itself.
TEST_F(SendCommandTest, ChatLineWithListedWordGoesOutMasked) {
    EXPECT_EQ(Send("say a badword and worse here\r\n"), SendOutcome::kMasked);
    EXPECT_EQ(Sent(), std::vector<std::string>{"say a ******* and ***** here\r\n"});
}

TEST_F(SendCommandTest, LoginLineWithListedWordIsRefused) {
    EXPECT_EQ(Send("LOGIN 1.01.40 badword pass\r\n"), SendOutcome::kRefused);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(SendCommandTest, LinesThatAreNotMasked) {
    struct Case {
        const char* what;
        const char* line;
        int gm;
        bool big5;
    };
    std::vector<Case> cases = {
        {"not a chat verb", "look badword here\r\n", 0, false},
        {"game master", "say badword here\r\n", 1, false},
        {"traditional display", "say badword here\r\n", 0, true},
        {"clean chat line", "chat hello there\r\n", 0, false},
    };
    for (const auto& c : cases) {
        g_ClientConfig.I_am_a_gm_yo = c.gm;
        SetTraditionalDisplay(c.big5);
        EXPECT_EQ(Send(c.line), SendOutcome::kSent) << c.what;
        EXPECT_EQ(Sent(), std::vector<std::string>{c.line}) << c.what;
    }
    // Without a word table nothing is masked either.
    g_ClientConfig.I_am_a_gm_yo = 0;
    SetTraditionalDisplay(false);
    g_WordFilter = nullptr;
    Send("say badword here\r\n");
    EXPECT_EQ(Sent(), std::vector<std::string>{"say badword here\r\n"});
}

TEST_F(SendCommandTest, LeadingLineFeedIsDropped) {
    char line[16] = "\nquit\r\n";
    SendCommand(line, 7);
    EXPECT_EQ(Sent(), std::vector<std::string>{"quit\r\n"});
}

TEST_F(SendCommandTest, TimedWalkWithLocalAction) {
    TestClock clock(50000);
    g_ClientConfig.local_action = 1;
    g_ClientConfig.RecordMode = 0;
    g_Session.actionClock = 1234;
    g_Session.actionClockTick = 50000;
    // The walk timer: fast on a mount (from mount 6 on, or mount 6 alone in the second
    // branding), then by the own person's model.
    struct Case {
        int32_t mount;
        int32_t model;
        bool second;
        uint32_t wait;
    };
    std::vector<Case> cases = {
        {0, 10003, false, 902}, {0, 10002, false, 870}, {0, 11002, false, 870}, {5, 10003, false, 902},
        {6, 10002, false, 440}, {9, 10003, false, 440}, {6, 10003, true, 440},  {9, 10003, true, 902},
        {9, 11002, true, 870},  {5, 10003, true, 902},  {0, 10002, true, 870},
    };
    for (const auto& c : cases) {
        SetCurrentBranding(c.second ? SecondBranding() : FirstBranding());
        SendTimedCommand("go 10,20 1234\r\n", WalkPace{c.mount, c.model});
        EXPECT_EQ(Sent(), std::vector<std::string>{"go2 10,20 1234 1234\r\n"});
        EXPECT_EQ(g_Session.walkTimer, 50000u + c.wait) << c.mount << " " << c.model << " " << c.second;
    }
    // The stamp is the action clock, advanced by the whole tenths since its last tick.
    clock.Advance(350);
    SendTimedCommand("go 1,1 1\r\n", WalkPace{0, 10003});
    EXPECT_EQ(Sent(), std::vector<std::string>{"go2 1,1 1 1237\r\n"});
    EXPECT_EQ(g_Session.actionClockTick, 50350u);
    EXPECT_EQ(g_Session.walkTimer, 50350u + 902u);
}

TEST_F(SendCommandTest, TimedWalkWithServerClock) {
    TestClock clock(1000);
    clock.SetCalendar(1700000000);
    g_ClientConfig.local_action = 0;
    g_ClientConfig.RecordMode = 0;
    g_Session.serverClock = 5000;
    g_Session.serverClockTime = 1700000000 - 7;
    SendTimedCommand("go 1,2 3\r\n", WalkPace{});
    EXPECT_EQ(Sent(), std::vector<std::string>{"go 1,2 3 5007\r\n"});
    clock.Advance(3000);
    SendTimedCommand("go 1,2 4\r\n", WalkPace{});
    EXPECT_EQ(Sent(), std::vector<std::string>{"go 1,2 4 5010\r\n"});
    // Without the local action clock the walk timer is not armed.
    EXPECT_EQ(g_Session.walkTimer, 0u);
}

TEST_F(SendCommandTest, TimedLineIsTracedWithRecordMode) {
    ScopedCwd cwd(dir.path());
    TestClock clock(9000);
    g_ClientConfig.local_action = 1;
    g_ClientConfig.Record = 1;
    g_ClientConfig.PlayMode = 0;
    g_Session.actionClock = 77;
    g_Session.actionClockTick = timeGetTime();
    g_ClientConfig.RecordMode = 0;
    SendTimedCommand("go 5,6 1\r\n", WalkPace{});
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "record.txt"));
    g_ClientConfig.RecordMode = 1;
    SendTimedCommand("go 5,6 12\r\n", WalkPace{});
    EXPECT_EQ(dir.Read("record.txt"), "0 go2 5,6 12 77\r\n");
    struct stat st {};
    ASSERT_EQ(stat((dir.path() / "record.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SendCommandTest, OverlongTimedLineStaysInItsBuffer) {
    TestClock clock(9000);
    g_ClientConfig.local_action = 1;
    g_ClientConfig.RecordMode = 0;
    g_Session.actionClock = 2147483647;
    g_Session.actionClockTick = timeGetTime();
    std::string line = "go 1,1 " + std::string(400, '8') + "\r\n";
    SendTimedCommand(line.c_str(), WalkPace{});
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_LE(sent[0].size(), 255u);
    EXPECT_EQ(sent[0].substr(0, 4), "go2 ");
    EXPECT_EQ(sent[0].substr(sent[0].size() - 13), " 2147483647\r\n");
}
