// Both programs keep things at the demo town's storage keeper (login.script's storage
// rules): his dialogue opens the box beside the bag; the 铁剑 carried from the bag onto an
// empty slot goes in ("pawn + c8b# 138c#1 5"), the 皮甲 dragged from the box onto an empty
// bag cell comes out ("pawn - c8b# 2#1 12"), all the money goes into the savings and all of
// it comes back (the number dialog's OK, then Max and OK), the second page's tab brings the
// full page, and the close button says "pawn close". The server answers every line with
// its records; pictures of the first page and of the full page are saved (ShotPath).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/demoscript.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// The demo's login flow with the starting bag and the hero's money, in the town's scene of
// the hero alone on (24, 22) with the storage keeper two cells north.
std::string PawnLoginScript() {
    std::string script = LoginScriptWith({"bag.script", "person.script"});
    const std::string entry = std::string(" ; ") + kTownScene +
                              U8(u8" ; short 105 128 i32:3211 i16:24 i16:20 2 128 1 i32:2001 0 0 i32:0 \"text:仓库管理员|||| 仓库\" zero:37");
    const std::string entered = "event entered";
    for (size_t at = script.find(entered); at != std::string::npos; at = script.find(entered, at + entry.size()))
        script.insert(at + entered.size(), entry);
    return script;
}

// The dialogue's first option; the box at (0, 105), the bag beside it at (508, 117); the
// number dialog at (290, 244).
constexpr int kPawnOptionX = 380, kPawnFirstOptionY = 255 + 150 + 6 + 11;
constexpr int kPawnBoxX = 0, kPawnBoxY = 105, kPawnBagX = 508, kPawnBagY = 117, kDialogX = 290, kDialogY = 244;

std::string PawnAt(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
Rect PawnSlotRect(int s) {
    const int x = kPawnBoxX + 13 + 38 * ((s - 1) % 6), y = kPawnBoxY + 73 + 38 * ((s - 1) / 6);
    return {x, y, x + 38, y + 38};
}
std::string Slot(int s) {
    const Rect r = PawnSlotRect(s);
    return PawnAt(r.x0 + 19, r.y0 + 19);
}
std::string PawnBagCell(int c) { return PawnAt(kPawnBagX + 13 + 38 * (c % 6) + 19, kPawnBagY + 72 + 38 * (c / 6) + 19); }

class PawnE2E : public ::testing::TestWithParam<const char*> {};

TEST_P(PawnE2E, TheStorageKeeperTakesAndGivesBackItemsAndSavings) {
    const std::string program = GetParam();
    const std::string first = ShotPath(program + "_storage_first_page.bmp"),
                      full = ShotPath(program + "_storage_full_page.bmp");
    for (const std::string& s : {first, full}) std::filesystem::remove(s);
    ScriptedServer server(PawnLoginScript());
    GameCopy game;
    ASSERT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, false);
    // Entries count their frames from the last wait: each step below comes that many
    // frames after the one before it.
    std::string input = std::string(kDemoLoginInput) + "wait person 3211;10:click 430,332;wait shown TalkWnd;30:click " +
                        PawnAt(kPawnOptionX, kPawnFirstOptionY) + ";wait shown PawnWnd";
    int frame = 0;
    const auto step = [&](int frames, const std::string& action) {
        frame += frames;
        input += ";" + std::to_string(frame) + ":" + action;
    };
    step(30, "click " + PawnBagCell(3));  // the 铁剑 onto empty slot 5
    step(10, "click " + Slot(5));
    step(40, "click " + Slot(2));     // the 皮甲 out into bag cell 11
    step(10, "click " + PawnBagCell(11));
    step(40, "move " + Slot(3));      // resting on the 宝石 asks its text
    step(150, "shot " + first);
    step(2, "click " + PawnAt(kPawnBoxX + 66, kPawnBoxY + 315));  // 存款, then the dialog's OK
    step(30, "click " + PawnAt(kDialogX + 56, kDialogY + 92));
    step(40, "click " + PawnAt(kPawnBoxX + 207, kPawnBoxY + 315));  // 取款, then Max and OK
    step(30, "click " + PawnAt(kDialogX + 160, kDialogY + 48));
    step(10, "click " + PawnAt(kDialogX + 56, kDialogY + 92));
    step(40, "click " + PawnAt(kPawnBoxX + 101, kPawnBoxY + 248));  // the second page's tab
    step(40, "move " + Slot(8));
    step(60, "shot " + full);
    step(2, "click " + PawnAt(kPawnBoxX + 201, kPawnBoxY + 24));  // the close button
    step(40, "quit");
    ProgramRun run(program, {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(90000);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
    const std::vector<std::string> lines = server.ClientLines();
    EXPECT_TRUE(SentLine(lines, "look c8b#"));
    EXPECT_TRUE(SentLine(lines, "pawn open"));
    EXPECT_TRUE(SentLine(lines, "pawn \\+ c8b# 138c#1 5"));
    EXPECT_TRUE(SentLine(lines, "pawn - c8b# 2#1 12"));
    EXPECT_TRUE(SentLine(lines, "desc c8b# 3"));
    EXPECT_TRUE(SentLine(lines, "savings \\+ c8b# 12345"));
    EXPECT_TRUE(SentLine(lines, "savings - c8b# 17345"));
    EXPECT_TRUE(SentLine(lines, "pawn c8b# 2"));
    EXPECT_TRUE(SentLine(lines, "pawn close"));
    for (const char* event : {"E deposited", "E withdrew", "E saved", "E drew savings", "E storage page 2", "E storage closed"})
        EXPECT_TRUE(server.WaitLine(event, 1000)) << event << "\n" << server.Log();

    // The first page holds four items after the exchange (木材, 宝石, the 铁剑 put into
    // slot 5; the 皮甲 of slot 2 is gone); the second page fills all 24 slots.
    BmpPicture page1, page2;
    ASSERT_TRUE(page1.Load(first));
    ASSERT_TRUE(page2.Load(full));
    for (int s : {2, 6, 12, 24}) EXPECT_GT(Differing(page1, page2, PawnSlotRect(s), 24), 60) << "slot " << s;
}

INSTANTIATE_TEST_SUITE_P(Programs, PawnE2E, ::testing::Values("zvmain", "vorlek"));

}  // namespace
