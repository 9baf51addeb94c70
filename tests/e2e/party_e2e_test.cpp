// The demo party with its loot: the hero joins the party of the HUD's demo (hud.script),
// the party's loot settings and notes come (party.script), and "loot" said in the chat line
// drops a gem to throw the dice for and a sword for the leader to hand out. The throw
// window's 投掷 bids; the distribution window then gives the sword to the member chosen in
// its list. Pictures of each step are saved (ShotPath) to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

std::string PartyAt(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
// Both windows stand centred on 800 x 600: the distribution window (120 x 200) and, in front
// of it as it came last, the throw window (180 x 90).
constexpr int kDiceX = (800 - 180) / 2, kDiceY = (600 - 90) / 2;
constexpr int kShareX = (800 - 120) / 2, kShareY = (600 - 200) / 2;
const std::string kBet = PartyAt(kDiceX + 126 + 10, kDiceY + 48 + 8);
const std::string kFirstMember = PartyAt(kShareX + 7 + 50, kShareY + 48 + 7);
const std::string kGive = PartyAt(kShareX + 30 + 10, kShareY + 168 + 8);
constexpr Rect kDiceArea{kDiceX, kDiceY, kDiceX + 180, kDiceY + 90};
// The party panel's rows at the screen's left, 67 pixels apart from y 85.
constexpr Rect kPanelArea{0, 85, 160, 85 + 67 * 5};

}  // namespace

TEST(PartyE2E, TheHeroJoinsThePartyAndBidsForTheDroppedGem) {
    for (const char* program : {"zvmain", "vorlek"}) {
        SCOPED_TRACE(program);
        const std::string p(program);
        DemoGame demo(LoginScriptWith({"hud.script", "party.script"}));
        ASSERT_TRUE(demo.Ready());
        const ScriptedServer& server = demo.server;
        const std::string both = ShotPath(p + "_party_loot_windows.bmp");
        const std::string share = ShotPath(p + "_party_distribution.bmp");
        const std::string after = ShotPath(p + "_party_after_loot.bmp");
        DemoSteps step;
        step(30, "chars loot");
        step(4, "key 13");
        step(0, "wait shown DiceWnd");
        step(20, "shot " + both);
        step(2, "move " + kBet);
        step(4, "click " + kBet);
        step(20, "shot " + share);
        step(2, "click " + kFirstMember);
        step(4, "click " + kGive);
        step(30, "shot " + after);
        step(4, "quit");
        ProgramRun run(program, {}, demo.game.Folder(),
                       Env{{"ZV_INPUT_AT_START", step.input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
        const RunResult& r = run.Wait(90000);
        ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();

        const std::vector<std::string> sent = server.ClientLines();
        EXPECT_TRUE(server.WaitLine("E party loot", 5000)) << server.Log();
        EXPECT_TRUE(SentLine(sent, "^team bet 5020#$"));
        EXPECT_TRUE(SentLine(sent, "^team give 2002 5021#$")) << "青云 heads the list";
        EXPECT_TRUE(server.WaitLine("E team bet 5020", 5000)) << server.Log();

        BmpPicture withBoth, withShare, done;
        ASSERT_TRUE(withBoth.Load(both));
        ASSERT_TRUE(withShare.Load(share));
        ASSERT_TRUE(done.Load(after));
        // The throw window goes with the bet; the distribution window with the hand-out.
        EXPECT_GT(Differing(withBoth, withShare, kDiceArea), kDiceArea.Area() / 4) << "the throw window hid";
        constexpr Rect kShareArea{kShareX, kShareY, kShareX + 120, kShareY + 200};
        EXPECT_GT(Differing(withShare, done, kShareArea), kShareArea.Area() / 4) << "the distribution window hid";
        // The party the hero joined: its rows fill the panel at the left.
        EXPECT_GT(CountNear(withShare, kPanelArea, 0xFFFFFF) + CountNear(withShare, kPanelArea, 0xFF0000), 50);
    }
}

// The demo server answers every command of the party menus with the team record that shows
// the change: the first rule of login.script whose pattern takes the whole line (as the
// server picks it) sends message 84 of the sub-type that belongs to it.
TEST(PartyE2E, ThePartyMenusCommandsGetTheirTeamRecords) {
    struct Case {
        const char* line;  // as the menus send it, without CR LF
        const char* sent;  // what the rule's commands must hold
    };
    const Case cases[] = {
        {"team - 1", "short 84 0 i32:$1 ; short 84 255"},  // 离队: the team ends for the hero
        {"team - 2", "short 84 0 i32:$1 ; short 84 255"},
        {"team - 2003", "short 84 0 i32:$1"},  // 驱逐
        {"team = 2002", "short 84 1 i32:$1"},  // 提升队长
        {"team = 1", "short 84 1 i32:$1"},
        {"team gain mode 0", "short 84 23 i32:$1"},
        {"team gain mode 4", "short 84 23 i32:$1"},
        {"team gain type 1", "short 84 24 i32:-1+$1"},  // the colour's index is the type less 1
        {"team gain type 2", "short 84 24 i32:-1+$1"},
        {"team + 5088", "event team invite"},
    };
    std::vector<std::pair<std::regex, std::string>> rules;
    std::istringstream script(ReadSourceFile("/tools/server/login.script"));
    const std::regex rule(R"re(^match "((?:[^"\\]|\\.)*)"\s*:\s*(.*)$)re");
    for (std::string text; std::getline(script, text);) {
        std::smatch m;
        if (!std::regex_match(text, m, rule)) continue;
        try {
            rules.emplace_back(std::regex(m[1].str()), m[2].str());
        } catch (const std::regex_error&) {
            ADD_FAILURE() << "a pattern this test cannot read: " << m[1].str();
        }
    }
    ASSERT_GT(rules.size(), 50u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string line = c.line;
        const auto taken = std::find_if(rules.begin(), rules.end(),
                                        [&](const auto& r) { return std::regex_match(line, r.first); });
        ASSERT_NE(taken, rules.end()) << "no rule answers";
        EXPECT_NE(taken->second.find(c.sent), std::string::npos) << taken->second;
    }
}
