// Both programs, entered through the demo's login flow, with the reward lottery and the mall
// (both through their keeper's dialogue), the friend list, the bag, the quest log, the help, the character sheet, the
// skills and the own stall open at once: SIGTERM, and the input script's quit, end the run
// with exit code 0, and no sanitizer speaks up while the windows, the stall and the screen
// are taken down (the sanitizer tree runs the same test).
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/demoscript.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

struct Ending {
    const char* program;
    bool bySignal;  // SIGTERM once every window is open, else the script's quit
};


class WindowsExitE2E : public ::testing::TestWithParam<Ending> {};

TEST_P(WindowsExitE2E, EveryWindowOpenTheProgramEndsCleanly) {
    const Ending e = GetParam();
    const std::string shot = FreshShotPath(std::string(e.program) + (e.bySignal ? "_exit_sigterm.bmp" : "_exit_quit.bmp"));
    DemoGame demo(LoginScriptWithMallKeeper({"bag.script", "friends.script", "mail.script"}));
    ASSERT_TRUE(demo.Ready());
    DemoSteps steps;
    steps(0, "wait ready");
    steps.Wait("person 3220");
    steps(55, "key 13");
    steps(10, "click 526,300;wait shown TalkWnd");
    steps(30, "click " + DialogueOption(4) + ";wait shown LotteryWnd");  // 幸运抽奖
    steps(20, "click 526,300;wait shown TalkWnd");
    steps(30, "click " + DialogueOption(0) + ";wait shown ItemMallWnd");
    for (const char* open : {"chars f;wait shown FriendWnd", "chars q;wait shown QuestWnd", "chars h;wait shown HelpWnd",
                             "chars c;wait shown PersonWnd", "chars t;wait shown SkillWnd", "chars k;wait shown StallWnd",
                             "chars i;wait shown ItemWnd"})
        steps(20, open);
    // The lottery opened first is still among them.
    steps.Wait("shown LotteryWnd");
    steps(30, "shot " + shot);
    if (!e.bySignal) steps(10, "quit");
    ProgramRun run(e.program, {}, demo.game.Folder(),
                   Env{{"ZV_INPUT_AT_START", steps.input}, {"ZV_QUIT_AFTER_FRAMES", "1000000"}});
    if (e.bySignal) {
        for (uint64_t deadline = NowMs() + HarnessMs(90000);
             NowMs() < deadline && run.Running() && !std::filesystem::exists(shot); usleep(50000)) {
        }
        ASSERT_TRUE(std::filesystem::exists(shot)) << Describe(run.Result()) << "\nserver log:\n" << demo.server.Log();
        run.Signal(SIGTERM);
    }
    const RunResult& r = run.Wait(90000);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << demo.server.Log();
    // The shot is taken only once every window has shown (the script waits for each).
    ASSERT_TRUE(std::filesystem::exists(shot)) << "every window was open before the end";
    for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:", "ThreadSanitizer"})
        EXPECT_EQ(r.output.find(report), std::string::npos) << report << "\n" << r.output;
}

INSTANTIATE_TEST_SUITE_P(Programs, WindowsExitE2E,
                         ::testing::Values(Ending{"zvmain", true}, Ending{"zvmain", false}, Ending{"vorlek", true}),
                         [](const ::testing::TestParamInfo<Ending>& info) {
                             return std::string(info.param.program) + (info.param.bySignal ? "_sigterm" : "_quit");
                         });

}  // namespace
