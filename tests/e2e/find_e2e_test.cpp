// The GM help form in the real programs: the HUD's "GM帮助" button opens it, a category is
// chosen, a typed request goes out on Enter as one mail line, which the server checks; the
// form keeps every key (Escape too) while it stands. A picture of the filled form is saved
// (ShotPath) to be looked at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// The form stands centred (430 x 350): its window point (lx, ly) on the screen.
std::string GmAt(int lx, int ly) { return std::to_string(185 + lx) + "," + std::to_string(125 + ly); }

}  // namespace

TEST(FindE2E, TheGmFormSendsItsRequestInTheChosenCategory) {
    for (const char* program : {"zvmain", "vorlek"}) {
        SCOPED_TRACE(program);
        const std::string name = program;
        DemoGame demo(LoginScriptWithScene());
        ASSERT_TRUE(demo.Ready());
        const ScriptedServer& server = demo.server;
        const GameCopy& game = demo.game;
        const std::string formShot = FreshShotPath(name + "_gmhelp.bmp");
        const std::string sentShot = FreshShotPath(name + "_gmhelp_sent.bmp");
        // Enter gives the keys to the game; the GM button (772, 26) opens the form with its
        // text box holding the keys; "BUG提交" is the third category. Escape and the letter
        // C stay with the form (no character sheet opens, the form stays); Enter sends.
        const std::string input = std::string(kDemoLoginInput) + "wait at 24,22;10:key 13;30:click 778,32;50:click " +
                                  GmAt(250, 55) + ";60:" + U8(u8"chars 任务卡住了") + ";70:key 27;80:key 67;110:shot " +
                                  formShot + ";120:key 13;160:shot " + sentShot + ";170:quit";
        ProgramRun run(program, {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "1000000"}});
        const RunResult& r = run.Wait(120000);
        ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();

        const std::vector<std::string> lines = server.ClientLines();
        // The client's lines are GBK, as the program sends them.
        EXPECT_TRUE(SentLine(lines, "mail 1 BUG提交 任务卡住了c"));
        EXPECT_TRUE(server.WaitLine(U8(u8"E gm request BUG提交"), 5000)) << server.Log();
        int requests = 0;
        for (const std::string& line : lines) requests += line.rfind("mail 1 ", 0) == 0 ? 1 : 0;
        EXPECT_EQ(requests, 1) << "Escape and the letter neither sent nor closed it";

        // The form covered the middle of the screen while it was filled in, and left it when
        // the request went.
        BmpPicture form, sent;
        ASSERT_TRUE(form.Load(formShot));
        ASSERT_TRUE(sent.Load(sentShot));
        EXPECT_GT(Differing(form, sent, {185, 125, 615, 475}), 40000) << "the form stood, then closed";
        EXPECT_GT(CountNear(form, {185 + 30, 125 + 78, 185 + 300, 125 + 100}, 0xFFFFFF), 20) << "the typed text";
    }
}

