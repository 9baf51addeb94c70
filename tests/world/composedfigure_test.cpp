// A person's figure drawn as one composed picture must be the figure drawn layer by layer,
// pixel for pixel: looks (layers, their order, tints), actions, directions, frames,
// translucency and the mark, over a canvas already holding translucent and opaque
// pieces, in both brandings; and a tint or a new layer shows at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/branding.h"
#include "engine/wcanvas.h"
#include "engine/wprim.h"
#include "figurepacks.h"
#include "personscene.h"
#include "world/appearance.h"
#include "world/figurecache.h"
#include "world/persondraw.h"

namespace {

using figurepacks::PutU32;
using figurepacks::Tcp;

constexpr int kComposedFigureW = 240, kComposedFigureH = 200;

// A 14 x 12 frame of layer `layer`, direction d, frame f, with every kind of operation:
// a skip, a literal run, a solid run, a pixel at an alpha level, a translucent run.
std::string Frame(int layer, int d, int f) {
    constexpr int w = 14, h = 12;
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
        std::string r;
        const int skip = (layer + y + d) % 4;
        r += static_cast<char>(0xC0 | skip);
        r += static_cast<char>(0x43);
        r += static_cast<char>(1 + (y + f) % 3);
        r += static_cast<char>(2);
        r += static_cast<char>(3);
        r += static_cast<char>(0x82);
        r += static_cast<char>(4);
        r += static_cast<char>(0x20 | ((y * 5 + layer + f) % 32));
        r += static_cast<char>(5);
        r += static_cast<char>(0x03);
        r += static_cast<char>(6);
        r += static_cast<char>((layer * 40 + y * 17 + f * 9 + d * 50) % 256);
        r += '\0';
        rows.push_back(r);
    }
    std::string s;
    PutU32(s, static_cast<uint32_t>(7 + layer % 3 + d));  // reference points differ: layers overlap partly
    PutU32(s, static_cast<uint32_t>(10 + layer % 4 + f));
    PutU32(s, w);
    PutU32(s, h);
    uint32_t at = 16 + 4 * h;
    for (const auto& r : rows) {
        PutU32(s, at);
        at += static_cast<uint32_t>(r.size());
    }
    for (const auto& r : rows) s += r;
    return s;
}

std::vector<uint16_t> Pixels(WCanvas& c) {
    const uint16_t* p = c.Pixels();
    return std::vector<uint16_t>(p, p + kComposedFigureW * kComposedFigureH);
}

std::string ComposedFigureDifference(const std::vector<uint16_t>& got, const std::vector<uint16_t>& want) {
    return PixelDifference(got, want, kComposedFigureW);
}

class ComposedFigure : public PersonScene {
protected:
    void SetUp() override {
        PersonScene::SetUp();
        TheHeroView().originX = TheHeroView().baseX = 120 - 430;
        TheHeroView().originY = TheHeroView().baseY = 110 - 302;
        for (int l = 0; l < Person::kLayers; ++l) {
            std::vector<std::vector<std::string>> frames(2);
            for (int d = 0; d < 2; ++d)
                for (int f = 0; f < 3; ++f) frames[static_cast<size_t>(d)].push_back(Frame(l, d, f));
            std::vector<uint16_t> colours;
            for (int i = 0; i < 6; ++i) colours.push_back(static_cast<uint16_t>(0x1861 * (l + 1) + 0x0841 * i * 7));
            const std::string tcp = Tcp(frames, colours, 14, 12);
            slots_[l].animation = std::make_unique<TcpAnimation>();
            ASSERT_EQ(slots_[l].animation->LoadFromMemory(reinterpret_cast<const uint8_t*>(tcp.data()), tcp.size()), 0);
            slots_[l].serial = 40;
            palettes_[l] = colours;
        }
        p_ = TakeFreePersonSlot();
        ASSERT_NE(p_, nullptr);
        p_->id = 5;
        p_->iFlag = kPersonOther;
        p_->x = OwnPerson->x;
        p_->y = OwnPerson->y;
        p_->cloth = 99;  // the monster set keeps the order it is given
        p_->hair = 1201;
        p_->is_player = 0;
    }
    void TearDown() override {
        for (int i = 0; i < Person::kLayers; ++i) p_->tcp[i] = nullptr;
        SetComposedFigures(true);
        SetCurrentBranding(FirstBranding());
        PersonScene::TearDown();
    }
    void Attach(int layers) {
        for (int l = 0; l < Person::kLayers; ++l) {
            p_->tcp[l] = l < layers ? &slots_[l] : nullptr;
            p_->counts[l] = 40;
            for (size_t i = 0; i < palettes_[l].size(); ++i) p_->layerPalette[l][i + 1] = palettes_[l][i];
        }
    }
    // Two frames of the person over translucent and opaque pieces, the second drawing it
    // twice overlapping itself; the picture after each.
    std::vector<uint16_t> Draw(bool composed) {
        SetComposedFigures(composed);
        WCanvas c(kComposedFigureW, kComposedFigureH);
        c.Clear(0x2104);
        std::vector<uint16_t> out;
        for (int frame = 0; frame < 2; ++frame) {
            WBox glass(60, 30, 0xF81F), wall(20, 8, 0x07FF);
            glass.SetUserData(120);
            c.SetPos(100, 95)->Draw(&glass, kDrawAlpha);
            c.SetPos(118, 104)->Draw(&wall, kDrawNormal);
            p_->Draw(&c, 0);
            if (frame == 1) {
                p_->deltax += 5;
                p_->Draw(&c, 0);
                p_->deltax -= 5;
            }
            c.Clear(0x2104);
            const std::vector<uint16_t> picture = Pixels(c);
            out.insert(out.end(), picture.begin(), picture.end());
        }
        return out;
    }

    AnimationCacheSlot slots_[Person::kLayers];
    std::vector<uint16_t> palettes_[Person::kLayers];
    Person* p_ = nullptr;
};

TEST_F(ComposedFigure, IsPixelForPixelTheLayeredFigure) {
    struct Case {
        int layers;
        std::vector<int> order;  // first in front; -1 ends
        int action, dir, frame, alpha, marked, tintLayer;
    };
    const std::vector<Case> cases = {
        {10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 1, 0, 0, -1, 0, -1},
        {10, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, 1, 1, 2, -1, 0, -1},
        {10, {3, 0, 9, 1, 8, 2, 7, 4, 6, 5}, 2, 1, 1, -1, 0, 2},
        {5, {4, 2, 0, 1, 3, -1}, 6, 0, 2, -1, 0, -1},
        {3, {1, 0, 2, -1}, 11, 1, 2, -1, 0, 0},  // the alternative set shows frame 1 of action 11
        {10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 1, 0, 1, 90, 0, -1},
        {10, {5, 1, 7, 3, 9, 0, 2, 4, 6, 8}, 4, 1, 0, 200, 0, 4},
        {10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 1, 0, 2, -1, 1, -1},  // marked
        {4, {2, 3, 0, 1, -1}, 9, 1, 1, 60, 1, -1},                 // marked wins over alpha
        {10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 1, 1, 0, 0, 0, -1},    // alpha 0: nothing
        {10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 1, 1, 1, 255, 0, -1},
        {1, {0, -1}, 3, 0, 0, -1, 0, -1},
    };
    for (const Branding* branding : {&FirstBranding(), &SecondBranding()}) {
        SetCurrentBranding(*branding);
        for (size_t i = 0; i < cases.size(); ++i) {
            const Case& k = cases[i];
            SCOPED_TRACE(::testing::Message() << "case " << i << (branding == &FirstBranding() ? " first" : " second"));
            Attach(k.layers);
            if (k.tintLayer >= 0) p_->TintLayer(k.tintLayer, 0x40C020);
            for (int l = 0; l < Person::kLayers; ++l)
                p_->order[l] = l < static_cast<int>(k.order.size()) ? k.order[static_cast<size_t>(l)] : -1;
            p_->action = k.action;
            p_->cur_dir = k.dir;
            p_->cur_frame = k.frame;
            p_->alpha = k.alpha;
            p_->marked = k.marked;
            const std::vector<uint16_t> layered = Draw(false);
            const std::vector<uint16_t> composed = Draw(true);
            EXPECT_EQ(ComposedFigureDifference(composed, layered), "");
        }
    }
}

TEST_F(ComposedFigure, ATintOrAnotherLayerShowsOnTheNextDraw) {
    for (int l = 0; l < Person::kLayers; ++l) p_->order[l] = l;
    p_->cur_dir = 0;
    p_->cur_frame = 0;
    p_->alpha = -1;
    Attach(3);
    const std::vector<uint16_t> plain = Draw(true);
    p_->TintLayer(0, 0x2080F0);
    const std::vector<uint16_t> tinted = Draw(true);
    EXPECT_NE(ComposedFigureDifference(tinted, plain), "");
    EXPECT_EQ(ComposedFigureDifference(tinted, Draw(false)), "");
    p_->tcp[3] = &slots_[3];
    const std::vector<uint16_t> more = Draw(true);
    EXPECT_NE(ComposedFigureDifference(more, tinted), "");
    EXPECT_EQ(ComposedFigureDifference(more, Draw(false)), "");
}

TEST_F(ComposedFigure, TheCacheKeepsToItsBudget) {
    for (int l = 0; l < Person::kLayers; ++l) p_->order[l] = l;
    Attach(10);
    p_->alpha = -1;
    SetComposedFigureBudget(1);
    const std::vector<uint16_t> first = Draw(true);
    EXPECT_EQ(ComposedFigureBytes(), 0u);
    SetComposedFigureBudget(size_t{64} << 20);
    EXPECT_EQ(ComposedFigureDifference(Draw(true), first), "");
    EXPECT_GT(ComposedFigureBytes(), 0u);
}

}  // namespace

// Drawing passes over a figure whose every frame would land on covered pixels, and only
// then: a single open pixel anywhere the figure reaches shows what it shows uncovered.
TEST_F(ComposedFigure, ShowsThroughAnyOpenPixelAndIsPassedOverWhenWhollyCovered) {
    Attach(10);
    for (int l = 0; l < Person::kLayers; ++l) p_->order[l] = l;
    p_->alpha = -1;
    p_->cur_dir = 1;
    p_->cur_frame = 2;
    const uint16_t ground = 0x2104;
    auto fresh = [&](WCanvas& c) {
        c.Clear(ground);
        c.EndFrame();
    };
    WCanvas open(kComposedFigureW, kComposedFigureH);
    fresh(open);
    p_->Draw(&open, 0);
    const std::vector<uint16_t> want = Pixels(open);
    int shown = 0;
    for (int y = 0; y < kComposedFigureH; ++y)
        for (int x = 0; x < kComposedFigureW; ++x) {
            if (want[static_cast<size_t>(y * kComposedFigureW + x)] == ground) continue;
            ++shown;
            WCanvas c(kComposedFigureW, kComposedFigureH);
            fresh(c);
            c.SetPos(0, 0)->SetOvlRect(kComposedFigureW, y);
            c.SetPos(0, y + 1)->SetOvlRect(kComposedFigureW, kComposedFigureH - y - 1);
            c.SetPos(0, y)->SetOvlRect(x, 1);
            c.SetPos(x + 1, y)->SetOvlRect(kComposedFigureW - x - 1, 1);
            p_->Draw(&c, 0);
            ASSERT_EQ(c.GetPixel(x, y), want[static_cast<size_t>(y * kComposedFigureW + x)]) << "open pixel " << x << "," << y;
        }
    EXPECT_GT(shown, 100);
    // Wholly covered, a pose never drawn is asked for again and again: its layers are not
    // even looked up, so no composed picture is made for it.
    p_->cur_dir = 0;
    p_->cur_frame = 1;
    const size_t before = ComposedFigureBytes();
    WCanvas c(kComposedFigureW, kComposedFigureH);
    for (int frame = 0; frame < 3; ++frame) {
        fresh(c);
        c.SetPos(0, 0)->SetOvlRect(kComposedFigureW, kComposedFigureH);
        p_->Draw(&c, 0);
    }
    EXPECT_EQ(ComposedFigureBytes(), before);
    c.EndFrame();
    p_->Draw(&c, 0);
    p_->Draw(&c, 0);
    EXPECT_GT(ComposedFigureBytes(), before);  // the same pose in view is composed as before
}
