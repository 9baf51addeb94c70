// The map-check views of the scene pass: the grid lines moving with the hero's offset,
// the block marks in both modes, the object positions and the ambient areas' cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

#include "engine/wbitmap.h"
#include "engine/wcanvas.h"
#include "personscene.h"
#include "world/persondraw.h"
#include "world/scenedraw.h"

namespace {

constexpr int kSceneDebugW = 992, kSceneDebugH = 728;
constexpr uint16_t kSceneDebugGreen = 0x07E0;

using Cells = std::set<std::pair<int, int>>;

Cells AreaCells(int x1, int y1, int x2, int y2, int shape) {
    AmbientArea a;
    a.SetRect(x1, y1, x2, y2);
    a.shape = shape;
    Cells cells;
    AmbientAreaCells(a, [](int x, int y, void* user) { static_cast<Cells*>(user)->insert({x, y}); }, &cells);
    return cells;
}

class SceneDebug : public PersonScene {
protected:
    void SetUp() override {
        PersonScene::SetUp();
        OwnPerson->id = -1;  // the hero's figure stays out of the marks
        map_->SetViewCenter(kOwnX, kOwnY);
        canvas_ = std::make_unique<WCanvas>(kSceneDebugW, kSceneDebugH);
        for (auto [b, colour] : {std::pair{&mark1_, 0x001F}, {&mark2_, 0xF81F}, {&tile_, 0xFFE0}, {&area_, 0x8410}}) {
            b->Create(8, 8);
            b->Clear(static_cast<uint16_t>(colour));
        }
        state_.updatePersons = 0;
        state_.blockMark = &mark1_;
        state_.blockMark2 = &mark2_;
        state_.tileMark = &tile_;
        state_.areaCellMark = &area_;
    }
    void Draw() {
        canvas_->Clear(0);
        canvas_->EndFrame();
        DrawScene(canvas_.get(), map_.get(), nullptr, state_);
    }
    uint16_t At(int x, int y) { return canvas_->GetPixel(x, y); }

    std::unique_ptr<WCanvas> canvas_;
    WBitmap mark1_, mark2_, tile_, area_;
    SceneDrawState state_;
};

TEST(AmbientAreaCells, RectanglesWholeDiamondsShortenedOutward) {
    EXPECT_EQ(AreaCells(0, 0, 2, 1, 0).size(), 6u);
    // A wide diamond: the centre row whole, each row outward one cell shorter at both ends.
    const Cells wide = AreaCells(0, 0, 4, 2, 1);
    EXPECT_EQ(wide, (Cells{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 0}, {2, 0}, {3, 0}, {1, 2}, {2, 2}, {3, 2}}));
    // A tall one turns the same way about its centre column.
    const Cells tall = AreaCells(0, 0, 2, 4, 1);
    EXPECT_EQ(tall, (Cells{{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {0, 1}, {0, 2}, {0, 3}, {2, 1}, {2, 2}, {2, 3}}));
    // Corners given in any order; a single cell is itself.
    EXPECT_EQ(AreaCells(4, 2, 0, 0, 1), wide);
    EXPECT_EQ(AreaCells(3, 3, 3, 3, 1), (Cells{{3, 3}}));
}

TEST_F(SceneDebug, GridLinesFollowTheHerosOffsetInsideItsCell) {
    HeroView& v = TheHeroView();
    Draw();
    EXPECT_EQ(At(v.originX + 22, v.originY + 100), 0);
    state_.gridView = 1;
    for (int offset : {0, 10, -7}) {
        SCOPED_TRACE(offset);
        v.originX = v.baseX - offset;
        v.originY = v.baseY - offset;
        Draw();
        // A vertical line at k = 0 and a horizontal one at k = 0 and k = 32.
        EXPECT_EQ(At(v.originX + 22, v.originY + 100), kSceneDebugGreen);
        EXPECT_EQ(At(v.originX + 300, v.originY), kSceneDebugGreen);
        EXPECT_EQ(At(v.originX + 300, v.originY + 32), kSceneDebugGreen);
        EXPECT_EQ(At(v.originX + 300, v.originY + 16), 0);
        EXPECT_EQ(At(v.originX + 23, v.originY + 100), 0);
    }
}

TEST_F(SceneDebug, BlockMarksInBothModesByTheCellsBlockValue) {
    const HeroView& v = TheHeroView();
    map_->SetBlock(kOwnX + 2, kOwnY + 1, 1);
    map_->SetBlock(kOwnX - 3, kOwnY, 3);
    auto markAt = [&](int cx, int cy) {
        return At((cx - kOwnX) * 48 + v.baseX + 406 + 1, (kOwnY - cy + 9) * 32 + v.baseY + 1);
    };
    Draw();
    EXPECT_EQ(markAt(kOwnX + 2, kOwnY + 1), 0);
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        state_.blockView = static_cast<uint8_t>(mode);
        Draw();
        EXPECT_EQ(markAt(kOwnX + 2, kOwnY + 1), 0x001F);
        EXPECT_EQ(markAt(kOwnX - 3, kOwnY), 0xF81F);
        EXPECT_EQ(markAt(kOwnX + 1, kOwnY + 1), 0);
    }
}

TEST_F(SceneDebug, ObjectPositionsMarkTilesWithAnObjectCode) {
    map_->SetViewCenter(350, 250);  // a view inside the map's diamond
    const int tx = map_->viewTileX + 2 + 1, ty = map_->viewTileY - 2 + 1;  // row 4, col 1
    ASSERT_TRUE(tx >= 0 && ty >= 0 && tx < map_->w && ty < map_->h);
    map_->SetObjectCell(tx, ty, 1 << 10 | 1 << 4);
    const int x = map_->viewPixelX + 32 * 2 + 47, y = map_->viewPixelY + 16 * 4 + 47;
    state_.itemView = 1;
    Draw();
    EXPECT_EQ(At(x - 30, y - 14), 0xFFE0);
    EXPECT_EQ(At(x - 30 + 32, y - 14 + 32), 0);
    // A tile without a code has no mark.
    map_->SetObjectCell(tx, ty, 0);
    Draw();
    EXPECT_EQ(At(x - 30, y - 14), 0);
}

TEST_F(SceneDebug, AmbientAreasShowTheirCellsWhileTheAreaViewIsOn) {
    const HeroView& v = TheHeroView();
    AmbientArea& a = map_->ambientAreas[0];
    a.SetRect(kOwnX, kOwnY, kOwnX + 2, kOwnY + 1);
    a.shape = 0;
    map_->ambientAreaCount = 1;
    auto cellAt = [&](int cx, int cy) {
        return At((cx - kOwnX) * 48 + v.originX + 406 + 1, (kOwnY - cy) * 32 + v.originY + 286 + 1);
    };
    Draw();
    EXPECT_EQ(cellAt(kOwnX, kOwnY), 0);
    state_.areaDebug = 1;
    Draw();
    int marked = 0;
    for (int cx = kOwnX - 1; cx <= kOwnX + 3; ++cx)
        for (int cy = kOwnY - 1; cy <= kOwnY + 2; ++cy) marked += cellAt(cx, cy) == 0x8410;
    EXPECT_EQ(marked, 6);
    EXPECT_EQ(cellAt(kOwnX + 2, kOwnY + 1), 0x8410);
    map_->ambientAreaCount = 0;
}

}  // namespace
