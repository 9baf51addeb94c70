// The user agreement in the real programs (shown at the start by ZV_SHOW_AGREEMENT, since
// nothing in the game opens it): the sample game's "licence.txt" stands in its text box in
// white, the slider dragged to the end scrolls it and makes "agree" usable, whose highlight
// then blinks on every other pair of frames; "agree" notes the accepted agreement and
// connects as the login does, "disagree" ends the program.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// The text box, the agree button's top edge (where the highlight's frame lies), the two
// buttons' centres and the slider's thumb (18 x 30, centred on the track at x 630..652).
constexpr Rect kText = {150, 130, 624, 485};
constexpr Rect kAgreeEdge = {569, 504, 653, 506};
constexpr uint32_t kHighlight = 0xFFF082;
const char kAgree[] = "611,520", kDisagree[] = "611,559";
constexpr int kThumbX = 641;

BmpPicture AgreementLoad(const std::string& path) {
    BmpPicture p;
    EXPECT_TRUE(p.Load(path)) << path;
    return p;
}

TEST(AgreementE2E, TheTextScrollsToItsEndAgreeBlinksAndConnects) {
    for (const char* program : {"zvmain", "vorlek"}) {
        SCOPED_TRACE(program);
        const std::string name = program;
        DemoGame demo(ReadSourceFile("/tools/server/login.script"));
        ASSERT_TRUE(demo.Ready());
        const std::string top = FreshShotPath(name + "_agreement_top.bmp");
        const std::string end = FreshShotPath(name + "_agreement_end.bmp");
        std::vector<std::string> blinks;
        std::string input = "wait agreement;10:shot " + top + ";12:press " + std::to_string(kThumbX) + ",130;14:drag " +
                            std::to_string(kThumbX) + ",300;16:drag " + std::to_string(kThumbX) + ",590;18:release " +
                            std::to_string(kThumbX) + ",590;22:shot " + end + ";";
        for (int i = 0; i < 4; ++i) {
            blinks.push_back(FreshShotPath(name + "_agreement_blink" + std::to_string(i) + ".bmp"));
            input += std::to_string(24 + i) + ":shot " + blinks.back() + ";";
        }
        input += "30:click " + std::string(kAgree) + ";wait record 73;10:quit";
        ProgramRun run(program, {}, demo.game.Folder(),
                       Env{{"ZV_SHOW_AGREEMENT", "1"}, {"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "3000"}});
        const RunResult& r = run.Wait(60000);
        ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << demo.server.Log();

        const BmpPicture first = AgreementLoad(top), last = AgreementLoad(end);
        EXPECT_GT(CountNear(first, kText, 0xFFFFFF), 300) << "the text stands in white";
        EXPECT_GT(Differing(first, last, kText), 1000) << "the slider scrolled the text";
        EXPECT_LT(CountNear(first, kAgreeEdge, kHighlight), 10) << "no highlight while agree is disabled";
        int lit = 0;
        for (const std::string& path : blinks) lit += CountNear(AgreementLoad(path), kAgreeEdge, kHighlight) > 100 ? 1 : 0;
        EXPECT_EQ(lit, 2) << "the highlight shows in two frames of four";

        // Agreeing noted the accepted agreement and connected: the login key came, and the
        // login line went out.
        EXPECT_TRUE(SentLine(demo.server.ClientLines(), "LOGIN 1\\.01\\.\\d+ .*")) << demo.server.Log();
        std::ifstream ini(demo.game.Path("kq.ini"), std::ios::binary);
        const std::string config((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
        EXPECT_NE(config.find("FirstLogin=0"), std::string::npos) << config;
    }
}

// "disagree" ends the program by itself, with 0, long before its frames run out; nothing
// was sent.
TEST(AgreementE2E, DisagreeEndsTheProgram) {
    for (const char* program : {"zvmain", "vorlek"}) {
        SCOPED_TRACE(program);
        DemoGame demo(ReadSourceFile("/tools/server/login.script"));
        ASSERT_TRUE(demo.Ready());
        const std::string input = "wait agreement;10:click " + std::string(kDisagree);
        ProgramRun run(program, {}, demo.game.Folder(),
                       Env{{"ZV_SHOW_AGREEMENT", "1"}, {"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "100000"}});
        const RunResult& r = run.Wait(60000);
        ASSERT_TRUE(r.exited) << Describe(r);
        EXPECT_EQ(r.exitCode, 0) << Describe(r);
        EXPECT_TRUE(demo.server.ClientLines().empty()) << demo.server.Log();
    }
}

}  // namespace
