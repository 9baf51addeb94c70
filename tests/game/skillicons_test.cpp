// The skill icon cache's bytes as the cache report reads them.
#include <gtest/gtest.h>

#include "engine/wfile.h"
#include "game/skillbook.h"
#include "support/tempdir.h"

namespace {

class SkillIconBytesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(WFile::OpenDataFile("menu/pic.dat"), 0); }
    void TearDown() override {
        SetSkillIconBudget(kSkillIconBudget);
        WFile::CloseDataFile("menu/pic.dat");
    }
    ScopedCwd cwd_{ZV_GAME_DIR};
};

}  // namespace

// Every slot taken adds its picture's bytes (its own or the default one), an id asked for
// again adds nothing, and Clear and the cache's end give them back.
TEST_F(SkillIconBytesTest, SlotsAddTheirPicturesBytesAndClearGivesThemBack) {
    const size_t before = SkillIconBytes();
    {
        SkillIconCache cache;
        size_t sum = 0;
        for (int32_t id : {5101, 5102, 4091, 999999}) {  // the last has no picture: the default one
            SCOPED_TRACE(id);
            const TcbImage* image = cache.Image(cache.IconOf(id));
            ASSERT_NE(image, nullptr);
            ASSERT_TRUE(image->IsLoaded());
            sum += image->bufferLength;
            EXPECT_EQ(SkillIconBytes(), before + sum);
        }
        cache.IconOf(5101);
        EXPECT_EQ(SkillIconBytes(), before + sum);
        cache.Clear();
        EXPECT_EQ(SkillIconBytes(), before);
        cache.IconOf(3632);
        EXPECT_GT(SkillIconBytes(), before);
    }
    EXPECT_EQ(SkillIconBytes(), before);
}

// Past the budget a slot is still taken, so the skill keeps its index, but its picture is
// refused.
TEST_F(SkillIconBytesTest, PicturePastTheBudgetIsRefused) {
    const size_t before = SkillIconBytes();
    SkillIconCache cache;
    const int first = cache.IconOf(5101);
    const size_t one = cache.Image(first)->bufferLength;
    ASSERT_GT(one, 0u);
    SetSkillIconBudget(before + one + one / 2);
    const int second = cache.IconOf(5102);
    EXPECT_EQ(second, first + 1);
    ASSERT_NE(cache.Image(second), nullptr);
    EXPECT_FALSE(cache.Image(second)->IsLoaded());
    EXPECT_TRUE(cache.Image(first)->IsLoaded());
    EXPECT_EQ(SkillIconBytes(), before + one);
    EXPECT_EQ(cache.Used(), 2);
}
