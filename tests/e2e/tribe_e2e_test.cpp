// Both programs open the tribe window at the demo town's tribe elder (orgnpc.script and
// login.script's tribe rules): his dialogue's "部落事务" brings the roster of 40 members,
// which the window lists in rank order; a resting mouse on a name asks for the member's card
// and shows it after the answer; a right click on a warrior opens the office menu, whose
// "任免职务" opens the offices beside it, and "精英 " asks first, then sends
// "org appoint 16.3", which the server answers with the member's new row, shown in place.
// A right click on the reader himself (the chief, first row) opens an empty menu, which the
// next press closes. The applicants' button lists the five applicants, and a right click on
// one opens their menu. The card, the empty menu, the office menu, the appointed row and
// the applicants before and with their menu are saved (ShotPath).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/demoscript.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// The demo's login flow with the tribe elder on (26, 26), in the town's scene of the hero
// alone on (24, 22).
std::string TribeLoginScript() {
    std::string script = LoginScriptWith({"orgnpc.script"});
    const std::string entry = std::string(" ; ") + kTownScene;
    const std::string entered = "event entered";
    for (size_t at = script.find(entered); at != std::string::npos; at = script.find(entered, at + entry.size()))
        script.insert(at + entered.size(), entry);
    return script;
}

std::string TribeAt(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// Pixels of the rectangle where one picture holds its colour and the other not its own:
// the same text drawn in two colours leaves none, another text many.
int TextShapeMismatch(const BmpPicture& a, uint32_t colourA, const BmpPicture& b, uint32_t colourB, Rect r) {
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            const Rect one{x, y, x + 1, y + 1};
            if ((CountColour(a, one, colourA) > 0) != (CountColour(b, one, colourB) > 0)) ++n;
        }
    return n;
}

// The elder's figure; the dialogue's first option; the tribe window centred over 550 rows
// (286 x 470 at (257, 40)), its member rows 18 apart from y 113 and its applicants from
// y 95; the question box's OK.
constexpr int kTribeElderX = 526, kTribeElderY = 134;
constexpr int kTribeOptionX = 380, kTribeFirstOptionY = 255 + 150 + 6 + 11;
constexpr int kTribeOrgX = 257, kTribeOrgY = 40;
int MemberRowY(int k) { return kTribeOrgY + 113 + 18 * k + 8; }
int ApplicantRowY(int k) { return kTribeOrgY + 95 + 18 * k + 8; }
const std::string kTribeQuestionOkAt = TribeAt((800 - 222) / 2 + 36 + 32, (600 - 162) / 2 + 128 + 11);

class TribeE2E : public ::testing::TestWithParam<const char*> {};

TEST_P(TribeE2E, TheElderOpensTheRosterAndAWarriorIsMadeAnElite) {
    const std::string program = GetParam();
    const std::string card = ShotPath(program + "_tribe_card.bmp"), menu = ShotPath(program + "_tribe_office.bmp"),
                      self = ShotPath(program + "_tribe_self_menu.bmp"), selfClosed = ShotPath(program + "_tribe_self_closed.bmp"),
                      appointed = ShotPath(program + "_tribe_appointed.bmp"),
                      listed = ShotPath(program + "_tribe_applicants_listed.bmp"),
                      applicants = ShotPath(program + "_tribe_applicants.bmp");
    for (const std::string& s : {card, self, selfClosed, menu, appointed, listed, applicants}) std::filesystem::remove(s);
    DemoGame demo(TribeLoginScript());
    ASSERT_TRUE(demo.Ready());
    const ScriptedServer& server = demo.server;
    const GameCopy& game = demo.game;
    // Row 8 is the first warrior (春桃, 16); the office menu opens at the press, its first
    // entry's hover opens the offices at its right edge (the menu's width read from the
    // picture is not needed: the offices' third row is reached by moving right along it).
    const int menuX = kTribeOrgX + 60, menuY = MemberRowY(8);
    const int selfX = kTribeOrgX + 40, selfY = MemberRowY(0);
    const std::string input =
        std::string(kDemoLoginInput) + "wait person 3215;10:click " + TribeAt(kTribeElderX, kTribeElderY) + ";wait shown TalkWnd;30:click " +
        TribeAt(kTribeOptionX, kTribeFirstOptionY) + ";wait shown OrgWnd;wait ready;30:move " + TribeAt(kTribeOrgX + 40, MemberRowY(3)) +
        ";150:shot " + card + ";152:rclick " + TribeAt(selfX, selfY) + ";wait menu;5:move 600,80;10:shot " + self +
        ";12:click " + TribeAt(kTribeOrgX + 150, kTribeOrgY + 360) + ";wait ready;5:move 600,80;10:shot " + selfClosed +
        ";15:rclick " + TribeAt(menuX, menuY) +
        ";wait ready;10:move " + TribeAt(menuX + 10, menuY + 8) + ";20:move " + TribeAt(menuX + 12, menuY + 9) + ";30:shot " + menu +
        ";35:move " + TribeAt(menuX + 100, menuY + 9) + ";40:move " + TribeAt(menuX + 100, menuY + 2 * 17 + 8) + ";45:click " +
        TribeAt(menuX + 100, menuY + 2 * 17 + 8) + ";wait shown MessageWnd;20:click " + kTribeQuestionOkAt + ";wait ready;20:move " +
        TribeAt(kTribeOrgX + 230, kTribeOrgY + 400) + ";30:shot " + appointed + ";35:click " + TribeAt(kTribeOrgX + 82 + 20, kTribeOrgY + 70 + 8) +
        ";wait ready;40:shot " + listed + ";45:rclick " + TribeAt(kTribeOrgX + 40, ApplicantRowY(1)) +
        ";wait ready;30:move " + TribeAt(kTribeOrgX + 46, ApplicantRowY(1) + 8) + ";40:shot " + applicants + ";45:quit";
    ProgramRun run(program, {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(120000);
    const std::string log = server.Log();
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << log;
    const std::vector<std::string> lines = server.ClientLines();
    EXPECT_TRUE(SentLine(lines, "talk c8f# info"));
    EXPECT_TRUE(SentLine(lines, "talk c8f# info\\.3"));   // the card of the row under the mouse
    EXPECT_TRUE(SentLine(lines, "talk c8f# info\\.16"));  // the right-clicked warrior
    EXPECT_TRUE(SentLine(lines, "org appoint 16\\.3"));
    EXPECT_TRUE(server.WaitLine("E appointed 16 3", 1000)) << log;
    EXPECT_TRUE(SentLine(lines, "talk c8f# apply"));
    EXPECT_TRUE(SentLine(lines, "talk c8f# apply\\.42"));

    BmpPicture shownCard, shownSelf, shownSelfClosed, shownMenu, shownAppointed, shownListed, shownApplicants;
    ASSERT_TRUE(shownCard.Load(card));
    ASSERT_TRUE(shownSelf.Load(self));
    ASSERT_TRUE(shownSelfClosed.Load(selfClosed));
    ASSERT_TRUE(shownMenu.Load(menu));
    ASSERT_TRUE(shownAppointed.Load(appointed));
    ASSERT_TRUE(shownListed.Load(listed));
    ASSERT_TRUE(shownApplicants.Load(applicants));
    // Rank order: of the first eleven rows (族长, 副族长, two 长老, four 精英, three 勇士, the
    // online first within each office) the names of rows 3 (老张) and 7 (白雪) are grey, the
    // others white; the order the server sent them in starts with the offline 白雪.
    for (int k = 0; k < 11; ++k) {
        SCOPED_TRACE(k);
        const Rect name{kTribeOrgX + 22, kTribeOrgY + 118 + 18 * k, kTribeOrgX + 60, kTribeOrgY + 118 + 18 * k + 16};
        const bool offline = k == 3 || k == 7;
        EXPECT_GT(CountColour(shownCard, name, offline ? 0xA0A0A0 : 0xFFFFFF), 15);
        EXPECT_EQ(CountColour(shownCard, name, offline ? 0xFFFFFF : 0xA0A0A0), 0);
    }
    // The roster's selected-row highlight (0xEC48 in 16 bits) stands under row 8 once it is
    // right-clicked, and not before.
    const Rect row8{kTribeOrgX + 2, kTribeOrgY + 120 + 18 * 8, kTribeOrgX + 200, kTribeOrgY + 120 + 18 * 8 + 16};
    EXPECT_GT(CountColour(shownMenu, row8, 0xE88840), 200);
    EXPECT_LT(CountColour(shownCard, row8, 0xE88840), 10);
    // The card and the menus are drawn on the window: each picture differs from the others
    // where they open.
    const Rect cardArea{kTribeOrgX + 90, MemberRowY(3) - 20, kTribeOrgX + 200, MemberRowY(3) + 60};
    EXPECT_GT(Differing(shownCard, shownMenu, cardArea, 30), 300);
    const Rect menuArea{menuX, menuY, menuX + 80, menuY + 70};
    EXPECT_GT(Differing(shownMenu, shownCard, menuArea, 30), 300);
    // After the answer row 8 still shows 春桃, now selected (red), and her title changed
    // from 勇士 to 精英.
    const int row8Top = kTribeOrgY + 118 + 18 * 8;
    const Rect row8Name{kTribeOrgX + 22, row8Top, kTribeOrgX + 60, row8Top + 16};
    const Rect row8Title{kTribeOrgX + 113, row8Top, kTribeOrgX + 150, row8Top + 16};
    EXPECT_GT(CountColour(shownAppointed, row8Name, 0xFF0000), 15);
    // The highlight runs 225 pixels from the window's left edge.
    EXPECT_GT(CountColour(shownAppointed, Rect{kTribeOrgX + 20, row8Top + 4, kTribeOrgX + 110, row8Top + 14}, 0xE88840), 100);
    EXPECT_GT(CountColour(shownAppointed, Rect{kTribeOrgX, row8Top + 4, kTribeOrgX + 16, row8Top + 14}, 0xE88840), 120);
    EXPECT_EQ(CountColour(shownAppointed, Rect{kTribeOrgX + 225, row8Top + 4, kTribeOrgX + 240, row8Top + 14}, 0xE88840), 0);
    EXPECT_LT(TextShapeMismatch(shownCard, 0xFFFFFF, shownAppointed, 0xFF0000, row8Name), 5);
    EXPECT_GT(TextShapeMismatch(shownCard, 0xFFFFFF, shownAppointed, 0xFF0000, row8Title), 30);
    // The chief's own row: an empty menu's frame (30 by 20) at the press, gone after the
    // next press.
    EXPECT_GT(Differing(shownSelf, shownSelfClosed, Rect{selfX, selfY, selfX + 30, selfY + 20}, 30), 300);
    // The applicant menu opened where the applicant was right-clicked.
    const Rect applicantMenuArea{kTribeOrgX + 40, ApplicantRowY(1), kTribeOrgX + 110, ApplicantRowY(1) + 50};
    EXPECT_GT(Differing(shownApplicants, shownListed, applicantMenuArea, 30), 300);
}

INSTANTIATE_TEST_SUITE_P(Programs, TribeE2E, ::testing::Values("zvmain", "vorlek"));

}  // namespace
