// Person drawing: the figure's layers, effects and overlays drawn front first on the
// canvas must give the picture of painting the same pieces back to front; and the
// texts' layouts, the floating numbers' fades, flashes and signs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/appfonts.h"
#include "core/colortext.h"
#include "engine/wbitmap.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "engine/wsprite.h"
#include "engine/wprim.h"
#include "figurepacks.h"
#include "personscene.h"
#include "ui/linktag.h"
#include "world/appearance.h"
#include "world/performcache.h"
#include "world/performfx.h"
#include "world/persondraw.h"

namespace {

using figurepacks::Sprite;
using figurepacks::Tcp;

constexpr int kPersonDrawW = 300, kPersonDrawH = 300;

// A square of palette index 1, size s, reference point at (rx, ry).
std::string Square(int s, int rx, int ry) {
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(s), std::vector<uint8_t>(static_cast<size_t>(s), 1));
    return Sprite(rows, rx, ry);
}

// A figure whose layers are squares of their own colours and offsets, held in slots of
// the test (not the cache).
struct SyntheticFigure {
    struct Layer {
        int size, rx, ry;
        uint16_t colour;
    };
    AnimationCacheSlot slots[Person::kLayers];
    std::vector<Layer> layers;

    void AttachTo(Person& p) {
        for (size_t l = 0; l < layers.size(); ++l) {
            const Layer& L = layers[l];
            const std::string tcp = Tcp({{Square(L.size, L.rx, L.ry)}}, {L.colour}, L.size, L.size);
            slots[l].animation = std::make_unique<TcpAnimation>();
            ASSERT_EQ(slots[l].animation->LoadFromMemory(reinterpret_cast<const uint8_t*>(tcp.data()), tcp.size()), 0);
            slots[l].serial = 7;
            p.tcp[l] = &slots[l];
            p.counts[l] = 7;
            p.MutablePalette(l)[1] = L.colour;
        }
    }
    // Paints layer l of the figure standing at (x, y) into a bitmap (painter's order).
    void Paint(WBitmap& b, int l, int x, int y, int alpha = -1) const {
        const FrameSprite* f = slots[l].animation->Frame(0, 0);
        WSprite s;
        ASSERT_TRUE(s.Create(f->Palette(), f->Data(), f->DataLength()));
        if (alpha >= 0) s.SetUserData(static_cast<uint32_t>(alpha));
        b.DrawObject(&s, x - s.GetX(), y - s.GetY(), alpha >= 0 ? kDrawAlpha : kDrawNormal);
    }
};

std::vector<uint16_t> CanvasPixels(WCanvas& c) {
    const uint16_t* p = c.Pixels();
    return std::vector<uint16_t>(p, p + kPersonDrawW * kPersonDrawH);
}
std::vector<uint16_t> BitmapPixels(const WBitmap& b) { return std::vector<uint16_t>(b.Pixels(), b.Pixels() + kPersonDrawW * kPersonDrawH); }

// "" when the pictures are equal, else where they first differ and how many pixels do.
std::string PersonDrawDifference(const std::vector<uint16_t>& got, const std::vector<uint16_t>& want) {
    return PixelDifference(got, want, kPersonDrawW);
}

class PersonDraw : public PersonScene {
protected:
    void SetUp() override {
        PersonScene::SetUp();
        canvas_ = std::make_unique<WCanvas>(kPersonDrawW, kPersonDrawH);
        canvas_->Clear(0);
        canvas_->EndFrame();
        reference_.Create(kPersonDrawW, kPersonDrawH);
        reference_.Clear(0);
        // The view puts the hero's figure point at (150, 200).
        TheHeroView().originX = TheHeroView().baseX = 150 - 430;
        TheHeroView().originY = TheHeroView().baseY = 200 - 302;
        figure_.layers = {{60, 30, 50, 0xF800}, {40, 10, 30, 0x07E0}, {50, 40, 20, 0x001F}};
        // A creature on the hero's cell: its figure point is the hero's.
        p_ = TakeFreePersonSlot();
        ASSERT_NE(p_, nullptr);
        p_->id = 5;
        p_->iFlag = kPersonOther;
        p_->x = OwnPerson->x;
        p_->y = OwnPerson->y;
        p_->cloth = 99;  // the monster set keeps the order it is given
        p_->hair = 1201;
        p_->cur_dir = p_->cur_frame = 0;
        p_->is_player = 0;
        figure_.AttachTo(*p_);
    }
    void TearDown() override {
        for (int i = 0; i < Person::kLayers; ++i) p_->tcp[i] = nullptr;
        PersonScene::TearDown();
    }
    // An empty frame: the next draws start a new one over black.
    void Blank() {
        canvas_->Clear(0);
        canvas_->EndFrame();
    }
    // The reference: the layers of `frontFirst` painted from the back.
    void PaintLayersBackToFront(const std::vector<int>& frontFirst, int alpha = -1) {
        for (auto it = frontFirst.rbegin(); it != frontFirst.rend(); ++it) figure_.Paint(reference_, *it, 150, 200, alpha);
    }

    std::unique_ptr<WCanvas> canvas_;
    WBitmap reference_;
    SyntheticFigure figure_;
    Person* p_ = nullptr;
};

TEST_F(PersonDraw, LayersInTheTablesOrderMatchABackToFrontPaint) {
    // Every order of the three layers: the first listed lies in front.
    const std::vector<std::vector<int>> orders = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {2, 0, 1}};
    for (const auto& order : orders) {
        SCOPED_TRACE(::testing::PrintToString(order));
        for (int i = 0; i < Person::kLayers; ++i) p_->order[i] = i < 3 ? order[static_cast<size_t>(i)] : -1;
        Blank();
        p_->Draw(canvas_.get(), 0);
        reference_.Clear(0);
        PaintLayersBackToFront(order);
        EXPECT_EQ(PersonDrawDifference(CanvasPixels(*canvas_), BitmapPixels(reference_)), "");
    }
}

// A hero showing its test figure draws its body layer alone, opaque even when marked, and
// every layer in test state 5; another person draws as always.
// A figure whose layers all lie behind what is drawn in front of them draws nothing; once
// its draw order takes another layer, or a layer is reloaded larger, it shows around it,
// however often it was drawn hidden before.
TEST_F(PersonDraw, AHiddenFigureShowsOnceItsOrderOrALayersLoadReachesPastWhatCoversIt) {
    // Layer 1's square lies in (140..180, 170..210); layer 0's reaches past it.
    const int outside = (200 - 45) * kPersonDrawW + 150 - 25;
    auto draw = [&] {
        uint16_t shown = 0;
        for (int k = 0; k < 3; ++k) {
            Blank();
            WBox wall(40, 40, 0x07FF);
            canvas_->SetPos(140, 170)->Draw(&wall, kDrawNormal);
            p_->Draw(canvas_.get(), 0);
            const uint16_t now = CanvasPixels(*canvas_)[outside];
            if (k > 0) { EXPECT_EQ(now, shown) << "draw " << k; }
            shown = now;
        }
        return shown;
    };
    for (int i = 0; i < Person::kLayers; ++i) p_->order[i] = i == 0 ? 1 : -1;
    EXPECT_EQ(draw(), 0) << "layer 1 alone, behind the wall";
    p_->order[1] = 0;
    EXPECT_EQ(draw(), 0xF800) << "layer 0 in the order";
    p_->order[1] = -1;
    EXPECT_EQ(draw(), 0);
    // Layer 1 reloaded as a larger square (its slot's next load).
    const std::string big = Tcp({{Square(60, 30, 50)}}, {0x07E0}, 60, 60);
    figure_.slots[1].animation = std::make_unique<TcpAnimation>();
    ASSERT_EQ(figure_.slots[1].animation->LoadFromMemory(reinterpret_cast<const uint8_t*>(big.data()), big.size()), 0);
    figure_.slots[1].serial = p_->counts[1] = 8;
    EXPECT_EQ(draw(), 0x07E0) << "the larger load of layer 1";
}

TEST_F(PersonDraw, AHeroShowingItsTestFigureDrawsItsBodyLayerAloneOrAllInTestStateFive) {
    Person& own = *OwnPerson;
    own.ClearLayers();
    own.cloth = 99;  // keeps the order it is given
    own.marked = 1;
    own.cur_dir = own.cur_frame = 0;
    figure_.AttachTo(own);
    for (int i = 0; i < Person::kLayers; ++i) own.order[i] = p_->order[i] = i < 3 ? i : -1;
    struct Case {
        int32_t model, state;
        std::vector<int> layers;  // front first
    } cases[] = {{9990, 1, {0}}, {9991, 3, {0}}, {9994, 5, {0, 1, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.model << " state " << c.state);
        AppearanceDiagnostics().testModel = c.model;
        AppearanceDiagnostics().testState = c.state;
        Blank();
        own.Draw(canvas_.get(), 0);
        reference_.Clear(0);
        PaintLayersBackToFront(c.layers);
        EXPECT_EQ(PersonDrawDifference(CanvasPixels(*canvas_), BitmapPixels(reference_)), "");
    }
    // Another person on the same point is not the hero: all its layers.
    AppearanceDiagnostics().testModel = 9990;
    Blank();
    p_->Draw(canvas_.get(), 0);
    reference_.Clear(0);
    PaintLayersBackToFront({0, 1, 2});
    EXPECT_EQ(PersonDrawDifference(CanvasPixels(*canvas_), BitmapPixels(reference_)), "");
    AppearanceDiagnostics() = FigureDiagnostics();
    for (int i = 0; i < Person::kLayers; ++i) own.tcp[i] = nullptr;
}

TEST_F(PersonDraw, MarkedAndTranslucentFiguresBlendAsPaintedFromTheBack) {
    for (int i = 0; i < Person::kLayers; ++i) p_->order[i] = i < 3 ? i : -1;
    p_->marked = 1;  // every layer at alpha 150
    Blank();
    p_->Draw(canvas_.get(), 0);
    PaintLayersBackToFront({0, 1, 2}, 150);
    const std::vector<uint16_t> got = CanvasPixels(*canvas_), want = BitmapPixels(reference_);
    // The front-first blend rounds per pixel: allow one step of each channel.
    int worst = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        worst = std::max(worst, std::abs((got[i] >> 11) - (want[i] >> 11)));
        worst = std::max(worst, std::abs(((got[i] >> 5) & 63) - ((want[i] >> 5) & 63)));
        worst = std::max(worst, std::abs((got[i] & 31) - (want[i] & 31)));
    }
    EXPECT_LE(worst, 2);
    EXPECT_NE(got[200 * kPersonDrawW + 150], 0);
}

TEST_F(PersonDraw, EffectsOfLayerTwoAndAboveLieInFrontOfTheFigureLayersZeroAndOneBehind) {
    for (int i = 0; i < Person::kLayers; ++i) p_->order[i] = i < 3 ? i : -1;
    const int32_t slot = AcquirePerformAnimation(820007);
    const TcaAnimation* effect = PerformAnimation(slot);
    ASSERT_NE(effect, nullptr);
    ASSERT_GT(effect->frameCount, 0);
    FrameSprite* e = effect->Frame(0);
    auto paintEffect = [&] { reference_.DrawObject(e, 150 - e->GetX(), 200 - e->GetY(), kDrawNormal); };
    struct Case {
        int layer;
        bool inFront;
    };
    for (const Case c : {Case{3, true}, Case{2, true}, Case{1, false}, Case{0, false}}) {
        SCOPED_TRACE(c.layer);
        p_->magic[4] = slot;
        p_->mflag[4] = 2;
        p_->mcount[4] = 0;  // a frame time of 0 must not divide
        p_->effectClock[4] = 0;
        p_->effectLayer[4] = c.layer;
        Blank();
        p_->Draw(canvas_.get(), 0);
        reference_.Clear(0);
        if (!c.inFront) paintEffect();
        PaintLayersBackToFront({0, 1, 2});
        if (c.inFront) paintEffect();
        EXPECT_EQ(PersonDrawDifference(CanvasPixels(*canvas_), BitmapPixels(reference_)), "");
    }
    p_->magic[4] = 0;
}

TEST_F(PersonDraw, OverlaysLieOnTopOfTheFigure) {
    for (int i = 0; i < Person::kLayers; ++i) p_->order[i] = i < 3 ? i : -1;
    // A tall figure reaches the bubble above it and the bar.
    figure_.layers = {{150, 75, 140, 0xFFE0}};
    p_->ClearLayers();
    figure_.AttachTo(*p_);
    p_->is_player = 2;
    p_->cType = 5;
    p_->life = 20;
    std::strcpy(p_->speechText, "hello");
    p_->speechTimer = 1;
    LayoutSpeechText(*p_);
    Blank();
    p_->Draw(canvas_.get(), 0);
    const std::vector<uint16_t> got = CanvasPixels(*canvas_);
    // The bar (opaque, 20 above the 88 line) shows its colours where the figure is.
    const int barY = 200 - 88 - 20 + 1;
    EXPECT_NE(got[static_cast<size_t>(barY * kPersonDrawW + 150)], 0xFFE0);
    // Right of the filled part the empty columns cover the frame.
    const uint16_t emptyColumn = got[static_cast<size_t>(barY * kPersonDrawW + 150 - 19 + 39)];
    const uint16_t filledColumn = got[static_cast<size_t>(barY * kPersonDrawW + 150 - 19 + 1)];
    EXPECT_NE(emptyColumn, filledColumn);
    // The bubble's frame lies over the figure, translucent: neither the figure nor black.
    const int bubbleY = 200 - 107 - p_->speechLines * 16 + 4;
    const uint16_t bubble = got[static_cast<size_t>(bubbleY * kPersonDrawW + 150)];
    EXPECT_NE(bubble, 0xFFE0);
    EXPECT_NE(bubble, 0);
    // Below the overlays the figure itself.
    EXPECT_EQ(got[static_cast<size_t>(190 * kPersonDrawW + 150)], 0xFFE0);
}

TEST_F(PersonDraw, AnEmoteCodeInABubbleDrawsTheEmotesCurrentFrame) {
    for (int i = 0; i < Person::kLayers; ++i) p_->order[i] = -1;
    EmoteTable emotes;
    ASSERT_GT(emotes.Load(), 0);
    ASSERT_TRUE(emotes.HasFrames(3));
    std::strcpy(p_->speechText, "hi#03");
    p_->speechTimer = 1;
    LayoutSpeechText(*p_);
    ASSERT_EQ(p_->speechLines, 2);  // one tall line
    auto bubble = [&](const EmoteTable* table) {
        drawing_.emotes = table;
        Blank();
        p_->Draw(canvas_.get(), 0);
        return CanvasPixels(*canvas_);
    };
    const std::vector<uint16_t> without = bubble(nullptr), with = bubble(&emotes);
    // The emote stands 2 units (14 px) right of the bubble's left edge on its line.
    const int left = 150 - p_->speechWidth * 7 / 2 + 14, top = 200 - 107 - p_->speechLines * 16;
    int changed = 0, outside = 0;
    for (int y = 0; y < kPersonDrawH; ++y)
        for (int x = 0; x < kPersonDrawW; ++x) {
            const size_t i = static_cast<size_t>(y * kPersonDrawW + x);
            if (with[i] == without[i]) continue;
            if (x >= left && x < left + 70 && y >= top && y < top + 40) ++changed;
            else ++outside;
        }
    EXPECT_GT(changed, 20);
    EXPECT_EQ(outside, 0);
    drawing_.emotes = nullptr;
}

// The experience gained and a level reached rise above the own hero for 100 draws; the
// hundred-and-first draw shows the hero as before.
TEST_F(PersonDraw, TheHerosExperienceGainAndLevelUpRiseAboveItForAHundredDraws) {
    ASSERT_EQ(WFile::OpenDataFile("menu/share.dat"), 0);
    TcaAnimation digits[4], mark, levelUp;
    const int pixels[4] = {18, 20, 22, 24};
    for (int z = 0; z < 4; ++z) {
        const std::string path = "menu/share/num" + std::to_string(pixels[z]) + "b.tca";
        digits[z].Load(path.c_str());
    }
    mark.Load("menu/share/expadd.tca");
    levelUp.Load("menu/share/lvup.tca");
    WFile::CloseDataFile("menu/share.dat");
    ASSERT_GT(digits[0].frameCount, 0);
    ASSERT_GT(levelUp.frameCount, 0);
    PersonDrawContext& ctx = drawing_;
    for (int z = 0; z < 4; ++z) ctx.gainDigits[z] = &digits[z];
    ctx.gainMark = &mark;
    ctx.levelUp = &levelUp;
    p_->id = -1;  // the hero alone, low enough for 100 draws of rising
    const int heroY = 290;
    TheHeroView().originY = TheHeroView().baseY = heroY - 302;
    auto draw = [&] {
        Blank();
        OwnPerson->Draw(canvas_.get(), 0);
        return CanvasPixels(*canvas_);
    };
    const std::vector<uint16_t> plain = draw();
    struct Case {
        const char* what;
        int32_t HeroData::*flag;
    } cases[] = {{"experience gain", &HeroData::experienceGainFlag}, {"level up", &HeroData::levelUpFlag}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hero_.experienceGain = 35;
        hero_.*c.flag = 1;
        const std::vector<uint16_t> first = draw();
        int above = 0, below = 0;
        for (size_t i = 0; i < first.size(); ++i) {
            if (first[i] == plain[i]) continue;
            (static_cast<int>(i) / kPersonDrawW < heroY - 60 ? above : below)++;
        }
        EXPECT_GT(above, 50);
        EXPECT_EQ(below, 0) << "only above the hero's head";
        // It rises: later draws show it higher up.
        for (int k = 1; k < 50; ++k) draw();
        const std::vector<uint16_t> later = draw();
        EXPECT_FALSE(PersonDrawDifference(later, first).empty());
        for (int k = 51; k < 99; ++k) draw();
        EXPECT_FALSE(PersonDrawDifference(draw(), plain).empty()) << "the hundredth draw still shows it";
        EXPECT_EQ(PersonDrawDifference(draw(), plain), "");
        EXPECT_EQ(PersonDrawDifference(draw(), plain), "");
    }
}

// An own pet (a summoned pet of the character record) carries the creature's life bar at
// the 88 line and its hit points 4 pixels lower; a creature that is no own pet carries none.
TEST_F(PersonDraw, OwnPetsCarryALifeBarAndTheirHitPointsUnderIt) {
    for (int i = 0; i < Person::kLayers; ++i) p_->order[i] = -1;
    p_->life = 50;
    auto draw = [&] {
        Blank();
        p_->Draw(canvas_.get(), 0);
        return CanvasPixels(*canvas_);
    };
    EXPECT_EQ(draw(), std::vector<uint16_t>(kPersonDrawW * kPersonDrawH, 0)) << "no own pet: no bars";
    hero_.pets[0].id = p_->id;
    hero_.pets[0].hp = hero_.pets[0].hpMax = 40;
    const std::vector<uint16_t> full = draw();
    auto rowLit = [](const std::vector<uint16_t>& px, int y) {
        int n = 0;
        for (int x = 0; x < kPersonDrawW; ++x) n += px[static_cast<size_t>(y * kPersonDrawW + x)] != 0;
        return n;
    };
    EXPECT_GE(rowLit(full, 200 - 88 + 1), 40) << "the life bar";
    EXPECT_GE(rowLit(full, 200 - 84 + 1), 40) << "the hit-point bar";
    // A quarter of the hit points empties the right of the lower bar only.
    hero_.pets[0].hp = 10;
    const std::vector<uint16_t> quarter = draw();
    int changed = 0;
    for (int y = 0; y < kPersonDrawH; ++y)
        for (int x = 0; x < kPersonDrawW; ++x) {
            if (quarter[static_cast<size_t>(y * kPersonDrawW + x)] == full[static_cast<size_t>(y * kPersonDrawW + x)]) continue;
            ++changed;
            EXPECT_TRUE(y >= 200 - 84 && y < 200 - 80 && x > 150 - 19 + 8 && x <= 150 + 20) << x << "," << y;
        }
    EXPECT_GT(changed, 20);
    // A pet that has died shows no bars.
    p_->if_die = 1;
    EXPECT_EQ(draw(), std::vector<uint16_t>(kPersonDrawW * kPersonDrawH, 0));
}

// A life bar is its frame behind the empty columns from life * 40 / 50 on: the same
// pixels as a frame and one 1 x 4 column drawn for each empty column, opaque and
// translucent, over a frame partly covered by an opaque and a translucent box in front
// and with a picture behind.
TEST(PersonLifeBar, EmptyColumnsDrawAsOneColumnAtATimeWould) {
    constexpr int kW = 80, kH = 12;
    const uint16_t empty = Rgb888To565(0x202020);
    auto paintFrame = [](WBitmap& f, bool player) {
        f.Create(40, 4);
        f.Clear(Rgb888To565(player ? 0x20C020 : 0xE02020));
        for (int i = 0; i < 40; ++i) f.SetPixel(i, 0, 0), f.SetPixel(i, 3, 0);
    };
    // The front pieces, then the bar (drawn by `bar`), then what lies behind.
    auto scene = [&](const std::function<void(WCanvas&)>& bar) {
        WCanvas c(kW, kH);
        c.Clear(0);
        c.EndFrame();
        WBox wall(3, 12, 0x07FF), glass(9, 12, 0xF81F), back(kW, kH, 0x8410);
        glass.SetUserData(120);
        c.SetPos(30, 0)->Draw(&wall, kDrawNormal);
        c.SetPos(44, 0)->Draw(&glass, kDrawAlpha);
        bar(c);
        c.SetPos(0, 0)->Draw(&back, kDrawNormal);
        return std::vector<uint16_t>(c.Pixels(), c.Pixels() + kW * kH);
    };
    for (int alpha : {255, 77})
        for (bool player : {true, false})
            for (int life : {-3, 0, 1, 13, 25, 49, 50, 61}) {
                SCOPED_TRACE(::testing::Message() << "alpha " << alpha << " player " << player << " life " << life);
                const std::vector<uint16_t> got =
                    scene([&](WCanvas& c) { DrawLifeBar(&c, 40, 4, life, player, alpha); });
                const std::vector<uint16_t> want = scene([&](WCanvas& c) {
                    const int style = alpha >= 255 ? kDrawNormal : kDrawAlpha;
                    WBitmap column;
                    column.Create(1, 4);
                    column.Clear(empty);
                    column.SetUserData(static_cast<uint32_t>(alpha));
                    for (int i = std::clamp(life, 0, 50) * 40 / 50; i < 40; ++i) c.SetPos(40 + i - 19, 4)->Draw(&column, style);
                    WBitmap f;
                    paintFrame(f, player);
                    f.SetUserData(static_cast<uint32_t>(alpha));
                    c.SetPos(40 - 19, 4)->Draw(&f, style);
                });
                EXPECT_EQ(PixelDifference(got, want, kW), "");
                if (alpha == 255) {
                    // Left of the wall, the first empty column shows where the life ends.
                    const int firstEmpty = 21 + std::clamp(life, 0, 50) * 40 / 50;
                    for (int x = 21; x < 30; ++x)
                        EXPECT_EQ(got[static_cast<size_t>(5 * kW + x)] == empty, x >= firstEmpty) << x;
                }
            }
}

// Name class 64 glides toward its destination: once gliding, three copies trail it along
// the path, each fainter than the one in front; before the glide it stands alone.
TEST_F(PersonDraw, AGlidingFigureOfClassSixtyFourLeavesThreeFainterCopiesBehind) {
    for (int i = 0; i < Person::kLayers; ++i) p_->order[i] = i == 0 ? 0 : -1;
    figure_.layers = {{10, 5, 9, 0xF800}};
    p_->ClearLayers();
    figure_.AttachTo(*p_);
    p_->cType = 64;
    p_->alpha = 200;
    p_->endSlack = 8;
    p_->afterimageStep = 0;
    p_->framecount = 10;
    p_->end_x = p_->x - 2;  // two cells to the left
    p_->end_y = p_->y;
    auto redAt = [&](int x) { return canvas_->GetPixel(x, 195) >> 11; };
    // Before the glide (50 units of the clock): the figure alone at its cell.
    p_->CountChar = 40;
    p_->deltax = 0;
    Blank();
    p_->Draw(canvas_.get(), 0);
    EXPECT_GT(redAt(150), 0);
    EXPECT_EQ(redAt(126), 0);
    // At the glide's end the figure stands 96 pixels left; the copies 24 pixels apart behind.
    p_->CountChar = 50 + 16 * 8;
    p_->deltax = 96;
    Blank();
    p_->Draw(canvas_.get(), 0);
    const int front = redAt(54), first = redAt(78), second = redAt(102), third = redAt(126);
    EXPECT_GT(front, first);
    EXPECT_GT(first, second);
    EXPECT_GT(second, third);
    EXPECT_GT(third, 0);
    EXPECT_EQ(redAt(150), 0) << "nothing is left on the cell it glided from";
}

// The experience an own pet gained rises above it for 100 draws, and the record forgets it.
TEST_F(PersonDraw, AnOwnPetsExperienceGainRisesAboveItForAHundredDraws) {
    ASSERT_EQ(WFile::OpenDataFile("menu/share.dat"), 0);
    TcaAnimation digits[4], mark;
    const int pixels[4] = {18, 20, 22, 24};
    for (int z = 0; z < 4; ++z) digits[z].Load(("menu/share/num" + std::to_string(pixels[z]) + "b.tca").c_str());
    mark.Load("menu/share/expadd.tca");
    WFile::CloseDataFile("menu/share.dat");
    ASSERT_GT(digits[0].frameCount, 0);
    for (int z = 0; z < 4; ++z) drawing_.gainDigits[z] = &digits[z];
    drawing_.gainMark = &mark;
    for (int i = 0; i < Person::kLayers; ++i) p_->order[i] = -1;
    const int petY = 290;
    TheHeroView().originY = TheHeroView().baseY = petY - 302;
    hero_.pets[0].id = p_->id;  // no hit points known: no second bar
    p_->if_die = 1;             // and no life bar
    auto draw = [&] {
        Blank();
        p_->Draw(canvas_.get(), 0);
        return CanvasPixels(*canvas_);
    };
    const std::vector<uint16_t> plain = draw();
    hero_.pets[0].experienceGain = 35;
    const std::vector<uint16_t> first = draw();
    int above = 0, below = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        if (first[i] == plain[i]) continue;
        (static_cast<int>(i) / kPersonDrawW < petY - 60 ? above : below)++;
    }
    EXPECT_GT(above, 50);
    EXPECT_EQ(below, 0);
    for (int k = 1; k < 99; ++k) draw();
    EXPECT_FALSE(PersonDrawDifference(draw(), plain).empty()) << "the hundredth draw still shows it";
    EXPECT_EQ(hero_.pets[0].experienceGain, 0);
    EXPECT_EQ(PersonDrawDifference(draw(), plain), "");
    // Another creature's number is no pet's.
    hero_.pets[0].id = p_->id + 1;
    hero_.pets[0].experienceGain = 35;
    EXPECT_EQ(PersonDrawDifference(draw(), plain), "");
    EXPECT_EQ(hero_.pets[0].experienceGain, 35);
}

TEST_F(PersonDraw, AMonsterSetPreviewLoopsItsBodyAloneOnItsOwnClockTintedOnlyWhenMarked) {
    // The body: three frames, squares of palette entries 1, 2 and 3 over (140..159, 180..199).
    const uint16_t kFrames[3] = {0xFFE0, 0xF81F, 0x07FF};
    std::vector<std::vector<uint8_t>> rows(20, std::vector<uint8_t>(20, 1));
    std::vector<std::string> frames;
    for (uint8_t f = 1; f <= 3; ++f) {
        for (auto& row : rows) std::fill(row.begin(), row.end(), f);
        frames.push_back(Sprite(rows, 10, 20));
    }
    const std::string tcp = Tcp({frames}, {kFrames[0], kFrames[1], kFrames[2]}, 20, 20);
    AnimationCacheSlot slot;
    slot.animation = std::make_unique<TcpAnimation>();
    ASSERT_EQ(slot.animation->LoadFromMemory(reinterpret_cast<const uint8_t*>(tcp.data()), tcp.size()), 0);
    slot.serial = 7;
    struct Case {
        uint8_t tinted;
        uint16_t want[3];  // the body's colour in frames 0, 1 and 2
    };
    // The pet's colour has gone into the layer's palette: the first entry turned grey.
    const Case cases[] = {{0, {0xFFE0, 0xF81F, 0x07FF}}, {1, {0x8410, 0xF81F, 0x07FF}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.tinted));
        p_->tcp[0] = &slot;
        p_->counts[0] = 7;
        uint16_t* palette = p_->MutablePalette(0);
        std::memcpy(palette, slot.animation->palette, 256 * sizeof(uint16_t));
        palette[1] = 0x8410;
        for (int i = 0; i < Person::kLayers; ++i) p_->order[i] = i < 3 ? i : -1;
        p_->tintedPreview = c.tinted;
        p_->previewMode = 2;
        p_->action = 1;
        p_->framecount = 20;
        p_->maxframe = 3;
        p_->CountChar = 0;
        // 10 a draw, 20 a frame, looping after the third: frames 0 1 1 2 2 0 0 1 ...
        const int wantFrames[] = {0, 1, 1, 2, 2, 0, 0, 1, 1, 2, 2, 0};
        for (int round = 0; round < 4; ++round)
            for (int d = 0; d < 12; ++d) {
                Blank();
                DrawPersonAt(canvas_.get(), *p_, 150, 200);
                const std::vector<uint16_t> px = CanvasPixels(*canvas_);
                ASSERT_EQ(px[190 * kPersonDrawW + 150], c.want[wantFrames[d]]) << "draw " << round * 12 + d;
                // The other layers (green and blue squares reaching past the body) stay away.
                ASSERT_EQ(std::count(px.begin(), px.end(), uint16_t{0x07E0}), 0);
                ASSERT_EQ(std::count(px.begin(), px.end(), uint16_t{0x001F}), 0);
            }
        // Past the previews' shared 32-draw turn the figure still stands.
        EXPECT_EQ(p_->action, 1);
    }
    p_->tcp[0] = nullptr;
}

TEST_F(PersonDraw, RemovedPersonsDrawNothing) {
    p_->id = -1;
    Blank();
    p_->Draw(canvas_.get(), 0);
    EXPECT_EQ(CanvasPixels(*canvas_), std::vector<uint16_t>(kPersonDrawW * kPersonDrawH, 0));
}

TEST_F(PersonDraw, FixedCastAndMissileEffectsDrawTheirFacingsFrameOfTheirOwnAnimation) {
    struct Case {
        bool missile;
        int32_t effectId;
        int facing, frame;
        int cellDx, cellDy;
    };
    const Case cases[] = {
        {false, 540010, 0, 0, 0, 0}, {false, 530060, 3, 2, 1, -1}, {false, 520010, 6, 3, -1, 1},
        {true, 530060, 2, 1, 0, 0},  {true, 520010, 7, 0, 1, 1},   {false, 540010, 5, 99, 0, 0},  // frame clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effectId);
        const int hx = OwnPerson->x, hy = OwnPerson->y;
        if (c.missile)
            SpawnMissileEffect(5, hx, hy, hx + 3, hy + 2, c.effectId, 0, 0, 0, 0, 0);
        else
            SpawnCastEffect(5, hx, hy, 1, c.effectId, 0, 0, 0, 0);
        Person* e = nullptr;
        for (Person* q : PersonTable)
            if (q != nullptr && q != p_ && q->id == 0 && (q->iFlag == kPersonFlyingEffect || q->iFlag == kPersonStandingEffect))
                e = q;
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(e->magic[0], -2);
        e->LastDir = c.facing;
        e->cur_frame = c.frame;
        e->rush_bx = hx + c.cellDx;
        e->rush_by = hy + c.cellDy;
        e->deltax = e->deltay = 0;
        const TcpAnimation* a = FixedPerformAnimation(FixedPerformEffectSlot(c.effectId));
        ASSERT_NE(a, nullptr);
        ASSERT_GT(a->frameCount, 0);
        FrameSprite* f = a->Frame(c.facing, std::min(c.frame, a->framesPerDir - 1));
        ASSERT_NE(f, nullptr);
        Blank();
        e->Draw(canvas_.get(), 0);
        reference_.Clear(0);
        // The hero's cell puts an effect's point 32 px above the figure point.
        const int x = 150 + c.cellDx * 48, y = 168 - c.cellDy * 32;
        reference_.DrawObject(f, x - f->GetX(), y - f->GetY(), kDrawNormal);
        EXPECT_EQ(PersonDrawDifference(CanvasPixels(*canvas_), BitmapPixels(reference_)), "");
        EXPECT_NE(CanvasPixels(*canvas_), std::vector<uint16_t>(kPersonDrawW * kPersonDrawH, 0));
        e->id = -1;
    }
}

TEST_F(PersonDraw, TheHoverMarkerIsTheAttackableOneForPersonsTheHeroMayAttack) {
    TcaAnimation red, blue;
    WFile::OpenDataFile("menu/share.dat");
    red.Load("menu/share/sel_red.tca");
    blue.Load("menu/share/sel_blue.tca");
    WFile::CloseDataFile("menu/share.dat");
    ASSERT_GT(red.frameCount, 0);
    ASSERT_GT(blue.frameCount, 0);
    for (int i = 0; i < Person::kLayers; ++i) p_->order[i] = i < 3 ? i : -1;
    p_->is_trans = 1;
    auto draw = [&](const TcaAnimation* attackable, const TcaAnimation* other) {
        drawing_.hoverAttackable = attackable;
        drawing_.hoverOther = other;
        p_->markerFrame = 0;
        Blank();
        p_->Draw(canvas_.get(), 0);
        return CanvasPixels(*canvas_);
    };
    const struct {
        const char* what;
        uint8_t player, pkMode;
        int cType;
        bool attackable;
    } cases[] = {
        {"a monster", 0, 0, 130, true},
        {"a player in a peaceful PK mode", 1, 0, 0, false},
        {"a player in PK mode 1", 1, 1, 0, false},
        {"a player in PK mode 2", 1, 2, 0, true},
        {"an NPC with quests, even in PK mode 2", 0, 2, 128, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        p_->is_player = c.player;
        p_->cType = c.cType;
        hero_.pkMode = c.pkMode;
        const std::vector<uint16_t> got = draw(&red, &blue);
        EXPECT_EQ(PersonDrawDifference(got, draw(c.attackable ? &red : &blue, c.attackable ? &red : &blue)), "");
        EXPECT_NE(PersonDrawDifference(got, draw(c.attackable ? &blue : &red, c.attackable ? &blue : &red)), "");
    }
    p_->is_trans = 0;
    drawing_.hoverAttackable = drawing_.hoverOther = nullptr;
}

// The texts over a person (name and title, speech, signature, stall name) are kept as
// pictures between draws: after every change of what they show (or of the fonts' images)
// the person looks as drawn glyph by glyph, and drawn again unchanged it makes no new
// picture.
TEST_F(PersonDraw, TextsOverAPersonFollowEveryChangeOfWhatTheyShow) {
    AppFonts fonts;
    ASSERT_TRUE(fonts.Create(false));
    if (!fonts.Get(kAppFont14)->HasFace()) GTEST_SKIP() << "no font with Chinese coverage installed";
    drawing_.fonts = &fonts;
    for (int i = 0; i < Person::kLayers; ++i) p_->order[i] = -1;
    auto speak = [](Person& p, const char* text) {
        std::snprintf(p.speechText, sizeof p.speechText, "%s", text);
        p.speechTimer = 1;
        LayoutSpeechText(p);
    };
    auto sign = [](Person& p, const char* text) {
        std::snprintf(p.sign, sizeof p.sign, "%s", text);
        LayoutSign(p, false);
    };
    struct Step {
        const char* what;
        std::function<void(Person&)> change;
        bool makes;
    } const steps[] = {
        {"first", [&](Person& p) {
             std::strcpy(p.charname, "路人甲");
             std::strcpy(p.title, "\x1bR称号");
             speak(p, "你好 hello");
             sign(p, "签名");
         }, true},
        {"nothing", [](Person&) {}, false},
        {"name", [](Person& p) { std::strcpy(p.charname, "路人乙"); }, true},
        {"longer name", [](Person& p) { std::strcpy(p.charname, "路人乙丙丁"); }, true},
        {"a byte past the name's end", [](Person& p) { p.charname[sizeof p.charname - 2] = 'x'; }, false},
        {"fonts made anew", [&](Person&) { ASSERT_TRUE(fonts.Create(false)); }, true},
        {"a monster's number", [](Person& p) {
             std::strcpy(p.charname, "野狼(12)");
             p.cType = 132;
         }, true},
        {"class colour", [](Person& p) { p.cType = 4; }, true},
        {"own colour", [](Person& p) {
             p.customNameColour = 1;
             p.nameColour = 0x123456;
         }, true},
        {"title", [](Person& p) { std::strcpy(p.title, "\x1bG新的称号"); }, true},
        {"no title", [](Person& p) { p.title[0] = 0; }, true},
        {"speech of the same length", [&](Person& p) { speak(p, "你好 hellp"); }, true},
        {"speech of five lines and more",
         [&](Person& p) { speak(p, "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十abcdefghijklmnopqrstuvwxyz一二三四五六七八九十"); },
         true},
        {"speech over", [](Person& p) { p.speechTimer = 0; }, false},
        {"signature", [&](Person& p) { sign(p, "另一个签名"); }, true},
        {"stall", [](Person& p) {
             p.shopflag = 1;
             std::strcpy(p.shopname, "小店");
         }, true},
        {"stall name", [](Person& p) { std::strcpy(p.shopname, "大店"); }, true},
    };
    auto draw = [&] {
        Blank();
        p_->Draw(canvas_.get(), 0);
        return CanvasPixels(*canvas_);
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change(*p_);
        SetTextStamps(false);
        const std::vector<uint16_t> want = draw();
        SetTextStamps(true);
        const uint64_t made = NamePlate::Made() + KeptText::Made();
        EXPECT_EQ(PersonDrawDifference(draw(), want), "");
        EXPECT_EQ(NamePlate::Made() + KeptText::Made() > made, s.makes);
        const uint64_t madeOnce = NamePlate::Made() + KeptText::Made();
        EXPECT_EQ(PersonDrawDifference(draw(), want), "");
        EXPECT_EQ(NamePlate::Made() + KeptText::Made(), madeOnce);
    }
    drawing_.fonts = nullptr;
}

TEST(PersonText, SpeechLayoutCountsUnitsTallLinesAndNeutralisesMissingEmotes) {
    Person p;
    struct Case {
        const char* text;
        int lines, width;
        const char* after;
    };
    const Case cases[] = {
        {"abc", 1, 3, "abc"},
        {"一二三", 1, 6, "一二三"},
        {"a\nbb", 2, 2, "a\nbb"},
        {"\x1bRred", 1, 3, "\x1bRred"},     // a colour code takes no room
        {"^vip*Bhi", 1, 2, "^vip*Bhi"},
        {"#12x", 2, 11, "#12x"},            // an emote: 10 units, the line counts twice
        {"#88", 1, 3, "088"},               // emotes 88..99 do not exist
        {"#95!", 1, 4, "095!"},
        {"abcdefghijklmnopqrstuv", 2, 20, "abcdefghijklmnopqrstuv"},  // wraps at 140 pixels
        {"1\n2\n3\n4\n5\n6\n7", 5, 1, "1\n2\n3\n4\n5\n6\n7"},        // five lines at most
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::memset(p.speechText, 0, sizeof p.speechText);
        std::strcpy(p.speechText, c.text);
        LayoutSpeechText(p);
        EXPECT_EQ(p.speechLines, c.lines);
        EXPECT_EQ(p.speechWidth, c.width);
        EXPECT_STREQ(p.speechText, c.after);
    }
    // A text filling the whole field without a terminator is measured within it.
    std::memset(p.speechText, 'x', sizeof p.speechText);
    LayoutSpeechText(p);
    EXPECT_EQ(p.speechLines, 5);
}

TEST(PersonText, TheFifthBubbleLineIsCutWithTwoDotsBeforeTheFramesEdge) {
    const struct {
        std::string text;
        int limit;
        std::string shown;
    } cases[] = {
        {std::string(18, 'a'), 126, std::string(18, 'a')},              // exactly to the limit
        {std::string(20, 'a'), 126, std::string(18, 'a') + ".."},       // past it
        {"一二三四五六七八九十", 126, "一二三四五六七八九.."},              // 9 characters fill 126
        {"a一二三四五六七八九", 126, "a一二三四五六七八.."},                // no half character
        {"\x1b" "R" + std::string(20, 'b'), 126, "\x1b" "R" + std::string(18, 'b') + ".."},  // codes take no room
        {"^vip*G" + std::string(18, 'c'), 126, "^vip*G" + std::string(18, 'c')},
        {"", 0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CutSpeechLine(c.text, c.limit), c.shown) << c.text;
}

// A sign answers the pointer where the player sees it: the pointer's screen point lies on
// the world canvas at the view's home offset, so the drawn box's middle, taken back to the
// screen, expands the sign, and the screen point of the same numbers (the box moved right
// and down by that offset) is no longer the sign's.
TEST_F(PersonDraw, ASignIsHitWhereItIsDrawnOnTheScreen) {
    AppFonts fonts;
    ASSERT_TRUE(fonts.Create(false));
    if (!fonts.Get(kAppFont14)->HasFace()) GTEST_SKIP() << "no font with Chinese coverage installed";
    drawing_.fonts = &fonts;
    for (int i = 0; i < Person::kLayers; ++i) p_->order[i] = -1;
    std::snprintf(p_->sign, sizeof p_->sign, "%s", "一二三四五六七八九十");
    LayoutSign(*p_, false);
    Blank();
    p_->Draw(canvas_.get(), 0);
    // The sign stands above the figure point (150, 200): the lit pixels of the rows above 100.
    const std::vector<uint16_t> px = CanvasPixels(*canvas_);
    int left = kPersonDrawW, right = -1, top = kPersonDrawH, bottom = -1;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < kPersonDrawW; ++x)
            if (px[static_cast<size_t>(y * kPersonDrawW + x)] != 0) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    ASSERT_GT(right - left, 100) << "the sign's frame is drawn";
    ASSERT_GT(bottom - top, 20);
    const int cx = (left + right) / 2, cy = (top + bottom) / 2;
    EXPECT_TRUE(HitTestSign(*p_, cx - HeroView::kHomeX, cy - HeroView::kHomeY));
    EXPECT_STREQ(p_->signShown, "一二三四五六七八九十");
    EXPECT_FALSE(HitTestSign(*p_, cx, cy));
    EXPECT_STREQ(p_->signShown, "一二三四五六七八...");
    drawing_.fonts = nullptr;
}

TEST(PersonText, SignsAreCutOnCharacterBoundariesUntilExpandedByAHit) {
    Person p;
    std::strcpy(p.sign, "123456789012345");  // 15 bytes: whole
    LayoutSign(p, false);
    EXPECT_STREQ(p.signShown, "123456789012345");
    std::strcpy(p.sign, "一二三四五六七八九十");  // 20 bytes: 8 characters and "..."
    LayoutSign(p, false);
    EXPECT_STREQ(p.signShown, "一二三四五六七八...");
    EXPECT_EQ(p.signLines, 1);
    EXPECT_EQ(p.signWidth, 19);
    p.signBoxX = 10, p.signBoxY = 20, p.signBoxW = 30, p.signBoxH = 16;
    EXPECT_TRUE(HitTestSign(p, 40, 36));  // the far corner counts
    EXPECT_STREQ(p.signShown, "一二三四五六七八九十");
    EXPECT_FALSE(HitTestSign(p, 41, 36));
    EXPECT_STREQ(p.signShown, "一二三四五六七八...");
    // A sign of wide characters cut into 56-unit lines, five at most.
    std::memset(p.sign, 0, sizeof p.sign);
    std::memset(p.sign, 'w', 49);
    LayoutSign(p, true);
    EXPECT_EQ(p.signLines, 1);
    EXPECT_EQ(p.signWidth, 49);
}

TEST(PersonText, NumbersFadeAndGrowByAgeAndFlashesRunOut) {
    EXPECT_EQ(FloatingNumberAlpha(0), 255);
    EXPECT_EQ(FloatingNumberAlpha(9), 259 > 255 ? 255 : 259);
    EXPECT_EQ(FloatingNumberAlpha(15), 255);
    EXPECT_EQ(FloatingNumberAlpha(21), 251);
    EXPECT_EQ(FloatingNumberAlpha(84), 0);
    EXPECT_EQ(FloatingNumberAlpha(200), 0);
    const int sizes[] = {0, 1, 2, 3, 2, 1, 0};
    for (int q = 0; q < 7; ++q) EXPECT_EQ(FloatingNumberSize(q * 5 + 2), sizes[q]);
    Person p;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(StartFlash(p), i);
    EXPECT_EQ(StartFlash(p), 10);
}

TEST(PersonText, NameColoursByClassPlayerFlagAndCustomColour) {
    Person p;
    struct Case {
        int cType, isPlayer;
        uint32_t colour;
    };
    const Case cases[] = {{0, 0, 0x96FFFF}, {128, 0, 0x96FFFF}, {4, 1, 0xFF0000}, {21, 0, 0xFF0000},
                          {131, 0, 0xFFFF7F}, {164, 0, 0x2E3192}, {77, 0, 0}, {5, 2, 0x4867C0},
                          {2, 2, 0x4867C0}, {1, 2, 0x00FF00}};
    for (const Case& c : cases) {
        p.cType = static_cast<uint8_t>(c.cType);
        p.is_player = static_cast<int8_t>(c.isPlayer);
        EXPECT_EQ(PersonNameColour(p), c.colour) << c.cType << "/" << c.isPlayer;
    }
    p.customNameColour = 1;
    p.nameColour = 0x123456;
    EXPECT_EQ(PersonNameColour(p), 0x123456u);
    std::strcpy(p.title, "\x1bR红\x1b[x");
    EXPECT_EQ(TitleVisibleLength(p), 3);
}

}  // namespace
