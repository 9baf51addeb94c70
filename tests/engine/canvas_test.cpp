#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/wbitmap.h"
#include "engine/wcanvas.h"
#include "engine/wprim.h"
#include "support/spanmodes.h"
#include "support/tempdir.h"

namespace {

constexpr uint16_t kRed = Rgb565(255, 0, 0);
constexpr uint16_t kBlue = Rgb565(0, 0, 255);
constexpr uint16_t kGreen = Rgb565(0, 255, 0);
constexpr uint16_t kWhite = 0xFFFF;

int CanvasChan(uint16_t c, int k) {
    uint32_t v = Rgb565To888(c);
    return static_cast<int>((v >> (16 - 8 * k)) & 0xFF);
}

// Within `tol` per 8-bit channel.
::testing::AssertionResult CanvasNear(uint16_t a, uint16_t b, int tol) {
    for (int k = 0; k < 3; ++k)
        if (std::abs(CanvasChan(a, k) - CanvasChan(b, k)) > tol)
            return ::testing::AssertionFailure() << std::hex << a << " vs " << b;
    return ::testing::AssertionSuccess();
}

void DrawBox(WCanvas& c, int x, int y, int w, int h, uint16_t colour, int style = 0, uint32_t alpha = 255) {
    WBox box(w, h, colour);
    box.SetUserData(alpha);
    c.SetPos(x, y)->Draw(&box, style);
}

}  // namespace

TEST(Canvas, FirstDrawStaysInFrontAndClearFillsBehind) {
    WCanvas c(100, 80);
    DrawBox(c, 10, 10, 20, 20, kRed);
    DrawBox(c, 15, 15, 20, 20, kBlue);  // behind the red box
    c.Clear(kGreen);                     // behind everything
    EXPECT_EQ(c.GetPixel(16, 16), kRed);
    EXPECT_EQ(c.GetPixel(32, 32), kBlue);
    EXPECT_EQ(c.GetPixel(5, 5), kGreen);
    // A later frame starts afresh: what was in front may now be drawn behind.
    DrawBox(c, 15, 15, 20, 20, kBlue);
    DrawBox(c, 10, 10, 20, 20, kRed);
    EXPECT_EQ(c.GetPixel(16, 16), kBlue);
    // Untouched pixels keep the previous frame.
    EXPECT_EQ(c.GetPixel(5, 5), kGreen);
}

// The draws of the thread that holds a canvas take no lock of their own; another thread
// drawing it onto its own canvas waits until the hold ends and copies the whole frame.
TEST(Canvas, AnotherThreadsCopyWaitsForTheHold) {
    WCanvas c(100, 80), copy(100, 80);
    std::atomic<bool> started{false}, done{false};
    std::thread other;
    {
        WCanvas::Hold hold(c);
        DrawBox(c, 0, 0, 10, 10, kBlue);
        other = std::thread([&] {
            started = true;
            copy.SetPos(0, 0)->Draw(&c, 0);
            done = true;
        });
        while (!started) std::this_thread::yield();
        for (int k = 0; k < 1000; ++k) std::this_thread::yield();
        EXPECT_FALSE(done);
        {
            WCanvas::Hold again(c);  // held twice by one thread, as a frame inside a frame
            DrawBox(c, 5, 5, 10, 10, kGreen);
        }
        EXPECT_FALSE(done);
        DrawBox(c, 0, 0, 20, 20, kWhite);
    }
    other.join();
    EXPECT_EQ(c.GetPixel(2, 2), kBlue);
    EXPECT_EQ(c.GetPixel(12, 12), kGreen);
    EXPECT_EQ(c.GetPixel(18, 18), kWhite);
    EXPECT_EQ(copy.GetPixel(2, 2), kBlue);
    EXPECT_EQ(copy.GetPixel(18, 18), kWhite);
}

TEST(Canvas, TranslucentDrawBlendsOverWhatEndsUpBehind) {
    WCanvas c(40, 40);
    DrawBox(c, 0, 0, 20, 20, kWhite, kDrawAlpha, 128);  // drawn first: in front, half see-through
    DrawBox(c, 0, 0, 40, 40, kBlue);                     // drawn later: behind it
    uint16_t mixed = c.GetPixel(5, 5);
    EXPECT_TRUE(CanvasNear(mixed, Rgb565(128, 128, 255), 4));
    EXPECT_EQ(c.GetPixel(30, 30), kBlue);
    // An opaque draw in front hides a translucent one drawn after it.
    DrawBox(c, 0, 0, 10, 10, kRed);
    DrawBox(c, 0, 0, 20, 20, kWhite, kDrawAlpha, 128);
    c.Clear(0);
    EXPECT_EQ(c.GetPixel(5, 5), kRed);
    EXPECT_TRUE(CanvasNear(c.GetPixel(15, 15), Rgb565(128, 128, 128), 4));
}

TEST(Canvas, TranslucentOverPreviousFrameWhenNothingElseIsDrawn) {
    WCanvas c(10, 10);
    c.Clear(kBlue);
    c.EndFrame();
    DrawBox(c, 0, 0, 10, 10, kRed, kDrawAlpha, 255 / 2);
    EXPECT_TRUE(CanvasNear(c.GetPixel(3, 3), Rgb565(127, 0, 128), 4));
}

// Front-first drawing gives the picture of drawing the same list back to front in the
// ordinary order (a bitmap), for opaque, translucent and additive draws mixed.
TEST(Canvas, MatchesBackToFrontPainterOnRandomScenes) {
    std::mt19937 rng(1234);
    for (int scene = 0; scene < 40; ++scene) {
        struct Op {
            int x, y, w, h, style;
            uint16_t colour;
            uint32_t alpha;
        };
        std::vector<Op> ops;
        int n = 1 + static_cast<int>(rng() % 12);
        for (int i = 0; i < n; ++i) {
            Op o{static_cast<int>(rng() % 50) - 10, static_cast<int>(rng() % 40) - 10, 1 + static_cast<int>(rng() % 40),
                 1 + static_cast<int>(rng() % 30), 0, static_cast<uint16_t>(rng()), 255};
            int kind = static_cast<int>(rng() % 3);
            if (kind == 1) {
                o.style = kDrawAlpha;
                o.alpha = rng() % 256;
            } else if (kind == 2 && i == 0) {
                // Additive light saturates; only the front-most draw adds, so nothing
                // translucent lies in front of a clamped sum.
                o.style = kDrawAdditive;
                o.alpha = rng() % 256;
            }
            ops.push_back(o);
        }
        uint16_t background = static_cast<uint16_t>(rng());
        WCanvas canvas(48, 36);
        for (const Op& o : ops) DrawBox(canvas, o.x, o.y, o.w, o.h, o.colour, o.style, o.alpha);
        canvas.Clear(background);
        WBitmap painter;
        painter.Create(48, 36);
        painter.Clear(background);
        for (auto it = ops.rbegin(); it != ops.rend(); ++it) {
            WBox box(it->w, it->h, it->colour);
            box.SetUserData(it->alpha);
            painter.DrawObject(&box, it->x, it->y, it->style);
        }
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 48; ++x)
                ASSERT_TRUE(CanvasNear(canvas.GetPixel(x, y), painter.GetPixel(x, y), 8 + 2 * n))
                    << "scene " << scene << " at " << x << "," << y;
    }
}

TEST(Canvas, OverlayRectangleHidesLaterDraws) {
    WCanvas c(50, 50);
    c.Clear(kBlue);
    c.EndFrame();
    c.SetPos(10, 10)->SetOvlRect(20, 20);
    DrawBox(c, 0, 0, 50, 50, kRed);
    EXPECT_EQ(c.GetPixel(15, 15), kBlue);  // covered: keeps what was there
    EXPECT_EQ(c.GetPixel(5, 5), kRed);
}

// A rectangle is hidden only when a draw there could change no pixel: off the clip, or
// wholly covered in the open frame; a translucent cover or one open pixel leaves it open.
TEST(Canvas, RectHiddenOnlyWhereNothingCouldShow) {
    WCanvas c(200, 40);
    c.SetClip(10, 0, 180, 40);
    EXPECT_FALSE(c.RectHidden(20, 5, 30, 10));   // no frame open: nothing covered yet
    EXPECT_TRUE(c.RectHidden(0, 5, 10, 10));     // left of the clip
    EXPECT_TRUE(c.RectHidden(190, 5, 30, 10));   // right of it
    EXPECT_TRUE(c.RectHidden(20, 40, 30, 10));   // below the canvas
    EXPECT_TRUE(c.RectHidden(20, 5, 0, 10));     // empty
    DrawBox(c, 50, 0, 130, 20, kRed);            // covers columns 50..179 across two word edges
    DrawBox(c, 0, 20, 200, 10, kGreen, kDrawAlpha, 128);
    EXPECT_TRUE(c.RectHidden(50, 0, 130, 20));
    EXPECT_TRUE(c.RectHidden(60, 3, 64, 5));
    DrawBox(c, 150, 32, 60, 5, kBlue);            // covers up to the clip's right edge
    EXPECT_TRUE(c.RectHidden(160, 32, 100, 5));  // the part past the clip does not count
    EXPECT_FALSE(c.RectHidden(140, 32, 100, 5));
    EXPECT_FALSE(c.RectHidden(49, 0, 10, 20));   // one open column
    EXPECT_FALSE(c.RectHidden(50, 0, 131, 20));
    EXPECT_FALSE(c.RectHidden(50, 0, 130, 21));  // a row only partly covered
    EXPECT_FALSE(c.RectHidden(60, 20, 10, 5));   // translucent: what is behind still shows
    c.EndFrame();
    EXPECT_FALSE(c.RectHidden(50, 0, 130, 20));  // the next frame starts uncovered
}

TEST(Canvas, CanvasDrawnOntoCanvasAndViewBlit) {
    WCanvas ground(120, 90);
    DrawBox(ground, 0, 0, 10, 10, kRed);
    DrawBox(ground, 0, 0, 120, 90, kGreen);  // behind the red
    WCanvas back(992, 728);
    DrawBox(back, 100, 100, 5, 5, kBlue);
    back.SetPos(96, 64)->Draw(&ground, 0);  // behind the blue box
    back.Clear(0);
    EXPECT_EQ(back.GetPixel(97, 65), kRed);
    EXPECT_EQ(back.GetPixel(102, 102), kBlue);
    EXPECT_EQ(back.GetPixel(150, 120), kGreen);
    EXPECT_EQ(back.GetPixel(300, 300), 0);

    back.MoveTo(96, 64);
    WDC dc(800, 600);
    back.SetPos(0, 0)->Blit2DC(&dc, 0, 0);
    EXPECT_EQ(dc.Pixels()[0], kRed);
    EXPECT_EQ(dc.Pixels()[(102 - 64) * 800 + (102 - 96)], kBlue);
}

// A canvas larger than the target, placed partly outside it and under a narrowed clip (the
// ground layer around the view): every pixel inside both shows the canvas's pixel, every
// other one keeps the last picture.
TEST(Canvas, LargerCanvasDrawnAtAnOffsetUnderAClip) {
    struct Case {
        int x, y;             // where the layer is drawn
        int cx, cy, cw, ch;  // the target's clip
    };
    const Case cases[] = {{-70, -30, 0, 0, 200, 100},  {-70, -30, 13, 7, 150, 61}, {50, 20, 0, 0, 200, 100},
                          {-10, 97, 0, 0, 200, 100},   {-300, -120, 3, 90, 190, 9}, {199, -5, 0, 0, 200, 100}};
    WCanvas layer(260, 140);
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 260; ++x) {
            WBox dot(1, 1, static_cast<uint16_t>(x * 131 + y * 7 + 1));
            layer.SetPos(x, y)->Draw(&dot, 0);
        }
    for (const Case& k : cases) {
        WCanvas target(200, 100);
        target.Clear(kBlue);
        target.EndFrame();
        target.SetClip(k.cx, k.cy, k.cw, k.ch);
        target.SetPos(k.x, k.y)->Draw(&layer, 0);
        target.ResetClip();
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) {
                const int lx = x - k.x, ly = y - k.y;
                const bool shown = x >= k.cx && x < k.cx + k.cw && y >= k.cy && y < k.cy + k.ch && lx >= 0 &&
                                   lx < 260 && ly >= 0 && ly < 140;
                const uint16_t want = shown ? layer.GetPixel(lx, ly) : kBlue;
                ASSERT_EQ(target.GetPixel(x, y), want) << "layer at " << k.x << "," << k.y << " pixel " << x << "," << y;
            }
    }
}

TEST(Canvas, ClipRectangleLimitsDraws) {
    WCanvas c(30, 30);
    c.SetClip(5, 5, 10, 10);
    DrawBox(c, 0, 0, 30, 30, kRed);
    c.ResetClip();
    c.Clear(kBlue);
    EXPECT_EQ(c.GetPixel(4, 4), kBlue);
    EXPECT_EQ(c.GetPixel(5, 5), kRed);
    EXPECT_EQ(c.GetPixel(14, 14), kRed);
    EXPECT_EQ(c.GetPixel(15, 15), kBlue);
}

// A frame drawn under a narrowed clip (the frame of a screen that redraws only its
// animated part): Clear fills behind only inside the clip, translucent pixels there are
// finished over the Clear colour, and the rest keeps the last picture or what is drawn
// there after the Clear, whatever the clip's edges within the 64-pixel words.
TEST(Canvas, ClearUnderANarrowedClipKeepsTheRestOfThePicture) {
    struct Case {
        int x, y, w, h;
    };
    for (const Case& k : {Case{0, 0, 64, 10}, Case{5, 3, 70, 20}, Case{63, 0, 2, 1}, Case{100, 40, 60, 39}}) {
        WCanvas c(200, 80);
        DrawBox(c, 0, 0, 200, 80, kBlue);
        c.Clear(0);
        c.EndFrame();
        c.SetClip(k.x, k.y, k.w, k.h);
        DrawBox(c, 0, 0, 200, 80, kRed, kDrawAlpha, 128);  // translucent over the whole canvas
        c.Clear(kGreen);
        c.ResetClip();
        // Drawn after the Clear outside its clip, in the same words: still shows.
        DrawBox(c, 0, k.y, 200, 1, kWhite);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 200; ++x) {
                const bool inside = x >= k.x && x < k.x + k.w && y >= k.y && y < k.y + k.h;
                const uint16_t p = c.GetPixel(x, y);
                if (!inside) {
                    ASSERT_EQ(p, y == k.y ? kWhite : kBlue) << x << "," << y;
                } else {
                    ASSERT_TRUE(CanvasNear(p, Rgb565(128, 128, 0), 8)) << x << "," << y;
                }
            }
    }
}

// A view blitted again into the same context copies only the rows drawn since, and tells
// the context which rows those were; another context or another view gets every row.
TEST(Canvas, BlitAgainCopiesOnlyTheRowsDrawnSince) {
    WCanvas c(800, 600);
    WDC dc(800, 600), other(800, 600);
    DrawBox(c, 0, 0, 800, 600, kBlue);
    c.Blit2DC(&dc, 0, 0);
    EXPECT_EQ(dc.ChangedFirst(), 0);
    EXPECT_EQ(dc.ChangedLast(), 599);
    // Nothing drawn: no row.
    dc.Pixels()[5] = kWhite;  // a row the blit does not copy keeps what it holds
    c.Blit2DC(&dc, 0, 0);
    EXPECT_GT(dc.ChangedFirst(), dc.ChangedLast());
    EXPECT_EQ(dc.Pixels()[5], kWhite);
    // A draw under a clip of rows 100..149.
    c.SetClip(0, 100, 800, 50);
    DrawBox(c, 0, 0, 800, 600, kRed);
    c.ResetClip();
    c.Blit2DC(&dc, 0, 0);
    EXPECT_EQ(dc.ChangedFirst(), 100);
    EXPECT_EQ(dc.ChangedLast(), 149);
    EXPECT_EQ(dc.Pixels()[120 * 800 + 7], kRed);
    EXPECT_EQ(dc.Pixels()[5], kWhite);
    // Another context, then a moved view: everything.
    c.Blit2DC(&other, 0, 0);
    EXPECT_EQ(other.ChangedFirst(), 0);
    EXPECT_EQ(other.ChangedLast(), 599);
    EXPECT_EQ(other.Pixels()[5], kBlue);
    c.MoveTo(0, 1);
    c.Blit2DC(&other, 0, 0);
    EXPECT_EQ(other.ChangedFirst(), 0);
    EXPECT_EQ(other.ChangedLast(), 599);
}

// The copy of a row's changed pixels leaves the rows equal and tells exactly where they
// differed, whatever the row's length (every length to 70: blocks of 32 and 64, groups of
// eight and tails), where it starts and wherever the differing pixels lie; each way of
// stepping (one by one, eight, 32 with masked stores). Nothing before or past the row is
// written.
TEST(Canvas, CopyChangedSpanCopiesAndTellsTheChangedPixels) {
    std::vector<int> counts;
    for (int count = 0; count <= 70; ++count) counts.push_back(count);
    for (int count : {100, 127, 128, 129, 800, 992}) counts.push_back(count);
    ForEachSpanMode([&](int mode) {
        std::mt19937 rng(7);
        for (int count : counts)
            for (int origin : {0, 1, 3}) {
                std::vector<uint16_t> from(static_cast<size_t>(origin + count) + 1), to;
                for (uint16_t& p : from) p = static_cast<uint16_t>(rng());
                for (int trial = 0; trial < 24; ++trial) {
                    to = from;
                    int want0 = count, want1 = 0;
                    const int changes = count == 0 ? 0 : trial % 4;
                    for (int k = 0; k < changes; ++k) {
                        const int at = origin + (trial < 8 ? (trial % 2 == 0 ? 0 : count - 1)
                                                           : static_cast<int>(rng() % count));
                        to[static_cast<size_t>(at)] =
                            static_cast<uint16_t>(from[static_cast<size_t>(at)] ^ (1u << (rng() % 16)));
                        want0 = std::min(want0, at - origin);
                        want1 = std::max(want1, at - origin + 1);
                    }
                    // Around the row the two differ: those pixels must stay as they are.
                    const size_t past = static_cast<size_t>(origin + count);
                    to[past] = static_cast<uint16_t>(from[past] ^ 1);
                    if (origin > 0) to[0] = static_cast<uint16_t>(from[0] ^ 1);
                    const std::vector<uint16_t> around = to;
                    int first = -1, end = -1;
                    CopyChangedSpan(to.data() + origin, from.data() + origin, count, &first, &end);
                    const std::string what = "mode " + std::to_string(mode) + " count " + std::to_string(count) +
                                             " origin " + std::to_string(origin) + " #" + std::to_string(trial);
                    if (want0 >= want1) {
                        EXPECT_EQ(first, end) << what;
                    } else {
                        EXPECT_EQ(first, want0) << what;
                        EXPECT_EQ(end, want1) << what;
                    }
                    EXPECT_TRUE(std::equal(from.begin() + origin, from.begin() + origin + count, to.begin() + origin))
                        << what;
                    EXPECT_EQ(to[past], around[past]) << what;
                    EXPECT_TRUE(std::equal(to.begin(), to.begin() + origin, around.begin())) << what;
                }
            }
    });
}

namespace {

// A context that shows its picture, as the window's does.
class ShownDC : public WDC {
public:
    using WDC::WDC;
    bool ShowsPicture() const override { return true; }
};

void BlitNamesTheChangedColumns() {
    WCanvas c(800, 600);
    ShownDC dc(800, 600);
    struct Dot {
        int x, y;
    };
    const auto frame = [&](std::initializer_list<Dot> dots) {
        for (const Dot& d : dots) DrawBox(c, d.x, d.y, 1, 1, kRed);
        DrawBox(c, 0, 0, 800, 600, kBlue);
        c.Blit2DC(&dc, 0, 0);
    };
    frame({});
    ASSERT_TRUE(dc.ColumnsKnown());
    for (int y = 0; y < 600; ++y) ASSERT_EQ(dc.ColumnEnd(y) - dc.ColumnFirst(y), 800) << y;
    struct Case {
        std::vector<Dot> dots;
        int row, first, end;
    };
    const Case cases[] = {
        {{{417, 233}}, 233, 417, 418}, {{{0, 0}}, 0, 0, 1},           {{{799, 599}}, 599, 799, 800},
        {{{3, 40}, {640, 40}}, 40, 3, 641}, {{}, -1, 0, 0},
    };
    for (const Case& k : cases) {
        // The dots of the case, drawn over the frame before (their own frame's dots gone).
        frame({});
        for (const Dot& d : k.dots) DrawBox(c, d.x, d.y, 1, 1, kRed);
        DrawBox(c, 0, 0, 800, 600, kBlue);
        c.Blit2DC(&dc, 0, 0);
        ASSERT_TRUE(dc.ColumnsKnown());
        for (int y = std::max(dc.ChangedFirst(), 0); y <= dc.ChangedLast(); ++y) {
            const bool changed = y == k.row;
            EXPECT_EQ(dc.ColumnFirst(y), changed ? k.first : dc.ColumnEnd(y)) << k.row << ": row " << y;
            if (changed) {
                EXPECT_EQ(dc.ColumnEnd(y), k.end) << k.row;
            }
        }
        for (const Dot& d : k.dots) EXPECT_EQ(dc.Pixels()[d.y * 800 + d.x], kRed);
        EXPECT_EQ(dc.Pixels()[1 * 800 + 1], kBlue);
    }
    // The view moved left and up past the edge: the columns and row it no longer covers are black.
    frame({});
    c.MoveTo(-5, -1);
    frame({});
    EXPECT_EQ(dc.ColumnFirst(0), 0);
    EXPECT_EQ(dc.ColumnEnd(0), 800);
    EXPECT_EQ(dc.ColumnFirst(1), 0);
    EXPECT_EQ(dc.ColumnEnd(1), 5);
    EXPECT_EQ(dc.Pixels()[800 + 4], 0);
    EXPECT_EQ(dc.Pixels()[800 + 5], kBlue);
    EXPECT_EQ(dc.Pixels()[5], 0);
    // And right past it.
    c.MoveTo(9, 0);
    frame({});
    EXPECT_EQ(dc.ColumnFirst(1), 0);
    EXPECT_EQ(dc.ColumnEnd(1), 800);
    EXPECT_EQ(dc.Pixels()[800 + 790], kBlue);
    EXPECT_EQ(dc.Pixels()[800 + 791], 0);
    // Written by its caller, the context's columns are no longer known; a memory context
    // is not told them.
    dc.SetChangedRows(0, 599);
    EXPECT_FALSE(dc.ColumnsKnown());
    WDC memory(800, 600);
    c.MoveTo(0, 0);
    frame({});
    c.Blit2DC(&memory, 0, 0);
    EXPECT_FALSE(memory.ColumnsKnown());
    EXPECT_EQ(memory.Pixels()[1], kBlue);
}

}  // namespace

// A blit copies only what changed and names, row by row, the columns it changed: one
// pixel, the first and the last of a row, two far apart; none in a frame drawn the same;
// a view reaching past the canvas's edge shows black there.
TEST(Canvas, BlitNamesTheChangedColumnsOfEachRow) {
    ForEachSpanMode([](int mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        BlitNamesTheChangedColumns();
    });
}

namespace {

// A context that shows its picture and keeps a 32-bit copy of it beside, as the window's
// surface; its rows have room past the picture's width, which must stay as it is.
class MirroredDC : public WDC {
public:
    static constexpr uint32_t kPast = 0x12345678u;
    MirroredDC(int w, int h) : WDC(w, h), stride_(w + 3), mirror_(static_cast<size_t>(stride_) * h, kPast) {
        for (int y = 0; y < h; ++y)
            Rgb565ToXrgb8888(Pixels() + static_cast<size_t>(y) * w, mirror_.data() + static_cast<size_t>(y) * stride_,
                             w);
    }
    bool ShowsPicture() const override { return true; }
    uint32_t* Mirror(int* pitch) override {
        *pitch = stride_ * 4;
        return mirror_.data();
    }
    uint32_t At(int x, int y) const { return mirror_[static_cast<size_t>(y) * stride_ + x]; }

private:
    int stride_;
    std::vector<uint32_t> mirror_;
};

}  // namespace

// Blitted into a context with a copy of 32-bit pixels beside, the changed pixels reach
// both, converted, whatever the view's width (every width to 70, blocks of 32 and 64 and
// their tails), where it starts in the context and in the canvas, and each way of
// stepping; the columns named are those that changed, and nothing outside the view moves.
TEST(Canvas, BlitKeepsTheMirrorInStepForEveryWidth) {
    std::vector<int> widths;
    for (int w = 1; w <= 70; ++w) widths.push_back(w);
    for (int w : {127, 129, 200}) widths.push_back(w);
    ForEachSpanMode([&](int mode) {
        std::mt19937 rng(11);
        for (int w : widths)
            for (int x : {0, 1, 5}) {
                constexpr int kRows = 3;
                const std::string what =
                    "mode " + std::to_string(mode) + " width " + std::to_string(w) + " at " + std::to_string(x);
                WCanvas c(w + 9, kRows);
                c.MoveTo(x % 2 == 0 ? 3 : 0, 0);
                MirroredDC dc(x + w, kRows);
                for (int frame = 0; frame < 5; ++frame) {
                    // A few pixels of a new colour (the first frame: all of them).
                    if (frame == 0) DrawBox(c, 0, 0, w + 9, kRows, static_cast<uint16_t>(rng()));
                    for (int k = static_cast<int>(rng() % 5); k > 0; --k)
                        DrawBox(c, static_cast<int>(rng() % static_cast<unsigned>(w + 9)),
                                static_cast<int>(rng() % kRows), 1 + static_cast<int>(rng() % 40), 1,
                                static_cast<uint16_t>(rng()));
                    const std::vector<uint16_t> before(dc.Pixels(), dc.Pixels() + static_cast<size_t>(x + w) * kRows);
                    c.SetPos(0, 0)->Blit2DC(&dc, x, 0);
                    // A frame that drew nothing names no row.
                    ASSERT_TRUE(dc.ColumnsKnown() || dc.ChangedFirst() > dc.ChangedLast()) << what;
                    int pitch = 0;
                    ASSERT_EQ(dc.Mirrored(), dc.Mirror(&pitch)) << what;
                    for (int y = 0; y < kRows; ++y) {
                        int first = -1, end = -1;
                        for (int col = 0; col < x + w; ++col) {
                            const size_t i = static_cast<size_t>(y) * (x + w) + col;
                            const uint16_t want = col < x ? before[i] : c.GetPixel(c.GetViewX() + col - x, y);
                            ASSERT_EQ(dc.Pixels()[i], want) << what << " frame " << frame << " at " << col << "," << y;
                            uint32_t converted = 0;
                            Rgb565ToXrgb8888(&want, &converted, 1);
                            ASSERT_EQ(dc.At(col, y), converted) << what << " frame " << frame << " at " << col << "," << y;
                            if (dc.Pixels()[i] != before[i]) {
                                if (first < 0) first = col;
                                end = col + 1;
                            }
                        }
                        for (int col = x + w; col < x + w + 3; ++col) ASSERT_EQ(dc.At(col, y), MirroredDC::kPast) << what;
                        if (y < dc.ChangedFirst() || y > dc.ChangedLast()) {
                            EXPECT_LT(first, 0) << what << " frame " << frame << " row " << y;
                        } else if (first < 0) {
                            EXPECT_EQ(dc.ColumnFirst(y), dc.ColumnEnd(y)) << what << " frame " << frame << " row " << y;
                        } else {
                            EXPECT_EQ(dc.ColumnFirst(y), first) << what << " frame " << frame << " row " << y;
                            EXPECT_EQ(dc.ColumnEnd(y), end) << what << " frame " << frame << " row " << y;
                        }
                    }
                }
            }
    });
}

namespace {

// Frames of the game's shape: a ground canvas drawn whole behind what is drawn in front,
// shown in a window-like context after each; returns a message for the first frame whose
// shown picture or named columns are not what a whole compare gives.
std::string BlitOverBackdropFault(std::mt19937& rng) {
    constexpr int kW = 992, kH = 728, kViewX = 96, kViewY = 64;
    WCanvas ground(kW, kH), back(kW, kH);
    const auto paintGround = [&](uint16_t seed) {
        // Stripes of 61 pixels: no block of 32 or 64 of the view lies on one colour.
        for (int y = 0; y < kH; y += 7) DrawBox(ground, 0, y, kW, 7, static_cast<uint16_t>(seed + y * 3));
        for (int x = 0; x < kW; x += 61) DrawBox(ground, x, 0, 1, kH, static_cast<uint16_t>(seed ^ x));
        ground.EndFrame();
    };
    paintGround(0x1234);
    back.MoveTo(kViewX, kViewY);
    MirroredDC dc(800, 600);
    // The view's corners and a pixel either side of the blocks of 32 around them.
    const int cornersX[] = {0, 799, 31, 32, 63, 64, 767, 768}, cornersY[] = {0, 599, 300};
    for (int frame = 0; frame < 40; ++frame) {
        const int kind = frame % 10;
        if (kind == 3) paintGround(static_cast<uint16_t>(rng()));  // the ground itself changes
        if (kind == 7) back.MoveTo(kViewX + 1 + frame % 3, kViewY);  // the view moves
        if (kind == 8) back.MoveTo(kViewX, kViewY);
        // In front: a pixel at each corner of the view in a new colour, an opaque box, a
        // translucent box (kept as a note) and a glyph-like row; kind 5 draws nothing.
        if (kind != 5) {
            for (int cy : cornersY)
                for (int cx : cornersX)
                    if ((frame + cx + cy) % 3 != 0)
                        DrawBox(back, back.GetViewX() + cx, back.GetViewY() + cy, 1, 1, static_cast<uint16_t>(rng()));
            DrawBox(back, static_cast<int>(rng() % kW), static_cast<int>(rng() % kH), 1 + static_cast<int>(rng() % 90),
                    1 + static_cast<int>(rng() % 50), static_cast<uint16_t>(rng()));
            if (frame % 2 == 0)
                DrawBox(back, 200 + frame, 150, 120, 40, kWhite, kDrawAlpha, 96);
            DrawBox(back, 300 + frame % 4, 400, 70, 20, kRed, kDrawAlpha, 40 + frame);
        }
        if (kind != 9) back.SetPos(0, 0)->Draw(&ground, 0);  // kind 9: no ground this frame
        const std::vector<uint16_t> before(dc.Pixels(), dc.Pixels() + 800 * 600);
        back.SetPos(0, 0)->Blit2DC(&dc, 0, 0);
        std::vector<uint16_t> want(800 * 600);
        back.CopyRect(back.GetViewX(), back.GetViewY(), 800, 600, want.data(), 800);
        for (int y = 0; y < 600; ++y) {
            int first = 800, end = 0;
            for (int x = 0; x < 800; ++x) {
                const size_t i = static_cast<size_t>(y) * 800 + x;
                uint32_t converted = 0;
                Rgb565ToXrgb8888(&want[i], &converted, 1);
                if (dc.Pixels()[i] != want[i] || dc.At(x, y) != converted)
                    return "frame " + std::to_string(frame) + ": pixel " + std::to_string(x) + "," +
                           std::to_string(y) + " not shown";
                if (want[i] != before[i]) {
                    first = std::min(first, x);
                    end = x + 1;
                }
            }
            const bool named = y >= dc.ChangedFirst() && y <= dc.ChangedLast();
            if (end > 0 && (!named || dc.ColumnFirst(y) != first || dc.ColumnEnd(y) != end))
                return "frame " + std::to_string(frame) + ": row " + std::to_string(y) + " names other columns";
            if (end == 0 && named && dc.ColumnFirst(y) != dc.ColumnEnd(y))
                return "frame " + std::to_string(frame) + ": row " + std::to_string(y) + " named unchanged";
        }
    }
    return "";
}

}  // namespace

// Over the ground drawn whole behind the frame (whose unchanged pixels are not written
// again), every change reaches the context and its copy: the view's corner pixels, boxes,
// translucent boxes, a new ground, a moved view, a frame without the ground; the columns
// named are exactly the changed ones, in each way of stepping.
TEST(Canvas, BlitOverTheGroundShowsEveryChange) {
    ForEachSpanMode([&](int mode) {
        std::mt19937 rng(5);
        EXPECT_EQ(BlitOverBackdropFault(rng), "") << "mode " << mode;
    });
}

namespace {

// The game's present in small: a ground canvas drawn whole behind what is drawn in front
// of it, shown through a view that starts inside a state word, into either of two
// window-like contexts.
struct PresentScene {
    static constexpr int kW = 420, kH = 180, kViewX = 37, kViewY = 21, kDcW = 330, kDcH = 100;
    WCanvas ground{kW, kH}, back{kW, kH};
    MirroredDC dc{kDcW, kDcH}, other{kDcW, kDcH};

    PresentScene() {
        Paint(0x1234);
        back.MoveTo(kViewX, kViewY);
    }
    void Paint(uint16_t seed) {
        for (int y = 0; y < kH; y += 7) DrawBox(ground, 0, y, kW, 7, static_cast<uint16_t>(seed + y * 3));
        for (int x = 0; x < kW; x += 61) DrawBox(ground, x, 0, 1, kH, static_cast<uint16_t>(seed ^ x));
        ground.EndFrame();
    }
    void Ground() { back.SetPos(0, 0)->Draw(&ground, 0); }
    void Present(MirroredDC& to) { back.SetPos(0, 0)->Blit2DC(&to, 0, 0); }
    std::vector<uint16_t> View() {
        std::vector<uint16_t> view(static_cast<size_t>(kDcW) * kDcH);
        back.CopyRect(back.GetViewX(), back.GetViewY(), kDcW, kDcH, view.data(), kDcW);
        return view;
    }
    // Draws a frame (again after ending it, redrawPercent of the time), moves the view now
    // and then and presents once or twice into either context: the first fault, or empty.
    template <typename Chance, typename Any, typename Draw>
    std::string PresentFrame(const Chance& chance, const Any& any, int redrawPercent, const Draw& draw) {
        draw();
        if (chance(redrawPercent)) {
            back.EndFrame();
            draw();
        }
        if (chance(4)) back.MoveTo(kViewX + any(3) * 32, kViewY + any(2));
        MirroredDC& to = chance(8) ? other : dc;
        for (int times = chance(5) ? 2 : 1; times > 0; --times) {
            const std::vector<uint16_t> before(to.Pixels(), to.Pixels() + kDcW * kDcH);
            Present(to);
            if (std::string fault = Fault(to, before); !fault.empty()) return fault;
        }
        return "";
    }
    // The first fault of a present into `to` that held `before`: a pixel of the context
    // or its 32-bit copy that is not the view's, or a row whose columns named are not
    // those that changed; empty when none.
    std::string Fault(MirroredDC& to, const std::vector<uint16_t>& before) {
        const std::vector<uint16_t> want = View();
        for (int y = 0; y < kDcH; ++y) {
            int first = kDcW, end = 0;
            for (int x = 0; x < kDcW; ++x) {
                const size_t i = static_cast<size_t>(y) * kDcW + x;
                uint32_t converted = 0;
                Rgb565ToXrgb8888(&want[i], &converted, 1);
                if (to.Pixels()[i] != want[i] || to.At(x, y) != converted)
                    return "pixel " + std::to_string(x) + "," + std::to_string(y) + " not shown";
                if (want[i] != before[i]) {
                    first = std::min(first, x);
                    end = x + 1;
                }
            }
            const bool named = y >= to.ChangedFirst() && y <= to.ChangedLast();
            if (end > 0 && (!named || to.ColumnFirst(y) != first || to.ColumnEnd(y) != end))
                return "row " + std::to_string(y) + " names other columns";
            if (end == 0 && named && to.ColumnFirst(y) != to.ColumnEnd(y))
                return "row " + std::to_string(y) + " named unchanged";
        }
        return "";
    }
};

}  // namespace

// Random frames of persons walking over the kept ground, box notes and added light coming
// and going, rectangles marked covered and cleared, frames drawn twice or presented twice,
// the view moving, a new ground or none and the frames going to either context: after
// every present the context and its 32-bit copy hold the view, and the columns named
// are those that changed, with each way of stepping.
TEST(Canvas, PresentOfRandomFramesShowsEveryChange) {
    ForEachSpanMode([&](int mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        std::mt19937 rng(23);
        const auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
        const auto any = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        PresentScene s;
        struct Walker {
            int x, y, w, h;
            uint16_t colour;
        };
        std::vector<Walker> walkers;
        for (int k = 0; k < 4; ++k)
            walkers.push_back({40 + 70 * k, 30 + 20 * k, 10 + any(30), 20 + any(40), static_cast<uint16_t>(rng())});
        for (int frame = 0; frame < 150; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            const auto draw = [&] {
                for (Walker& p : walkers) {
                    if (chance(60)) {
                        p.x = std::clamp(p.x + any(9) - 4, 0, PresentScene::kW - p.w);
                        p.y = std::clamp(p.y + any(5) - 2, 0, PresentScene::kH - p.h);
                    }
                    DrawBox(s.back, p.x, p.y, p.w, p.h, p.colour);
                }
                if (chance(40)) DrawBox(s.back, 100 + any(3), 50, 80, 30, kWhite, kDrawAlpha, 64 + any(2));
                if (chance(20)) DrawBox(s.back, any(PresentScene::kW), any(PresentScene::kH), 40, 8, kBlue, kDrawAdditive, 70);
                if (chance(5)) s.back.SetPos(any(PresentScene::kW), any(PresentScene::kH))->SetOvlRect(30, 20);
                if (chance(5)) {
                    s.back.SetClip(any(PresentScene::kW), any(PresentScene::kH), 70, 40);
                    s.back.Clear(static_cast<uint16_t>(rng()));
                    s.back.ResetClip();
                }
                if (chance(5)) s.Paint(static_cast<uint16_t>(rng()));
                if (!chance(5)) s.Ground();
                if (chance(10)) DrawBox(s.back, any(PresentScene::kW), any(PresentScene::kH), 20, 20, kRed);  // behind
            };
            ASSERT_EQ(s.PresentFrame(chance, any, 8, draw), "");
        }
    });
}

// Random frames of the game's shape over a ground whose way of being drawn stays for a
// few frames (persons walking, translucent boxes in front of the ground and behind it
// across the edges of its clip, a picture drawn translucent, the ground under the view's
// clip or a narrower one, moved, drawn twice or not at all, Clear under a narrowed clip,
// the canvas read between two draws of a frame, the view moved, either context): after
// every present the context and its 32-bit copy hold the view and the columns named are
// those that changed, in each way of stepping.
TEST(Canvas, PresentOverAGroundUnderAClipShowsEveryChange) {
    ForEachSpanMode([&](int mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        std::mt19937 rng(31 + static_cast<unsigned>(mode));
        const auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
        const auto any = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        constexpr int kW = PresentScene::kW, kH = PresentScene::kH;
        PresentScene s;
        WCanvas picture(50, 30);
        DrawBox(picture, 10, 5, 20, 10, kRed);
        DrawBox(picture, 0, 0, 50, 30, kGreen);
        picture.EndFrame();
        struct Walker {
            int x, y;
            uint16_t colour;
        };
        std::vector<Walker> walkers;
        for (int k = 0; k < 5; ++k) walkers.push_back({40 + 60 * k, 25 + 15 * k, static_cast<uint16_t>(rng())});
        // The ground's way of being drawn stays for a few frames (its pixels then stay
        // known): under the view's clip (as the game), a narrower clip, whole, moved,
        // twice; now and then a frame leaves it out.
        int groundMode = 0, moveX = 0, moveY = 0;
        int clipX0 = 0, clipX1 = kW, clipY0 = 0, clipY1 = kH;
        // A box across the left or right edge of the ground's clip.
        const auto acrossEdge = [&] { return (chance(50) ? clipX0 : clipX1) - 10 + any(8); };
        for (int frame = 0; frame < 160; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            const auto draw = [&] {
                for (Walker& p : walkers) {
                    if (chance(50)) {
                        p.x = std::clamp(p.x + any(7) - 3, 0, kW - 20);
                        p.y = std::clamp(p.y + any(5) - 2, 0, kH - 40);
                    }
                    DrawBox(s.back, p.x, p.y, 20, 40, p.colour);
                    if (chance(70)) DrawBox(s.back, p.x - 2, p.y + 36, 24, 6, 0, kDrawAlpha, 100);  // a shadow
                }
                if (chance(60)) DrawBox(s.back, 90, 40 + any(2), 100, 30, kWhite, kDrawAlpha, 64);
                if (chance(15)) {
                    picture.SetUserData(static_cast<uint32_t>(60 + any(120)));
                    s.back.SetPos(any(kW), any(kH))->Draw(&picture, kDrawAlpha);
                }
                if (chance(8)) (void)s.back.GetPixel(any(kW), any(kH));  // read: the frame ends
                if (chance(5)) {
                    s.back.SetClip(any(kW), any(kH), 70, 40);
                    s.back.Clear(static_cast<uint16_t>(rng()));
                    s.back.ResetClip();
                }
                if (chance(4)) s.Paint(static_cast<uint16_t>(rng()));
                if (chance(10)) {
                    groundMode = any(5);
                    clipX0 = s.back.GetViewX();
                    clipX1 = clipX0 + PresentScene::kDcW;
                    clipY0 = s.back.GetViewY();
                    clipY1 = clipY0 + PresentScene::kDcH;
                    if (groundMode == 1) {
                        clipX0 += any(100);
                        clipX1 = clipX0 + 100 + any(100);
                        clipY0 += any(20);
                        clipY1 = clipY0 + 40 + any(40);
                    }
                    if (groundMode == 2) clipX0 = clipY0 = 0, clipX1 = kW, clipY1 = kH;
                    moveX = any(81) - 40;
                    moveY = any(41) - 20;
                }
                if (!chance(4)) {
                    s.back.SetClip(clipX0, clipY0, clipX1 - clipX0, clipY1 - clipY0);
                    s.back.SetPos(groundMode == 3 ? moveX : 0, groundMode == 3 ? moveY : 0)->Draw(&s.ground, 0);
                    if (groundMode == 4) s.Ground();
                    s.back.ResetClip();
                }
                // Behind the ground: where its clip or place leaves pixels open.
                for (int k = 0; k < 3; ++k) {
                    const int x = chance(70) ? acrossEdge() : any(kW), y = s.back.GetViewY() + any(PresentScene::kDcH);
                    if (chance(20)) DrawBox(s.back, x, y, 20, 10, kBlue);
                    if (chance(20)) DrawBox(s.back, x, y, 20, 10, kRed, kDrawAlpha, 90);
                    if (chance(10)) DrawBox(s.back, x, y, 20, 10, kGreen, kDrawAdditive, 60);
                }
                if (chance(5)) s.back.Clear(static_cast<uint16_t>(rng()));
            };
            ASSERT_EQ(s.PresentFrame(chance, any, 6, draw), "");
        }
    });
}

TEST(Canvas, ChangeTrackingWordsAreKept) {
    WCanvas c(992, 728);
    c.Reset(30);
    c.wholeRedraw = 0;
    c.UnChange();
    EXPECT_FALSE(c.IsChanged());
    c.SetChange(2);
    EXPECT_EQ(c.changeFlag, 2);
    c.AllChange();
    EXPECT_TRUE(c.IsAllChanged());
    EXPECT_EQ(c.pending, 0);
    // Drawing does not depend on the words.
    c.UnChange();
    c.wholeRedraw = 0;
    DrawBox(c, 0, 0, 4, 4, kRed);
    EXPECT_EQ(c.GetPixel(1, 1), kRed);
}

TEST(Canvas, SaveBmpWritesA24BitPicture) {
    TempDir dir;
    WCanvas c(5, 3);
    DrawBox(c, 0, 0, 1, 1, kRed);
    DrawBox(c, 4, 2, 1, 1, kBlue);
    c.Clear(kWhite);
    std::string path = (dir.path() / "shot.bmp").string();
    ASSERT_TRUE(c.SaveBMP(path.c_str()));
    std::string bytes = dir.Read("shot.bmp");
    const int row = (5 * 3 + 3) & ~3;
    ASSERT_EQ(bytes.size(), 54u + row * 3);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(static_cast<uint8_t>(bytes[28]), 24);
    // Bottom-up rows, BGR: (0, 0) is in the last row; (4, 2) in the first.
    const uint8_t* top = reinterpret_cast<const uint8_t*>(bytes.data()) + 54 + 2 * row;
    EXPECT_EQ(top[0], 0);
    EXPECT_EQ(top[2], 255);
    const uint8_t* bottom = reinterpret_cast<const uint8_t*>(bytes.data()) + 54;
    EXPECT_EQ(bottom[4 * 3], 255);
    EXPECT_EQ(bottom[4 * 3 + 2], 0);
}
