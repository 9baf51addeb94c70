// Records from the scripted test server through the network client and the frame's
// receive step into the dispatcher, and on to the game screen and the start screens.
#include <gtest/gtest.h>

#include "net/trace.h"
#include "protocol/dispatchfixture.h"
#include "protocol/router.h"
#include "support/tempdir.h"

namespace {

struct DispatchServerTest : DispatchTest {
    void SetUp() override {
        DispatchTest::SetUp();
        g_ClientConfig.Record = 0;
    }
    void TearDown() override {
        client->Disconnect();
        client.reset();
        DispatchTest::TearDown();
    }
    // Runs the frame's receive step until check holds.
    template <class Check>
    bool Pump(Check check) {
        return WaitUntil([&] {
            ReceiveNetworkMessages(*client, RouteServerMessage, PassReplacedServerMessage);
            return check();
        });
    }

    std::unique_ptr<NetClient> client = std::make_unique<NetClient>(std::string());
};

}  // namespace

TEST_F(DispatchServerTest, ServerRecordsReachTheHeroTheChatAndTheScreens) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    // The script is UTF-8 (the server writes its texts as GBK); program texts are GBK.
    TestServer server(reinterpret_cast<const char*>(
        u8"hello key\n"
        u8"short 73 1 0 0 hex:0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20 i32:777\n"
        u8"short 61 4 \"text:英雄\" ; short 61 70 i32:1234 ; short 67 1 i32:5 \"text:大家好\"\n"
        u8"short 1\n"
        u8"long 62 \"text:长消息\"\n"));
    ASSERT_TRUE(server.Started());
    OwnPerson->pendingCast = 1;
    client->Connect(server.Address().c_str());
    ASSERT_TRUE(Pump([&] { return LastChat() == "长消息"; }));
    // The login key went into the session and the login screen was made for its step.
    EXPECT_EQ(g_Session.login.key[0], 1);
    EXPECT_EQ(g_Session.login.key[31], 0x20);
    EXPECT_EQ(g_Session.serverClock, 777);
    EXPECT_NE(g_LoginScreens.login, nullptr);
    EXPECT_TRUE(game_->emotesLoaded);
    EXPECT_STREQ(Hero().name, "英雄");
    EXPECT_EQ(Shell().titleUpdates, 1);
    EXPECT_EQ(Hero().money, 1234);
    ASSERT_EQ(ChatLog().size(), 2u);
    EXPECT_EQ(ChatLog()[0], std::make_pair(std::string("#89大家好"), 5));
    EXPECT_EQ(ChatLog()[1], std::make_pair(std::string("长消息"), 0));
    EXPECT_EQ(OwnPerson->pendingCast, 0);

    // A test can make the server send any record at any time.
    ASSERT_TRUE(server.Command("short 61 41 i32:99"));
    ASSERT_TRUE(Pump([&] { return Hero().potential == 99; }));

    // The server closes: the session is torn down and the server list shown.
    game_->Show(true);
    FakeNetJournal().entries.clear();
    ASSERT_TRUE(server.Command("close"));
    ASSERT_TRUE(Pump([&] { return NetStopFlag.load() == 1; }));
    EXPECT_FALSE(ScreenShown());
    EXPECT_TRUE(Shown(StartScreens::kServerList));
    EXPECT_STREQ(Hero().name, "");
    EXPECT_TRUE(ChatLog().empty());
    EXPECT_EQ(FakeNetJournal().entries, (std::vector<std::string>{"update-title", "reset-view"}));
    EXPECT_EQ(OwnPerson->id, -1);
}
