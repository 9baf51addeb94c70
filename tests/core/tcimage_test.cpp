/*
 * Decodes image fixtures through three loaders (TcbImage for one sprite, TcaAnimation for a frame
 * list, TcpAnimation for frames by direction) and compares what they draw with expected pixel
 * files. SpriteMatches does the comparison by drawing on a WCanvas and reading pixels back.
 * MirrorSpriteRows, which reverses a sprite's encoded rows, is checked both on exact bytes and on
 * the drawn picture, and one direction test then expects its bytes in a mirrored frame. The last
 * test feeds the loaders cut and altered copies of the fixtures. ImageLoadError holds the text of
 * a failure, so many load checks stream it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/tcimage.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "support/spritedata.h"
#include "support/tempdir.h"

namespace {

const std::string kTcImageFixtures = std::string(ZV_GAME_DIR) + "/../fixtures/images/";

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

constexpr uint16_t kBack = Rgb565(255, 0, 255);

// k is 0, 1 or 2 for red, green and blue: the shift is 16, 8 or 0 bits, which leaves one channel
// on the 0 to 255 scale.
int Chan(uint16_t c, int k) { return static_cast<int>((Rgb565To888(c) >> (16 - 8 * k)) & 0xFF); }

// Compares a sprite with the pixels the image tool says it must decode to: transparent
// pixels show the background, opaque ones their colour, translucent ones a blend.
::testing::AssertionResult SpriteMatches(const WSprite* s, const std::string& expectFile) {
    if (s == nullptr || !s->IsValid()) return ::testing::AssertionFailure() << "no sprite for " << expectFile;
    std::vector<uint8_t> e = ReadBytes(kTcImageFixtures + expectFile);
    if (e.size() < 4) return ::testing::AssertionFailure() << "missing " << expectFile;
    // The expected file opens with width and height as 16-bit little-endian values; then come
    // three bytes a pixel, row by row: an RGB565 colour, low byte first, and an alpha.
    int w = e[0] | (e[1] << 8), h = e[2] | (e[3] << 8);
    if (s->GetW() != w || s->GetH() != h)
        return ::testing::AssertionFailure() << expectFile << ": size " << s->GetW() << "x" << s->GetH();
    // The canvas is one pixel larger on each side and the sprite sits at 1,1, so sprite pixel x,y
    // is read back at x + 1,y + 1.
    WCanvas c(w + 2, h + 2);
    c.SetPos(1, 1)->Draw(s, 0);
    // Clear comes after Draw here and in the tests below, yet the pixels read next must show the
    // sprite over this colour. The draw therefore has to outlast the clear.
    c.Clear(kBack);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = e.data() + 4 + 3 * (static_cast<size_t>(y) * w + x);
            uint16_t colour = static_cast<uint16_t>(p[0] | (p[1] << 8));
            int alpha = p[2];
            uint16_t got = c.GetPixel(x + 1, y + 1);
            bool cover = s->IsCover(x, y);
            if (cover != (alpha > 0))
                return ::testing::AssertionFailure() << expectFile << ": IsCover at " << x << "," << y;
            if (alpha == 0 && got != kBack)
                return ::testing::AssertionFailure() << expectFile << ": not transparent at " << x << "," << y;
            if (alpha == 255 && got != colour)
                return ::testing::AssertionFailure() << expectFile << ": colour at " << x << "," << y << " " << std::hex
                                                     << got << " want " << colour;
            if (alpha > 0 && alpha < 255)
                for (int k = 0; k < 3; ++k) {
                    // Full green over kBack, whose green is 0, at alpha 128: 255 * 128 / 255 =
                    // 128. A drift of 8 is allowed because a five-bit channel moves in steps of
                    // about 8 on this scale.
                    int want = (Chan(colour, k) * alpha + Chan(kBack, k) * (255 - alpha)) / 255;
                    if (std::abs(Chan(got, k) - want) > 8)
                        return ::testing::AssertionFailure() << expectFile << ": blend at " << x << "," << y;
                }
        }
    return ::testing::AssertionSuccess();
}

// The top byte is widened to unsigned before the shift, since a byte of 0x80 or more would reach
// the sign bit of an int. FD FF FF FF gives -3.
int32_t I32(const uint8_t* p) { return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24)); }

}  // namespace

TEST(TcbImage, PlainAndFullFormsDecodeToTheToolsPixels) {
    auto plain = ReadBytes(kTcImageFixtures + "plain.tcb");
    TcbImage a;
    ASSERT_EQ(a.LoadFromMemory(plain.data(), plain.size()), 0) << ImageLoadError();
    EXPECT_TRUE(a.IsLoaded());
    EXPECT_TRUE(SpriteMatches(&a.sprite, "plain.tcb.expect"));
    // Plain: sizes from the sprite, x and y from the sprite data's first two values.
    EXPECT_EQ(a.width, 37);
    EXPECT_EQ(a.height, 21);
    EXPECT_EQ(a.x, 5);
    EXPECT_EQ(a.y, -3);
    auto full = ReadBytes(kTcImageFixtures + "full.tcb");
    TcbImage b;
    ASSERT_EQ(b.LoadFromMemory(full.data(), full.size()), 0) << ImageLoadError();
    EXPECT_TRUE(SpriteMatches(&b.sprite, "plain.tcb.expect"));
    EXPECT_EQ(b.x, 7);
    EXPECT_EQ(b.y, 9);
    // The full form keeps its header's values even when they differ from the sprite's.
    full[4] = 99;
    // Byte 4, right after the magic, is the low byte of the header's width, now 99, while the
    // sprite data still says 37. Loading into b again without Free must replace the first image.
    ASSERT_EQ(b.LoadFromMemory(full.data(), full.size()), 0);
    EXPECT_EQ(b.width, 99);
    EXPECT_EQ(b.sprite.GetW(), 37);
}

TEST(TcbImage, WrongMagicAndPackLoading) {
    auto tca = ReadBytes(kTcImageFixtures + "full.tca");
    TcbImage a;
    EXPECT_EQ(a.LoadFromMemory(tca.data(), tca.size()), kImageLoadError);
    EXPECT_FALSE(a.IsLoaded());
    EXPECT_EQ(a.Load("no/such/member.tcb"), kImageLoadError);
    // From a loose file, with the image inside a bigger member (skip and size).
    TempDir dir;
    ScopedCwd cwd(dir.path());
    auto tcb = ReadBytes(kTcImageFixtures + "plain.tcb");
    std::string wrapped = "JUNK" + std::string(tcb.begin(), tcb.end()) + "TAIL";
    dir.Write("img/wrapped.bin", wrapped);
    ASSERT_EQ(a.Load("img/wrapped.bin", 4, static_cast<int>(tcb.size())), 0) << ImageLoadError();
    EXPECT_TRUE(SpriteMatches(&a.sprite, "plain.tcb.expect"));
    // Four bytes follow the image, so asking for 10 more runs 6 past the end of the file and must
    // fail.
    EXPECT_EQ(a.Load("img/wrapped.bin", 4, static_cast<int>(tcb.size()) + 10), kImageLoadError);
    EXPECT_EQ(a.Free(), 0);
    EXPECT_FALSE(a.IsLoaded());
}

TEST(TcaAnimation, FramesHeadersAndExtraWord) {
    TcaAnimation plain, full;
    auto p = ReadBytes(kTcImageFixtures + "plain.tca");
    auto f = ReadBytes(kTcImageFixtures + "full.tca");
    ASSERT_EQ(plain.LoadFromMemory(p.data(), p.size()), 0) << ImageLoadError();
    ASSERT_EQ(full.LoadFromMemory(f.data(), f.size()), 0) << ImageLoadError();
    ASSERT_EQ(plain.frameCount, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(SpriteMatches(plain.Frame(i), "tca." + std::to_string(i) + ".expect"));
        EXPECT_TRUE(SpriteMatches(full.Frame(i), "tca." + std::to_string(i) + ".expect"));
    }
    EXPECT_EQ(plain.Frame(3), nullptr);
    EXPECT_EQ(plain.extra, 1);
    EXPECT_EQ(plain.width, 30);
    EXPECT_EQ(plain.x, 2);
    EXPECT_EQ(plain.y, 3);
    EXPECT_EQ(full.extra, 77);
    EXPECT_EQ(full.x, 4);
    EXPECT_EQ(full.y, 6);
}

TEST(TcaAnimation, LoadHeaderStopsAfterTheFullHeader) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    auto f = ReadBytes(kTcImageFixtures + "full.tca");
    auto p = ReadBytes(kTcImageFixtures + "plain.tca");
    dir.Write("full.tca", std::string(f.begin(), f.end()));
    dir.Write("plain.tca", std::string(p.begin(), p.end()));
    TcaAnimation a;
    ASSERT_EQ(a.LoadHeader("full.tca", 0), 0);
    EXPECT_EQ(a.frameCount, 3);
    EXPECT_EQ(a.width, 30);
    EXPECT_EQ(a.height, 18);
    EXPECT_EQ(a.extra, 77);
    // With 0 as the second argument no frame is built; the same file with 1, further down, gives
    // frames too.
    EXPECT_EQ(a.frames, nullptr);
    EXPECT_EQ(a.Free(), 0);  // no frames: the header stays
    EXPECT_EQ(a.frameCount, 3);
    ASSERT_EQ(a.LoadHeader("plain.tca", 0), 0);  // a plain file always loads whole
    EXPECT_NE(a.Frame(2), nullptr);
    ASSERT_EQ(a.LoadHeader("full.tca", 1), 0);
    EXPECT_TRUE(SpriteMatches(a.Frame(1), "tca.1.expect"));
}

// name, stored-direction file, expected directions
struct TcpCase {
    const char* file;
    const char* expect;
    int frames;
    int16_t x, y;
    uint16_t extra;
};

class TcpDirections : public ::testing::TestWithParam<TcpCase> {};

TEST_P(TcpDirections, EveryDirectionDecodesIncludingMirrors) {
    const TcpCase& c = GetParam();
    auto bytes = ReadBytes(kTcImageFixtures + c.file);
    TcpAnimation a;
    ASSERT_EQ(a.LoadFromMemory(bytes.data(), bytes.size()), 0) << ImageLoadError();
    // The loader has to fill eight directions for each fixture, so frameCount is 8 times the
    // frames of one direction: 24 for five.tcp.
    EXPECT_EQ(a.dirCount, 8);
    EXPECT_EQ(a.framesPerDir, c.frames);
    EXPECT_EQ(a.frameCount, 8 * c.frames);
    EXPECT_EQ(a.x, c.x);
    EXPECT_EQ(a.y, c.y);
    EXPECT_EQ(a.extra, c.extra);
    for (int d = 0; d < 8; ++d)
        for (int f = 0; f < c.frames; ++f)
            EXPECT_TRUE(SpriteMatches(a.Frame(d, f), std::string(c.expect) + "." + std::to_string(d) + "." +
                                                         std::to_string(f) + ".expect"));
    EXPECT_EQ(a.Frame(8, 0), nullptr);
    // The comparison tells a mirror from its source.
    EXPECT_FALSE(SpriteMatches(a.Frame(4, 0), std::string(c.expect) + ".3.0.expect"));
}

// The order is file, start of the expected file names, frames per direction, x, y and extra. A new
// row needs 8 times its frame count in expected files.
INSTANTIATE_TEST_SUITE_P(Forms, TcpDirections,
                         ::testing::Values(TcpCase{"five.tcp", "five", 3, 12, 18, 1},
                                           TcpCase{"two.tcp", "two", 2, 3, 4, 5},
                                           TcpCase{"eight.tcp", "eight", 2, 0, 0, 0},
                                           TcpCase{"marks.tcp", "marks", 2, 1, 2, 9}));

TEST(TcpAnimation, TwoStoredDirectionsCopyAndMirror) {
    auto bytes = ReadBytes(kTcImageFixtures + "two.tcp");
    TcpAnimation a;
    ASSERT_EQ(a.LoadFromMemory(bytes.data(), bytes.size()), 0);
    // The list is flat, direction * 2 + frame for this file: index 2 is direction 1, 10 is
    // direction 5 and 12 is direction 6, each at frame 0.
    EXPECT_EQ(a.frameBuffers[0], a.frameBuffers[2]);  // direction 1 is a byte copy of 0
    EXPECT_EQ(a.frameBuffers[4], a.frameBuffers[6]);
    EXPECT_EQ(a.frameBuffers[10], a.frameBuffers[12]);  // 5 and 6 both mirror 1
    EXPECT_NE(a.frameBuffers[0].data(), a.frameBuffers[2].data());  // each frame owns its buffer
    EXPECT_EQ(a.Free(), 0);
    EXPECT_EQ(a.frames, nullptr);
}

TEST(MirrorSpriteRows, RowWithLeadingTransparentRun) {
    // 100 wide: 10 transparent, then 20 pixels (solid 15, literal 5); 70 left uncovered.
    std::vector<uint8_t> d(20, 0);
    // Header of five 32-bit values: x, y, width, height and the offset of the one row, which
    // follows at byte 20.
    d[0] = 7;   // x
    d[4] = 3;   // y
    d[8] = 100;
    d[12] = 1;
    d[16] = 20;
    // The top two bits pick the operation and the low six its count: 0xCA skips 10 pixels, 0x8F
    // repeats colour 9 over 15, 0x45 lists 5 colours. The 0 ends the row before its full width, so
    // the last 70 pixels stay transparent without any bytes.
    std::vector<uint8_t> row = {0xCA, 0x8F, 9, 0x45, 1, 2, 3, 4, 5, 0};
    d.insert(d.end(), row.begin(), row.end());
    std::vector<uint8_t> m;
    ASSERT_TRUE(MirrorSpriteRows(d.data(), d.size(), &m));
    // Mirrored x is width minus x: 100 - 7 = 93.
    EXPECT_EQ(I32(m.data()), 93);
    EXPECT_EQ(I32(m.data() + 4), 3);
    EXPECT_EQ(I32(m.data() + 8), 100);
    EXPECT_EQ(I32(m.data() + 12), 1);
    EXPECT_EQ(I32(m.data() + 16), 20);
    // The 70 uncovered pixels move to the front as 9 + 61, the odd part first. The old opening run
    // of 10 is dropped, because transparent pixels at the end of a row need no bytes.
    std::vector<uint8_t> want = {0xC0 | 9, 0xFD, 0x45, 5, 4, 3, 2, 1, 0x8F, 9, 0};
    EXPECT_EQ(std::vector<uint8_t>(m.begin() + 20, m.end()), want);
}

// Rows whose operations take three bytes a pixel are longer than the old fixed work area.
TEST(MirrorSpriteRows, LongRowsAreSizedFromTheData) {
    const int w = 1500;
    std::vector<uint8_t> d(20, 0);
    d[8] = w & 0xFF;
    d[9] = w >> 8;
    d[12] = 1;
    d[16] = 20;
    for (int x = 0; x < w; ++x) d.insert(d.end(), {0x01, static_cast<uint8_t>(x % 7), static_cast<uint8_t>(x % 250 + 1)});
    d.push_back(0);
    ASSERT_GT(d.size(), 4000u);
    std::vector<uint8_t> m;
    ASSERT_TRUE(MirrorSpriteRows(d.data(), d.size(), &m));
    uint16_t pal[256];
    for (int i = 0; i < 256; ++i) pal[i] = static_cast<uint16_t>(i * 1000);
    WSprite s, r;
    ASSERT_TRUE(s.Create(pal, d.data(), d.size()));
    ASSERT_TRUE(r.Create(pal, m.data(), m.size()));
    WCanvas a(w, 1), b(w, 1);
    a.SetPos(0, 0)->Draw(&s, 0);
    b.SetPos(0, 0)->Draw(&r, 0);
    a.Clear(1);
    b.Clear(1);
    for (int x = 0; x < w; ++x) ASSERT_EQ(a.GetPixel(x, 0), b.GetPixel(w - 1 - x, 0)) << x;
}

std::vector<uint8_t> Repeat(std::vector<uint8_t> unit, int times) {
    std::vector<uint8_t> out;
    for (int k = 0; k < times; ++k) out.insert(out.end(), unit.begin(), unit.end());
    return out;
}

// A part such as {0x41, 7} is two bytes, not 0x41 copies of 7: brace initialisation of a vector
// prefers the element list.
std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Runs of no pixels are part of the row as the format gives it: the mirror keeps each one
// with its bytes, in reverse order with the rest; only transparent runs that open the
// row go (the run in front stands for them).
TEST(MirrorSpriteRows, EmptyRunsAreKeptInReverseOrder) {
    struct Case {
        const char* what;
        int w;
        std::vector<uint8_t> row, mirrored;
    };
    // In the first case the row covers 2 + 3 + 2 + 1 + 3 = 11 of 12 pixels, so the mirror opens
    // with 0xC1. In the second the empty literal comes first, so 0xC3 is no longer part of the
    // opening and survives. In the last nothing is covered: 70 pixels become 0xC9 and 0xFD, 9 +
    // 61.
    const Case cases[] = {
        {"every kind",
         12,
         {0xC0, 0xC2,             // opening transparent runs, one of them empty: dropped
          0x40, 0x83, 5, 0xC0,    // empty literal, solid 3, empty transparent
          0x80, 7, 0x42, 1, 2,    // empty solid, literal 2
          0x21, 9, 0x03, 4, 200,  // alpha pixel, translucent run 3
          0x40},
         {0xC1, 0x40, 0x03, 4, 200, 0x21, 9, 0x42, 2, 1, 0x80, 7, 0xC0, 0x83, 5, 0x40}},
        {"an empty literal ends the opening", 10, {0x40, 0xC3, 0x81, 6}, {0xC6, 0x81, 6, 0xC3, 0x40}},
        {"seventy empty literals", 10, Cat({Repeat({0x40}, 70), {0x41, 7}}), Cat({{0xC9, 0x41, 7}, Repeat({0x40}, 70)})},
        {"only empty runs", 70, {0xC0, 0x80, 3, 0xC0}, {0xC9, 0xFD, 0xC0, 0x80, 3}},
    };
    uint16_t pal[256] = {};
    for (const Case& c : cases) {
        auto d = MakeSprite(c.w, {c.row, c.row}, 2, 5);
        std::vector<uint8_t> m;
        ASSERT_TRUE(MirrorSpriteRows(d.data(), d.size(), &m)) << c.what;
        EXPECT_EQ(m, MakeSprite(c.w, {c.mirrored, c.mirrored}, c.w - 2, 5)) << c.what;
        WSprite r;
        EXPECT_TRUE(r.Create(pal, m.data(), m.size())) << c.what << ": " << r.LastError();
    }
}

// A row in the mirror's own form (its opening transparent pixels as the mirror writes
// them, no transparent run at its end) comes back byte for byte from two mirrors, and the
// mirror draws the picture flipped; rows hold empty runs of every kind, far more than one
// per pixel.
TEST(MirrorSpriteRows, MirroringTwiceGivesTheRowsBack) {
    std::mt19937 rng(1234);
    uint16_t pal[256];
    for (int i = 0; i < 256; ++i) pal[i] = static_cast<uint16_t>(i * 4099 + 1);
    // n must be above 0, since it is the divisor. The plain remainder of mt19937 gives the same
    // rounds on each standard library, which a distribution would not promise.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 200; ++round) {
        // Odd rounds use widths up to 20, where room runs out early and leaves empty runs; even
        // ones go up to 300 and can need opening runs beyond 61.
        const int w = 1 + pick(round % 2 ? 20 : 300);
        const int h = 1 + pick(6);
        std::vector<std::vector<uint8_t>> rows;
        for (int r = 0; r < h; ++r) {
            std::vector<uint8_t> ops;
            int used = pick(w + 1) / 2;  // opening transparent pixels
            if (used > 0) {
                // The remainder comes first and then full runs of 61, the form the mirror writes:
                // 130 gives 8, 61, 61, so 0xC8, 0xFD, 0xFD. Exactly 61 stays one run.
                int rem = used, fills = 0;
                while (rem > 61) ++fills, rem -= 61;
                ops.push_back(static_cast<uint8_t>(0xC0 | rem));
                ops.insert(ops.end(), static_cast<size_t>(fills), 0xFD);
            }
            const size_t opening = ops.size();
            for (int k = pick(40); k > 0; --k) {
                const int room = w - used;
                // At most 31, because a translucent run's count shares its byte with the 0x20 that
                // marks an alpha pixel. When no room is left n is 0 and the kinds that allow it
                // write an empty run.
                const int n = room > 0 ? pick(std::min(room, 31) + 1) : 0;
                // A transparent run right after the opening one would belong to it.
                const int kind = ops.size() == opening ? pick(2) : pick(6);
                switch (kind) {
                    case 0:
                        ops.push_back(static_cast<uint8_t>(0x40 | n));
                        for (int j = 0; j < n; ++j) ops.push_back(static_cast<uint8_t>(pick(256)));
                        break;
                    case 1: ops.insert(ops.end(), {static_cast<uint8_t>(0x80 | n), static_cast<uint8_t>(pick(256))}); break;
                    case 2: ops.push_back(static_cast<uint8_t>(0xC0 | n)); break;
                    case 3:
                        // A count of 0 would write the byte that ends the row.
                        if (n == 0) continue;
                        ops.insert(ops.end(), {static_cast<uint8_t>(n), static_cast<uint8_t>(pick(256)),
                                               static_cast<uint8_t>(pick(256))});
                        break;
                    case 4:
                        if (room == 0) continue;
                        ops.insert(ops.end(), {static_cast<uint8_t>(0x20 | pick(32)), static_cast<uint8_t>(pick(256))});
                        // One pixel is used whatever n was drawn, so the continue passes over the
                        // addition of n below.
                        used += 1;
                        continue;
                    default: ops.push_back(0x40); continue;  // empty runs come often
                }
                used += n;
            }
            // No transparent run at the end: the mirror would fold it into its opening run.
            ops.insert(ops.end(), {0x80, static_cast<uint8_t>(pick(256))});
            rows.push_back(ops);
        }
        auto d = MakeSprite(w, rows, pick(100) - 50, pick(100) - 50);
        WSprite s;
        ASSERT_TRUE(s.Create(pal, d.data(), d.size())) << round << ": " << s.LastError();
        std::vector<uint8_t> once, twice;
        ASSERT_TRUE(MirrorSpriteRows(d.data(), d.size(), &once)) << round;
        ASSERT_TRUE(MirrorSpriteRows(once.data(), once.size(), &twice)) << round;
        // The header comes back too: for width 20 and x -3 the first mirror gives 23 and the
        // second 20 - 23 = -3.
        ASSERT_EQ(twice, d) << round;
        WSprite m;
        ASSERT_TRUE(m.Create(pal, once.data(), once.size())) << round << ": " << m.LastError();
        WCanvas a(w, h), b(w, h);
        a.SetPos(0, 0)->Draw(&s, 0);
        b.SetPos(0, 0)->Draw(&m, 0);
        a.Clear(kBack);
        b.Clear(kBack);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                ASSERT_EQ(a.GetPixel(x, y), b.GetPixel(w - 1 - x, y)) << round << " at " << x << "," << y;
                ASSERT_EQ(s.IsCover(x, y), m.IsCover(w - 1 - x, y)) << round << " at " << x << "," << y;
            }
    }
}

// A "TCP#" direction whose frame holds many empty runs loads, and its mirrored direction
// holds the mirror's bytes.
TEST(TcpAnimation, MarkedDirectionMirrorsAFrameWithEmptyRuns) {
    // Two pixels, 600 empty runs and one pixel cover 3 of 6, which is why the mirrored row below
    // opens with 0xC3.
    const std::vector<uint8_t> row = Cat({{0x82, 1}, Repeat({0x40, 0xC0}, 300), {0x41, 2}});
    const auto frame = MakeSprite(6, {row, row}, 1, 2);
    std::vector<uint8_t> file = {'T', 'C', 'P', '#', 2, 0, 1, 0, 6, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> palette(512, 0);
    palette[2] = 0xFF;
    palette[4] = 0x1F;
    file.insert(file.end(), palette.begin(), palette.end());
    // Offsets count from the palette's start: 512 bytes of palette and two table entries of 4
    // bytes put the frame at 520. The second entry has only its top bit set, and its direction
    // must come out as direction 0 mirrored.
    const uint32_t at = 512 + 8;
    file.insert(file.end(), {static_cast<uint8_t>(at), static_cast<uint8_t>(at >> 8), 0, 0, 0, 0, 0, 0x80});
    file.insert(file.end(), frame.begin(), frame.end());
    TcpAnimation a;
    ASSERT_EQ(a.LoadFromMemory(file.data(), file.size()), 0) << ImageLoadError();
    ASSERT_EQ(a.frameCount, 2);
    EXPECT_EQ(a.frameBuffers[0], frame);
    const auto mirrored = Cat({{0xC3, 0x41, 2}, Repeat({0xC0, 0x40}, 300), {0x82, 1}});
    EXPECT_EQ(a.frameBuffers[1], MakeSprite(6, {mirrored, mirrored}, 5, 2));
    ASSERT_NE(a.Frame(1, 0), nullptr);
    EXPECT_TRUE(a.Frame(1, 0)->IsCover(5, 1));
    EXPECT_FALSE(a.Frame(1, 0)->IsCover(2, 1));
}

// Every truncation and many single-byte damages of each fixture: refused or sound,
// never read past the end (the sanitizer build checks the reads).
TEST(ImageLoaders, CorruptMembersAreRefused) {
    const char* files[] = {"plain.tcb", "full.tcb", "plain.tca", "full.tca", "five.tcp", "two.tcp", "marks.tcp"};
    for (const char* file : files) {
        auto good = ReadBytes(kTcImageFixtures + file);
        ASSERT_FALSE(good.empty()) << file;
        auto load = [&](const std::vector<uint8_t>& bytes) {
            std::vector<uint8_t> exact(bytes);  // exact length, so overreads are caught
            if (file[std::strlen(file) - 1] == 'b') {
                TcbImage i;
                return i.LoadFromMemory(exact.data(), exact.size());
            }
            if (file[std::strlen(file) - 1] == 'a') {
                TcaAnimation i;
                return i.LoadFromMemory(exact.data(), exact.size());
            }
            TcpAnimation i;
            return i.LoadFromMemory(exact.data(), exact.size());
        };
        for (size_t n = 0; n < good.size(); n += (n < 700 ? 1 : 13)) {
            std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
            int rc = load(cut);
            // A cut copy may still load, so rc is not required to be an error; below 4 bytes no
            // message is demanded.
            if (rc != 0 && n >= 4) {
                EXPECT_FALSE(ImageLoadError().empty());
            }
        }
        // Starting at 4 keeps the magic intact, so the damage reaches the parsing behind it. A
        // change may only alter a colour, so the result is ignored.
        for (size_t at = 4; at < good.size(); at += 3) {
            auto bad = good;
            bad[at] ^= 0xA5;
            (void)load(bad);
        }
    }
    // Counts that claim more than there is.
    auto tca = ReadBytes(kTcImageFixtures + "plain.tca");
    // Claims 0x10FF = 4351 frames where the file holds 3.
    tca[4] = 0xFF;
    tca[5] = 0x10;
    TcaAnimation a;
    EXPECT_EQ(a.LoadFromMemory(tca.data(), tca.size()), kImageLoadError);
    EXPECT_EQ(a.frames, nullptr);
    auto tcp = ReadBytes(kTcImageFixtures + "eight.tcp");
    // 32767 frames in each direction need a table far longer than the file. The message must name
    // the table, which pins the refusal to that check.
    tcp[6] = 0xFF;
    tcp[7] = 0x7F;
    TcpAnimation t;
    EXPECT_EQ(t.LoadFromMemory(tcp.data(), tcp.size()), kImageLoadError);
    EXPECT_NE(ImageLoadError().find("table"), std::string::npos);
}
