// The first-time tips: each given once per installation, its flag kept in the game
// screen and in "kq.ini" [TUTORIAL]; the tip record; the two permission checks.
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game/firsttips.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "support/tempdir.h"

namespace {

struct Tip {
    void (*show)(WinGame&);
    int32_t FirstTipFlags::*flag;
    const char* key;
    char id;  // the record's id, low byte
};
const Tip kTips[] = {
    {ShowTipFirstMove, &FirstTipFlags::FirstMove, "FirstMove", 2},
    {ShowTipFirstLock, &FirstTipFlags::FirstLock, "FirstLock", 3},
    {ShowTipFirstClickPlayer, &FirstTipFlags::FirstClickPlayer, "FirstClickPlayer", 5},
    {ShowTipFirstSeeBugbear, &FirstTipFlags::FirstSeeBugbear, "FirstSeeBugbear", 5},
    {ShowTipPersonWindow, &FirstTipFlags::PersonWindow, "PersonWindow", 39},
    {ShowTipSkillWindow, &FirstTipFlags::SkillWindow, "SkillWindow", 39},
};

// A game screen made from the sample game, then a fresh installation folder as the
// working directory, where "kq.ini" is written.
class FirstTips : public ::testing::Test {
protected:
    void SetUp() override {
        {
            ScopedCwd game(ZV_GAME_DIR);
            game_ = std::make_unique<WinGame>();
        }
        // A fresh installation: whatever tips a run of the sample game already gave count
        // for nothing here.
        for (const Tip& t : kTips) game_->tips.*(t.flag) = 0;
        cwd_ = std::make_unique<ScopedCwd>(dir_.path());
    }
    void TearDown() override {
        g_HeroData = nullptr;
        cwd_.reset();
    }
    bool IniHas(const std::string& line) const { return dir_.Read("kq.ini").find(line) != std::string::npos; }

    TempDir dir_;
    std::unique_ptr<ScopedCwd> cwd_;
    std::unique_ptr<WinGame> game_;
};

}  // namespace

TEST_F(FirstTips, EachTipIsGivenOnceAndItsFlagWritten) {
    int given = 0;
    for (const Tip& t : kTips) {
        SCOPED_TRACE(t.key);
        EXPECT_EQ(game_->tips.*(t.flag), 0);
        t.show(*game_);
        ++given;
        EXPECT_EQ(game_->tips.*(t.flag), 1);
        EXPECT_TRUE(IniHas(std::string(t.key) + "=1"));
        ASSERT_EQ(game_->tips.given.size(), static_cast<size_t>(given));
        // The tip's record waits for the tutorial helper.
        EXPECT_EQ(game_->tips.given.back().substr(0, 2), std::string(1, t.id) + '\0');
        t.show(*game_);  // the second time: nothing
        EXPECT_EQ(game_->tips.given.size(), static_cast<size_t>(given));
    }
    EXPECT_TRUE(IniHas("[TUTORIAL]"));
}

TEST_F(FirstTips, AFlagAlreadySetGivesNothingAndWritesNothing) {
    game_->tips.FirstLock = 1;
    ShowTipFirstLock(*game_);
    EXPECT_TRUE(game_->tips.given.empty());
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "kq.ini"));
}

TEST_F(FirstTips, ANewGameScreenReadsTheFlagsBack) {
    ShowTipFirstMove(*game_);
    ShowTipSkillWindow(*game_);
    dir_.Write("kq.ini", dir_.Read("kq.ini") + "Show=1\n");

    WinGame again;
    LoadTutorialFlags(again);
    EXPECT_EQ(again.tips.FirstMove, 1);
    EXPECT_EQ(again.tips.SkillWindow, 1);
    EXPECT_EQ(again.tips.FirstLock, 0);
    EXPECT_EQ(again.tips.PersonWindow, 0);
    EXPECT_EQ(again.tips.show, 1);
    // Once per installation: the next screen gives those tips no more.
    ShowTipFirstMove(again);
    ShowTipSkillWindow(again);
    EXPECT_TRUE(again.tips.given.empty());
    ShowTipFirstLock(again);
    EXPECT_EQ(again.tips.given.size(), 1u);

    // A file written by another installation, with odd values and sections in any case.
    dir_.Write("kq.ini", "[tutorial]\nfirstlock=1\nPersonWindow=2\nFirstMove=x\nShow=0\n");
    WinGame other;
    LoadTutorialFlags(other);
    EXPECT_EQ(other.tips.FirstLock, 1);
    EXPECT_EQ(other.tips.PersonWindow, 2);
    EXPECT_EQ(other.tips.FirstMove, 0);
    EXPECT_EQ(other.tips.show, 0);
}

TEST(TipRecord, IdTitleFieldAndText) {
    std::string lock = BuildTipRecord(3, "锁定目标", "你可以用鼠标右键点击一个目标以锁定该目标。");
    EXPECT_EQ(lock.substr(0, 2), std::string("\x03\x00", 2));
    EXPECT_EQ(lock.substr(2, 20), std::string("锁定目标") + std::string(20 - std::strlen("锁定目标"), ' '));
    EXPECT_EQ(lock.substr(22), std::string("你可以用鼠标右键点击一个目标以锁定该目标。") + '\0');
    // The id low byte first; a title of 20 bytes or more is cut to the field.
    std::string r = BuildTipRecord(0x1234, "abcdefghijklmnopqrstuvwxyz", "t");
    EXPECT_EQ(r, std::string("\x34\x12", 2) + "abcdefghijklmnopqrst" + "t" + '\0');
    EXPECT_EQ(BuildTipRecord(0x2700, nullptr, nullptr), std::string("\x00\x27", 2) + std::string(20, ' ') + '\0');
}

TEST(TipPermissions, TribeInvitationsFromPositionFive) {
    EXPECT_FALSE(CanInviteToTribe());  // no character record
    HeroData hero;
    g_HeroData = &hero;
    hero.tribePosition = 4;
    EXPECT_FALSE(CanInviteToTribe());
    hero.tribePosition = 5;
    EXPECT_TRUE(CanInviteToTribe());
    hero.tribePosition = 200;
    EXPECT_TRUE(CanInviteToTribe());
    g_HeroData = nullptr;
}
