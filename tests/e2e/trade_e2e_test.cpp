// Both programs trade with the demo's trader 阿福 (login.script's trade rules): the trade
// cursor (X) on him opens the trade with his offer and his pet already placed; the 铁剑
// and a 小还丹 carried from the bag, 100 typed into the money box and the pet 小白 go into
// the own offer, the tick places it, the resting mouse asks for his sword's text and the
// trade button ends the trade, after which the server's records put his goods into the bag.
// Pictures of the trade with both offers and of the bag after it are saved (ShotPath).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/demoscript.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// The demo's login flow with the starting bag, the pets and the money, in the town's scene
// of the hero alone on (24, 22) with the trader two cells right and one up.
std::string LoginScript() {
    std::string script = LoginScriptWith({"bag.script", "pets.script", "person.script"});
    const std::string entry =
        std::string(" ; ") + kTownScene +
        U8(u8" ; short 105 0 i32:3300 i16:26 i16:21 3 0 1 i32:10002 u16:36864 60 0 100 0 0 0 i32:5900 \"text:阿福\" zero:12 zero:4");
    const std::string entered = "event entered";
    for (size_t at = script.find(entered); at != std::string::npos; at = script.find(entered, at + entry.size()))
        script.insert(at + entered.size(), entry);
    return script;
}

// The trade window at (50, 105), the bag beside it at (508, 117).
constexpr int kTradeX = 50, kTradeY = 105, kBagX = 508, kBagY = 117;
std::string At(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
std::string BagCell(int c) { return At(kBagX + 13 + 38 * (c % 6) + 18, kBagY + 72 + 38 * (c / 6) + 18); }
std::string OwnCell(int c) { return At(kTradeX + 18 + 38 * (c % 3) + 17, kTradeY + 65 + 38 * (c / 3) + 17); }
std::string PartnerCell(int c) { return At(kTradeX + 18 + 38 * (c % 3) + 17, kTradeY + 220 + 38 * (c / 3) + 17); }

class TradeE2E : public ::testing::TestWithParam<const char*> {};

TEST_P(TradeE2E, TheHeroTradesItemsMoneyAndAPetWithTheTrader) {
    const std::string program = GetParam();
    const std::string offers = ShotPath(program + "_trade_offers.bmp"), after = ShotPath(program + "_trade_done.bmp");
    for (const std::string& s : {offers, after}) std::filesystem::remove(s);
    ScriptedServer server(LoginScript());
    GameCopy game;
    ASSERT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, false);
    const std::string input =
        std::string(kDemoLoginInput) + "wait person 3300;20:key 13;30:chars x;45:click 526,300;wait shown ExchangeWnd;" +
        "20:click " + BagCell(3) + ";30:click " + OwnCell(0) + ";40:click " + BagCell(0) + ";50:click " + OwnCell(1) +
        ";60:key 13;70:click " + At(kTradeX + 32, kTradeY + 158) + ";75:chars 100;85:click " +
        At(kTradeX + 138 + 10, kTradeY + 62 + 8) + ";90:click " + At(kTradeX + 153 + 20, kTradeY + 156 + 10) +
        ";100:click " + At(kTradeX + 153 + 6, kTradeY + 179 + 6) + ";110:move " + PartnerCell(0) + ";200:shot " +
        offers + ";205:click " + At(kTradeX + 20 + 25, kTradeY + 179 + 10) + ";260:shot " + after + ";262:quit";
    ProgramRun run(program, {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(90000);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
    const std::vector<std::string> lines = server.ClientLines();
    EXPECT_TRUE(SentLine(lines, "exchange 5900"));
    EXPECT_TRUE(SentLine(lines, "exchange \\+ 5900 138c#1 1389#1 0#0 0#0 0#0 0#0 \\$100 4e21# 0# 0#"));
    EXPECT_TRUE(SentLine(lines, "exchange \\? 5900 2711"));
    EXPECT_TRUE(SentLine(lines, "exchange = 5900"));
    EXPECT_FALSE(SentLine(lines, "exchange - 5900")) << "the trade ended by the server, not cancelled";
    EXPECT_TRUE(server.WaitLine("E trade placed", 1000)) << server.Log();
    EXPECT_TRUE(server.WaitLine("E trade done", 1000)) << server.Log();

    // With both offers shown the partner's side holds his two items and his pet; after the
    // trade the window is gone from where it stood.
    BmpPicture shown, done;
    ASSERT_TRUE(shown.Load(offers));
    ASSERT_TRUE(done.Load(after));
    EXPECT_GT(Differing(shown, done, {kTradeX + 18, kTradeY + 220, kTradeX + 128, kTradeY + 254}), 200);
    EXPECT_GT(Differing(shown, done, {kTradeX + 18, kTradeY + 65, kTradeX + 90, kTradeY + 99}), 200);
}

INSTANTIATE_TEST_SUITE_P(Programs, TradeE2E, ::testing::Values("zvmain", "vorlek"));

}  // namespace
