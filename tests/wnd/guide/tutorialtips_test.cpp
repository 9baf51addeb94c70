// The tutorial helper's tips file: read at start, replaced through a temporary file once
// a burst of changes has passed (a piece a frame, written off the frame) and at the end,
// lines that do not hold a whole tip skipped, a failed save said once, temporaries of
// killed saves removed.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "support/guiderequestsfake.h"
#include "support/screenparts.h"
#include "support/tempdir.h"
#include "tiprecord.h"
#include "wnd/guide/tutorialhelper.h"

namespace {

void Add(TutorialHelper& helper, const std::vector<uint8_t>& record) { helper.AddTip(record.data(), record.size()); }

// The bytes the calling thread has handed to write calls so far.
uint64_t ThreadWrittenBytes() {
    std::ifstream io("/proc/thread-self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "wchar:") return value;
    return 0;
}

// Frames go on (the clock standing) until the helper has no save under way: the writer's
// thread ends on its own time. Bounded, so that a save that never ends fails the test.
void FramesUntilSaved(TutorialHelper& helper) {
    for (int i = 0; i < 60000 && helper.Unsaved(); ++i) {
        helper.SaveWhenSettled();
        if (helper.Unsaved()) usleep(1000);
    }
}

std::string Describe(const std::vector<TutorialTip>& tips) {
    std::string out;
    for (const TutorialTip& t : tips) out += std::to_string(t.id) + "|" + t.title + "|" + t.text + ";";
    return out;
}

class TipsFile : public ::testing::Test {
protected:
    TempDir folder_;
    ScopedCwd cwd_{folder_.path()};
    TestClock clock_;
    std::string File() const { return folder_.Read("menu/tutorial/info.dat"); }
    // Frames pass for ms milliseconds, 10 ms each.
    void Frames(TutorialHelper& helper, uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += 10) {
            clock_.Advance(10);
            helper.SaveWhenSettled();
        }
    }
};

}  // namespace

TEST_F(TipsFile, TipsAreWrittenOnceTheyHaveSettledAndReadByTheNextHelper) {
    {
        TestGuideContext helperContext;
        TutorialHelper helper(helperContext.context);
        EXPECT_TRUE(helper.Tips().empty());  // no file yet
        Add(helper, Tip(2, "移动", "点击地面\r\n即可移动"));
        Frames(helper, 990);
        EXPECT_EQ(File(), "");
        // A second of quiet: the folders are made and the file holds the tip.
        Frames(helper, 10);
        FramesUntilSaved(helper);
        EXPECT_EQ(File(), "2$移动$点击地面即可移动$\n");
        Add(helper, Tip(-7, "战斗", "攻击$怪物"));
        Frames(helper, 500);
        Add(helper, Tip(2, "行走", "新的说明"));  // replaces in place
        Frames(helper, 990);
        EXPECT_EQ(File(), "2$移动$点击地面即可移动$\n");
        Frames(helper, 10);
        FramesUntilSaved(helper);
        EXPECT_EQ(File(), "2$行走$新的说明$\n-7$战斗$攻击怪物$\n");
        Add(helper, Tip(9, "末", "最后"));
    }
    // The end writes what had not settled; no temporary file is left beside it.
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path() / "menu" / "tutorial")) {
        ++files;
        EXPECT_EQ(entry.path().filename(), "info.dat");
    }
    EXPECT_EQ(files, 1u);
    TestGuideContext nextContext;
    TutorialHelper next(nextContext.context);
    EXPECT_EQ(Describe(next.Tips()), "2|行走|新的说明;-7|战斗|攻击怪物;9|末|最后;");
}

// Tips that never stop coming are written every ten seconds; the reset after a lost
// connection writes at once.
TEST_F(TipsFile, AnEndlessTrickleIsWrittenAtIntervalsAndAResetWrites) {
    TestGuideContext helperContext;
    TutorialHelper helper(helperContext.context);
    int16_t id = 1;
    Add(helper, Tip(id++, "t", "x"));
    for (int i = 0; i < 11; ++i) {
        Frames(helper, 900);
        Add(helper, Tip(id++, "t", "x"));
    }
    EXPECT_EQ(File(), "");
    Frames(helper, 100);  // the first tip came ten seconds ago
    FramesUntilSaved(helper);
    EXPECT_EQ(TutorialHelper::ParseTips(File().data(), File().size()).size(), 12u);
    EXPECT_FALSE(helper.Unsaved());
    // The reset starts the save at once, though no frame of the game screen follows.
    Add(helper, Tip(id++, "t", "x"));
    helper.Reset();
    EXPECT_TRUE(helper.Unsaved());
    for (int i = 0; i < 60000 && TutorialHelper::ParseTips(File().data(), File().size()).size() != 13u; ++i)
        usleep(1000);
    EXPECT_EQ(TutorialHelper::ParseTips(File().data(), File().size()).size(), 13u);
    FramesUntilSaved(helper);
    EXPECT_FALSE(helper.Unsaved());
}

// A full list is saved a piece a frame: no frame puts more than kTipsPerFrame tips into
// the file's text, and the frames write none of its bytes themselves. Tips that change
// while the save is under way are in the file after the next one.
TEST_F(TipsFile, AFullListIsSavedInPiecesAndWrittenOnAThread) {
    TestGuideContext helperContext;
    TutorialHelper helper(helperContext.context);
    const std::string text(499, 'x');
    for (int id = -32768; id <= 32767; ++id) Add(helper, Tip(static_cast<int16_t>(id), "标题", text));
    ASSERT_EQ(helper.Tips().size(), TutorialHelper::kMaxTips);
    clock_.Advance(TutorialHelper::kQuietMs);
    size_t frames = 0, most = 0, formatted = 0;
    uint64_t written = 0;
    bool changed = false;
    while (helper.Unsaved() && frames < 100000) {
        const uint64_t before = ThreadWrittenBytes();
        helper.SaveWhenSettled();
        written += ThreadWrittenBytes() - before;
        most = std::max(most, helper.TipsFormattedInLastFrame());
        formatted += helper.TipsFormattedInLastFrame();
        ++frames;
        if (!changed && formatted > TutorialHelper::kTipsPerFrame * 3) {
            Add(helper, Tip(-32768, "改了", "新"));  // already in the text under way
            changed = true;
        }
        if (helper.Unsaved() && formatted >= TutorialHelper::kMaxTips) usleep(1000);
        if (formatted >= TutorialHelper::kMaxTips) clock_.Advance(10);
    }
    EXPECT_FALSE(helper.Unsaved());
    EXPECT_LE(most, TutorialHelper::kTipsPerFrame);
    EXPECT_GE(frames, TutorialHelper::kMaxTips / TutorialHelper::kTipsPerFrame);
    // None of the file's megabytes: what a sanitizer's runtime writes may remain.
    EXPECT_LT(written, 4096u);
    const std::string file = File();
    const std::vector<TutorialTip> saved = TutorialHelper::ParseTips(file.data(), file.size());
    ASSERT_EQ(saved.size(), TutorialHelper::kMaxTips);
    EXPECT_STREQ(saved.front().title, "改了");
    EXPECT_EQ(saved.back().id, 32767);
    EXPECT_EQ(std::string(saved.back().text), text);
}

// One tip for each 16-bit id at most: a file of more lines is read no further, a new id
// beyond them is not kept, a known one is still replaced.
TEST_F(TipsFile, TheListHoldsOneTipForEachIdAtMost) {
    std::filesystem::create_directories(folder_.path() / "menu" / "tutorial");
    std::string lines;
    for (size_t i = 0; i < TutorialHelper::kMaxTips + 100; ++i) lines += std::to_string(i + 1) + "$$$\n";
    folder_.Write("menu/tutorial/info.dat", lines);
    TestGuideContext helperContext;
    testing::internal::CaptureStderr();
    TutorialHelper helper(helperContext.context);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("info.dat is read no further than its first 65536 tips"), std::string::npos) << said;
    ASSERT_EQ(helper.Tips().size(), TutorialHelper::kMaxTips);
    EXPECT_EQ(helper.Tips().back().id, static_cast<int32_t>(TutorialHelper::kMaxTips));
    // A new id is dropped with a line that says which and why, once for each id.
    testing::internal::CaptureStderr();
    Add(helper, Tip(-1, "新", "不留"));
    Add(helper, Tip(-1, "新", "还是不留"));
    Add(helper, Tip(5, "旧", "换了"));
    said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "the tutorial tip -1 is not kept: the list holds 65536 tips, the most it keeps\n");
    ASSERT_EQ(helper.Tips().size(), TutorialHelper::kMaxTips);
    EXPECT_STREQ(helper.Tips()[4].title, "旧");
    EXPECT_EQ(helper.Tips().back().id, static_cast<int32_t>(TutorialHelper::kMaxTips));
}

// What killed saves left beside the file goes at the start: temporaries of ended
// processes and the plain names of earlier versions; a running writer's stays.
TEST_F(TipsFile, TemporariesOfKilledSavesGoAtTheStart) {
    std::filesystem::create_directories(folder_.path() / "menu" / "tutorial");
    folder_.Write("menu/tutorial/info.dat", "1$a$b$\n");
    // An id that belongs to no process: a child that has ended.
    const pid_t ended = fork();
    if (ended == 0) _exit(0);
    ASSERT_GT(ended, 0);
    waitpid(ended, nullptr, 0);
    const std::string live = ".info.dat.tmp" + std::to_string(getppid()) + "_0";
    for (const std::string& name : {".info.dat.tmp" + std::to_string(ended) + "_3", "info.dat.tmp" + std::to_string(ended),
                                    std::string("info.dat.tmp"), live, std::string("info.dat.txt")})
        folder_.Write("menu/tutorial/" + name, "9$stale$tip$\n");
    TestGuideContext helperContext;
    TutorialHelper helper(helperContext.context);
    EXPECT_EQ(Describe(helper.Tips()), "1|a|b;");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path() / "menu" / "tutorial"))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{live, "info.dat", "info.dat.txt"}));
}

TEST_F(TipsFile, ServerDollarsNeverSplitALine) {
    TestGuideContext helperContext;
    TutorialHelper helper(helperContext.context);
    Add(helper, Tip(5, "a$b", "x$y$z$\n$"));
    ASSERT_TRUE(helper.SaveTips());
    EXPECT_EQ(File(), "5$ab$xyz$\n");
    TestGuideContext nextContext;
    TutorialHelper next(nextContext.context);
    EXPECT_EQ(Describe(next.Tips()), "5|ab|xyz;");
}

TEST(TipsFileLines, OnlyWholeLinesAreTips) {
    struct Case {
        const char* name;
        std::string file;
        std::string tips;
    } cases[] = {
        {"two lines", "1$甲$一$\n2$乙$二$\n", "1|甲|一;2|乙|二;"},
        {"the last line without its LF is lost", "1$甲$一$\n2$乙$二$", "1|甲|一;"},
        {"CR LF line ends give nothing", "1$甲$一$\r\n2$乙$二$\r\n", ""},
        {"fewer than three $ skip the line only", "1$甲一\n2$乙$二$\n3$$\n", "2|乙|二;"},
        {"more after the third $ skips the line", "1$a$b$c$\n2$x$y$\n", "2|x|y;"},
        {"equal ids in the file are all kept", "4$a$b$\n4$c$d$\n", "4|a|b;4|c|d;"},
        {"empty title and text", "9$$$\n", "9||;"},
        {"ids: blanks, signs, no digits, too long", "  -12$a$b$\n+3$a$b$\nxy$a$b$\n123456789012345$a$b$\n",
         "-12|a|b;3|a|b;0|a|b;2147483647|a|b;"},
        {"an empty file", "", ""},
        {"a lone LF", "\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Describe(TutorialHelper::ParseTips(c.file.data(), c.file.size())), c.tips);
    }
    // Fields beyond their size are cut on a character boundary.
    std::string han;
    for (int i = 0; i < 300; ++i) han += "字";
    const std::string line = "1$" + han + "$" + han + "$\n";
    const std::vector<TutorialTip> tips = TutorialHelper::ParseTips(line.data(), line.size());
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(std::strlen(tips[0].title), 20u);
    EXPECT_EQ(std::strlen(tips[0].text), 498u);
}

TEST(TipsFileFailures, AFailedSaveIsSaidOnceAndTheTipsStay) {
    struct Case {
        const char* name;
        void (*block)(const std::filesystem::path& game);
    } cases[] = {
        // The rename cannot replace a folder standing in the file's place.
        {"the file's place is a folder",
         [](const std::filesystem::path& game) {
             std::filesystem::create_directories(game / "menu" / "tutorial" / "info.dat");
         }},
        // No folder can be made where a file stands.
        {"the folder's place is a file",
         [](const std::filesystem::path& game) {
             std::filesystem::create_directories(game / "menu");
             std::ofstream(game / "menu" / "tutorial") << "x";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        ScopedCwd cwd(folder.path());
        c.block(folder.path());
        ForgetShown();
        ScreenParts().chatLog->Clear();
        TestClock clock;
        TestGuideContext helperContext;
        TutorialHelper helper(helperContext.context);
        Add(helper, Tip(1, "一", "甲"));
        Add(helper, Tip(2, "二", "乙"));
        clock.Advance(TutorialHelper::kQuietMs);
        helper.SaveWhenSettled();
        for (int i = 0; i < 60000 && !helper.SaveFailed(); ++i) {
            usleep(1000);
            helper.SaveWhenSettled();
        }
        EXPECT_TRUE(helper.SaveFailed());
        // Tried again after a quiet time, not every frame; said once.
        EXPECT_TRUE(helper.Unsaved());
        clock.Advance(TutorialHelper::kQuietMs);
        helper.SaveWhenSettled();
        EXPECT_FALSE(helper.SaveTips());
        EXPECT_EQ(helper.Tips().size(), 2u);
        int said = 0;
        for (const std::string& line : ChatLogLines()) said += line.find("教学提示无法保存") != std::string::npos ? 1 : 0;
        EXPECT_EQ(said, 1);
        // No temporary file is left behind.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    }
}

TEST(TipsFileLines, RandomFilesAndRecordsStayInBounds) {
    std::mt19937 rng(9110);
    const char alphabet[] = {'$', '$', '\n', '\r', '-', '1', '7', ' ', 'a', '\xd7', '\xd6', '\0'};
    for (int round = 0; round < 5000; ++round) {
        const size_t n = rng() % 600;
        std::unique_ptr<char[]> data(new char[n == 0 ? 1 : n]);
        for (size_t i = 0; i < n; ++i)
            data[i] = rng() % 4 == 0 ? static_cast<char>(rng()) : alphabet[rng() % sizeof alphabet];
        for (const TutorialTip& tip : TutorialHelper::ParseTips(data.get(), n)) {
            ASSERT_LT(strnlen(tip.title, sizeof tip.title), sizeof tip.title);
            ASSERT_LT(strnlen(tip.text, sizeof tip.text), sizeof tip.text);
            // What is written reads back as the same tip.
            const std::vector<TutorialTip> one{tip};
            const std::string line = TutorialHelper::FormatTips(one);
            if (std::strchr(tip.title, '$') == nullptr && std::strchr(tip.text, '$') == nullptr &&
                std::strchr(tip.title, '\n') == nullptr && std::strchr(tip.text, '\n') == nullptr) {
                ASSERT_EQ(Describe(TutorialHelper::ParseTips(line.data(), line.size())), Describe(one));
            }
        }
    }
}
