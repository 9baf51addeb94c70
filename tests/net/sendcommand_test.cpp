// Command sending: conversion, sensitive-word masking, the timed walk lines and the
// small helpers beside them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "app/branding.h"
#include "app/clientconfig.h"
#include "app/textconv.h"
#include "app/wordfilter.h"
#include "net/fakehooks.h"
#include "net/netclient.h"
#include "net/sendcommand.h"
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
    }
    void TearDown() override {
        g_WordFilter = nullptr;
        g_NetClient = nullptr;
        g_ClientConfig = saved;
        SetTraditionalDisplay(false);
        SetCurrentBranding(FirstBranding());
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
    void Send(const char* text) {
        char line[512] = {};
        std::strcpy(line, text);
        SendCommand(line, static_cast<int>(std::strlen(line)));
    }

    TempDir dir;
    std::unique_ptr<WordFilter> filter;
    NetClient client{std::string()};
    FakeHooks hooks;
    ClientConfig saved;
};

}  // namespace

TEST_F(SendCommandTest, ChatLineWithListedWordGoesOutMasked) {
    Send("say a badword and worse here\r\n");
    EXPECT_EQ(Sent(), std::vector<std::string>{"say a ******* and ***** here\r\n"});
    EXPECT_EQ(hooks.notices, std::vector<std::string>{kSensitiveWordNotice});
    EXPECT_EQ(hooks.chat, std::vector<std::string>{kSensitiveWordNotice});
    EXPECT_EQ(hooks.busyCleared, 1);
}

TEST_F(SendCommandTest, LoginLineWithListedWordIsRefused) {
    Send("LOGIN 1.01.40 badword pass\r\n");
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(hooks.notices.size(), 1u);
    EXPECT_EQ(hooks.busyCleared, 1);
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
        Send(c.line);
        EXPECT_EQ(Sent(), std::vector<std::string>{c.line}) << c.what;
    }
    EXPECT_TRUE(hooks.notices.empty());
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
    hooks.actionClock = 1234;
    struct Case {
        int32_t mount;
        int32_t model;
        bool second;
        uint32_t wait;
    };
    std::vector<Case> cases = {
        {0, 10003, false, 902}, {0, 10002, false, 870}, {0, 11002, false, 870}, {6, 10002, false, 440},
        {9, 10003, false, 440}, {6, 10003, true, 440},  {9, 10003, true, 902},
    };
    for (const auto& c : cases) {
        hooks.mount = c.mount;
        hooks.model = c.model;
        SetCurrentBranding(c.second ? SecondBranding() : FirstBranding());
        SendTimedCommand("go 10,20 1234\r\n");
        EXPECT_EQ(Sent(), std::vector<std::string>{"go2 10,20 1234 1234\r\n"});
        EXPECT_EQ(hooks.walkTimer, 50000u + c.wait) << c.mount << " " << c.model << " " << c.second;
    }
    EXPECT_EQ(hooks.actionTicks, static_cast<int>(cases.size()));
}

TEST_F(SendCommandTest, TimedWalkWithServerClock) {
    g_ClientConfig.local_action = 0;
    g_ClientConfig.RecordMode = 0;
    hooks.serverClock = 5000;
    hooks.serverBase = CalendarTime() - 7;
    SendTimedCommand("go 1,2 3\r\n");
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0] == "go 1,2 3 5007\r\n" || sent[0] == "go 1,2 3 5008\r\n") << sent[0];
    EXPECT_EQ(hooks.walkTimer, 0u);
}

TEST_F(SendCommandTest, TimedLineIsTracedWithRecordMode) {
    ScopedCwd cwd(dir.path());
    g_ClientConfig.local_action = 1;
    g_ClientConfig.Record = 1;
    g_ClientConfig.PlayMode = 0;
    hooks.actionClock = 77;
    g_ClientConfig.RecordMode = 0;
    SendTimedCommand("go 5,6 1\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "record.txt"));
    g_ClientConfig.RecordMode = 1;
    SendTimedCommand("go 5,6 12\r\n");
    EXPECT_EQ(dir.Read("record.txt"), "0 go2 5,6 12 77\r\n");
    struct stat st {};
    ASSERT_EQ(stat((dir.path() / "record.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SendCommandTest, OverlongTimedLineStaysInItsBuffer) {
    g_ClientConfig.local_action = 1;
    g_ClientConfig.RecordMode = 0;
    hooks.actionClock = 2147483647;
    std::string line = "go 1,1 " + std::string(400, '8') + "\r\n";
    SendTimedCommand(line.c_str());
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_LE(sent[0].size(), 255u);
    EXPECT_EQ(sent[0].substr(0, 4), "go2 ");
    EXPECT_EQ(sent[0].substr(sent[0].size() - 13), " 2147483647\r\n");
}

TEST_F(SendCommandTest, SelectedTargetAndTooltip) {
    auto* a = reinterpret_cast<Person*>(0x1000);
    hooks.ids[a] = 42;
    SelectedTarget = {42, a};
    EXPECT_TRUE(IsSelectedTargetValid());
    hooks.ids[a] = 43;  // the person has since taken another id
    EXPECT_FALSE(IsSelectedTargetValid());
    EXPECT_EQ(SelectedTarget.id, -1);
    EXPECT_EQ(SelectedTarget.person, nullptr);
    SelectedTarget = {0, a};
    EXPECT_FALSE(IsSelectedTargetValid());

    std::string text(700, 'x');
    ShowControlTooltip(text.c_str(), (200u << 16) | 100u);
    EXPECT_EQ(hooks.tooltipX, 100);
    EXPECT_EQ(hooks.tooltipY, 225);
    EXPECT_EQ(hooks.tooltip, std::string(500, 'x'));
}
