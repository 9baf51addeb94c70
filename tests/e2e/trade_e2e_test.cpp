// Both programs trade with the demo's trader 阿福 in the run command's whole demo flow
// (login.script as it is): the trade cursor (X) on him opens the trade with his offer and
// his pet already placed; the 铁剑 and three 小还丹 (the number dialog) carried from the
// bag, 100 typed into the money box and the pet 小白 go into the own offer, the tick places
// it, the resting mouse asks for his sword's text, the partner pet's menu asks for 小花's
// aptitudes and the trade button ends the trade: the server takes what was offered and
// gives his goods, into a free cell or onto a stack, never over an item the hero holds. A
// second trade shows the bag beside it again and is left with Escape, pressed twice before
// the server's close comes: each press says so. Pictures of the trade with both offers, of
// the screen after it and of the second trade are saved (ShotPath).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/demoscript.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// The trade window at (50, 105), the bag beside it at (508, 117).
constexpr int kTradeX = 50, kTradeY = 105, kTradeBagX = 508, kTradeBagY = 117;
std::string TradeAt(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
std::string TradeBagCell(int c) { return TradeAt(kTradeBagX + 13 + 38 * (c % 6) + 18, kTradeBagY + 72 + 38 * (c / 6) + 18); }
std::string OwnCell(int c) { return TradeAt(kTradeX + 18 + 38 * (c % 3) + 17, kTradeY + 65 + 38 * (c / 3) + 17); }
std::string PartnerCell(int c) { return TradeAt(kTradeX + 18 + 38 * (c % 3) + 17, kTradeY + 220 + 38 * (c / 3) + 17); }
// The partner's first pet row and the menu a right click on it opens.
const std::string kPartnerPet = TradeAt(kTradeX + 138 + 10, kTradeY + 215 + 8), kPetMenu = TradeAt(kTradeX + 158 + 20, kTradeY + 231 + 8);

// The trader stands two cells right of the hero and one up, on screen at (526, 300) while
// the hero stands on his cell (24, 22): the click waits for that, not for a frame count.
constexpr char kHeroHome[] = "wait at 24,22;";
constexpr char kTrader[] = "526,300";

class TradeE2E : public ::testing::TestWithParam<const char*> {};

TEST_P(TradeE2E, TheHeroTradesItemsMoneyAndAPetWithTheTrader) {
    const std::string program = GetParam();
    const std::string offers = ShotPath(program + "_trade_offers.bmp"), after = ShotPath(program + "_trade_done.bmp");
    const std::string again = ShotPath(program + "_trade_again.bmp");
    for (const std::string& s : {offers, after, again}) std::filesystem::remove(s);
    ScriptedServer server(ReadSourceFile("/tools/server/login.script"));
    GameCopy game;
    ASSERT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, false);
    // The trader, the bag and the pets come from the demo's played scripts, the last a
    // moment after the game screen.
    auto openTrade = [](int at) {
        return std::to_string(at) + ":chars x;" + std::to_string(at + 15) + ":click " + kTrader + ";wait shown ExchangeWnd;";
    };
    const std::string input =
        std::string(kDemoLoginInput) + "wait person 3300;300:key 13;" + kHeroHome + openTrade(10) + "20:click " + TradeBagCell(3) +
        ";30:click " + OwnCell(0) + ";40:click " + TradeBagCell(0) + ";50:click " + OwnCell(1) + ";60:key 8;62:chars 3;" +
        "65:key 13;70:click " + TradeAt(kTradeX + 32, kTradeY + 158) + ";75:chars 100;85:click " +
        TradeAt(kTradeX + 138 + 10, kTradeY + 62 + 8) + ";90:click " + TradeAt(kTradeX + 153 + 20, kTradeY + 156 + 10) +
        ";100:click " + TradeAt(kTradeX + 153 + 6, kTradeY + 179 + 6) + ";110:move " + PartnerCell(0) + ";200:shot " +
        offers + ";205:rclick " + kPartnerPet + ";215:click " + kPetMenu + ";225:click " +
        TradeAt(kTradeX + 20 + 25, kTradeY + 179 + 10) + ";280:shot " + after + ";" + kHeroHome + openTrade(10) +
        "60:shot " + again + ";62:key 27;62:key 27;100:quit";
    ProgramRun run(program, {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(90000);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
    const std::vector<std::string> lines = server.ClientLines();
    EXPECT_TRUE(SentLine(lines, "exchange 5900"));
    EXPECT_TRUE(SentLine(lines, "exchange \\+ 5900 138c#1 1389#3 0#0 0#0 0#0 0#0 \\$100 4e21# 0# 0#"));
    EXPECT_TRUE(SentLine(lines, "exchange \\? 5900 2711"));
    EXPECT_TRUE(SentLine(lines, "exchange \\?\\? 7531#"));
    EXPECT_TRUE(SentLine(lines, "exchange = 5900"));
    // The second trade is left by both presses of Escape, after the first ended by the server.
    const auto traded = std::find(lines.begin(), lines.end(), "exchange = 5900");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "exchange - 5900"), 2) << ::testing::PrintToString(lines);
    EXPECT_EQ(std::count(traded, lines.end(), "exchange - 5900"), 2);
    EXPECT_TRUE(server.WaitLine("E trade placed", 1000)) << server.Log();
    EXPECT_TRUE(server.WaitLine("E trade pet asked", 1000)) << server.Log();
    EXPECT_TRUE(server.WaitLine("E trade done", 1000)) << server.Log();
    EXPECT_TRUE(server.WaitLine("E trade cancelled", 1000)) << server.Log();
    // Everything offered was there to take.
    EXPECT_EQ(server.Log().find("take: no item"), std::string::npos) << server.Log();
    EXPECT_EQ(server.Log().find("rule failed"), std::string::npos) << server.Log();

    // With both offers shown the partner's side holds his two items and his pet; after the
    // trade the window is gone from where it stood.
    BmpPicture shown, done;
    ASSERT_TRUE(shown.Load(offers));
    ASSERT_TRUE(done.Load(after));
    EXPECT_GT(Differing(shown, done, {kTradeX + 18, kTradeY + 220, kTradeX + 128, kTradeY + 254}), 200);
    EXPECT_GT(Differing(shown, done, {kTradeX + 18, kTradeY + 65, kTradeX + 90, kTradeY + 99}), 200);

    // The bag beside the second trade: the smith's five 1级宝石 (cells 12 to 16) stand as
    // they stood before, and his sword took the cell of the 铁剑 the trade took (cell 3).
    BmpPicture later;
    ASSERT_TRUE(later.Load(again));
    auto cell = [](int c) {
        const int x = kTradeBagX + 13 + 38 * (c % 6), y = kTradeBagY + 72 + 38 * (c / 6);
        return Rect{x, y, x + 36, y + 36};
    };
    for (int c = 12; c <= 16; ++c) EXPECT_LT(Differing(shown, later, cell(c), 24), 10) << "the 1级宝石 of cell " << c;
    EXPECT_GT(Differing(shown, later, cell(3), 24), 100) << "his sword in the 铁剑's cell";
}

// 阿福 hands an empty offer back (38/4), after which the tick places a new one; when the
// hero takes that back, 阿福 takes his own back too (38/3) and places it again a moment
// later: his side empties and fills again.
TEST_P(TradeE2E, TheTraderHandsBackAnEmptyOfferAndWithdrawsWithTheHero) {
    const std::string program = GetParam();
    const std::string withdrawn = ShotPath(program + "_trade_withdrawn.bmp"), back = ShotPath(program + "_trade_back.bmp");
    for (const std::string& s : {withdrawn, back}) std::filesystem::remove(s);
    ScriptedServer server(ReadSourceFile("/tools/server/login.script"));
    GameCopy game;
    ASSERT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, false);
    const std::string tick = TradeAt(kTradeX + 153 + 6, kTradeY + 179 + 6);
    // Each step waits for the trade record (38) that answers it: the handed-back offer, his
    // withdrawal and his offer placed again.
    const std::string input = std::string(kDemoLoginInput) + "wait person 3300;300:key 13;" + kHeroHome +
                              "10:chars x;25:click " + kTrader + ";wait shown ExchangeWnd;20:click " + tick + ";wait record 38;10:click " +
                              TradeAt(kTradeX + 32, kTradeY + 158) + ";15:chars 5;25:click " + tick + ";45:click " + tick +
                              ";wait record 38;2:shot " + withdrawn + ";wait record 38;2:shot " + back +
                              ";10:key 27;40:quit";
    ProgramRun run(program, {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(90000);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
    const std::vector<std::string> lines = server.ClientLines();
    EXPECT_TRUE(SentLine(lines, "exchange \\+ 5900 (0#0 ){6}\\$0 0# 0# 0#"));
    EXPECT_TRUE(SentLine(lines, "exchange \\+ 5900 (0#0 ){6}\\$5 0# 0# 0#")) << "the handed-back offer is placed again";
    EXPECT_TRUE(SentLine(lines, "exchange # 5900"));
    EXPECT_TRUE(server.WaitLine("E trade refused", 1000)) << server.Log();
    EXPECT_TRUE(server.WaitLine("E trade withdrawn", 1000)) << server.Log();
    EXPECT_TRUE(server.WaitLine("E trade cancelled", 1000)) << server.Log();

    BmpPicture gone, returned;
    ASSERT_TRUE(gone.Load(withdrawn));
    ASSERT_TRUE(returned.Load(back));
    EXPECT_GT(Differing(gone, returned, {kTradeX + 18, kTradeY + 220, kTradeX + 128, kTradeY + 254}), 200)
        << "his items leave and come back";
}

INSTANTIATE_TEST_SUITE_P(Programs, TradeE2E, ::testing::Values("zvmain", "vorlek"));

}  // namespace
