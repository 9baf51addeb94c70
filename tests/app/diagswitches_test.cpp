// The diagnostic switches of headless runs: the characters typed at the start and the
// input script.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "app/diagswitches.h"
#include "gamescreen/windowclasses.h"

TEST(DiagnosticChars, ReadsListsAndSkipsWhatIsNotACharacter) {
    struct Case {
        const char* text;
        std::vector<unsigned> expected;
    };
    const Case cases[] = {
        {"13", {13}},
        {"13,0x1b,9", {13, 27, 9}},
        {"", {}},
        {",,13,", {13}},
        {"0,256,-1,13", {13}},  // outside 1..255
        {"x,13y,20", {20}},     // not numbers
        {"99999999999999999999,7", {7}},
    };
    for (const Case& c : cases) {
        unsigned out[64];
        int n = ParseDiagnosticChars(c.text, out);
        EXPECT_EQ(std::vector<unsigned>(out, out + n), c.expected) << c.text;
    }
    unsigned out[64];
    EXPECT_EQ(ParseDiagnosticChars(nullptr, out), 0);
    std::string many;
    for (int i = 0; i < 100; ++i) many += "65,";
    EXPECT_EQ(ParseDiagnosticChars(many.c_str(), out), 64);
}

TEST(DiagnosticChars, RandomTextStaysInBounds) {
    std::mt19937 rng(1234);
    const char alphabet[] = "0123456789,x-+ \t";
    for (int round = 0; round < 2000; ++round) {
        std::string text(rng() % 300, ' ');
        for (char& ch : text) ch = rng() % 4 == 0 ? static_cast<char>(rng() % 255 + 1) : alphabet[rng() % 16];
        unsigned out[64];
        int n = ParseDiagnosticChars(text.c_str(), out);
        ASSERT_GE(n, 0);
        ASSERT_LE(n, 64);
        for (int i = 0; i < n; ++i) ASSERT_TRUE(out[i] >= 1 && out[i] <= 255) << text;
    }
}

TEST(DiagnosticInput, ReadsEveryActionAndSkipsBadEntries) {
    const std::string script = std::string(
                                   " 10:click 460,490 ;20:key 9;22:chars abc;wait login;0x1e:key 0x1b;"
                                   "3:shot /tmp/a b.bmp;quit;7:wait ready;4:close;wait leader;1:chars ") +
                               reinterpret_cast<const char*>(u8"青青") + ";wait menu";
    std::vector<DiagnosticInput> in = ParseDiagnosticInput(script.c_str());
    ASSERT_EQ(in.size(), 12u);
    EXPECT_EQ(in[0].kind, DiagnosticInput::kClick);
    EXPECT_EQ(in[0].frame, 10u);
    EXPECT_EQ(in[0].x, 460);
    EXPECT_EQ(in[0].y, 490);
    EXPECT_EQ(in[1].kind, DiagnosticInput::kKey);
    EXPECT_EQ(in[1].code, 9u);
    EXPECT_EQ(in[2].kind, DiagnosticInput::kChars);
    EXPECT_EQ(in[2].text, "abc");
    EXPECT_EQ(in[3].kind, DiagnosticInput::kWait);  // no frame: 0
    EXPECT_EQ(in[3].frame, 0u);
    EXPECT_EQ(in[3].target, DiagnosticInput::kLogin);
    EXPECT_EQ(in[4].frame, 30u);
    EXPECT_EQ(in[4].code, 27u);
    EXPECT_EQ(in[5].kind, DiagnosticInput::kShot);
    EXPECT_EQ(in[5].text, "/tmp/a b.bmp");
    EXPECT_EQ(in[6].kind, DiagnosticInput::kQuit);
    EXPECT_EQ(in[7].target, DiagnosticInput::kReady);
    EXPECT_EQ(in[8].kind, DiagnosticInput::kClose);
    EXPECT_EQ(in[8].frame, 4u);
    EXPECT_EQ(in[9].target, DiagnosticInput::kLeader);
    EXPECT_EQ(in[10].text, "青青");  // typed as GBK
    EXPECT_EQ(in[11].target, DiagnosticInput::kMenu);

    const char* bad[] = {
        "click 800,10",    "click 10,600",  "click -1,5",  "click 5",       "click a,b",  "key 0",
        "key 256",         "key",           "chars",       "wait nowhere",  "wait",       "wait menu 1",       "shot", "wait slots 7",
        "quit now",        "close it",      "fly 3",         "5 click 1,1", "x:click 1,1",   "2000000:quit", "12",
        ":quit",           "5:",            "",            "   ",
    };
    for (const char* b : bad) EXPECT_TRUE(ParseDiagnosticInput(b).empty()) << b;
    EXPECT_TRUE(ParseDiagnosticInput(nullptr).empty());
    // A drag: the button down at one point, the mouse moved with it held, up at another.
    std::vector<DiagnosticInput> drag = ParseDiagnosticInput("press 407,184;2:drag 407,300;3:release 407,301;drag 5");
    ASSERT_EQ(drag.size(), 3u);
    EXPECT_EQ(drag[0].kind, DiagnosticInput::kPress);
    EXPECT_EQ(drag[1].kind, DiagnosticInput::kDrag);
    EXPECT_EQ(drag[1].frame, 2u);
    EXPECT_EQ(drag[2].kind, DiagnosticInput::kRelease);
    EXPECT_EQ(drag[2].y, 301);
    for (const char* b : {"press 800,1", "drag", "release 1,600"}) EXPECT_TRUE(ParseDiagnosticInput(b).empty()) << b;
    // Waits on what the server's answers bring: a game window by its class name, a person
    // by its server id, the hero's map, the hero standing on a cell.
    std::vector<DiagnosticInput> answers = ParseDiagnosticInput(
        "wait shown LookWnd;3:wait person 3101;wait map 101;wait at 47, 17;wait shown NoSuchWnd;wait shown;"
        "wait person;wait person -1;wait map 40000;wait at 5;wait at -1,2;wait shown ChatEditBox;"
        "wait shown  LearnWnd ;wait record 38;wait record 256;wait record;wait record -1");
    ASSERT_EQ(answers.size(), 6u);
    EXPECT_EQ(answers[0].target, DiagnosticInput::kShown);
    ASSERT_LT(static_cast<size_t>(answers[0].number), kGameScreenWindowCount);
    EXPECT_STREQ(kGameScreenWindows[answers[0].number].name, "LookWnd");
    EXPECT_EQ(answers[1].target, DiagnosticInput::kPerson);
    EXPECT_EQ(answers[1].frame, 3u);
    EXPECT_EQ(answers[1].number, 3101);
    EXPECT_EQ(answers[2].target, DiagnosticInput::kMap);
    EXPECT_EQ(answers[2].number, 101);
    EXPECT_EQ(answers[3].target, DiagnosticInput::kAt);
    EXPECT_EQ(answers[3].x, 47);
    EXPECT_EQ(answers[3].y, 17);
    EXPECT_EQ(answers[4].target, DiagnosticInput::kShown);
    ASSERT_LT(static_cast<size_t>(answers[4].number), kGameScreenWindowCount);
    EXPECT_STREQ(kGameScreenWindows[answers[4].number].name, "LearnWnd");
    EXPECT_EQ(answers[5].target, DiagnosticInput::kRecord);
    EXPECT_EQ(answers[5].number, 38);
    // The right button and a bare move take a point like a click.
    std::vector<DiagnosticInput> mouse = ParseDiagnosticInput("4:rclick 40,41;move 799,599;rclick 800,1;move 5");
    ASSERT_EQ(mouse.size(), 2u);
    EXPECT_EQ(mouse[0].kind, DiagnosticInput::kRightClick);
    EXPECT_EQ(mouse[0].frame, 4u);
    EXPECT_EQ(mouse[0].x, 40);
    EXPECT_EQ(mouse[0].y, 41);
    EXPECT_EQ(mouse[1].kind, DiagnosticInput::kMove);
    EXPECT_EQ(mouse[1].x, 799);
    EXPECT_TRUE(ParseDiagnosticInput(("chars " + std::string(65, 'a')).c_str()).empty());
    // At most 1024 entries are kept.
    std::string many;
    for (int i = 0; i < 1100; ++i) many += "1:key 13;";
    EXPECT_EQ(ParseDiagnosticInput(many.c_str()).size(), 1024u);
}

TEST(DiagnosticInput, RandomTextStaysInBounds) {
    std::mt19937 rng(99);
    const char alphabet[] = "0123456789:;, abcdeiklnoqrstuwx";
    for (int round = 0; round < 2000; ++round) {
        std::string text(rng() % 400, ' ');
        for (char& ch : text)
            ch = rng() % 8 == 0 ? static_cast<char>(rng() % 255 + 1) : alphabet[rng() % (sizeof alphabet - 1)];
        std::vector<DiagnosticInput> in = ParseDiagnosticInput(text.c_str());
        ASSERT_LE(in.size(), 256u);
        for (const DiagnosticInput& e : in) {
            ASSERT_LE(e.frame, 1000000u);
            if (e.kind == DiagnosticInput::kClick) {
                ASSERT_TRUE(e.x >= 0 && e.x < 800 && e.y >= 0 && e.y < 600) << text;
            }
            if (e.kind == DiagnosticInput::kKey) {
                ASSERT_TRUE(e.code >= 1 && e.code <= 255) << text;
            }
            if (e.kind == DiagnosticInput::kChars) {
                ASSERT_TRUE(!e.text.empty() && e.text.size() <= 64) << text;
            }
        }
    }
}

// ZV_PRINT_FRAME_TIME's figures: means (wall clock and processor time) and the longest
// frame of all frames and of the game screen's alone; a stretch without frames reads as
// zeros.
TEST(DiagnosticFrameTime, CountsAllFramesAndTheGameScreensApart) {
    FrameTimeStats none;
    EXPECT_EQ(none.Describe(), "0 frames, mean 0.000 ms (cpu 0.000 ms), longest 0.000 ms; "
                               "game screen 0 frames, mean 0.000 ms (cpu 0.000 ms), longest 0.000 ms; "
                               "median 0.000 ms, game screen median 0.000 ms (cpu 0.000 ms); "
                               "longest cpu 0.000 ms (receive 0.0, step 0.0, draw 0.0, present 0.0); "
                               "between frames cpu 0.000 ms a frame");
    FrameTimeStats s;
    s.Add(1.0, 0.5, false);
    s.Add(9.0, 1.5, false);
    s.Add(2.0, 1.0, true);
    s.Add(4.0, 3.0, true);
    EXPECT_EQ(s.frames, 4u);
    EXPECT_EQ(s.gameFrames, 2u);
    EXPECT_EQ(s.Describe(), "4 frames, mean 4.000 ms (cpu 1.500 ms), longest 9.000 ms; "
                            "game screen 2 frames, mean 3.000 ms (cpu 2.000 ms), longest 4.000 ms; "
                            "median 2.025 ms, game screen median 2.025 ms (cpu 1.025 ms); "
                            "longest cpu 3.000 ms (receive 0.0, step 0.0, draw 0.0, present 0.0); "
                            "between frames cpu 0.000 ms a frame");
    // The time between frames is a mean of the gaps counted, apart from the frames'.
    s.AddBetween(0.25);
    s.AddBetween(0.75);
    s.AddBetween(-0.1);  // a clock step back counts as nothing
    EXPECT_EQ(s.betweens, 3u);
    EXPECT_NE(s.Describe().find("; between frames cpu 0.333 ms a frame"), std::string::npos) << s.Describe();
    EXPECT_NE(s.Describe().find("4 frames, mean 4.000 ms (cpu 1.500 ms)"), std::string::npos) << s.Describe();
}

// The longest frame in processor time keeps its own parts, whichever frame was longest on
// the wall clock (a busy machine stalls a cheap frame) and whichever came later.
TEST(DiagnosticFrameTime, LongestProcessorFrameKeepsItsPhases) {
    FrameTimeStats s;
    const double cheap[] = {0.5, 0.1, 1.0, 0.4};
    const double burst[] = {21.0, 0.5, 6.0, 0.5};
    const double after[] = {1.0, 0.2, 9.0, 0.8};
    s.Add(300.0, 2.0, true, cheap);
    s.Add(30.0, 28.0, true, burst);
    s.Add(12.0, 11.0, true, after);
    EXPECT_DOUBLE_EQ(s.longestMs, 300.0);
    EXPECT_DOUBLE_EQ(s.longestCpuMs, 28.0);
    const std::string text = s.Describe();
    EXPECT_NE(text.find("longest 300.000 ms;"), std::string::npos) << text;
    EXPECT_NE(text.find("; longest cpu 28.000 ms (receive 21.0, step 0.5, draw 6.0, present 0.5)"), std::string::npos)
        << text;
}

// The median is the middle frame's time, unmoved by a few very long frames (which the mean
// is not), and a frame past the counted range counts in the last step. The game screen's
// processor time median counts apart from the wall clock's.
TEST(DiagnosticFrameTime, MedianIgnoresTheLongFrames) {
    FrameTimeStats s;
    for (int k = 0; k < 99; ++k) s.Add(5.0, 1.0, true);
    s.Add(470.0, 400.0, true);
    s.Add(1e9, 1e9, true);
    s.Add(1e9, 2.0, false);
    EXPECT_NEAR(s.MedianMs(true), 5.0, FrameTimeStats::kStepMs);
    EXPECT_NEAR(s.MedianMs(false), 5.0, FrameTimeStats::kStepMs);
    EXPECT_NEAR(s.GameCpuMedianMs(), 1.0, FrameTimeStats::kStepMs);
    EXPECT_GT(s.gameMs / static_cast<double>(s.gameFrames), 9.0);
    FrameTimeStats fast;
    fast.Add(1.0, 0.5, false);
    fast.Add(3.0, 0.5, false);
    fast.Add(3.0, 0.5, false);
    EXPECT_NEAR(fast.MedianMs(false), 3.0, FrameTimeStats::kStepMs);
}
