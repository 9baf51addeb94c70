// The real programs in the demo world (tools/server/login.script with its bag and skills):
// the chat word "guard" brings the server's question in the message box (message 89) and
// its OK or Cancel button sends the answer; a resting mouse over a bag item shows its
// description (asked with "desc"), and the item taken up rides on the pointer to another
// cell; a close button's "关闭" and the dialogue's NPC picture go with their window though
// the mouse rests where the button was. Pictures of each step are saved (ShotPath) to be
// looked at.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/demoscript.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// The login flow with the bag's and the skills' lines joined into its rule, without their
// pauses, and no crowd: the pictures show the windows alone.
std::string HintsLoginScript() { return LoginScriptWith({"bag.script", "skills.script"}); }

std::vector<std::string> HintsRunInWorld(const char* program, const std::string& actions) {
    ScriptedServer server(HintsLoginScript());
    GameCopy game;
    EXPECT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, false);
    const std::string input = std::string(kDemoLoginInput) +
                              actions;
    ProgramRun run(program, {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const RunResult& r = run.Wait(90000);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
    return server.ClientLines();
}

// The message box of the sample game (222 x 162) stands centred: its OK button at (36, 128)
// inside it, Cancel at (122, 128).
constexpr int kHintsBoxX = (800 - 222) / 2, kHintsBoxY = (600 - 162) / 2;
const std::string kOk = std::to_string(kHintsBoxX + 36 + 20) + "," + std::to_string(kHintsBoxY + 128 + 8);
const std::string kCancel = std::to_string(kHintsBoxX + 122 + 20) + "," + std::to_string(kHintsBoxY + 128 + 8);

TEST(HintsE2E, TheServersQuestionIsAnsweredInBothPrograms) {
    for (const char* program : {"zvmain", "vorlek"}) {
        SCOPED_TRACE(program);
        const bool ok = std::string(program) == "zvmain";
        const std::string before = ShotPath(std::string(program) + "_before_dialog.bmp");
        const std::string shot = ShotPath(std::string(program) + "_dialog.bmp");
        const std::string after = ShotPath(std::string(program) + "_after_dialog.bmp");
        // Frames count from the game's start.
        const auto lines = HintsRunInWorld(program, "60:shot " + before + ";62:chars guard;64:key 13;160:shot " + shot +
                                                   ";165:click " + (ok ? kOk : kCancel) + ";185:shot " + after +
                                                   ";250:quit");
        EXPECT_TRUE(SentLine(lines, "say guard"));
        EXPECT_TRUE(SentLine(lines, ok ? "guard join" : "guard refuse"));
        EXPECT_FALSE(SentLine(lines, ok ? "guard refuse" : "guard join"));
        BmpPicture without, with, answered;
        ASSERT_TRUE(without.Load(before));
        ASSERT_TRUE(with.Load(shot));
        ASSERT_TRUE(answered.Load(after));
        EXPECT_GT(Differing(without, with, {kHintsBoxX, kHintsBoxY, kHintsBoxX + 222, kHintsBoxY + 162}), 222 * 162 / 2) << "the box stands in the middle";
        EXPECT_LT(Differing(without, answered, {kHintsBoxX + 20, kHintsBoxY + 20, kHintsBoxX + 200, kHintsBoxY + 120}), 222 * 162 / 8) << "and goes";
    }
}

TEST(HintsE2E, ABagItemShowsItsDescriptionAndRidesOnThePointer) {
    // Enter on the empty chat line gives the keys to the game, I opens the bag. The bag
    // window stands at x 450, centred down the screen (345 high): its first cell at
    // (463, 199), the next one 38 pixels right.
    const std::string rest = ShotPath("bag_hint.bmp"), carry = ShotPath("bag_carry.bmp");
    const std::string plain = ShotPath("bag_plain.bmp");
    const auto lines = HintsRunInWorld("zvmain", "55:key 13;60:chars i;90:move 600,420;110:shot " + plain +
                                                ";115:move 482,218;240:shot " + rest +
                                                ";245:click 482,218;250:move 600,420;270:shot " + carry +
                                                ";275:click 520,218;330:quit");
    EXPECT_TRUE(SentLine(lines, "desc 1389#"));
    EXPECT_TRUE(SentLine(lines, "move 1389# 2"));
    BmpPicture before, hint, carried;
    ASSERT_TRUE(before.Load(plain));
    ASSERT_TRUE(hint.Load(rest));
    ASSERT_TRUE(carried.Load(carry));
    // The description's box below the first cell, the potion's picture at the pointer.
    EXPECT_GT(Differing(before, hint, {440, 240, 540, 280}), 1000);
    EXPECT_GT(Differing(before, carried, {600, 420, 632, 452}), 200);
}

TEST(HintsE2E, ASkillsDescriptionShowsAndTheSkillRidesOnThePointerInBothPrograms) {
    // T opens the skill window (at (162, 100) in the sample game) on the first family: its
    // first icon at (186, 488). Resting on it asks for and shows its description above the
    // icon row; pressing it takes the skill up onto the pointer.
    for (const char* program : {"zvmain", "vorlek"}) {
        SCOPED_TRACE(program);
        const std::string plain = ShotPath(std::string(program) + "_skills.bmp");
        const std::string hint = ShotPath(std::string(program) + "_skill_hint.bmp");
        const std::string drag = ShotPath(std::string(program) + "_skill_drag.bmp");
        const auto lines = HintsRunInWorld(program, "55:key 13;60:chars t;100:shot " + plain + ";105:move 202,504;220:shot " +
                                                   hint + ";225:click 202,504;230:move 600,420;250:shot " + drag +
                                                   ";280:quit");
        EXPECT_TRUE(SentLine(lines, "desc pf 5101"));
        BmpPicture before, described, dragged;
        ASSERT_TRUE(before.Load(plain));
        ASSERT_TRUE(described.Load(hint));
        ASSERT_TRUE(dragged.Load(drag));
        EXPECT_GT(Differing(before, described, {150, 462, 250, 476}), 300) << "the description's line";
        EXPECT_GT(Differing(before, dragged, {600, 420, 632, 452}), 200) << "the skill's picture at the pointer";
    }
}


// The login flow with the town's scene of the hero alone on (24, 22) and the merchant two
// cells right and one down, his feet at (526, 334).
std::string MerchantAloneScript() {
    std::string script = LoginScriptWith({});
    const std::string entry = std::string(" ; ") + kTownScene +
                              U8(u8" ; short 105 128 i32:3207 i16:26 i16:21 8 128 1 i32:2001 0 0 i32:0 \"text:商人|||| 杂货\" zero:43");
    const std::string entered = "event entered";
    for (size_t at = script.find(entered); at != std::string::npos; at = script.find(entered, at + entry.size()))
        script.insert(at + entered.size(), entry);
    return script;
}

// The mouse rests on a close button until its hint shows, presses it and stays: what the
// window drew goes with it, and the screen there is the one from before the window opened
// with the mouse on the same point. The skill window (T) stands at (162, 100) with its
// close button at (371, 118) and its "关闭" below it. The dialogue stands at (180, 255)
// with its close button at (562, 271) and the NPC's picture (90 x 110) above its panel
// from (220, 180); the merchant stays the selected target, his name on the target plate
// at the top and his ring under him.
TEST(HintsE2E, AClosedWindowTakesItsCloseHintAndItsNpcPictureAlong) {
    for (const char* program : {"zvmain", "vorlek"}) {
        SCOPED_TRACE(program);
        const auto shot = [&](const char* step) { return ShotPath(std::string(program) + "_close_" + step + ".bmp"); };
        const std::string skillsBefore = shot("skills_before"), skillsHint = shot("skills_hint"),
                          skillsAfter = shot("skills_after"), talkBefore = shot("talk_before"),
                          talkOpen = shot("talk_open"), talkAfter = shot("talk_after");
        for (const std::string& s : {skillsBefore, skillsHint, skillsAfter, talkBefore, talkOpen, talkAfter})
            std::filesystem::remove(s);
        ScriptedServer server(MerchantAloneScript());
        GameCopy game;
        ASSERT_TRUE(server.Started() && game.Copied());
        game.WriteServerList(server.Port());
        game.WriteConfig(server.Port(), 1, false);
        const std::string onSkillsClose = "377,124", onTalkClose = "568,277";
        // The script's frames count from its start or from its last wait.
        const std::string input =
            std::string(kDemoLoginInput) + "wait person 3207;10:move " + onSkillsClose + ";40:shot " + skillsBefore +
            ";42:key 13;44:chars t;wait shown SkillWnd;10:move " + onSkillsClose + ";70:shot " + skillsHint + ";72:click " +
            onSkillsClose + ";100:shot " + skillsAfter + ";102:move " + onTalkClose + ";140:shot " + talkBefore +
            ";142:click 526,300;wait shown TalkWnd;10:move " + onTalkClose + ";70:shot " + talkOpen + ";72:click " +
            onTalkClose + ";100:shot " + talkAfter + ";102:quit";
        ProgramRun run(program, {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
        const RunResult& r = run.Wait(90000);
        EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
        EXPECT_TRUE(SentLine(server.ClientLines(), "look c87#"));
        BmpPicture plain, hinted, closed;
        ASSERT_TRUE(plain.Load(skillsBefore));
        ASSERT_TRUE(hinted.Load(skillsHint));
        ASSERT_TRUE(closed.Load(skillsAfter));
        // Under the button: the hint's box with its two white characters.
        const Rect hintBox{360, 150, 398, 178};
        EXPECT_GT(CountNear(hinted, hintBox, 0xFFFFFF), 30) << "the hint shows";
        EXPECT_LT(Differing(plain, closed, hintBox, 24), 20) << "and goes with its window";
        EXPECT_LT(Differing(plain, closed, {150, 90, 440, 540}, 24), 300) << "the window goes";

        ASSERT_TRUE(plain.Load(talkBefore));
        ASSERT_TRUE(hinted.Load(talkOpen));
        ASSERT_TRUE(closed.Load(talkAfter));
        const Rect picture{220, 180, 310, 255}, panel{180, 290, 620, 520};
        EXPECT_GT(Differing(plain, hinted, picture, 24), picture.Area() / 4) << "the NPC's picture shows";
        EXPECT_LT(Differing(plain, closed, picture, 24), picture.Area() / 20) << "and goes with its window";
        EXPECT_LT(Differing(plain, closed, panel, 24), 300) << "the panel goes";
        EXPECT_GT(Differing(plain, closed, {360, 0, 490, 20}, 24), 200) << "the target plate stays with the selection";
    }
}

}  // namespace
