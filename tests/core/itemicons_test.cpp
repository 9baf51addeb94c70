#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/framebox.h"
#include "core/itemicons.h"
#include "core/tcimage.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "engine/wprim.h"
#include "platform/clock.h"
#include "support/tempdir.h"

namespace {

// The sample game's item packs, registered for one test.
class ItemIcons : public ::testing::Test {
protected:
    void SetUp() override {
        ReleaseItemIcons();
        ASSERT_EQ(WFile::OpenDataFile((std::string(ZV_GAME_DIR) + "/item/bag.dat").c_str()), 0);
        ASSERT_EQ(WFile::OpenDataFile((std::string(ZV_GAME_DIR) + "/item/big.dat").c_str()), 0);
    }
    void TearDown() override {
        SetItemIconBudget(kItemIconBudget);
        ReleaseItemIcons();
        WFile::CloseDataFile((std::string(ZV_GAME_DIR) + "/item/bag.dat").c_str());
        WFile::CloseDataFile((std::string(ZV_GAME_DIR) + "/item/big.dat").c_str());
    }
};

}  // namespace

TEST_F(ItemIcons, BagIconsAreCachedAndFallBackToThePlaceholder) {
    TcbImage* two = LoadItemBagIcon(2);
    ASSERT_NE(two, nullptr);
    EXPECT_TRUE(two->IsLoaded());
    EXPECT_EQ(two->width, 32);
    EXPECT_EQ(LoadItemBagIcon(2), two);  // cached
    // A missing picture gets the placeholder picture, cached under its own id.
    TcbImage* missing = LoadItemBagIcon(777);
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->IsLoaded());
    EXPECT_NE(missing, two);
    TcbImage fallback;
    ASSERT_EQ(fallback.Load("item/bag/01.tcb"), 0);
    EXPECT_EQ(missing->bufferLength, fallback.bufferLength);
    EXPECT_EQ(0, std::memcmp(missing->pixelBuffer.get(), fallback.pixelBuffer.get(), fallback.bufferLength));
    EXPECT_EQ(LoadItemBagIcon(-1), nullptr);
    EXPECT_EQ(LoadItemBagIcon(200000), nullptr);
}

TEST_F(ItemIcons, IdsSharingABucketAreCachedApart) {
    EXPECT_EQ(ItemIconBucket(123456), 2345);
    EXPECT_EQ(ItemIconBucket(23456), 2345);
    TcbImage* a = LoadItemBagIcon(123456);
    TcbImage* b = LoadItemBagIcon(23456);
    EXPECT_NE(a, b);
    EXPECT_EQ(ItemIconBucketSize(0, 2345), 2);
    EXPECT_EQ(LoadItemBagIcon(123456), a);
    EXPECT_EQ(ItemIconBucketSize(0, 2345), 2);
}

TEST_F(ItemIcons, BigIconsHaveNoFallback) {
    TcbImage* big = LoadItemBigIcon(100004);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->width, 64);
    EXPECT_EQ(LoadItemBigIcon(100004), big);
    EXPECT_EQ(LoadItemBigIcon(777), nullptr);
    EXPECT_EQ(ItemIconBucketSize(1, ItemIconBucket(777)), 0);  // not cached
    EXPECT_EQ(LoadItemBigIcon(250000), nullptr);
}

// Past the budget the pictures asked for longest ago go, none asked for within the last
// minute; a pointer handed out stays the icon's, which reads its picture again when asked
// for.
TEST_F(ItemIcons, PastTheBudgetTheIconsAskedForLongestAgoAreReadAgainWhenAskedFor) {
    TestClock clock;
    TcbImage* first = LoadItemBagIcon(2);
    ASSERT_TRUE(first->IsLoaded());
    const size_t one = ItemIconBytes();
    clock.Advance(1000);
    TcbImage* second = LoadItemBagIcon(3);
    ASSERT_TRUE(second->IsLoaded());
    EXPECT_GT(ItemIconBytes(), one);
    // Both were asked for within the minute: a budget of one icon keeps both.
    SetItemIconBudget(one);
    EXPECT_TRUE(first->IsLoaded());
    EXPECT_TRUE(second->IsLoaded());
    // A minute on, a third icon pushes out both earlier ones (the budget holds one icon).
    clock.Advance(61000);
    TcbImage* big = LoadItemBigIcon(100004);
    ASSERT_NE(big, nullptr);
    EXPECT_FALSE(first->IsLoaded());
    EXPECT_FALSE(second->IsLoaded());
    EXPECT_TRUE(big->IsLoaded());
    // Asked for again: the same object with its picture read again, the others kept out.
    EXPECT_EQ(LoadItemBagIcon(2), first);
    EXPECT_TRUE(first->IsLoaded());
    EXPECT_EQ(first->width, 32);
    EXPECT_TRUE(big->IsLoaded());  // asked for within the minute
    EXPECT_FALSE(second->IsLoaded());
    clock.Advance(61000);
    EXPECT_EQ(LoadItemBagIcon(3), second);
    EXPECT_TRUE(second->IsLoaded());
    EXPECT_FALSE(first->IsLoaded());
    EXPECT_FALSE(big->IsLoaded());
    EXPECT_EQ(LoadItemBigIcon(100004), big);
    EXPECT_TRUE(big->IsLoaded());
    EXPECT_EQ(big->width, 64);
}

TEST(ItemIconsBroken, BrokenBigIconGivesNull) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    dir.Write("item/big/000009.tcb", "TCB+ not really an image");
    ReleaseItemIcons();
    EXPECT_EQ(LoadItemBigIcon(9), nullptr);
    EXPECT_EQ(ItemIconBucketSize(1, ItemIconBucket(9)), 1);  // opened, so cached (empty)
    ReleaseItemIcons();
}

namespace {

// A one-colour TCB of w x h (plain form), loaded from memory.
void Solid(TcbImage* img, int w, int h, uint8_t index) {
    std::vector<uint8_t> d = {'T', 'C', 'B', ' '};
    for (int i = 0; i < 256; ++i) {
        uint16_t c = static_cast<uint16_t>(i * 0x0841);
        d.push_back(static_cast<uint8_t>(c));
        d.push_back(static_cast<uint8_t>(c >> 8));
    }
    auto put = [&](uint32_t v) {
        for (int k = 0; k < 4; ++k) d.push_back(static_cast<uint8_t>(v >> (8 * k)));
    };
    put(0);
    put(0);
    put(static_cast<uint32_t>(w));
    put(static_cast<uint32_t>(h));
    uint32_t rows = static_cast<uint32_t>(d.size() - 516 + 4 * h);
    for (int r = 0; r < h; ++r) put(rows + 3 * r);
    for (int r = 0; r < h; ++r) d.insert(d.end(), {static_cast<uint8_t>(0x80 | w), index, 0});
    ASSERT_EQ(img->LoadFromMemory(d.data(), d.size()), 0) << ImageLoadError();
}

}  // namespace

TEST(FrameBox, SizesRoundUpToWholeTiles) {
    TcbImage p[9];
    // Corners 6x5, top/bottom edges 10x5, left/right edges 6x8, centre 10x8.
    const int sizes[9][2] = {{6, 5}, {10, 5}, {6, 5}, {6, 8}, {10, 8}, {6, 8}, {6, 5}, {10, 5}, {6, 5}};
    for (int i = 0; i < 9; ++i) Solid(&p[i], sizes[i][0], sizes[i][1], static_cast<uint8_t>(i + 1));
    TcbImage* pieces[9];
    for (int i = 0; i < 9; ++i) pieces[i] = &p[i];
    WCanvas c(200, 100);
    int w = 12, h = 10;  // exactly the edges: no columns, no rows
    DrawFrameBox(&c, 0, 0, &w, &h, pieces);
    EXPECT_EQ(w, 12);
    EXPECT_EQ(h, 10);
    w = 13;
    h = 11;  // one more pixel: one column and one row
    DrawFrameBox(&c, 0, 0, &w, &h, pieces);
    EXPECT_EQ(w, 22);
    EXPECT_EQ(h, 18);
    c.EndFrame();
    WCanvas d(200, 100);
    w = 40;  // 28 inside -> 3 columns
    h = 30;  // 20 inside -> 3 rows
    DrawFrameBox(&d, 20, 10, &w, &h, pieces);
    d.Clear(0);
    EXPECT_EQ(w, 42);
    EXPECT_EQ(h, 34);
    auto colour = [](int i) { return static_cast<uint16_t>((i + 1) * 0x0841); };
    EXPECT_EQ(d.GetPixel(20, 10), 0);              // the left corners sit one pixel in
    EXPECT_EQ(d.GetPixel(21, 10), colour(0));      // top-left corner
    EXPECT_EQ(d.GetPixel(26, 10), colour(0));      // the corner overlaps the first edge by a pixel
    EXPECT_EQ(d.GetPixel(27, 10), colour(1));      // first top edge
    EXPECT_EQ(d.GetPixel(20 + 6 + 30, 10), colour(2));  // top-right corner after 3 columns
    EXPECT_EQ(d.GetPixel(20, 15), colour(3));      // left edge at x
    EXPECT_EQ(d.GetPixel(30, 20), colour(4));      // centre
    EXPECT_EQ(d.GetPixel(56, 15), colour(5));      // right edge
    EXPECT_EQ(d.GetPixel(21, 10 + 5 + 24), colour(6));  // bottom-left corner
    EXPECT_EQ(d.GetPixel(27, 39), colour(7));
    EXPECT_EQ(d.GetPixel(56, 39), colour(8));
}
