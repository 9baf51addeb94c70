// A person's figure drawn as one composed picture must be the figure drawn layer by layer,
// pixel for pixel, in both programs: looks (layers, their order, tints), actions,
// directions, frames, translucency and the mark, walking players (the programs choose
// their frames apart), the rush's afterimages, the glide's copies and the previews, over
// a canvas already holding translucent and opaque pieces; each drawing is seen to take
// the composed pictures; and a tint or a new layer shows at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/branding.h"
#include "engine/wcanvas.h"
#include "engine/wprim.h"
#include "figurepacks.h"
#include "personscene.h"
#include "world/appearance.h"
#include "world/charorder.h"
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
            for (int i = 0; i < 6; ++i) palettes_[l].push_back(static_cast<uint16_t>(0x1861 * (l + 1) + 0x0841 * i * 7));
            Load(slots_[l], l, 40);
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
        SetAlternativeModelSet(false);
        SetComposedFigures(true);
        SetCurrentBranding(FirstBranding());
        PersonScene::TearDown();
    }
    // The slot holds the frames made for layer `content`, loaded as `serial`. Every test
    // loads its own frames under the same serials, often at the addresses the last test's
    // frames had: the caches must know frames by their load, not by address and serial.
    void Load(AnimationCacheSlot& slot, int content, int32_t serial) {
        slot.animation = std::make_unique<TcpAnimation>();
        Reload(slot, content);
        slot.serial = serial;
    }
    // The slot's own animation loads the frames made for `content`; nothing else changes.
    void Reload(AnimationCacheSlot& slot, int content) {
        std::vector<std::vector<std::string>> frames(2);
        for (int d = 0; d < 2; ++d)
            for (int f = 0; f < 3; ++f) frames[static_cast<size_t>(d)].push_back(Frame(content, d, f));
        const std::string tcp = Tcp(frames, palettes_[content], 14, 12);
        ASSERT_EQ(slot.animation->LoadFromMemory(reinterpret_cast<const uint8_t*>(tcp.data()), tcp.size()), 0);
    }
    void Attach(int layers) {
        for (int l = 0; l < Person::kLayers; ++l) {
            p_->tcp[l] = l < layers ? &slots_[l] : nullptr;
            p_->counts[l] = 40;
            for (size_t i = 0; i < palettes_[l].size(); ++i) p_->MutablePalette(l)[i + 1] = palettes_[l][i];
        }
    }
    // Two frames of the person over translucent and opaque pieces, the second drawing it
    // twice overlapping itself; the picture after each.
    std::vector<uint16_t> Draw(bool composed) {
        return Draw(composed, [this](WCanvas& c) { p_->Draw(&c, 0); });
    }
    std::vector<uint16_t> Draw(bool composed, const std::function<void(WCanvas&)>& person) {
        SetComposedFigures(composed);
        WCanvas c(kComposedFigureW, kComposedFigureH);
        // The ground closes a frame of its own: cleared within the first frame it would
        // cover everything drawn after it.
        c.Clear(0x2104);
        c.EndFrame();
        std::vector<uint16_t> out;
        for (int frame = 0; frame < 2; ++frame) {
            WBox glass(60, 30, 0xF81F), wall(20, 8, 0x07FF);
            glass.SetUserData(120);
            c.SetPos(100, 95)->Draw(&glass, kDrawAlpha);
            c.SetPos(118, 104)->Draw(&wall, kDrawNormal);
            person(c);
            if (frame == 1) {
                p_->deltax += 5;
                person(c);
                p_->deltax -= 5;
            }
            c.Clear(0x2104);
            const std::vector<uint16_t> picture = Pixels(c);
            out.insert(out.end(), picture.begin(), picture.end());
        }
        return out;
    }
    // The drawing layer by layer and as composed pictures, each from the state `pose` sets;
    // the composed one is drawn a second time, its layers now asked for before (a picture is
    // made the second time), and must then have taken at least `pictures` composed pictures.
    void ExpectComposedIsLayered(const std::function<void()>& pose, uint64_t pictures,
                                 const std::function<void(WCanvas&)>& person) {
        pose();
        const uint64_t given = ComposedFiguresDrawn();
        const std::vector<uint16_t> layered = Draw(false, person);
        EXPECT_EQ(ComposedFiguresDrawn(), given) << "layer by layer takes no composed picture";
        pose();
        Draw(true, person);
        pose();
        const uint64_t before = ComposedFiguresDrawn();
        const std::vector<uint16_t> composed = Draw(true, person);
        EXPECT_GE(ComposedFiguresDrawn() - before, pictures) << "the composed pictures were drawn";
        EXPECT_EQ(ComposedFigureDifference(composed, layered), "");
    }
    void ExpectComposedIsLayered(const std::function<void()>& pose, uint64_t pictures) {
        ExpectComposedIsLayered(pose, pictures, [this](WCanvas& c) { p_->Draw(&c, 0); });
    }
    void OrderInSequence() {
        for (int l = 0; l < Person::kLayers; ++l) p_->order[l] = l;
    }

    AnimationCacheSlot slots_[Person::kLayers];
    std::vector<uint16_t> palettes_[Person::kLayers];
    Person* p_ = nullptr;
};

TEST_F(ComposedFigure, IsPixelForPixelTheLayeredFigureInBothPrograms) {
    struct Case {
        int layers;
        std::vector<int> order;  // first in front; -1 ends
        int action, dir, frame, alpha, marked, tintLayer;
        bool alternative = false;
        // >= 0: a player walking, its frame and place chosen by one update from this step
        // clock (the programs step their walking frames at different paces), and the frame
        // each program then shows.
        int walkFrom = -1;
        int shown[2] = {0, 0};
    };
    const std::vector<Case> cases = {
        {10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 1, 0, 0, -1, 0, -1},
        {10, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, 1, 1, 2, -1, 0, -1},
        {10, {3, 0, 9, 1, 8, 2, 7, 4, 6, 5}, 2, 1, 1, -1, 0, 2},
        {5, {4, 2, 0, 1, 3, -1}, 6, 0, 2, -1, 0, -1},
        {3, {1, 0, 2, -1}, 11, 1, 2, -1, 0, 0, true},  // the alternative set shows frame 1 of action 11
        {10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 1, 0, 1, 90, 0, -1},
        {10, {5, 1, 7, 3, 9, 0, 2, 4, 6, 8}, 4, 1, 0, 200, 0, 4},
        {10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 1, 0, 2, -1, 1, -1},  // marked
        {4, {2, 3, 0, 1, -1}, 9, 1, 1, 60, 1, -1},                 // marked wins over alpha
        {10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 1, 1, 0, 0, 0, -1},    // alpha 0: nothing
        {10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 1, 1, 1, 255, 0, -1},
        {1, {0, -1}, 3, 0, 0, -1, 0, -1},
        // Walking; both marked (the own hero too); in the alternative set the same frame,
        // placed apart along the step.
        {10, {}, 2, 0, 0, -1, 0, -1, false, 30, {2, 1}},
        {10, {}, 2, 1, 0, 120, 0, 3, false, 30, {2, 1}},
        {10, {}, 2, 1, 0, -1, 1, -1, false, 26, {1, 0}},
        {6, {}, 2, 0, 0, -1, 0, -1, true, 50, {0, 0}},
    };
    const Branding* const programs[] = {&FirstBranding(), &SecondBranding()};
    std::vector<std::vector<uint16_t>> pictures[2];
    for (int program = 0; program < 2; ++program) {
        SetCurrentBranding(*programs[program]);
        for (size_t i = 0; i < cases.size(); ++i) {
            const Case& k = cases[i];
            SCOPED_TRACE(::testing::Message() << programs[program]->programName << " case " << i);
            SetAlternativeModelSet(k.alternative);
            Attach(k.layers);
            if (k.tintLayer >= 0) p_->TintLayer(k.tintLayer, 0x40C020);
            for (int l = 0; l < Person::kLayers; ++l)
                p_->order[l] = l < static_cast<int>(k.order.size()) ? k.order[static_cast<size_t>(l)] : -1;
            p_->marked = k.marked;
            p_->maxframe = 3;  // as the frames loaded
            p_->maxdir = 2;
            OwnPerson->marked = 0;
            if (k.walkFrom < 0) {
                p_->cloth = 99;
                p_->is_player = 0;
                p_->action = k.action;
                p_->cur_dir = k.dir;
                p_->cur_frame = k.frame;
                p_->alpha = k.alpha;
                p_->deltax = p_->deltay = 0;
            } else {
                p_->cloth = 10003;
                p_->is_player = 1;
                p_->cType = 0;
                p_->mount = 0;
                p_->action = p_->status = kStateWalking;
                p_->is_trans = k.alpha;
                p_->CountDir = k.dir + 3;  // shown as direction dir
                p_->CountChar = 0;
                p_->RunCountChar = k.walkFrom;
                p_->begin = p_->end = 0;
                OwnPerson->marked = k.marked;
                p_->ComputeAnimationSpeed();
                p_->Update(nullptr, 0);
                ASSERT_EQ(p_->action, kStateWalking);
                ASSERT_EQ(p_->cur_dir, k.dir);
                EXPECT_EQ(p_->cur_frame, k.shown[program]);
            }
            // The composed drawing shows the figure three times, each from one picture.
            ExpectComposedIsLayered([] {}, 3);
            pictures[program].push_back(Draw(true));
        }
    }
    SetCurrentBranding(FirstBranding());
    OwnPerson->marked = 0;
    // Only the walking persons differ between the programs.
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "case " << i);
        const std::string apart = ComposedFigureDifference(pictures[1][i], pictures[0][i]);
        if (cases[i].walkFrom >= 0)
            EXPECT_NE(apart, "");
        else
            EXPECT_EQ(apart, "");
    }
}

// A rushing person leaves up to ten afterimages without the layers 8 and 9, each fading by
// one a draw, and its figure ahead of them.
TEST_F(ComposedFigure, TheRushsAfterimagesAreTheLayeredOnes) {
    Attach(10);
    OrderInSequence();
    const int afterimages = 3;
    auto pose = [&] {
        p_->rush = 1;
        p_->rush_dx = 12;
        p_->rush_dy = -4;
        p_->rush_index = afterimages;
        p_->afterimageCount = afterimages;
        for (int i = 0; i < afterimages; ++i) {
            p_->rush_x[i] = 90 + 9 * i;
            p_->rush_y[i] = 100 + 3 * i;
            p_->rush_frame[i] = i;
            p_->afterimageAlpha[i] = 200 - 50 * i;
        }
    };
    // Three drawings, each of three afterimages and the figure.
    ExpectComposedIsLayered(pose, 3 * (afterimages + 1));
    // The afterimages show.
    pose();
    const std::vector<uint16_t> rushing = Draw(true);
    pose();
    p_->afterimageCount = 0;
    EXPECT_NE(ComposedFigureDifference(rushing, Draw(true)), "");
}

// Name class 64 gliding: three copies trail the figure, each fainter.
TEST_F(ComposedFigure, TheGlidesCopiesAreTheLayeredOnes) {
    Attach(10);
    OrderInSequence();
    p_->cType = 64;
    p_->endSlack = 8;
    p_->afterimageStep = 0;
    p_->framecount = 10;
    p_->end_x = p_->x - 2;
    p_->end_y = p_->y;
    p_->CountChar = 50 + 16 * 8;  // the glide's end: all three copies out
    for (const int alpha : {-1, 150}) {
        SCOPED_TRACE(alpha);
        p_->alpha = alpha;
        // Three drawings, each of three copies and the figure.
        ExpectComposedIsLayered([] {}, 3 * 4);
    }
}

// The previews of the selection and the windows: a dead figure's last frame and the others'
// frames on their counter, opaque or translucent.
TEST_F(ComposedFigure, ThePreviewFiguresAreTheLayeredOnes) {
    Attach(10);
    p_->cloth = 100;  // keeps the order it is given, and is not the monster set's body alone
    struct Case {
        int action, counter, trans;
    };
    for (const Case k : {Case{3, 0, 0}, Case{3, 0, 120}, Case{1, 15, 0}, Case{2, 25, 90}, Case{6, 5, 0}}) {
        SCOPED_TRACE(::testing::Message() << "action " << k.action << " counter " << k.counter << " trans " << k.trans);
        auto pose = [&] {
            OrderInSequence();
            p_->previewMode = 0;
            p_->action = k.action;
            p_->cur_dir = 1;
            p_->framecount = 10;
            p_->maxframe = 3;
            p_->CountChar = k.counter;
            p_->is_trans = k.trans;
        };
        ExpectComposedIsLayered(pose, 3, [this](WCanvas& c) { DrawPersonAt(&c, *p_, 120 + p_->deltax, 110); });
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

// A picture holds the layers' shapes, not their colours: persons of one look whose palettes
// differ (in one layer, in every layer) share the picture made for the first of them, and
// each shows its own colours, pixel for pixel as drawn layer by layer, in every pose.
TEST_F(ComposedFigure, OneLookInOtherColoursSharesItsPictureAndShowsItsOwnColours) {
    struct Colours {
        const char* what;
        std::function<void()> set;
    };
    const std::vector<Colours> colours = {
        {"as loaded", [] {}},
        {"one layer's colours", [this] { p_->MutablePalette(3)[2] ^= 0x7BEF; }},
        {"every layer's colours",
         [this] {
             for (int l = 0; l < Person::kLayers; ++l) {
                 uint16_t* palette = p_->MutablePalette(l);
                 for (int i = 1; i <= 6; ++i) palette[i] = static_cast<uint16_t>(palette[i] * 5 + 0x0821 * l);
             }
         }},
    };
    struct Pose {
        int dir, frame, alpha;
    };
    const std::vector<Pose> poses = {{0, 0, -1}, {1, 2, -1}, {0, 1, 120}, {1, 1, 200}};
    for (const Pose& pose : poses) {
        uint64_t made = 0;
        std::vector<uint16_t> shown;
        for (size_t c = 0; c < colours.size(); ++c) {
            SCOPED_TRACE(::testing::Message() << colours[c].what << ", pose " << pose.dir << "/" << pose.frame << " alpha "
                                              << pose.alpha);
            Attach(10);
            OrderInSequence();
            colours[c].set();
            p_->cur_dir = pose.dir;
            p_->cur_frame = pose.frame;
            p_->alpha = pose.alpha;
            const std::vector<uint16_t> layered = Draw(false);
            if (c == 0) {
                Draw(true);  // the picture is made
                made = ComposedFiguresMade();
            }
            const uint64_t drawn = ComposedFiguresDrawn();
            const std::vector<uint16_t> composed = Draw(true);
            EXPECT_GE(ComposedFiguresDrawn() - drawn, 3u) << "drawn from the composed picture";
            EXPECT_EQ(ComposedFiguresMade(), made) << "no picture of its own";
            EXPECT_EQ(ComposedFigureDifference(composed, layered), "");
            if (c > 0) { EXPECT_NE(ComposedFigureDifference(composed, shown), "") << "its own colours"; }
            shown = composed;
        }
    }
}

// A person drawn as it was last time takes its last picture without asking the cache;
// whatever it shows that changed gives the new figure at once, as drawn layer by layer.
TEST_F(ComposedFigure, AFigureKeepsItsPictureUntilWhatItShowsChanges) {
    SetAlternativeModelSet(true);  // the one set where the action alone moves the frame shown
    // Another animation, and the next load of layer 0's slot (swapped in as the cache does).
    AnimationCacheSlot other, next;
    Load(other, 6, 42);
    Load(next, 7, 41);
    TcpAnimation* const first = slots_[0].animation.get();
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"palette colour", [&] { p_->MutablePalette(0)[2] ^= 0x7BEF; }},
        {"tint", [&] { p_->TintLayer(1, 0x2080F0); }},
        {"another animation on a layer", [&] { p_->tcp[0] = &other; }},
        {"layer reloaded",
         [&] {
             std::swap(slots_[0].animation, next.animation);
             slots_[0].serial = p_->counts[0] = 41;
         }},
        {"layer's slot taken by another load", [&] { slots_[0].serial = 41; }},
        {"draw order", [&] { std::swap(p_->order[0], p_->order[1]); }},
        {"layer left out", [&] { p_->order[0] = -1; }},
        {"action", [&] { p_->action = 11; }},
        {"direction", [&] { p_->cur_dir = 2; }},  // the second stored one: 1 repeats 0
        {"frame", [&] { p_->cur_frame = 1; }},
        {"translucency", [&] { p_->alpha = 120; }},
        {"mark", [&] { p_->marked = 1; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        if (slots_[0].animation.get() != first) std::swap(slots_[0].animation, next.animation);
        slots_[0].serial = 40;
        Attach(10);
        for (int l = 0; l < Person::kLayers; ++l) p_->order[l] = l;
        p_->action = 1;
        p_->cur_dir = 0;
        p_->cur_frame = 2;
        p_->alpha = -1;
        p_->marked = 0;
        const std::vector<uint16_t> before = Draw(true);  // the picture is made
        const uint64_t lookups = ComposedFigureLookups();
        EXPECT_EQ(ComposedFigureDifference(Draw(true), before), "");
        EXPECT_EQ(ComposedFigureLookups(), lookups);  // standing still: no look-up at all
        k.change();
        const std::vector<uint16_t> after = Draw(true);
        EXPECT_NE(ComposedFigureDifference(after, before), "");
        EXPECT_EQ(ComposedFigureDifference(after, Draw(false)), "");
        EXPECT_GT(ComposedFigureLookups(), lookups);
    }
    if (slots_[0].animation.get() != first) std::swap(slots_[0].animation, next.animation);
    p_->tcp[0] = nullptr;
}

// A slot reloaded under the serial it had shows its new frames, layered and composed,
// though the new frames' data mostly lands where the old ones' was.
TEST_F(ComposedFigure, ALayerReloadedUnderItsOldSerialShowsItsNewFrames) {
    for (int l = 0; l < Person::kLayers; ++l) p_->order[l] = l;
    p_->alpha = -1;
    AnimationCacheSlot other;
    Load(other, 7, 99);
    Attach(10);
    p_->tcp[0] = &other;
    p_->counts[0] = 99;
    const std::vector<uint16_t> want = Draw(false);
    Attach(10);
    const std::vector<uint16_t> before = Draw(false);
    ASSERT_NE(ComposedFigureDifference(before, want), "");
    Draw(true);
    Draw(true);
    Draw(false);
    slots_[0].animation.reset();  // freed first, as a reload into a full cache does
    Load(slots_[0], 7, 40);
    EXPECT_EQ(ComposedFigureDifference(Draw(false), want), "");
    Draw(true);
    EXPECT_EQ(ComposedFigureDifference(Draw(true), want), "");
    p_->tcp[0] = nullptr;
}

// A person keeps the pictures of the poses it stepped through, and forgets them all when
// its look changes: each pose drawn again after a layer's reload shows the new frames.
TEST_F(ComposedFigure, KeptPosesGoWithAChangeOfLook) {
    for (int l = 0; l < Person::kLayers; ++l) p_->order[l] = l;
    Attach(10);
    p_->alpha = -1;
    const int poses[][2] = {{0, 0}, {1, 2}, {0, 1}};
    auto pose = [this](const int* dirFrame) {
        p_->cur_dir = dirFrame[0];
        p_->cur_frame = dirFrame[1];
    };
    for (const auto& dp : poses) {
        pose(dp);
        Draw(true);
        Draw(true);
    }
    uint64_t lookups = ComposedFigureLookups();
    for (const auto& dp : poses) {
        pose(dp);
        EXPECT_EQ(ComposedFigureDifference(Draw(true), Draw(false)), "");
    }
    EXPECT_EQ(ComposedFigureLookups(), lookups) << "every pose drawn from the person's memo";
    slots_[0].animation.reset();
    Load(slots_[0], 7, 40);
    for (const auto& dp : poses) {
        SCOPED_TRACE(dp[0] * 10 + dp[1]);
        pose(dp);
        lookups = ComposedFigureLookups();
        const std::vector<uint16_t> layered = Draw(false);
        EXPECT_EQ(ComposedFigureDifference(Draw(true), layered), "");
        EXPECT_GT(ComposedFigureLookups(), lookups);
    }
}

// A person's look is told from its slots without reading their frames while no animation
// loads: every change to what the look is made of still shows on the next draw, as drawn
// layer by layer, whatever else stays as it was (the slot, its serial, the animation's
// address).
TEST_F(ComposedFigure, EveryChangeOfLookShowsOnTheNextDrawFromTheMemo) {
    AnimationCacheSlot other;
    Load(other, 6, 40);
    auto reuse = [&] {
        // Another person takes the record: fresh fields, the record's palettes kept, its
        // layers attached anew with one of them another animation.
        p_->Reset();
        p_->id = 9;
        p_->iFlag = kPersonOther;
        p_->x = OwnPerson->x;
        p_->y = OwnPerson->y;
        p_->cloth = 99;
        p_->hair = 1201;
        p_->is_player = 0;
        Attach(10);
        OrderInSequence();
        p_->tcp[4] = &other;
    };
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"animation reloaded in place", [&] { Reload(slots_[0], 7); }},
        {"animation reloaded in place, slot and serial kept, a layer in front", [&] { Reload(slots_[9], 3); }},
        {"animation let go and loaded again", [&] {
             slots_[2].animation->Free();
             Reload(slots_[2], 8);
         }},
        {"animation let go", [&] { slots_[2].animation->Free(); }},
        {"a loaded animation swapped into the slot", [&] { std::swap(slots_[1].animation, other.animation); }},
        {"slot swapped for another under the same serial", [&] { p_->tcp[3] = &other; }},
        {"slot no longer held", [&] { p_->counts[5] = 39; }},
        {"palette changed", [&] {
             for (int i = 1; i <= 6; ++i) p_->MutablePalette(4)[i] ^= 0x7BEF;
         }},
        {"person reused for another", reuse},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        for (int l = 0; l < Person::kLayers; ++l) Load(slots_[l], l, 40);
        Load(other, 6, 40);
        Attach(10);
        OrderInSequence();
        p_->alpha = -1;
        p_->cur_dir = 1;
        p_->cur_frame = 1;
        const std::vector<uint16_t> before = Draw(true);  // the picture is made
        ASSERT_EQ(ComposedFigureDifference(before, Draw(false)), "");
        Draw(true);
        const uint64_t lookups = ComposedFigureLookups();
        EXPECT_EQ(ComposedFigureDifference(Draw(true), before), "");
        EXPECT_EQ(ComposedFigureLookups(), lookups) << "drawn from the memo";
        k.change();
        const std::vector<uint16_t> after = Draw(true);
        EXPECT_NE(ComposedFigureDifference(after, before), "");
        EXPECT_EQ(ComposedFigureDifference(after, Draw(false)), "");
        EXPECT_EQ(ComposedFigureDifference(Draw(true), after), "") << "and on the draws after it";
    }
    for (int l = 0; l < Person::kLayers; ++l) Load(slots_[l], l, 40);
    p_->id = 5;
}

// Poses that share a place in the person's memo (a direction and frame eight apart, or
// another alpha) each show their own figure however they alternate, the memo's last picture
// never standing in for another pose's.
TEST_F(ComposedFigure, PosesSharingAPlaceInTheMemoEachShowTheirOwnFigure) {
    Attach(10);
    OrderInSequence();
    struct Pose {
        int dir, frame, alpha;
    };
    // Frame 8 stands in the place of direction 1, frame 0 (and shows its last frame, 2).
    const Pose poses[] = {{1, 0, -1}, {0, 8, -1}, {1, 0, 120}, {0, 8, -1}, {1, 0, -1}, {1, 0, 120}};
    std::vector<std::vector<uint16_t>> layered;
    for (const Pose& k : poses) {
        p_->cur_dir = k.dir, p_->cur_frame = k.frame, p_->alpha = k.alpha;
        layered.push_back(Draw(false));
    }
    ASSERT_NE(ComposedFigureDifference(layered[0], layered[1]), "");
    ASSERT_NE(ComposedFigureDifference(layered[0], layered[2]), "");
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < std::size(poses); ++i) {
            SCOPED_TRACE(::testing::Message() << "round " << round << ", pose " << i);
            p_->cur_dir = poses[i].dir, p_->cur_frame = poses[i].frame, p_->alpha = poses[i].alpha;
            EXPECT_EQ(ComposedFigureDifference(Draw(true), layered[i]), "");
            EXPECT_EQ(ComposedFigureDifference(Draw(true), layered[i]), "") << "drawn again";
        }
}

// A person going back to a look it had (standing again after walking: the same slots, its
// palettes written anew) finds that look's poses without asking the cache; beyond the
// looks a person keeps, the one least recently taken goes, and every look still shows as
// drawn layer by layer.
TEST_F(ComposedFigure, APersonGoingBackToALookItHadFindsItsPoses) {
    Attach(10);
    OrderInSequence();
    p_->alpha = -1;
    constexpr int kOtherLooks = 5;
    AnimationCacheSlot others[kOtherLooks];
    for (int i = 0; i < kOtherLooks; ++i) Load(others[i], 5 + i, 50 + i);
    // Look 0 has layer 0's own slot, look i its i-th other animation on layer 0; the
    // palette is written as a layer is attached, when its slot changes.
    auto take = [&](int look) {
        AnimationCacheSlot* s = look == 0 ? &slots_[0] : &others[look - 1];
        if (p_->tcp[0] == s) return;
        p_->tcp[0] = s;
        p_->counts[0] = s->serial;
        for (size_t i = 0; i < palettes_[0].size(); ++i) p_->MutablePalette(0)[i + 1] = palettes_[0][i];
    };
    // The first two poses have places of their own in the two looks taken first; direction
    // 2 of one look takes the place of direction 0 of another.
    const int poses[][2] = {{0, 0}, {1, 2}, {2, 0}};
    constexpr int kPoses = 3, kOwnPlaces = 2;
    auto pose = [&](int k) {
        p_->cur_dir = poses[k][0];
        p_->cur_frame = poses[k][1];
    };
    std::vector<std::vector<uint16_t>> layered;  // look x kPoses + pose
    for (int look = 0; look <= kOtherLooks; ++look)
        for (int k = 0; k < kPoses; ++k) {
            take(look);
            pose(k);
            layered.push_back(Draw(false));
        }
    ASSERT_NE(ComposedFigureDifference(layered[0], layered[kPoses]), "");
    for (int round = 0; round < 2; ++round)
        for (int look = 0; look < 2; ++look)
            for (int k = 0; k < kOwnPlaces; ++k) {
                take(look);
                pose(k);
                Draw(true);
            }
    const uint64_t lookups = ComposedFigureLookups();
    for (int round = 0; round < 3; ++round)
        for (int k = 0; k < kOwnPlaces; ++k)
            for (int look = 0; look < 2; ++look) {
                SCOPED_TRACE(::testing::Message() << "round " << round << ", look " << look << ", pose " << k);
                take(look);
                pose(k);
                EXPECT_EQ(ComposedFigureDifference(Draw(true), layered[static_cast<size_t>(look * kPoses + k)]), "");
            }
    EXPECT_EQ(ComposedFigureLookups(), lookups) << "every look's poses drawn from the memo";
    for (int round = 0; round < 3; ++round)
        for (int look = 0; look <= kOtherLooks; ++look)
            for (int k = 0; k < kPoses; ++k) {
                SCOPED_TRACE(::testing::Message() << "more looks than kept, round " << round << ", look " << look
                                                  << ", pose " << k);
                take(look);
                pose(k);
                EXPECT_EQ(ComposedFigureDifference(Draw(true), layered[static_cast<size_t>(look * kPoses + k)]), "");
            }
    p_->tcp[0] = nullptr;
}

// A picture the cache let go is never drawn from a person's memo: the person asks again
// and shows the same figure, and keeps the rebuilt picture from then on.
TEST_F(ComposedFigure, APictureTheCacheLetGoIsAskedForAgain) {
    for (int l = 0; l < Person::kLayers; ++l) p_->order[l] = l;
    Attach(10);
    p_->alpha = -1;
    const std::vector<uint16_t> layered = Draw(false);
    EXPECT_EQ(ComposedFigureDifference(Draw(true), layered), "");
    uint64_t lookups = ComposedFigureLookups();
    SetComposedFigureBudget(1);
    EXPECT_EQ(ComposedFigureBytes(), 0u);
    EXPECT_EQ(ComposedFigureDifference(Draw(true), layered), "");
    EXPECT_GT(ComposedFigureLookups(), lookups);
    // Beyond the budget every draw asks: the memo keeps no picture alive.
    lookups = ComposedFigureLookups();
    EXPECT_EQ(ComposedFigureDifference(Draw(true), layered), "");
    EXPECT_GT(ComposedFigureLookups(), lookups);
    SetComposedFigureBudget(size_t{64} << 20);
    EXPECT_EQ(ComposedFigureDifference(Draw(true), layered), "");
    lookups = ComposedFigureLookups();
    EXPECT_EQ(ComposedFigureDifference(Draw(true), layered), "");
    EXPECT_EQ(ComposedFigureLookups(), lookups);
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

// A person stepping through more poses than the budget holds, beside a standing one drawn
// from its memo: once the cache is full it keeps the pictures it has, each drawn again every
// round, and draws the other poses layer by layer without making pictures; the standing
// figure keeps its picture; every pose shows as drawn layer by layer.
TEST_F(ComposedFigure, MorePosesThanTheBudgetHoldsKeepTheirPicturesAndDrawTheRestByLayers) {
    Attach(10);
    OrderInSequence();
    p_->alpha = -1;
    Person* standing = TakeFreePersonSlot();
    ASSERT_NE(standing, nullptr);
    standing->id = 6;
    standing->iFlag = kPersonOther;
    standing->x = p_->x;
    standing->y = p_->y;
    standing->cloth = 99;
    standing->hair = 1201;
    standing->alpha = 120;
    for (int l = 0; l < Person::kLayers; ++l) {
        standing->tcp[l] = p_->tcp[l];
        standing->counts[l] = p_->counts[l];
        standing->order[l] = l;
        for (size_t i = 0; i < palettes_[l].size(); ++i) standing->MutablePalette(l)[i + 1] = palettes_[l][i];
    }
    auto draw = [this](Person& person, int pose, bool composed) {
        SetComposedFigures(composed);
        person.cur_dir = pose / 3;
        person.cur_frame = pose % 3;
        WCanvas c(kComposedFigureW, kComposedFigureH);
        c.Clear(0x2104);
        c.EndFrame();
        person.Draw(&c, 0);
        c.Clear(0x2104);
        return Pixels(c);
    };
    constexpr int kPoses = 6;
    std::vector<std::vector<uint16_t>> layered;
    for (int pose = 0; pose < kPoses; ++pose) layered.push_back(draw(*p_, pose, false));
    const std::vector<uint16_t> standingLayered = draw(*standing, 4, false);
    // Room for about four pictures, the standing figure's among them.
    SetComposedFigureBudget(0);
    SetComposedFigureBudget(size_t{64} << 20);
    draw(*p_, 0, true);
    draw(*p_, 0, true);
    const size_t picture = ComposedFigureBytes();
    ASSERT_GT(picture, 0u);
    draw(*standing, 4, true);
    draw(*standing, 4, true);
    const size_t standingPicture = ComposedFigureBytes() - picture;
    ASSERT_GT(standingPicture, 0u);
    SetComposedFigureBudget(0);
    SetComposedFigureBudget(standingPicture + picture * 7 / 2);
    draw(*standing, 4, true);
    EXPECT_EQ(ComposedFigureDifference(draw(*standing, 4, true), standingLayered), "");
    std::vector<uint64_t> composedRounds;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        const uint64_t made = ComposedFiguresMade(), drawn = ComposedFiguresDrawn(), lookups = ComposedFigureLookups();
        for (int pose = 0; pose < kPoses; ++pose) {
            EXPECT_EQ(ComposedFigureDifference(draw(*p_, pose, true), layered[static_cast<size_t>(pose)]), "") << pose;
            EXPECT_EQ(ComposedFigureDifference(draw(*standing, 4, true), standingLayered), "");
        }
        const uint64_t stepping = ComposedFiguresDrawn() - drawn - kPoses;
        if (round < 4) continue;
        // The standing figure and the poses with pictures are drawn from the persons'
        // memos: only the poses drawn layer by layer ask the cache.
        EXPECT_EQ(ComposedFigureLookups() - lookups, uint64_t{kPoses} - stepping);
        EXPECT_EQ(ComposedFiguresMade(), made) << "a full cache makes no pictures";
        EXPECT_GE(stepping, 1u) << "the pictures kept are drawn";
        EXPECT_LT(stepping, uint64_t{kPoses}) << "the other poses are drawn layer by layer";
        composedRounds.push_back(stepping);
    }
    EXPECT_EQ(composedRounds, std::vector<uint64_t>(composedRounds.size(), composedRounds.front()));
    SetComposedFigureBudget(size_t{64} << 20);
    for (auto& t : standing->tcp) t = nullptr;
    standing->id = -1;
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
