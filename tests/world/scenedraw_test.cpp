// The scene pass: persons filed under the tiles and the standing objects of the sample
// game, drawn front first row by row, must give the picture of painting them back to
// front; and the labels and bars of the pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/wbitmap.h"
#include "engine/wcanvas.h"
#include "engine/wprim.h"
#include "engine/wsprite.h"
#include "figurepacks.h"
#include "personscene.h"
#include "world/appearance.h"
#include "world/mapobjects.h"
#include "world/persondraw.h"
#include "world/scenedraw.h"

namespace {

constexpr int kSceneDrawW = 992, kSceneDrawH = 728;
constexpr int32_t kTreeCode = 1 << 10 | 1 << 4;  // group 1, index 1: the tree
constexpr int kRow = 18, kCol = 5;               // the rows of the view the test uses

// Row r of the view lies half a diamond beside row r - 1: its parity and half, rounded down.
int RowParity(int row) { return ((row % 2) + 2) % 2; }
int RowHalf(int row) { return (row - RowParity(row)) / 2; }

class SceneDraw : public PersonScene {
protected:
    void SetUp() override {
        PersonScene::SetUp();
        images_ = std::make_unique<MapObjectImages>();
        canvas_ = std::make_unique<WCanvas>(kSceneDrawW, kSceneDrawH);
        Blank();
        reference_.Create(kSceneDrawW, kSceneDrawH);
        reference_.Clear(0);
        // The hero draws nothing here: the figures under test are the creatures.
        OwnPerson->id = -1;
        std::vector<std::vector<uint8_t>> rows(80, std::vector<uint8_t>(40, 1));
        figure_ = figurepacks::Tcp({{figurepacks::Sprite(rows, 20, 70)}}, {0x07E0}, 40, 80);
        state_.updatePersons = 0;
        state_.frameCounter = 10;
    }
    void TearDown() override {
        for (Person* p : PersonTable) {
            if (p != nullptr)
                for (auto& t : p->tcp) t = nullptr;
        }
        PersonScene::TearDown();
    }
    void Blank() {
        canvas_->Clear(0);
        canvas_->EndFrame();
    }
    // A creature at a walking cell, shown at the screen point (px, py) whatever its cell.
    // The own hero with no figure, off the map's cells, so that only its bars draw.
    Person* BarsOnlyHero() {
        Person* hero = OwnPerson;
        hero->id = kOwnId;
        hero->ClearLayers();
        for (int i = 0; i < Person::kLayers; ++i) hero->order[i] = -1;
        UnfilePersonFromMap(hero);
        hero->cur_x2 = map_->w + 5;
        hero->life = 50;
        return hero;
    }

    Person* Creature(int32_t id, int cx, int cy, int px, int py, uint16_t colour) {
        Person* p = TakeFreePersonSlot();
        p->id = id;
        p->iFlag = kPersonOther;
        p->cloth = 99;
        p->hair = 1201;
        p->x = p->end_x = cx;
        p->y = p->end_y = cy;
        const HeroView& v = TheHeroView();
        p->deltax = (cx - OwnPerson->x) * 48 + v.baseX + 430 - px;
        p->deltay = (OwnPerson->y - cy) * 32 + v.baseY + 302 - py;
        slots_.emplace_back(std::make_unique<AnimationCacheSlot>());
        AnimationCacheSlot& s = *slots_.back();
        s.animation = std::make_unique<TcpAnimation>();
        EXPECT_EQ(s.animation->LoadFromMemory(reinterpret_cast<const uint8_t*>(figure_.data()), figure_.size()), 0);
        s.serial = 3;
        p->tcp[0] = &s;
        p->counts[0] = 3;
        p->MutablePalette(0)[1] = colour;
        for (int i = 0; i < Person::kLayers; ++i) p->order[i] = i == 0 ? 0 : -1;
        map_->MoveInTileIndex(cx, cy, p, 1);
        return p;
    }
    void PaintFigure(const Person& p, int px, int py) {
        const FrameSprite* f = p.tcp[0]->animation->Frame(0, 0);
        WSprite s;
        ASSERT_TRUE(s.Create(p.LayerPalette(0), f->Data(), f->DataLength()));
        reference_.DrawObject(&s, px - s.GetX(), py - s.GetY(), kDrawNormal);
    }
    void PaintObject(int ox, int oy) {
        const TcaAnimation* a = images_->ResidentImage(1, 1);
        ASSERT_NE(a, nullptr);
        FrameSprite* s = a->Frame(images_->ShownFrame(1, 1));
        reference_.DrawObject(s, ox - s->GetX(), oy - s->GetY(), kDrawNormal);
    }
    std::string Difference() {
        const uint16_t* got = canvas_->Pixels();
        const uint16_t* want = reference_.Pixels();
        int count = 0, first = -1;
        for (int i = 0; i < kSceneDrawW * kSceneDrawH; ++i) {
            if (got[i] == want[i]) continue;
            if (first < 0) first = i;
            ++count;
        }
        if (count == 0) return "";
        char text[120];
        std::snprintf(text, sizeof text, "%d pixels differ, first at (%d, %d): %04X, wanted %04X", count, first % kSceneDrawW,
                      first / kSceneDrawW, got[first], want[first]);
        return text;
    }

    std::unique_ptr<MapObjectImages> images_;
    std::unique_ptr<WCanvas> canvas_;
    WBitmap reference_;
    std::string figure_;
    std::vector<std::unique_ptr<AnimationCacheSlot>> slots_;
    SceneDrawState state_;
};

TEST_F(SceneDraw, APersonBehindAnObjectOnTheRowInFrontAndOneOnTheObjectsTileInFrontOfIt) {
    // The tile of the first creature's cell lies at row kRow, column kCol of the view.
    const int ax = 200, ay = 250;  // tile (250, 50)
    int ta, tb;
    map_->TileOfCell(ax, ay, &ta, &tb);
    map_->viewTileX = ta - kRow / 2 - kCol;
    map_->viewTileY = tb + kRow / 2 - kCol;
    map_->viewPixelX = map_->viewPixelY = 0;
    // The object two rows further down (in front): tile (ta + 1, tb - 1).
    map_->SetObjectCell(ta + 1, tb - 1, kTreeCode);
    const int ox = 32 * (2 * kCol) + 48 - 1, oy = 16 * (kRow + 2) + 32 + 15;
    ASSERT_EQ(images_->Acquire(1, 1, 1, 0, 0, MapObjectImages::kPreload), MapObjectImages::kReady);
    // A cell filed under the object's own tile.
    int bx = -1, by = -1;
    for (int x = ax - 3; x <= ax + 3 && bx < 0; ++x)
        for (int y = ay - 3; y <= ay + 3; ++y) {
            int a, b;
            map_->TileOfCell(x, y, &a, &b);
            if (a == ta + 1 && b == tb - 1) {
                bx = x, by = y;
                break;
            }
        }
    ASSERT_GE(bx, 0);

    // Behind: the figure overlaps the tree's trunk and crown; the tree covers it.
    Person* behind = Creature(7, ax, ay, ox - 10, oy - 30, 0x07E0);
    DrawScene(canvas_.get(), map_.get(), images_.get(), state_);
    EXPECT_EQ(state_.personsDrawn, 1);
    EXPECT_EQ(state_.objectsDrawn, 1);
    PaintFigure(*behind, ox - 10, oy - 30);
    PaintObject(ox, oy);
    EXPECT_EQ(Difference(), "");

    // On the object's tile: the person is drawn before its tile's object, in front of it.
    Blank();
    reference_.Clear(0);
    Person* onTile = Creature(8, bx, by, ox + 10, oy - 20, 0xF81F);
    DrawScene(canvas_.get(), map_.get(), images_.get(), state_);
    EXPECT_EQ(state_.personsDrawn, 2);
    PaintFigure(*behind, ox - 10, oy - 30);
    PaintObject(ox, oy);
    PaintFigure(*onTile, ox + 10, oy - 20);
    EXPECT_EQ(Difference(), "");
}

// Every row of the view draws its own tiles once, at its own height: the odd rows above
// the view's first as well as those below it.
class SceneDrawRows : public SceneDraw, public testing::WithParamInterface<int> {};

TEST_P(SceneDrawRows, APersonAndAnObjectOnOneTileAreDrawnOnceWhereTheirRowLies) {
    const int row = GetParam();
    const int ax = 200, ay = 250;
    int ta, tb;
    map_->TileOfCell(ax, ay, &ta, &tb);
    // The view put so that tile (ta, tb) is at this row, column kCol; rows above the
    // first lie on the canvas.
    map_->viewTileX = ta - RowHalf(row) - RowParity(row) - kCol;
    map_->viewTileY = tb + RowHalf(row) - kCol;
    map_->viewPixelX = 0;
    map_->viewPixelY = 300;
    map_->SetObjectCell(ta, tb, kTreeCode);
    ASSERT_EQ(images_->Acquire(1, 1, 1, 0, 0, MapObjectImages::kPreload), MapObjectImages::kReady);
    const int ox = 32 * (RowParity(row) + 2 * kCol) + 48 - 1, oy = 300 + 16 * row + 32 + 15;
    Person* p = Creature(9, ax, ay, ox + 12, oy - 24, 0x07E0);
    for (const bool listed : {false, true}) {
        SCOPED_TRACE(listed ? "listed tiles" : "every tile");
        Blank();
        reference_.Clear(0);
        state_.listedTilesOnly = listed;
        DrawScene(canvas_.get(), map_.get(), images_.get(), state_);
        EXPECT_EQ(state_.personsDrawn, 1);
        EXPECT_EQ(state_.objectsDrawn, 1);
        PaintObject(ox, oy);
        PaintFigure(*p, ox + 12, oy - 24);
        EXPECT_EQ(Difference(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, SceneDrawRows, testing::Values(4, 2, 1, 0, -1, -2, -3, -5));

TEST_F(SceneDraw, ObjectCodesDecodeGroupAndIndex) {
    EXPECT_EQ(ObjectCodeGroup(kTreeCode), 1);
    EXPECT_EQ(ObjectCodeIndex(kTreeCode), 1);
    // Group bits: 4..9, then 64 for bit 3 and 128 for bit 2.
    EXPECT_EQ(ObjectCodeGroup(5 << 10 | 1 << 3 | 2 << 4), 66);
    EXPECT_EQ(ObjectCodeGroup(5 << 10 | 1 << 2 | 1 << 3 | 63 << 4), 255);
    EXPECT_EQ(ObjectCodeIndex(63 << 10 | 1 << 4), 63);
    EXPECT_EQ(ObjectCodeGroup(1 << 4), 0);  // no index: nothing
    EXPECT_EQ(ObjectCodeGroup(5 << 10), 0);  // no group: nothing
    // The map lists a tile as naming an object for exactly the codes the scene draws.
    for (int32_t low = 0; low < 0x10000; ++low)
        for (int32_t high : {0, 0x12340000}) {
            ASSERT_EQ(GameMap::NamesObject(high | low), ObjectCodeGroup(high | low) != 0) << (high | low);
            ASSERT_EQ(ObjectCodeGroup(high | low) != 0, ObjectCodeIndex(high | low) != 0) << (high | low);
        }
}

TEST_F(SceneDraw, FrameTimeWindowKeepsTwentyFrames) {
    state_.frameTimeTotal = 20 * 40;
    state_.frameTimeCount = 20;
    DrawScene(canvas_.get(), map_.get(), nullptr, state_);
    EXPECT_EQ(state_.frameTimeCount, 19u);
    EXPECT_EQ(state_.frameTimeTotal, 19u * 40);
    // No frames counted: no division.
    state_.frameTimeTotal = state_.frameTimeCount = 0;
    state_.updatePersons = 1;
    DrawScene(canvas_.get(), map_.get(), nullptr, state_);
    EXPECT_EQ(state_.frameTimeCount, 0u);
}

TEST_F(SceneDraw, AHoveredNpcGetsNoLabelOrBar) {
    map_->viewTileX = 100;
    map_->viewTileY = 100;
    Person* npc = Creature(9, 120, 120, 500, 400, 0x001F);
    npc->is_player = 0;
    npc->is_trans = 1;
    TheHeroView().hovered = PersonRef::To(npc);
    // Moved far off: any label or bar would be the only thing on the canvas.
    npc->deltax += 5000;
    DrawScene(canvas_.get(), map_.get(), nullptr, state_);
    const uint16_t* got = canvas_->Pixels();
    int drawn = 0;
    for (int i = 0; i < kSceneDrawW * kSceneDrawH; ++i) drawn += got[i] != 0;
    EXPECT_EQ(drawn, 0);
    // A player hovered the same way gets its bar.
    npc->is_player = 1;
    npc->deltax -= 5000;
    Blank();
    DrawScene(canvas_.get(), map_.get(), nullptr, state_);
    int bx, by;
    SceneBarPoint(*npc, &bx, &by);
    EXPECT_NE(canvas_->GetPixel(bx, by - 20 + 1), 0);
}

// The hero's second bar (its hit points, 3 pixels under the life bar) goes while the
// hide-second-bar flag is set; the life bar stays.
TEST_F(SceneDraw, TheHerosSecondBarHidesWhileTheFlagIsSet) {
    BarsOnlyHero();
    hero_.hp = 10;
    hero_.maxHp = 40;
    auto draw = [&] {
        Blank();
        DrawScene(canvas_.get(), map_.get(), nullptr, state_);
        const uint16_t* px = canvas_->Pixels();
        return std::vector<uint16_t>(px, px + kSceneDrawW * kSceneDrawH);
    };
    const std::vector<uint16_t> shown = draw();
    TheHeroView().hideSecondBar = 1;
    const std::vector<uint16_t> hidden = draw();
    const HeroView& v = TheHeroView();
    const int by = v.originY + 194;
    int gone = 0;
    for (int y = 0; y < kSceneDrawH; ++y)
        for (int x = 0; x < kSceneDrawW; ++x) {
            const size_t i = static_cast<size_t>(y * kSceneDrawW + x);
            if (shown[i] == hidden[i]) continue;
            ++gone;
            EXPECT_TRUE(y >= by + 3 && y <= by + 6) << x << "," << y;
        }
    EXPECT_GE(gone, 60);
    EXPECT_NE(hidden[static_cast<size_t>((by + 1) * kSceneDrawW + v.originX + 430)], 0) << "the life bar stays";
}

// The hero's own bars go only while its stall is open; a dead hero keeps them.
TEST_F(SceneDraw, TheHerosBarsHideOnlyForAnOpenStall) {
    struct Row {
        int shopflag;
        uint8_t dead;
        bool bars;
    };
    const Row rows[] = {{0, 0, true}, {1, 0, false}, {0, 1, true}, {1, 1, false}};
    Person* hero = BarsOnlyHero();
    hero_.hp = 40;
    hero_.maxHp = 40;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.shopflag << "/" << int{row.dead});
        hero->shopflag = row.shopflag;
        hero->if_die = row.dead;
        Blank();
        DrawScene(canvas_.get(), map_.get(), nullptr, state_);
        const uint16_t* px = canvas_->Pixels();
        int drawn = 0;
        for (int i = 0; i < kSceneDrawW * kSceneDrawH; ++i) drawn += px[i] != 0;
        const HeroView& v = TheHeroView();
        const int by = v.originY + 194;
        if (row.bars) {
            EXPECT_NE(canvas_->GetPixel(v.originX + 430, by + 1), 0) << "the life bar";
            EXPECT_NE(canvas_->GetPixel(v.originX + 430, by + 4), 0) << "the hit-point bar";
        } else {
            EXPECT_EQ(drawn, 0);
        }
    }
    hero->shopflag = 0;
    hero->if_die = 0;
}

TEST_F(SceneDraw, TheHeroOutsideTheMapIsStillDrawnWithItsBar) {
    // A figure on the hero, filed on no tile of the map.
    Person* hero = OwnPerson;
    hero->id = kOwnId;
    hero->ClearLayers();
    hero->cloth = 99;
    hero->hair = 1201;
    UnfilePersonFromMap(hero);
    hero->cur_x2 = map_->w + 5;
    Person* stand = Creature(11, 10, 10, 0, 0, 0x07FF);
    hero->tcp[0] = stand->tcp[0];
    hero->counts[0] = stand->counts[0];
    hero->MutablePalette(0)[1] = 0x07FF;
    for (int i = 0; i < Person::kLayers; ++i) hero->order[i] = i == 0 ? 0 : -1;
    stand->id = -1;  // the stand-in draws nothing itself
    DrawScene(canvas_.get(), map_.get(), nullptr, state_);
    const HeroView& v = TheHeroView();
    EXPECT_EQ(canvas_->GetPixel(v.originX + 430, v.originY + 302 - 10), 0x07FF);
    // The hero's own bar over it, translucent (alpha 77) over black.
    const uint16_t bar = canvas_->GetPixel(v.originX + 430, v.originY + 194 + 1);
    EXPECT_NE(bar, 0);
    EXPECT_LT(bar >> 11, 16);
    hero->tcp[0] = nullptr;
}


// The pass under the view's clip, passing over objects that cannot show, against the pass
// over the whole canvas drawing every object: the view (what the game shows) is the same
// picture, for objects in view, off it, across its edges, under opaque and translucent
// boxes drawn before the pass, and for persons across the view's edge.
TEST_F(SceneDraw, TheViewCulledPassShowsTheSameViewAsTheWholeCanvasPass) {
    constexpr int kViewX = 96, kViewY = 64;
    constexpr int kViewR = kViewX + WCanvas::kViewWidth, kViewB = kViewY + WCanvas::kViewHeight;
    // Each pass with images of its own: the pass moves their frame counters on.
    MapObjectImages referenceImages;
    ASSERT_EQ(images_->Acquire(1, 1, 1, 0, 0, MapObjectImages::kPreload), MapObjectImages::kReady);
    ASSERT_EQ(referenceImages.Acquire(1, 1, 1, 0, 0, MapObjectImages::kPreload), MapObjectImages::kReady);
    const FrameSprite* tree = images_->ResidentImage(1, 1)->Frame(images_->ShownFrame(1, 1));
    ASSERT_NE(tree, nullptr);
    const int tw = tree->GetW(), th = tree->GetH();
    ASSERT_GT(tw, 8);
    ASSERT_GT(th, 8);
    map_->viewTileX = 100;
    map_->viewTileY = 100;
    const int ta = map_->viewTileX + kRow / 2 + kCol, tb = map_->viewTileY - kRow / 2 + kCol;
    map_->SetObjectCell(ta, tb, kTreeCode);
    enum Cover { kNone, kOpaqueWhole, kOpaqueHalf, kTranslucent };
    struct Case {
        const char* name;
        int x, y;  // the tree's top left corner on the canvas
        Cover cover;
        bool culled;
    };
    const Case cases[] = {
        {"in view", 400, 300, kNone, false},
        {"left of the view", kViewX - tw - 3, 300, kNone, true},
        {"right of the view", kViewR + 1, 300, kNone, true},
        {"above the view", 400, kViewY - th, kNone, true},
        {"below the view", 400, kViewB, kNone, true},
        {"across the left edge", kViewX - tw / 2, 300, kNone, false},
        {"across the bottom edge", 400, kViewB - th / 2, kNone, false},
        {"across the top right corner", kViewR - tw / 2, kViewY - th / 2, kNone, false},
        {"under an opaque box", 400, 300, kOpaqueWhole, true},
        {"half under an opaque box", 400, 300, kOpaqueHalf, false},
        {"under a translucent box", 400, 300, kTranslucent, false},
        {"in the margin under an opaque box", kViewX - tw - 3, 300, kOpaqueWhole, true},
    };
    WCanvas reference(kSceneDrawW, kSceneDrawH);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tile's object point lands where the case puts the tree's corner.
        map_->viewPixelX = c.x + tree->GetX() - (32 * 2 * kCol + 48 - 1);
        map_->viewPixelY = c.y + tree->GetY() - (16 * kRow + 32 + 15);
        std::vector<uint16_t> views[2];
        for (int culled = 0; culled < 2; ++culled) {
            WCanvas& canvas = culled ? *canvas_ : reference;
            canvas.MoveTo(kViewX, kViewY);
            canvas.Clear(0x1234);
            canvas.EndFrame();
            WBox box(c.cover == kOpaqueHalf ? tw / 2 : tw + 4, th + 4, 0xFFE0);
            box.SetUserData(100);
            if (c.cover != kNone)
                canvas.SetPos(c.x - 2, c.y - 2)->Draw(&box, c.cover == kTranslucent ? kDrawAlpha : kDrawNormal);
            state_.viewCull = culled != 0;
            DrawScene(&canvas, map_.get(), culled ? images_.get() : &referenceImages, state_);
            EXPECT_EQ(state_.objectsDrawn + state_.objectsCulled, 1);
            if (culled) {
                EXPECT_EQ(state_.objectsCulled, c.culled ? 1 : 0);
            }
            // Drawn into the view first, so that the whole canvas is there for the next frame.
            views[culled].resize(static_cast<size_t>(WCanvas::kViewWidth) * WCanvas::kViewHeight);
            canvas.CopyRect(kViewX, kViewY, WCanvas::kViewWidth, WCanvas::kViewHeight, views[culled].data(),
                            WCanvas::kViewWidth);
            // The clip is whole again: a box drawn after the pass reaches the margin.
            WBox corner(4, 4, 0xF800);
            canvas.SetPos(0, 0)->Draw(&corner, kDrawNormal);
            EXPECT_EQ(canvas.GetPixel(1, 1), 0xF800);
        }
        EXPECT_TRUE(views[0] == views[1]);
        // The reference drew the tree somewhere: the cases show it.
        if (!c.culled) {
            EXPECT_NE(std::count(views[0].begin(), views[0].end(), uint16_t{0x1234}),
                      WCanvas::kViewWidth * WCanvas::kViewHeight);
        }
    }
    state_.viewCull = true;
}

TEST_F(SceneDraw, PersonsAcrossTheViewsEdgeShowTheSameUnderTheViewClip) {
    constexpr int kViewX = 96, kViewY = 64;
    // Cells about the tile at row kRow, column kCol of the scene.
    int ta, tb;
    map_->TileOfCell(200, 250, &ta, &tb);
    map_->viewTileX = ta - kRow / 2 - kCol;
    map_->viewTileY = tb + kRow / 2 - kCol;
    map_->viewPixelX = map_->viewPixelY = 0;
    // Across the left edge, wholly in the right margin, across the bottom edge.
    Creature(11, 200, 250, kViewX + 5, 300, 0x07E0);
    Creature(12, 202, 250, kViewX + WCanvas::kViewWidth + 30, 300, 0xF81F);
    Creature(13, 200, 252, 400, kViewY + WCanvas::kViewHeight + 40, 0x001F);
    WCanvas reference(kSceneDrawW, kSceneDrawH);
    std::vector<uint16_t> views[2];
    for (int culled = 0; culled < 2; ++culled) {
        WCanvas& canvas = culled ? *canvas_ : reference;
        canvas.MoveTo(kViewX, kViewY);
        state_.viewCull = culled != 0;
        DrawScene(&canvas, map_.get(), images_.get(), state_);
        EXPECT_EQ(state_.personsDrawn, 3);
        views[culled].resize(static_cast<size_t>(WCanvas::kViewWidth) * WCanvas::kViewHeight);
        canvas.CopyRect(kViewX, kViewY, WCanvas::kViewWidth, WCanvas::kViewHeight, views[culled].data(),
                        WCanvas::kViewWidth);
    }
    EXPECT_TRUE(views[0] == views[1]);
    // The figures across the edges show in the view.
    EXPECT_NE(std::count(views[1].begin(), views[1].end(), uint16_t{0x07E0}), 0);
    EXPECT_NE(std::count(views[1].begin(), views[1].end(), uint16_t{0x001F}), 0);
    state_.viewCull = true;
}

// The walk over the tiles the map lists against the walk over every tile of the view:
// frame after frame of a crowd that moves, leaves and enters tiles, the same persons and
// objects met in the same order and the same picture. The crowd holds several persons on
// one tile, the own hero, a marked person, persons on the view's first and last rows and
// columns, persons on tiles past the map's edge and outside the index, and trees left past
// the edge when the map shrinks.
TEST_F(SceneDraw, TheListedTilesWalkMeetsWhatTheEveryTileWalkMeets) {
    map_->SetSize(300, 200);
    // Two views: one inside the map, one whose tiles reach past its right edge and below
    // tileY 0, outside the index. The second half of the frames shows the second.
    const std::pair<int, int> views[] = {{100, 100}, {260, 20}};
    const auto setView = [&](int v) {
        map_->viewTileX = views[v].first;
        map_->viewTileY = views[v].second;
    };
    setView(0);
    map_->viewPixelX = map_->viewPixelY = 0;
    MapObjectImages referenceImages;
    ASSERT_EQ(images_->Acquire(1, 1, 1, 0, 0, MapObjectImages::kPreload), MapObjectImages::kReady);
    ASSERT_EQ(referenceImages.Acquire(1, 1, 1, 0, 0, MapObjectImages::kPreload), MapObjectImages::kReady);
    const auto tileOf = [&](int row, int col, int* tx, int* ty) {
        *tx = map_->viewTileX + RowHalf(row) + RowParity(row) + col;
        *ty = map_->viewTileY - RowHalf(row) + col;
    };
    // Every walking cell by its tile: the cells a person can stand on to be filed there.
    std::vector<std::pair<int, int>> cellOfTile(GameMap::kMaxX * GameMap::kMaxY, {-1, -1});
    std::vector<std::pair<int, int>> cells;
    for (int x = 0; x < map_->walkW; ++x)
        for (int y = 0; y < map_->walkH; ++y) {
            int tx, ty;
            map_->TileOfCell(x, y, &tx, &ty);
            if (tx < 50 || tx >= 360 || ty < -60 || ty >= 160) continue;
            cells.emplace_back(x, y);
            if (tx >= 0 && ty >= 0) cellOfTile[static_cast<size_t>(tx * GameMap::kMaxY + ty)] = {x, y};
        }
    ASSERT_GT(cells.size(), 1000u);
    const auto cellOn = [&](int row, int col) {
        int tx, ty;
        tileOf(row, col, &tx, &ty);
        return tx >= 0 && ty >= 0 ? cellOfTile[static_cast<size_t>(tx * GameMap::kMaxY + ty)] : std::make_pair(-1, -1);
    };
    // The first cell along an edge of the view (from one of its ends) that lies on its tiles.
    const auto edgeCell = [&](bool rowEdge, int fixed, bool fromEnd) {
        for (int k = 0; k < (rowEdge ? 34 : 137); ++k) {
            const int row = rowEdge ? fixed : (fromEnd ? -30 + k : 106 - k);
            const int col = rowEdge ? (fromEnd ? -10 + k : 23 - k) : fixed;
            const std::pair<int, int> c = cellOn(row, col);
            if (c.first >= 0) return c;
        }
        return std::make_pair(-1, -1);
    };
    std::vector<std::pair<int, int>> places = {
        edgeCell(true, 106, false), edgeCell(true, 106, true), edgeCell(true, -30, false), edgeCell(true, -30, true),
        edgeCell(false, 23, false), edgeCell(false, 23, true), edgeCell(false, -10, false), edgeCell(false, -10, true),
    };
    for (const auto& c : places) ASSERT_GE(c.first, 0);
    const std::pair<int, int> shared = cellOn(40, 5);
    ASSERT_GE(shared.first, 0);
    for (int i = 0; i < 4; ++i) places.push_back(shared);  // four persons on one tile
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    while (places.size() < 250) places.push_back(cells[next(static_cast<uint32_t>(cells.size()))]);

    std::vector<Person*> crowd;
    for (size_t i = 0; i < places.size(); ++i) {
        const uint16_t colour = static_cast<uint16_t>(0x0841 * (1 + i % 30) + i);
        crowd.push_back(Creature(static_cast<int32_t>(100 + i), places[i].first, places[i].second,
                                 40 + static_cast<int>(next(900)), 40 + static_cast<int>(next(640)), colour));
    }
    crowd[20]->heroMarked = 1;  // passed over
    // The hero with a figure, filed among the others.
    Person* hero = OwnPerson;
    hero->id = kOwnId;
    hero->ClearLayers();
    hero->cloth = 99;
    hero->hair = 1201;
    hero->tcp[0] = crowd[0]->tcp[0];
    hero->counts[0] = crowd[0]->counts[0];
    hero->MutablePalette(0)[1] = 0xFFFF;
    for (int i = 0; i < Person::kLayers; ++i) hero->order[i] = i == 0 ? 0 : -1;
    map_->MoveInTileIndex(shared.first, shared.second, hero, 1);
    crowd.push_back(hero);
    // Trees on the view's tiles, some past the map's edge (not drawn there).
    std::vector<std::pair<int, int>> trees;
    for (int i = 0; i < 120; ++i) {
        setView(i % 2);
        int tx, ty;
        tileOf(106 - static_cast<int>(next(137)), -10 + static_cast<int>(next(34)), &tx, &ty);
        if (tx < 0 || ty < 0 || tx >= map_->w || ty >= map_->h) continue;
        map_->SetObjectCell(tx, ty, kTreeCode);
        trees.emplace_back(tx, ty);
    }
    ASSERT_GT(trees.size(), 40u);

    WCanvas everyCanvas(kSceneDrawW, kSceneDrawH);
    std::vector<SceneWalkEntry> logs[2];
    bool metRow106 = false, metRowLast = false, metCol23 = false, metColFirst = false, metHero = false;
    bool metPastEdge = false, metShared = false;
    for (int frame = 0; frame < 8; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        setView(frame < 4 ? 0 : 1);
        std::vector<uint8_t> dirty;
        for (Person* p : crowd) dirty.push_back(p->dirty);
        for (int listed = 0; listed < 2; ++listed) {
            for (size_t i = 0; i < crowd.size(); ++i) crowd[i]->dirty = dirty[i];
            WCanvas& canvas = listed ? *canvas_ : everyCanvas;
            canvas.Clear(0);
            canvas.EndFrame();
            logs[listed].clear();
            state_.walkLog = &logs[listed];
            state_.listedTilesOnly = listed != 0;
            DrawScene(&canvas, map_.get(), listed ? images_.get() : &referenceImages, state_);
        }
        state_.walkLog = nullptr;
        state_.listedTilesOnly = true;
        ASSERT_EQ(logs[1].size(), logs[0].size());
        for (size_t i = 0; i < logs[0].size(); ++i) {
            const SceneWalkEntry& a = logs[1][i];
            const SceneWalkEntry& b = logs[0][i];
            ASSERT_TRUE(a == b) << "entry " << i << ": row " << a.row << " col " << a.col << ", wanted row " << b.row
                                << " col " << b.col;
        }
        const std::vector<uint16_t> got(canvas_->Pixels(), canvas_->Pixels() + kSceneDrawW * kSceneDrawH);
        const std::vector<uint16_t> want(everyCanvas.Pixels(), everyCanvas.Pixels() + kSceneDrawW * kSceneDrawH);
        EXPECT_EQ(PixelDifference(got, want, kSceneDrawW), "");
        int onShared = 0;
        for (const SceneWalkEntry& e : logs[0]) {
            if (e.person == nullptr) continue;
            metRow106 |= e.row == 106;
            metRowLast |= e.row == -30;
            metCol23 |= e.col == 23;
            metColFirst |= e.col == -10;
            metHero |= e.person == hero;
            metPastEdge |= e.tileX >= map_->w;
            EXPECT_NE(e.person, crowd[20]);
            int sx, sy;
            map_->TileOfCell(shared.first, shared.second, &sx, &sy);
            onShared += e.tileX == sx && e.tileY == sy;
        }
        metShared |= onShared >= 4;

        // The crowd moves on: a third steps to a neighbouring cell, a few leave the index
        // and come back later, one of the shared tile leaves it and comes back last in its
        // list, a tree goes and one comes.
        for (size_t i = 0; i < crowd.size(); ++i) {
            Person* p = crowd[i];
            if ((i + static_cast<size_t>(frame)) % 3 == 0) {
                const int x = std::clamp(p->x + static_cast<int>(next(3)) - 1, 0, map_->walkW - 1);
                const int y = std::clamp(p->y + static_cast<int>(next(3)) - 1, 0, map_->walkH - 1);
                p->x = x;
                p->y = y;
                map_->MoveInTileIndex(x, y, p, 1);
            } else if ((i + static_cast<size_t>(frame)) % 17 == 0) {
                map_->RemoveFromTileIndex(p->cur_x2, p->cur_y2, p);
                p->cur_x2 = -1;
            } else if ((i + static_cast<size_t>(frame)) % 17 == 5 && p->cur_x2 == -1) {
                map_->MoveInTileIndex(p->x, p->y, p, 1);
            }
        }
        Person* first = crowd[8 + static_cast<size_t>(frame) % 4];
        map_->RemoveFromTileIndex(first->cur_x2, first->cur_y2, first);
        map_->MoveInTileIndex(shared.first, shared.second, first, 1);
        map_->SetObjectCell(trees[static_cast<size_t>(frame)].first, trees[static_cast<size_t>(frame)].second, 0);
        int tx, ty;
        tileOf(100 - 10 * frame, 20 - frame, &tx, &ty);
        if (tx >= 0 && ty >= 0) map_->SetObjectCell(tx, ty, kTreeCode);
        if (frame == 5) map_->SetSize(280, 200);
    }
    EXPECT_TRUE(metRow106 && metRowLast && metCol23 && metColFirst) << "persons on the view's edges";
    EXPECT_TRUE(metHero);
    EXPECT_TRUE(metPastEdge) << "a person past the map's edge";
    EXPECT_TRUE(metShared) << "four persons on one tile";
    hero->tcp[0] = nullptr;
}

}  // namespace
