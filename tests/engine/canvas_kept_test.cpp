#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/wbitmap.h"
#include "engine/wcanvas.h"
#include "engine/wprim.h"
#include "support/spanmodes.h"

// Named, so the cases' names find these before those of the other canvas tests in a
// unity build.
namespace canvas_kept {

constexpr uint16_t kRed = Rgb565(255, 0, 0);
constexpr uint16_t kBlue = Rgb565(0, 0, 255);
constexpr uint16_t kWhite = 0xFFFF;

void DrawBox(WCanvas& c, int x, int y, int w, int h, uint16_t colour, int style = 0, uint32_t alpha = 255) {
    WBox box(w, h, colour);
    box.SetUserData(alpha);
    c.SetPos(x, y)->Draw(&box, style);
}

struct Rect {
    int x, y, w, h;
};

// How a group (a window) draws itself: the key it is kept under names one of these.
struct Look {
    uint16_t text;     // an opaque line in front
    int pictureAlpha;  // a picture drawn translucent: pixels left partly covered
    uint16_t back;     // the backing: a translucent box of one colour (box notes)
    int backAlpha;
    bool mark = false;    // marks a corner covered under the backing
    bool clear = false;   // clears what is left of its rectangle
    bool canvas = false;  // draws a canvas (a map) under the backing
    bool read = false;    // reads the canvas at its end (the frame ends there)
    uint64_t inner = 0;   // the key of a group drawn inside it (0: none)
};

const Look kLooks[] = {
    {Rgb565(250, 240, 10), 140, Rgb565(20, 30, 90), 150},
    {Rgb565(10, 240, 250), 90, Rgb565(90, 20, 30), 110},
    {Rgb565(200, 100, 10), 170, Rgb565(40, 40, 40), 200, true},
    {Rgb565(30, 200, 60), 120, Rgb565(10, 90, 60), 130, false, true},
    {Rgb565(250, 250, 250), 110, Rgb565(60, 10, 60), 120, false, false, true},
    {Rgb565(250, 250, 250), 110, Rgb565(60, 10, 60), 120, false, false, false, true},
    {Rgb565(250, 240, 10), 140, Rgb565(20, 30, 90), 150, false, false, false, false, 1},
    {Rgb565(240, 10, 250), 140, Rgb565(20, 30, 90), 150, false, false, false, false, 1},
};

// A picture of many colours for translucent draws.
void Paint(WBitmap& b, int w, int h, int seed) {
    ASSERT_TRUE(b.Create(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.SetPixel(x, y, static_cast<uint16_t>((x * 2311 + y * 977 + seed * 131) | 0x0821));
}

// Two canvases drawn the same frames: `plain` draws the group every frame, `kept` through
// BeginKept. The world behind the group changes every frame and the ground is drawn last.
class KeptScene {
public:
    static constexpr int kW = 260, kH = 140;  // the last state word of a row is partial
    WCanvas plain{kW, kH}, kept{kW, kH}, ground{kW, kH}, map{60, 30};
    WBitmap picture, front;
    WCanvas::Kept group, inner;
    std::string innerGot;  // of each group drawn inside the kept one: 'K' put back, 'D' drawn
    WDC shown{kW, kH};  // where the kept canvas is shown after each frame

    KeptScene() {
        Paint(picture, 48, 20, 1);
        Paint(front, 40, 16, 2);
        for (int y = 0; y < kH; y += 5) DrawBox(ground, 0, y, kW, 5, static_cast<uint16_t>(0x2965 + y * 211));
        for (int x = 0; x < kW; x += 37) DrawBox(ground, x, 0, 2, kH, static_cast<uint16_t>(0x8410 ^ x));
        ground.EndFrame();
        for (int y = 0; y < 30; y += 3) DrawBox(map, 0, y, 60, 3, static_cast<uint16_t>(0x7BEF + y * 1021));
        map.EndFrame();
    }

    // area: the group's rectangle inside the clip. The kept canvas keeps the group inside
    // it too.
    void DrawGroup(WCanvas& c, Rect r, const Look& look, Rect area) {
        DrawBox(c, r.x + 3, r.y + 3, r.w / 2, 5, look.text);
        if (look.inner != 0) {
            const Rect in{r.x + 12, r.y + 28, 50, 24};
            const auto drawInner = [&] {
                DrawBox(c, in.x + 2, in.y + 2, 30, 4, kWhite);
                front.SetUserData(200);
                c.SetPos(in.x + 5, in.y + 6)->Draw(&front, kDrawAlpha);
                DrawBox(c, in.x, in.y, in.w, in.h, kRed, kDrawAlpha, 60);
            };
            if (&c == &plain) {
                const Rect both = Intersect(in, area);
                c.SetClip(both.x, both.y, both.w, both.h);
                drawInner();
                c.SetClip(area.x, area.y, area.w, area.h);
            } else if (c.BeginKept(inner, look.inner, in.x, in.y, in.w, in.h)) {
                innerGot += 'K';
            } else {
                innerGot += 'D';
                drawInner();
                c.EndKept(inner);
            }
        }
        picture.SetUserData(static_cast<uint32_t>(look.pictureAlpha));
        c.SetPos(r.x + 8, r.y + 10)->Draw(&picture, kDrawAlpha);
        DrawBox(c, r.x - 6, r.y + r.h - 12, r.w + 12, 8, kBlue, kDrawAlpha, 90);  // reaches past the rectangle
        DrawBox(c, r.x, r.y, r.w, r.h, look.back, kDrawAlpha, static_cast<uint32_t>(look.backAlpha));
        DrawBox(c, r.x + r.w - 30, r.y + 20, 20, 12, kRed);  // under the backing
        if (look.mark) c.SetPos(r.x + 2, r.y + r.h - 6)->SetOvlRect(10, 4);
        if (look.clear) c.Clear(static_cast<uint16_t>(look.text ^ 0x5A5A));
        if (look.canvas) c.SetPos(r.x + 40, r.y + 25)->Draw(&map, 0);
        if (look.read) (void)c.GetPixel(r.x, r.y);
    }

    // The group on both canvases under the clip (x0, y0, x1, y1): the plain one draws it
    // clipped to its rectangle. True when the kept one put it back.
    static Rect Intersect(Rect a, Rect b) {
        const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
        const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
        return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
    }

    bool Group(uint64_t key, Rect r, const Look& look, Rect clip) {
        const Rect area = Intersect(r, Intersect(clip, {0, 0, kW, kH}));
        plain.SetClip(area.x, area.y, area.w, area.h);
        DrawGroup(plain, r, look, area);
        plain.ResetClip();
        kept.SetClip(clip.x, clip.y, clip.w, clip.h);
        const bool back = kept.BeginKept(group, key, r.x, r.y, r.w, r.h);
        if (!back) {
            DrawGroup(kept, r, look, area);
            kept.EndKept(group);
        }
        kept.ResetClip();
        return back;
    }

    template <typename Draw>
    void Both(const Draw& draw) {
        draw(plain);
        draw(kept);
    }

    // Behind the group: it moves from frame to frame, opaque and translucent (opaque only
    // when quiet), over the group's rectangle and beside it.
    void World(int frame, Rect r, const Look& look, bool quiet = false) {
        Both([&](WCanvas& c) {
            if (quiet) {
                DrawBox(c, (frame * 23) % (kW - 30), 30 + frame % 40, 30, 30, static_cast<uint16_t>(0x1111 * (frame % 7)));
                return;
            }
            // Beside the group's last row in its colour: may join the group's last note.
            DrawBox(c, r.x + r.w, r.y + r.h - 1, 5, 1, look.back, kDrawAlpha, static_cast<uint32_t>(look.backAlpha));
            DrawBox(c, (frame * 23) % (kW - 30), 30 + frame % 40, 30, 30, static_cast<uint16_t>(0x1111 * (frame % 7) + 5));
            DrawBox(c, (frame * 17) % (kW - 40), 45 + frame % 9, 40, 25, kWhite, kDrawAlpha, 70 + frame % 5);
            picture.SetUserData(static_cast<uint32_t>(60 + (frame * 37) % 150));
            c.SetPos((frame * 11) % (kW - 48), 25 + (frame * 3) % 60)->Draw(&picture, kDrawAlpha);
            DrawBox(c, (frame * 29) % (kW - 20), 10 + (frame * 7) % 100, 20, 15, kBlue, kDrawAdditive, 50);
        });
    }

    void Ground() {
        Both([&](WCanvas& c) { c.SetPos(0, 0)->Draw(&ground, 0); });
    }

    // The first pixel where the two pictures differ, or where the kept canvas's picture
    // shown again differs from it; empty when none.
    std::string EndFrame() {
        plain.EndFrame();
        kept.SetPos(0, 0)->Blit2DC(&shown, 0, 0);
        const uint16_t* a = plain.Pixels();
        const uint16_t* b = kept.Pixels();
        for (int i = 0; i < kW * kH; ++i) {
            if (a[i] == b[i] && shown.Pixels()[i] == b[i]) continue;
            const std::string at = "pixel " + std::to_string(i % kW) + "," + std::to_string(i / kW);
            if (a[i] != b[i]) return at + ": " + std::to_string(a[i]) + " drawn, " + std::to_string(b[i]) + " kept";
            return at + " not shown";
        }
        return "";
    }
};

constexpr Rect kWhole{0, 0, KeptScene::kW, KeptScene::kH};

// Frame by frame, the group's look (its key; '-': not drawn), what lies in front of it,
// the clip it is drawn under and its place: the kept canvas shows the same picture as the
// one drawing the group every frame, and puts the group back ('K') exactly when nothing it
// depends on changed since the frame before, else draws it ('D'). The first frame has no
// ground yet (the canvas keeps no notes) and draws; the second captures.
TEST(CanvasKept, PutBackOnlyWhatDrawingAgainWouldGive) {
    struct Case {
        const char* name;
        const char* keys;    // the look ('0'..'3'), '-': the group is not drawn
        const char* fronts;  // '.', 'o' opaque, 't' / 'u' a picture at two alphas, 'n' / 'm' a box note at two places,
                             // 'b' beside it
        const char* clips;   // '.' the whole canvas, 'c' a clip across the group
        const char* moves;   // '.' in place, 'm' moved
        const char* behind;  // '.' the world and the ground, 'q' only opaque draws and the ground, 'n' nothing
        const char* expect;
    };
    const Case cases[] = {
        {"unchanged", "0000000000", "..........", "..........", "..........", "..........", "DDKKKKKKKK"},
        {"key changed", "0000011111", "..........", "..........", "..........", "..........", "DDKKKDKKKK"},
        {"key changed and back", "0000010000", "..........", "..........", "..........", "..........", "DDKKKDDKKK"},
        {"opaque in front", "0000000000", "....oo....", "..........", "..........", "..........", "DDKKDKDKKK"},
        {"translucent in front", "0000000000", "....tt....", "..........", "..........", "..........", "DDKKDKDKKK"},
        {"translucent in front, other alpha", "0000000000", "....tu....", "..........", "..........", "..........", "DDKKDDDKKK"},
        // The same notes in front as when it was drawn: put back under them.
        {"box note in front", "0000000000", "....nnn...", "..........", "..........", "..........", "DDKKDKKDKK"},
        {"box note in front, moved", "0000000000", "....nmm...", "..........", "..........", "..........", "DDKKDDKDKK"},
        {"box note in front, key changed", "0000111111", "....nnnnnn", "..........", "..........", "..........", "DDKKDKKKKK"},
        // Beside it in its state words, changing every frame: not what the group met.
        {"changing beside it", "0000000000", "...bbbbbb.", "..........", "..........", "..........", "DDKKKKKKKK"},
        {"a frame without it", "00000-0000", "..........", "..........", "..........", "..........", "DDKKK-DKKK"},
        {"clip changed", "0000000000", "..........", "....cc....", "..........", "..........", "DDKKDKDKKK"},
        {"moved", "0000000000", "..........", "..........", ".....mmmmm", "..........", "DDKKKDKKKK"},
        {"marks covered under its notes", "2222222222", "..........", "..........", "..........", "..........", "DDDDDDDDDD"},
        {"clears its rectangle", "3333333333", "....oo....", "..........", "..........", "..........", "DDKKDKDKKK"},
        {"nothing translucent behind", "0000000000", "..........", "..........", "..........", "qqqqqqqqqq", "DDKKKKKKKK"},
        {"a canvas in it", "4444444444", "..........", "..........", "..........", "..........", "DDKKKKKKKK"},
        // The map is the one canvas drawn: its pixels under the same notes as the frame
        // before are left as they are, not drawn by the group.
        {"a canvas in it, no ground", "4444444444", "..........", "..........", "..........", "nnnnnnnnnn", "DDDDDDDDDD"},
        // Its partly covered pixels and notes go over the picture of the frame before.
        {"nothing behind it", "0000000000", "..........", "..........", "..........", "..nnnnnnnn", "DDKKKKKKKK"},
        {"reads the canvas at its end", "5555555555", "..........", "..........", "..........", "..nnnnnnnn", "DDDDDDDDDD"},
    };
    ForEachSpanMode([&](int mode) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.name) + ", mode " + std::to_string(mode));
            KeptScene s;
            std::string got;
            for (int frame = 0; k.keys[frame] != 0; ++frame) {
                SCOPED_TRACE("frame " + std::to_string(frame));
                const Rect r = k.moves[frame] == 'm' ? Rect{78, 36, 120, 60} : Rect{70, 30, 120, 60};
                const Rect clip = k.clips[frame] == 'c' ? Rect{100, 0, 200, 70} : kWhole;
                const char front = k.fronts[frame];
                s.Both([&](WCanvas& c) {
                    if (front == 'o') DrawBox(c, r.x + 50, r.y - 4, 30, 16, kRed);
                    if (front == 't' || front == 'u') {
                        s.front.SetUserData(front == 't' ? 100 : 160);
                        c.SetPos(r.x + 20, r.y + 8)->Draw(&s.front, kDrawAlpha);
                    }
                    if (front == 'n') DrawBox(c, r.x + 30, r.y + 12, 40, 10, kWhite, kDrawAlpha, 80);
                    if (front == 'm') DrawBox(c, r.x + 31, r.y + 12, 40, 10, kWhite, kDrawAlpha, 80);
                    if (front == 'b') {
                        DrawBox(c, r.x - 6, r.y + frame % 4, 6, 10 + frame, kRed);
                        DrawBox(c, r.x - 5, r.y + 30, 5, 6, kWhite, kDrawAlpha, 60 + 20 * frame);
                    }
                });
                const Look& look = kLooks[k.keys[frame] == '-' ? 0 : k.keys[frame] - '0'];
                if (k.keys[frame] == '-')
                    got += '-';
                else
                    got += s.Group(static_cast<uint64_t>(k.keys[frame]), r, look, clip) ? 'K' : 'D';
                if (k.behind[frame] != 'n') {
                    s.World(frame, r, look, k.behind[frame] == 'q');
                    s.Ground();
                }
                ASSERT_EQ(s.EndFrame(), "");
            }
            // Without lanes the ground is drawn without notes kept: nothing is put back.
            std::string want = k.expect;
            if (!SpanSimdOn()) std::replace(want.begin(), want.end(), 'K', 'D');
            EXPECT_EQ(got, want);
        }
    });
}

// Random groups, fronts, worlds and grounds over 200 frames: the kept canvas shows the
// picture of the one drawing the group every frame, in each way of stepping.
TEST(CanvasKept, RandomFramesShowWhatDrawingEveryFrameShows) {
    ForEachSpanMode([&](int mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        std::mt19937 rng(57 + static_cast<unsigned>(mode));
        const auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
        const auto any = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        KeptScene s;
        int look = 0, place = 0, clip = 0, putBack = 0;
        struct Front {
            int kind, x, y;
            uint16_t colour;
            uint32_t alpha;
        };
        std::vector<Front> fronts;
        const Rect places[] = {{70, 30, 120, 60}, {0, 90, 64, 50}, {150, 5, 110, 40}};
        const Rect clips[] = {kWhole, {0, 0, 200, 100}, {90, 40, 170, 100}};
        for (int frame = 0; frame < 200; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            if (chance(8)) look = any(8);
            if (chance(5)) place = any(3);
            if (chance(5)) clip = any(3);
            const Rect r = places[place];
            // Fronts change in a third of the frames, else they are the frame before's.
            if (chance(33)) {
                fronts.clear();
                for (int k = chance(50) ? 0 : 1 + any(2); k > 0; --k)
                    fronts.push_back({any(3), r.x - 20 + any(r.w + 20), r.y - 10 + any(r.h + 10),
                                      static_cast<uint16_t>(rng()), static_cast<uint32_t>(40 + any(200))});
            }
            for (const Front& f : fronts) {
                const int kind = f.kind, x = f.x, y = f.y;
                const uint16_t colour = f.colour;
                const uint32_t alpha = f.alpha;
                s.Both([&](WCanvas& c) {
                    if (kind == 0) DrawBox(c, x, y, 25, 12, colour);
                    if (kind == 1) {
                        s.front.SetUserData(alpha);
                        c.SetPos(x, y)->Draw(&s.front, kDrawAlpha);
                    }
                    if (kind == 2) DrawBox(c, x, y, 30, 8, colour, kDrawAlpha, alpha);
                });
            }
            if (!chance(5)) putBack += s.Group(static_cast<uint64_t>(look), r, kLooks[look], clips[clip]) ? 1 : 0;
            // Now and then the world behind the group as the frame before, or only opaque.
            s.World(chance(10) ? frame - 1 : frame, r, kLooks[look], chance(15));
            if (chance(3)) {
                const auto seed = static_cast<uint16_t>(rng());
                DrawBox(s.ground, any(KeptScene::kW), any(KeptScene::kH), 60, 30, seed);
                s.ground.EndFrame();
            }
            if (!chance(4)) s.Ground();
            ASSERT_EQ(s.EndFrame(), "");
        }
        if (SpanSimdOn()) { EXPECT_GT(putBack, 50); }
    });
}

// The group's draws reach only its rectangle inside the clip it met, however they set
// the clip themselves; the clip is the caller's again after EndKept.
TEST(CanvasKept, GroupDrawsStayInsideItsRectangle) {
    struct Case {
        Rect clip;
        Rect inside;  // what the group may reach: its rectangle inside the clip
    };
    const Case cases[] = {
        {{0, 0, 200, 100}, {50, 20, 40, 30}},
        {{60, 0, 200, 40}, {60, 20, 30, 20}},
        {{100, 0, 100, 100}, {0, 0, 0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("clip " + std::to_string(k.clip.x) + "," + std::to_string(k.clip.y));
        WCanvas c(200, 100);
        WCanvas::Kept kept;
        c.SetClip(k.clip.x, k.clip.y, k.clip.w, k.clip.h);
        ASSERT_FALSE(c.BeginKept(kept, 1, 50, 20, 40, 30));
        DrawBox(c, 0, 0, 200, 100, kRed, kDrawAlpha, 128);
        c.ResetClip();
        DrawBox(c, 0, 0, 200, 100, kRed);
        c.SetClip(0, 0, 200, 100);
        DrawBox(c, 0, 0, 200, 100, kRed);
        c.EndKept(kept);
        DrawBox(c, 0, 0, 200, 100, kBlue);  // behind, under the caller's clip
        c.EndFrame();
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 200; ++x) {
                const bool inGroup = x >= k.inside.x && x < k.inside.x + k.inside.w && y >= k.inside.y &&
                                     y < k.inside.y + k.inside.h;
                const bool inClip =
                    x >= k.clip.x && x < k.clip.x + k.clip.w && y >= k.clip.y && y < k.clip.y + k.clip.h;
                const uint16_t want = inGroup ? kRed : inClip ? kBlue : 0;
                ASSERT_EQ(c.GetPixel(x, y), want) << x << "," << y;
            }
        }
    }
}

// A group kept inside a kept group: put back while the outer one draws, and part of what
// the outer one keeps.
TEST(CanvasKept, GroupInsideAGroup) {
    struct Case {
        const char* keys;  // the outer group's look
        const char* expect;
        const char* inner;  // of the inner group each time the outer one draws
    };
    const Case cases[] = {
        {"6666666666", "DDKKKKKKKK", "DD"},
        {"6767676767", "DDDDDDDDDD", "DDKKKKKKKK"},
        {"6766677777", "DDDKKDKKKK", "DDKD"},  // the outer one put back passes the inner one by
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.keys);
        KeptScene s;
        std::string got;
        for (int frame = 0; k.keys[frame] != 0; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            const Rect r{70, 30, 120, 60};
            const Look& look = kLooks[k.keys[frame] - '0'];
            got += s.Group(static_cast<uint64_t>(k.keys[frame]), r, look, kWhole) ? 'K' : 'D';
            s.World(frame, r, look);
            s.Ground();
            ASSERT_EQ(s.EndFrame(), "");
        }
        EXPECT_EQ(got, k.expect);
        EXPECT_EQ(s.innerGot, k.inner);
    }
}

// A kept group belongs to the canvas it was drawn on: another canvas of the same size at
// the same frame, or a new canvas made where a destroyed one was, draws it; so does the
// canvas once the group was forgotten.
TEST(CanvasKept, PutBackOnlyOnItsOwnCanvasAndUntilForgotten) {
    const auto frame = [](WCanvas& c, WCanvas& ground, WCanvas::Kept* kept) {
        bool back = false;
        if (kept != nullptr) {
            back = c.BeginKept(*kept, 7, 10, 10, 80, 40);
            if (!back) {
                DrawBox(c, 10, 10, 80, 40, kRed, kDrawAlpha, 100);
                DrawBox(c, 20, 20, 10, 10, kBlue);
                c.EndKept(*kept);
            }
        }
        c.SetPos(0, 0)->Draw(&ground, 0);
        c.EndFrame();
        return back;
    };
    WCanvas ground(160, 80);
    DrawBox(ground, 0, 0, 160, 80, Rgb565(40, 120, 40));
    ground.EndFrame();

    WCanvas::Kept kept;
    std::optional<WCanvas> first(std::in_place, 160, 80);
    EXPECT_FALSE(frame(*first, ground, &kept));
    EXPECT_FALSE(frame(*first, ground, &kept));
    EXPECT_TRUE(frame(*first, ground, &kept));  // its own canvas, frame after frame

    // A new canvas (mostly made where the old one was) at the frame after the group's.
    first.reset();
    first.emplace(160, 80);
    for (int k = 0; k < 3; ++k) frame(*first, ground, nullptr);
    EXPECT_FALSE(frame(*first, ground, &kept));
    EXPECT_TRUE(frame(*first, ground, &kept));

    WCanvas other(160, 80);
    for (int k = 0; k < 5; ++k) frame(other, ground, nullptr);
    EXPECT_FALSE(frame(other, ground, &kept));
    EXPECT_TRUE(frame(other, ground, &kept));
    kept.Forget();
    EXPECT_FALSE(frame(other, ground, &kept));
    EXPECT_TRUE(frame(other, ground, &kept));
}

// Checking draws every group and counts those whose draws left something other than what
// putting them back would have: a key that misses what the group depends on is found, and
// a key that names it is not. Off, no group is put back or clipped to its rectangle.
TEST(CanvasKept, CheckingFindsAKeyThatMissesAChange) {
    struct Restore {
        ~Restore() { SetKeptGroups(KeptGroups::kOn); }
    } restore;
    const Rect r{70, 30, 120, 60};
    for (const bool keyNamesLook : {false, true}) {
        SCOPED_TRACE(keyNamesLook ? "the key names the look" : "the key misses the look");
        SetKeptGroups(KeptGroups::kChecking);
        KeptScene s;
        const uint64_t putBack = KeptGroupsPutBack(), compared = KeptGroupsCompared(),
                       mismatches = KeptGroupMismatches();
        const char* looks = "00000111000";
        for (int frame = 0; looks[frame] != 0; ++frame) {
            const int look = looks[frame] - '0';
            EXPECT_FALSE(s.Group(keyNamesLook ? static_cast<uint64_t>(look) : 7, r, kLooks[look], kWhole));
            s.World(frame, r, kLooks[look]);
            s.Ground();
            ASSERT_EQ(s.EndFrame(), "");
        }
        // Drawn over the ground from the third frame on, with the look changed at frame 5
        // and back at frame 8 under the same key: each frame whose key is the frame
        // before's is checked, and those two differ.
        EXPECT_EQ(KeptGroupsPutBack() - putBack, !SpanSimdOn() ? 0u : keyNamesLook ? 7u : 9u);
        EXPECT_EQ(KeptGroupsCompared() - compared, KeptGroupsPutBack() - putBack) << "each one checked was compared";
        EXPECT_EQ(KeptGroupMismatches() - mismatches, (keyNamesLook || !SpanSimdOn()) ? 0u : 2u);
    }

    SetKeptGroups(KeptGroups::kOff);
    WCanvas c(KeptScene::kW, KeptScene::kH);
    WCanvas::Kept kept;
    for (int frame = 0; frame < 4; ++frame) {
        ASSERT_FALSE(c.BeginKept(kept, 1, r.x, r.y, r.w, r.h));
        DrawBox(c, r.x + r.w + 5, r.y, 10, 10, kRed);  // outside its rectangle: drawn
        c.EndKept(kept);
        c.EndFrame();
        EXPECT_EQ(c.GetPixel(r.x + r.w + 6, r.y + 1), kRed);
    }
}

}  // namespace canvas_kept
