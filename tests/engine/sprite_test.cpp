#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/wbitmap.h"
#include "engine/wcanvas.h"
#include "engine/wprim.h"
#include "engine/wsprite.h"
#include "support/spritedata.h"

namespace {

struct Palette {
    uint16_t c[256];
    Palette() {
        for (int i = 0; i < 256; ++i) c[i] = static_cast<uint16_t>(i * 257);
        c[1] = Rgb565(255, 0, 0);
        c[2] = Rgb565(0, 255, 0);
        c[3] = Rgb565(0, 0, 255);
        c[4] = 0xFFFF;
    }
};

constexpr uint16_t kBack = Rgb565(0, 0, 0);

}  // namespace

// Every operation kind: literal, solid, transparent, one alpha pixel, translucent run.
TEST(Sprite, DecodesEveryOperation) {
    Palette pal;
    auto data = MakeSprite(12, {
                                   {0x42, 1, 2, 0x83, 3, 0xC2, 0x41, 4},  // lit 2, solid 3, skip 2, lit 1
                                   {0xC1, 0x3F, 4, 0x02, 1, 128},         // skip 1, alpha pixel 31, run 2 @128
                                   {},                                     // empty row
                               },
                           3, 4);
    WSprite s;
    ASSERT_TRUE(s.Create(pal.c, data.data(), data.size())) << s.LastError();
    EXPECT_EQ(s.GetW(), 12);
    EXPECT_EQ(s.GetH(), 3);
    EXPECT_EQ(s.GetX(), 3);
    EXPECT_EQ(s.GetY(), 4);
    WCanvas c(20, 10);
    c.SetPos(1, 1)->Draw(&s, 0);
    c.Clear(kBack);
    const uint16_t row0[] = {pal.c[1], pal.c[2], pal.c[3], pal.c[3], pal.c[3], kBack, kBack, pal.c[4], kBack};
    for (int x = 0; x < 9; ++x) EXPECT_EQ(c.GetPixel(1 + x, 1), row0[x]) << x;
    EXPECT_EQ(c.GetPixel(1, 2), kBack);
    EXPECT_EQ(c.GetPixel(2, 2), pal.c[4]);  // level 31: opaque
    uint16_t half = c.GetPixel(3, 2);
    EXPECT_NEAR((half >> 11) & 31, 16, 1);
    EXPECT_EQ(c.GetPixel(4, 2), half);
    EXPECT_EQ(c.GetPixel(5, 2), kBack);
}

TEST(Sprite, IsCoverIsPixelExact) {
    Palette pal;
    auto data = MakeSprite(8, {{0xC2, 0x41, 1, 0x82, 2}, {0x21, 3, 0x03, 1, 0, 0x01, 1, 9}});
    WSprite s;
    ASSERT_TRUE(s.Create(pal.c, data.data(), data.size()));
    // Row 0: . . X X X . . .   Row 1: x(alpha level 1) o o o(alpha 0: no cover) X . . .
    const char* want[] = {"..XXX...", "X...X..."};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(s.IsCover(x, y), want[y][x] == 'X') << x << "," << y;
    EXPECT_FALSE(s.IsCover(-1, 0));
    EXPECT_FALSE(s.IsCover(0, 2));
    EXPECT_FALSE(s.IsCover(8, 0));
}

TEST(Sprite, AlphaStyleScalesAndClipsAtCanvasEdges) {
    Palette pal;
    auto data = MakeSprite(4, {{0x84, 4}, {0x84, 4}});
    WSprite s;
    ASSERT_TRUE(s.Create(pal.c, data.data(), data.size()));
    WCanvas c(6, 6);
    s.SetUserData(0);
    c.SetPos(0, 0)->Draw(&s, kDrawAlpha);  // invisible
    s.SetUserData(255);
    c.SetPos(-2, -1)->Draw(&s, 0);
    c.Clear(kBack);
    EXPECT_EQ(c.GetPixel(0, 0), 0xFFFF);
    EXPECT_EQ(c.GetPixel(1, 0), 0xFFFF);
    EXPECT_EQ(c.GetPixel(2, 0), kBack);
    EXPECT_EQ(c.GetPixel(0, 1), kBack);
}

TEST(Sprite, RefusesDataThatDoesNotHoldTogether) {
    Palette pal;
    auto good = MakeSprite(4, {{0x42, 1, 2}});
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
    };
    std::vector<Case> cases;
    cases.push_back({"short header", std::vector<uint8_t>(good.begin(), good.begin() + 12)});
    auto negative = good;
    negative[11] = 0x80;
    cases.push_back({"negative width", negative});
    auto tall = good;
    tall[12] = 50;
    cases.push_back({"row table past the end", tall});
    auto offset = good;
    offset[16] = 200;
    cases.push_back({"row offset past the end", offset});
    auto intable = good;
    intable[16] = 4;
    cases.push_back({"row offset inside the header", intable});
    cases.push_back({"no terminator", std::vector<uint8_t>(good.begin(), good.end() - 1)});
    cases.push_back({"literal past the end", MakeSprite(70, {{0x7F, 1, 2}})});
    cases.push_back({"row wider than the sprite", MakeSprite(3, {{0x42, 1, 2, 0x82, 1}})});
    cases.push_back({"translucent run past the end", std::vector<uint8_t>(good.begin(), good.end())});
    cases.back().data.back() = 0x05;  // 3-byte op at the very end
    std::vector<std::vector<uint8_t>> many(1, std::vector<uint8_t>(200, 0xC0));
    auto unended = MakeSprite(4, many);
    unended.pop_back();
    cases.push_back({"empty operations up to the end, no terminator", unended});
    for (const Case& c : cases) {
        WSprite s;
        EXPECT_FALSE(s.Create(pal.c, c.data.data(), c.data.size())) << c.what;
        EXPECT_FALSE(s.IsValid()) << c.what;
        EXPECT_FALSE(s.LastError().empty()) << c.what;
    }
    WSprite s;
    EXPECT_TRUE(s.Create(pal.c, good.data(), good.size()));
    EXPECT_FALSE(s.Create(nullptr, good.data(), good.size()));
}

// Runs of no pixels are legal in any number, far beyond one per pixel: the check walks
// the row's bytes, and drawing and the hit test skip them. Narrow sprites (decoded once)
// and wide ones (walked per draw) both.
TEST(Sprite, ManyEmptyRunsAreAcceptedAndDrawNothing) {
    Palette pal;
    for (int w : {8, 40}) {
        // Pixels: 2 literal, 1 transparent, 3 solid; thousands of empty runs of every
        // kind around and between them.
        std::vector<uint8_t> row;
        auto empties = [&](int n) {
            for (int k = 0; k < n; ++k) {
                if (k % 3 == 0) row.push_back(0x40);
                if (k % 3 == 1) row.insert(row.end(), {0x80, 2});
                if (k % 3 == 2) row.push_back(0xC0);
            }
        };
        empties(1000);
        row.insert(row.end(), {0x42, 1, 2});
        empties(1000);
        row.push_back(0xC1);
        empties(1000);
        row.insert(row.end(), {0x83, 3});
        empties(1000);
        auto data = MakeSprite(w, {row, {}, row});
        WSprite s;
        ASSERT_TRUE(s.Create(pal.c, data.data(), data.size())) << w << ": " << s.LastError();
        WCanvas c(w + 2, 4);
        c.SetPos(1, 0)->Draw(&s, 0);
        c.Clear(kBack);
        const uint16_t want[] = {pal.c[1], pal.c[2], kBack, pal.c[3], pal.c[3], pal.c[3], kBack};
        for (int y : {0, 2})
            for (int x = 0; x < 7; ++x) {
                EXPECT_EQ(c.GetPixel(1 + x, y), want[x]) << w << " at " << x << "," << y;
                EXPECT_EQ(s.IsCover(x, y), want[x] != kBack) << w << " at " << x << "," << y;
            }
        for (int x = 0; x < w + 2; ++x) EXPECT_EQ(c.GetPixel(x, 1), kBack) << w << " at " << x;
        EXPECT_EQ(c.GetPixel(0, 0), kBack);
        // The same row one pixel too wide for the sprite is still refused.
        auto wide = MakeSprite(5, {row});
        EXPECT_FALSE(s.Create(pal.c, wide.data(), wide.size()));
    }
}

// Random damage to sound data: either refused or drawn without leaving the data.
TEST(Sprite, DamagedDataNeverReadsOutside) {
    Palette pal;
    auto base = MakeSprite(20, {{0x45, 1, 2, 3, 4, 5, 0x83, 1, 0xC3, 0x22, 4, 0x03, 2, 77},
                                {0x94, 3},
                                {0xC5, 0x41, 9}});
    std::mt19937 rng(7);
    WCanvas c(40, 20);
    int accepted = 0;
    for (int i = 0; i < 3000; ++i) {
        std::vector<uint8_t> d = base;
        int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e) d[rng() % d.size()] = static_cast<uint8_t>(rng());
        if (rng() % 4 == 0) d.resize(rng() % d.size());
        WSprite s;
        if (!s.Create(pal.c, d.data(), d.size())) continue;
        ++accepted;
        c.SetPos(static_cast<int>(rng() % 30) - 10, static_cast<int>(rng() % 20) - 5)->Draw(&s, static_cast<int>(rng() % 4));
        for (int y = 0; y < s.GetH() && y < 40; ++y)
            for (int x = 0; x < s.GetW() && x < 40; ++x) (void)s.IsCover(x, y);
    }
    c.EndFrame();
    EXPECT_GT(accepted, 0);
}

// Sprites with holes and soft edges piled up front-first give the same picture as the
// same pile painted back to front on a bitmap.
TEST(Sprite, PileMatchesBackToFrontPainter) {
    Palette pal;
    std::vector<std::vector<uint8_t>> rows;
    for (int r = 0; r < 24; ++r) {
        if (r % 5 == 0) {
            rows.push_back({0xC4, 0x21, 1, 0x03, 2, 200, 0x50, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4});
        } else {
            rows.push_back({static_cast<uint8_t>(0xC0 | (r % 7)), 0xA0, static_cast<uint8_t>(r % 4 + 1), 0xC3,
                            0x48, 4, 3, 2, 1, 4, 3, 2, 1});
        }
    }
    auto data = MakeSprite(56, rows);
    WSprite s;
    ASSERT_TRUE(s.Create(pal.c, data.data(), data.size())) << s.LastError();
    std::mt19937 rng(99);
    for (int scene = 0; scene < 20; ++scene) {
        std::vector<std::pair<int, int>> at;
        for (int i = 0; i < 12; ++i) at.push_back({static_cast<int>(rng() % 90) - 20, static_cast<int>(rng() % 50) - 10});
        WCanvas canvas(96, 64);
        for (auto& p : at) canvas.SetPos(p.first, p.second)->Draw(&s, 0);
        canvas.Clear(0x1234);
        WBitmap painter;
        painter.Create(96, 64);
        painter.Clear(0x1234);
        for (auto it = at.rbegin(); it != at.rend(); ++it) painter.DrawObject(&s, it->first, it->second, 0);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 96; ++x) {
                uint32_t a = Rgb565To888(canvas.GetPixel(x, y)), b = Rgb565To888(painter.GetPixel(x, y));
                for (int k = 0; k < 24; k += 8)
                    ASSERT_NEAR(static_cast<int>((a >> k) & 0xFF), static_cast<int>((b >> k) & 0xFF), 12)
                        << "scene " << scene << " at " << x << "," << y;
            }
    }
}

// Made numbers name one building of sprite data: every Create takes a new one, even over
// the very same bytes; copies and sprites made over another palette keep their source's,
// and the latter draw as the same data built over that palette.
TEST(Sprite, MadeNumbersNameOneBuildingOfTheData) {
    Palette pal, other;
    for (auto& c : other.c) c = static_cast<uint16_t>(c ^ 0x5AA5);
    // Wide (walked by operations) and narrow (decoded at Create) sprites alike.
    for (int width : {12, 80}) {
        SCOPED_TRACE(width);
        std::vector<uint8_t> row = {0x42, 1, 2, 0x83, 3, 0xC2, 0x41, 4};
        if (width == 80) row.insert(row.end(), {0xBF, 2, 0x84, 1});
        const auto data = MakeSprite(width, {row, {0xC1, 0x3F, 4, 0x02, 1, 128}}, 0, 0);
        WSprite a, b;
        ASSERT_TRUE(a.Create(pal.c, data.data(), data.size()));
        ASSERT_TRUE(b.Create(pal.c, data.data(), data.size()));
        EXPECT_NE(a.Made(), 0u);
        EXPECT_NE(a.Made(), b.Made());
        const uint64_t first = a.Made();
        ASSERT_TRUE(a.Create(pal.c, data.data(), data.size()));
        EXPECT_NE(a.Made(), first) << "made again over the same bytes";
        const WSprite copy = a;
        EXPECT_EQ(copy.Made(), a.Made());
        WSprite over, built;
        ASSERT_TRUE(over.CreateOver(a, other.c));
        ASSERT_TRUE(built.Create(other.c, data.data(), data.size()));
        EXPECT_EQ(over.Made(), a.Made());
        EXPECT_EQ(over.Palette(), other.c);
        EXPECT_EQ(over.GetW(), width);
        WCanvas got(100, 6), want(100, 6);
        for (int draw = 0; draw < 3; ++draw) {  // drawn again, as a kept colour table
            got.SetPos(1, 1)->Draw(&over, 0);
            got.Clear(kBack);
            want.SetPos(1, 1)->Draw(&built, 0);
            want.Clear(kBack);
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 100; ++x) ASSERT_EQ(got.GetPixel(x, y), want.GetPixel(x, y)) << x << "," << y;
        }
        // Over itself, with a null palette, or from an invalid source: what it says.
        ASSERT_TRUE(over.CreateOver(over, pal.c));
        EXPECT_EQ(over.Made(), a.Made());
        EXPECT_FALSE(over.CreateOver(a, nullptr));
        EXPECT_FALSE(over.IsValid());
        EXPECT_EQ(over.Made(), 0u);
        EXPECT_FALSE(over.CreateOver(WSprite(), pal.c));
        EXPECT_FALSE(over.IsValid());
    }
}

// A sprite that keeps its decode tells a change of its palette's colours from the colours
// it reads alone: a sprite of few colours (opaque and translucent runs, or translucent runs
// alone) and one of many, spread over a range with gaps, drawn kept while entries below,
// inside and above what they read change in place, draw as sprites made anew every time.
TEST(Sprite, KeptDecodeFollowsEveryColourItReads) {
    std::vector<uint8_t> many = {0x68};  // a literal run of 40 indices: 40, 42, ..., 118
    for (int k = 0; k < 40; ++k) many.push_back(static_cast<uint8_t>(40 + 2 * k));
    const std::vector<std::vector<uint8_t>> data = {
        MakeSprite(48, std::vector<std::vector<uint8_t>>(6, {0x83, 1, 0x82, 2, 0xC1, 0x41, 3, 0x05, 7, 100})),
        MakeSprite(48, std::vector<std::vector<uint8_t>>(6, {0x0A, 9, 120, 0xC2, 0x2F, 11})),
        MakeSprite(48, std::vector<std::vector<uint8_t>>(6, many)),
    };
    // Each step changes one entry before the draws: unread, read by one sprite, inside the
    // many-coloured sprite's range but unread, and read by it.
    const int changes[] = {-1, 0, 1, 7, 200, 9, 41, 42, 118, 11, 3, 119, 2, -1};
    Palette shown;
    WSprite kept[3];
    for (size_t i = 0; i < 3; ++i) ASSERT_TRUE(kept[i].Create(shown.c, data[i].data(), data[i].size()));
    uint16_t colour = 0x1357;
    for (int step = 0; step < static_cast<int>(std::size(changes)); ++step) {
        if (changes[step] >= 0) shown.c[changes[step]] = colour = static_cast<uint16_t>(colour * 31 + 0x0F0F);
        for (int alpha : {255, 150}) {
            WCanvas drawn(60, 24), wanted(60, 24);
            for (size_t i = 0; i < 3; ++i) {
                WSprite fresh;
                ASSERT_TRUE(fresh.Create(shown.c, data[i].data(), data[i].size()));
                const int style = alpha < 255 ? kDrawAlpha : 0;
                kept[i].SetUserData(static_cast<uint32_t>(alpha));
                fresh.SetUserData(static_cast<uint32_t>(alpha));
                drawn.SetPos(2 + static_cast<int>(i), 8 * static_cast<int>(i))->Draw(&kept[i], style);
                wanted.SetPos(2 + static_cast<int>(i), 8 * static_cast<int>(i))->Draw(&fresh, style);
            }
            drawn.Clear(kBack);
            wanted.Clear(kBack);
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 60; ++x)
                    ASSERT_EQ(drawn.GetPixel(x, y), wanted.GetPixel(x, y))
                        << "step " << step << " alpha " << alpha << " at " << x << "," << y;
        }
    }
    EXPECT_GT(WSprite::KeptColourBytes(), 0u);
}

namespace {

// A disc of one colour, a solid run a row after a skip: the foot marker's shape.
std::vector<uint8_t> DiscSprite(int n, uint8_t index) {
    std::vector<std::vector<uint8_t>> rows;
    const double c = (n - 1) / 2.0;
    for (int y = 0; y < n; ++y) {
        int lead = 0;
        while (lead < n && (lead - c) * (lead - c) + (y - c) * (y - c) > (n / 2.0 - 0.5) * (n / 2.0 - 0.5)) ++lead;
        const int run = n - 2 * lead;
        if (run <= 0) {
            rows.push_back({});
            continue;
        }
        rows.push_back({static_cast<uint8_t>(0xC0 | lead), static_cast<uint8_t>(0x80 | run), index});
    }
    return MakeSprite(n, rows);
}

}  // namespace

// Translucent sprites kept as runs (a marker of solid runs, one of solid and literal runs,
// one of translucent runs of several alphas, one two words wide) draw, with their rows'
// runs handed over at once or a row at a time, as the sprite walked by its operations:
// over the ground, behind an opaque figure and a translucent box that partly cover them,
// clipped at every edge, over frames where they stay or move, on a canvas and on a bitmap,
// with the span lanes on and off.
TEST(Sprite, KeptRunsDrawAsTheWalkedSprite) {
    Palette pal;
    std::vector<uint8_t> wide, mixed, soft;
    {
        std::vector<std::vector<uint8_t>> rows;
        for (int r = 0; r < 12; ++r) rows.push_back({static_cast<uint8_t>(0xC0 | r), 0xBF, 3, 0x94, 3});
        wide = MakeSprite(96, rows);
        rows.clear();
        for (int r = 0; r < 10; ++r) rows.push_back({0x83, 1, 0x42, 2, 3, 0xC1, static_cast<uint8_t>(0x80 | (r + 1)), 4});
        mixed = MakeSprite(20, rows);
        rows.clear();
        for (int r = 0; r < 10; ++r) rows.push_back({0x05, 1, 90, 0xC1, 0x06, 2, 200, 0x2A, 3, 0x83, 4});
        soft = MakeSprite(20, rows);
    }
    const std::vector<uint8_t>* const data[] = {nullptr, &wide, &mixed, &soft};
    const std::vector<uint8_t> disc = DiscSprite(30, 1);
    WSprite figure;
    const auto figureData = MakeSprite(12, std::vector<std::vector<uint8_t>>(16, {0xC2, 0x88, 2}));
    ASSERT_TRUE(figure.Create(pal.c, figureData.data(), figureData.size()));
    WBox box(40, 9, Rgb565(0, 0, 255));
    box.SetUserData(120);
    const bool runRowsBefore = KeptRunRowsOn(), lanesBefore = SpanSimdOn();
    for (int kind = 0; kind < 4; ++kind) {
        const std::vector<uint8_t>& bytes = kind == 0 ? disc : *data[kind];
        for (bool lanes : {true, false}) {
            SCOPED_TRACE(testing::Message() << "sprite " << kind << (lanes ? " lanes" : " one by one"));
            SetSpanSimd(lanes);
            WSprite rows, byRow;
            ASSERT_TRUE(rows.Create(pal.c, bytes.data(), bytes.size()));
            ASSERT_TRUE(byRow.Create(pal.c, bytes.data(), bytes.size()));
            WCanvas got(150, 70), gotByRow(150, 70), want(150, 70), bare(150, 70);
            WBitmap painted, paintedByRow, paintWanted;
            for (WBitmap* b : {&painted, &paintedByRow, &paintWanted}) b->Create(150, 70);
            // Inside, over a word's edge, and out past each edge of the canvas.
            const int places[][2] = {{10, 10}, {50, 20}, {60, 20}, {-7, 30}, {130, -6}, {100, 55}, {60, 21}};
            for (int frame = 0; frame < static_cast<int>(std::size(places)); ++frame) {
                const int x = places[frame][0], y = places[frame][1];
                const auto scene = [&](WCanvas& c, WSprite& s, bool fresh, int alpha = 90) {
                    WSprite once;
                    if (fresh) { EXPECT_TRUE(once.Create(pal.c, bytes.data(), bytes.size())); }
                    WSprite& drawn = fresh ? once : s;
                    drawn.SetUserData(static_cast<uint32_t>(alpha));
                    c.SetPos(x + 5, y + 2)->Draw(&figure, 0);
                    c.SetPos(x - 4, y + 8)->Draw(&box, kDrawAlpha);
                    c.SetPos(x, y)->Draw(&drawn, kDrawAlpha);
                    c.SetPos(x + 20, y - 3)->Draw(&box, kDrawAlpha);
                    c.Clear(Rgb565(40, 160, 80));
                };
                SetKeptRunRows(true);
                scene(got, rows, false);
                SetKeptRunRows(false);
                scene(gotByRow, byRow, false);
                scene(want, rows, true);
                scene(bare, rows, true, 0);
                const auto paint = [&](WBitmap& b, WSprite& s, bool fresh) {
                    WSprite once;
                    if (fresh) { EXPECT_TRUE(once.Create(pal.c, bytes.data(), bytes.size())); }
                    WSprite& drawn = fresh ? once : s;
                    drawn.SetUserData(90);
                    b.Clear(Rgb565(40, 160, 80));
                    b.DrawObject(&drawn, x, y, kDrawAlpha);
                };
                SetKeptRunRows(true);
                paint(painted, rows, false);
                SetKeptRunRows(false);
                paint(paintedByRow, byRow, false);
                paint(paintWanted, rows, true);
                int shown = 0;
                for (int py = 0; py < 70; ++py)
                    for (int px = 0; px < 150; ++px) {
                        shown += want.GetPixel(px, py) != bare.GetPixel(px, py);
                        ASSERT_EQ(got.GetPixel(px, py), want.GetPixel(px, py)) << "frame " << frame << " at " << px << "," << py;
                        ASSERT_EQ(gotByRow.GetPixel(px, py), want.GetPixel(px, py)) << "frame " << frame << " at " << px << "," << py;
                        ASSERT_EQ(painted.GetPixel(px, py), paintWanted.GetPixel(px, py)) << "frame " << frame << " at " << px << "," << py;
                        ASSERT_EQ(paintedByRow.GetPixel(px, py), paintWanted.GetPixel(px, py)) << "frame " << frame << " at " << px << "," << py;
                    }
                EXPECT_GT(shown, 0) << "frame " << frame << ": the sprite shows";
            }
        }
    }
    SetKeptRunRows(runRowsBefore);
    SetSpanSimd(lanesBefore);
}
