// Both programs take the quest messenger's "清理南郊" (login.script's quest rules): Q opens
// the quest log, which lists it with its steps, asks for the first step's text and shows
// the timed step's minutes; the first step's place link walks the hero to the well,
// and vorlek's chat log names the place before the walk's line. A level-up lights the
// dictionary's book, whose press opens the level dictionary with a place link that walks
// the hero too. The header's text, once asked for, stays on the header the player chose,
// and the quest is given up through "放弃任务" and its question; a level typed into the
// dictionary's box, on across presses of its page buttons, is asked for with "查询"; the
// dictionary moved by the player stands where he left it after the connection was lost
// and the next login opened it again. Pictures of the log and the dictionary are saved
// (ShotPath) to be looked at.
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

// The demo's login flow with the town's scene of the hero alone on (24, 22) and the quest
// messenger two cells left and one down.
std::string QuestLoginScript() {
    std::string script = LoginScriptWith({});
    const std::string entry = std::string(" ; ") + kTownScene +
                              U8(u8" ; short 105 128 i32:3190 i16:22 i16:21 2 128 1 i32:2301 0 0 i32:0 \"text:任务使者|||| 向导\" zero:37");
    const std::string entered = "event entered";
    for (size_t at = script.find(entered); at != std::string::npos; at = script.find(entered, at + entry.size()))
        script.insert(at + entered.size(), entry);
    return script;
}

// The messenger's dialogue at (180, 255): option i's row centre (its fourth is "清理南郊").
int QuestOptionY(int i) { return 255 + 150 + 6 + 22 * i + 11; }
// The quest log stands at its home, centred over the upper 450 pixels, as large as its
// picture; its list's rows are 14 pixels from (16, 85), its text from (149, 82) at 6 pixels
// a byte.
Rect QuestLog() { return CentredWindow("menu/quest.dat", "menu/quest/genback.tcb", 450); }
// A list row's middle.
std::string QuestRowAt(int row) {
    const Rect log = QuestLog();
    return std::to_string(log.x0 + 16 + 30) + "," + std::to_string(log.y0 + 85 + 14 * row + 7);
}

// The login, the messenger's quest taken in his dialogue, the log opened with Q and its
// timed step (row 2) clicked.
std::string QuestTakenAndTimedStepChosen() {
    return std::string(kDemoLoginInput) + "wait at 24,22;wait person 3190;10:click 334,300;wait shown TalkWnd;30:click 300," +
           std::to_string(QuestOptionY(3)) + ";wait shown TalkWnd;20:key 13;30:key 27;40:chars q;wait shown QuestWnd;" +
           "100:click " + QuestRowAt(2) + ";";
}
// The log's "放弃任务" at (27, 374), 60 by 22; the question box centred, 222 by 162, its OK
// at (36, 128), 64 by 22.
std::string GiveUpAt() { return std::to_string(QuestLog().x0 + 27 + 30) + "," + std::to_string(QuestLog().y0 + 374 + 11); }
const std::string kQuestQuestionOkAt = std::to_string((800 - 222) / 2 + 36 + 32) + "," + std::to_string((600 - 162) / 2 + 128 + 11);
// The dictionary stands centred: (190, 130); its text from (24, 157), its level box at
// (219, 310), "查询" at (353, 306), "下页" at (353, 271) and "上页" at (353, 249).
constexpr int kQuestBookX = 190, kQuestBookY = 130;
std::string BookAt(int rx, int ry) { return std::to_string(kQuestBookX + rx) + "," + std::to_string(kQuestBookY + ry); }

class QuestE2E : public ::testing::TestWithParam<const char*> {};

TEST_P(QuestE2E, TheMessengersQuestIsLoggedAndItsPlaceLinkWalksTheHeroThere) {
    const std::string program = GetParam();
    const std::string timed = ShotPath(program + "_quest_timed_step.bmp");
    const std::string header = ShotPath(program + "_quest_header.bmp");
    const std::string question = ShotPath(program + "_quest_give_up.bmp");
    for (const std::string& shot : {timed, header, question}) std::filesystem::remove(shot);
    ScriptedServer server(QuestLoginScript());
    GameCopy game;
    ASSERT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, false);
    // The link's name "[井边]" follows the 4 bytes of "先到" on the text's first line.
    const Rect at = QuestLog();
    const int logX = at.x0, logY = at.y0;
    const std::string input = QuestTakenAndTimedStepChosen() + "130:shot " + timed + ";135:click " + QuestRowAt(1) +
                              ";155:click " + std::to_string(logX + 149 + 6 * 4 + 15) + "," + std::to_string(logY + 82 + 6) +
                              ";wait at 28,22;10:click " + QuestRowAt(0) + ";80:shot " + header + ";5:click " +
                              GiveUpAt() + ";wait shown MessageWnd;20:shot " +
                              question + ";5:click " + kQuestQuestionOkAt + ";60:quit";
    ProgramRun run(program, {}, game.Folder(),
                   Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "8000"}, {"ZV_PRINT_CHAT", "1"}});
    const RunResult& r = run.Wait(120000);
    const std::string log = server.Log();
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << log;
    const std::vector<std::string> lines = server.ClientLines();
    EXPECT_TRUE(SentLine(lines, "quest ask 4"));
    EXPECT_TRUE(SentLine(lines, "quest list"));
    EXPECT_TRUE(SentLine(lines, "quest intro 1 401 1"));
    EXPECT_TRUE(SentLine(lines, "quest intro 1 401 0"));
    EXPECT_TRUE(SentLine(lines, "quest giveup 1 401 0"));
    EXPECT_TRUE(server.WaitLine("E quest given up", 0)) << log;
    // The hero walked to the linked cell on walk lines the server took.
    EXPECT_TRUE(server.WaitLine("E walk ", 0)) << log;
    EXPECT_NE(log.find("-> 28,22"), std::string::npos) << log;
    EXPECT_EQ(log.find("E walk refused"), std::string::npos) << log;
    // The chat log: vorlek names the place first, then both say the walk began.
    const std::string walkLine = U8(u8"chat: \x1bY开始寻路");
    const std::string placeLine = U8(u8"chat: 您要寻路的地图是:100,x:28,y:22");
    const size_t walkAt = r.output.find(walkLine);
    ASSERT_NE(walkAt, std::string::npos) << r.output;
    const size_t placeAt = r.output.find(placeLine);
    if (program == "vorlek") {
        ASSERT_NE(placeAt, std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("\n", placeAt) + 1, walkAt) << "the place's line comes right before the walk's";
    } else {
        EXPECT_EQ(placeAt, std::string::npos) << r.output;
    }
    // The log's picture: the timed step's text in white in the text view.
    BmpPicture pic;
    ASSERT_TRUE(pic.Load(timed));
    EXPECT_GT(CountColour(pic, {logX + 149, logY + 82, logX + 355, logY + 120}, 0xFFFFFF), 40);
    EXPECT_GT(CountColour(pic, {logX + 16, logY + 85, logX + 123, logY + 130}, 0xFFFFFF), 40);
    // The header's text arrived and stayed shown on the header's row: two lines of it.
    BmpPicture headerPic;
    ASSERT_TRUE(headerPic.Load(header));
    EXPECT_GT(CountColour(headerPic, {logX + 149, logY + 82 + 14, logX + 355, logY + 82 + 28}, 0xFFFFFF), 20);
}

// With the timed step chosen, "report" said in the chat line brings a third step in the
// short form: the shown log chooses its second row, the new step, asks for its text once
// and shows what the server answers.
TEST_P(QuestE2E, AShortListRecordChoosesTheSecondRowAndAsksForItsText) {
    const std::string program = GetParam();
    const std::string shot = ShotPath(program + "_quest_second_row.bmp");
    std::filesystem::remove(shot);
    ScriptedServer server(QuestLoginScript());
    GameCopy game;
    ASSERT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, false);
    const Rect at = QuestLog();
    const int logX = at.x0, logY = at.y0;
    const std::string input = QuestTakenAndTimedStepChosen() + "30:key 13;10:chars report;10:key 13;" +
                              "wait record 81;60:shot " + shot + ";5:quit";
    ProgramRun run(program, {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "8000"}});
    const RunResult& r = run.Wait(120000);
    const std::string log = server.Log();
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << log;
    const std::vector<std::string> lines = server.ClientLines();
    EXPECT_TRUE(SentLine(lines, "say .*report.*"));
    EXPECT_TRUE(server.WaitLine("E quest step added", 0)) << log;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "quest intro 1 401 3"), 1) << log;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "quest intro 1 401 1"), 1) << log;
    EXPECT_TRUE(server.WaitLine("E quest intro report", 0)) << log;
    // The new step's text in the text view: two lines of white.
    BmpPicture pic;
    ASSERT_TRUE(pic.Load(shot));
    EXPECT_GT(CountColour(pic, {logX + 149, logY + 82, logX + 355, logY + 82 + 14}, 0xFFFFFF), 40);
    EXPECT_GT(CountColour(pic, {logX + 149, logY + 82 + 14, logX + 355, logY + 82 + 28}, 0xFFFFFF), 20);
}

TEST_P(QuestE2E, ALevelUpLightsTheDictionaryWhosePlaceLinkWalksTheHero) {
    const std::string program = GetParam();
    const std::string dict = ShotPath(program + "_dictionary_link.bmp");
    const std::string asked = ShotPath(program + "_dictionary_level.bmp");
    for (const std::string& shot : {dict, asked}) std::filesystem::remove(shot);
    ScriptedServer server(QuestLoginScript());
    GameCopy game;
    ASSERT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, false);
    // "levelup" said in the chat line; the book at (720, 276) of the HUD; the first page's
    // link after the 22 bytes of "你已经能独当一面了，去".
    const std::string input = std::string(kDemoLoginInput) + "wait at 24,22;10:chars levelup;15:key 13;100:click 760,316;" +
                              "wait shown BookWnd;60:shot " + dict + ";65:click " +
                              std::to_string(kQuestBookX + 24 + 6 * 22 + 15) + "," + std::to_string(kQuestBookY + 157 + 6) +
                              ";wait at 28,22;10:click " + BookAt(219 + 10, 310 + 6) + ";5:chars 1;5:click " + BookAt(353 + 10, 271 + 8) +
                              ";10:click " + BookAt(353 + 10, 249 + 8) + ";15:chars 5;20:click " + BookAt(353 + 10, 306 + 8) +
                              ";80:shot " + asked + ";5:quit";
    ProgramRun run(program, {}, game.Folder(),
                   Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "8000"}, {"ZV_PRINT_CHAT", "1"}});
    const RunResult& r = run.Wait(120000);
    const std::string log = server.Log();
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << log;
    const std::vector<std::string> lines = server.ClientLines();
    EXPECT_TRUE(SentLine(lines, "say .*levelup.*"));
    EXPECT_TRUE(SentLine(lines, "zgdict open"));
    EXPECT_TRUE(SentLine(lines, "zgdict lv 15"));
    EXPECT_NE(log.find("-> 28,22"), std::string::npos) << log;
    EXPECT_EQ(log.find("E walk refused"), std::string::npos) << log;
    EXPECT_NE(r.output.find(U8(u8"chat: \x1bY开始寻路")), std::string::npos) << r.output;
    BmpPicture pic;
    ASSERT_TRUE(pic.Load(dict));
    // The page's text in the text view, its link in green.
    EXPECT_GT(CountColour(pic, {kQuestBookX + 24, kQuestBookY + 157, kQuestBookX + 395, kQuestBookY + 200}, 0xFFFFFF), 40);
    EXPECT_GT(CountColour(pic, {kQuestBookX + 24, kQuestBookY + 157, kQuestBookX + 395, kQuestBookY + 200}, 0x00FF00), 10);
}

TEST_P(QuestE2E, TheMovedDictionaryStaysWhereItWasAfterALostConnection) {
    const std::string program = GetParam();
    const std::string reopened = ShotPath(program + "_dictionary_reopened.bmp");
    std::filesystem::remove(reopened);
    ScriptedServer server(QuestLoginScript());
    GameCopy game;
    ASSERT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, false);
    // Dragged by a blank part 100 pixels left and 50 up; "drop" said in the chat line (Enter
    // opens it again after "levelup") makes the server close the connection, and the same
    // login opens the book again.
    const std::string openBook = "wait at 24,22;10:chars levelup;15:key 13;100:click 760,316;wait shown BookWnd;";
    const std::string input = std::string(kDemoLoginInput) + openBook + "30:press " + BookAt(200, 40) + ";32:drag " +
                              BookAt(150, 15) + ";34:drag " + BookAt(100, -10) + ";36:release " + BookAt(100, -10) +
                              ";40:key 13;44:chars drop;46:key 13;wait server;" + kDemoLoginInput + openBook + "60:move 700,560;70:shot " +
                              reopened + ";75:quit";
    ProgramRun run(program, {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "12000"}});
    const RunResult& r = run.Wait(150000);
    const std::string log = server.Log();
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << log;
    EXPECT_TRUE(server.WaitLine("E dropped", 0)) << log;
    BmpPicture pic;
    ASSERT_TRUE(pic.Load(reopened));
    // The heading "星澈字典" in white, centred over (70, 370) of the window at 18: there at
    // the moved place, not at the home one.
    const int movedX = kQuestBookX - 100, movedY = kQuestBookY - 50;
    EXPECT_GT(CountColour(pic, {movedX + 192, movedY + 18, movedX + 248, movedY + 32}, 0xFFFFFF), 20);
    EXPECT_EQ(CountColour(pic, {kQuestBookX + 192, kQuestBookY + 18, kQuestBookX + 248, kQuestBookY + 32}, 0xFFFFFF), 0);
}

// The summoned pet's panel at (126, 41), which the frame draws in front of the windows,
// ends left of the log's tab labels: with the demo's pet out, "普通" (x + 38, y + 53, in
// 0xFFFF8E as the current tab) shows whole, its first character too.
TEST_P(QuestE2E, ThePetPanelLeavesTheLogsTabLabelsClear) {
    const std::string program = GetParam();
    const std::string shot = FreshShotPath(program + "_quest_pet_panel.bmp");
    DemoGame demo(LoginScriptWith({"pets.script"}));
    ASSERT_TRUE(demo.Ready());
    const std::string input =
        std::string(kDemoLoginInput) + "wait record 44;20:key 13;30:chars q;wait shown QuestWnd;30:shot " + shot + ";32:quit";
    ProgramRun run(program, {}, demo.game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "8000"}});
    const RunResult& r = run.Wait(90000);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << demo.server.Log();
    BmpPicture pic;
    ASSERT_TRUE(pic.Load(shot));
    const Rect log = QuestLog();
    // The pet's life bar, under the panel's frame, shows left of the log.
    EXPECT_GT(CountNear(pic, {126 + 38, 41 + 2, 126 + 38 + 20, 41 + 9}, 0xD04830), 40) << "the pet panel is out";
    // The first character of the label, the part the panel used to cover.
    const Rect firstCharacter{log.x0 + 38, log.y0 + 50, log.x0 + 38 + 8, log.y0 + 53 + 17};
    EXPECT_GT(CountNear(pic, firstCharacter, 0xFFFF8E), 25) << "the tab label's first character";
}

INSTANTIATE_TEST_SUITE_P(Programs, QuestE2E, ::testing::Values("zvmain", "vorlek"));

}  // namespace
