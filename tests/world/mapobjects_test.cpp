// Map object images: the flat list and the check file (read only), Acquire in its three
// modes with the two slot ranges and the 31-frame guard, load failures, frame counters,
// the check file writer, and a bounded random test of the two readers.
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/wfile.h"
#include "figurepacks.h"
#include "support/tempdir.h"
#include "support/unprivileged.h"
#include "world/mapobjects.h"

namespace fs = std::filesystem;
using figurepacks::PutU16;
using figurepacks::PutU32;
using figurepacks::Sprite;

namespace {

// A whole "TCA+" image of `frames` frames of a w x h block (palette index 1) anchored at
// (ax, ay).
std::string Tca(int frames, int w, int h, int ax, int ay) {
    std::vector<std::string> sprites;
    for (int f = 0; f < frames; ++f)
        sprites.push_back(Sprite(std::vector<std::vector<uint8_t>>(h, std::vector<uint8_t>(w, 1)), ax, ay));
    std::string s = "TCA+";
    PutU16(s, static_cast<uint16_t>(frames));
    PutU16(s, static_cast<uint16_t>(w));
    PutU16(s, static_cast<uint16_t>(h));
    PutU16(s, static_cast<uint16_t>(ax));
    PutU16(s, static_cast<uint16_t>(ay));
    PutU16(s, 0);
    for (int i = 0; i < 256; ++i) PutU16(s, i == 1 ? 0x07E0 : 0);
    uint32_t at = 512 + 4 * frames;
    for (const std::string& sp : sprites) {
        PutU32(s, at);
        at += static_cast<uint32_t>(sp.size());
    }
    for (const std::string& sp : sprites) s += sp;
    return s;
}

std::string ImageMember(int g, int i) {
    char name[40];
    std::snprintf(name, sizeof name, "object/%02d/%02d.tca", g, i);
    return name;
}
std::string PackName(int g) {
    char name[32];
    std::snprintf(name, sizeof name, "object/%02d.dat", g);
    return name;
}

// A check file with the given records (anchor x, anchor y, width, height).
struct CheckRecords {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(MapObjectImages::kCheckFileBytes, 0);
    void Set(int g, int i, int32_t ax, int32_t ay, int32_t w, int32_t h) {
        const int32_t v[4] = {ax, ay, w, h};
        std::memcpy(bytes.data() + (static_cast<size_t>(g - 1) * 64 + (i - 1)) * 16, v, sizeof v);
    }
    std::string Text() const { return std::string(bytes.begin(), bytes.end()); }
};

// Images (g, i) for g in groups and i in 1..count, 20 x 10 anchored at (5, 8), in their
// packs and in a check file; `missing` is in the check file but not in any pack.
void WriteImages(const TempDir& dir, std::vector<int> groups, int count, int frames = 1) {
    CheckRecords check;
    for (int g : groups) {
        ZipMembers members;
        for (int i = 1; i <= count; ++i) {
            members.push_back({ImageMember(g, i), Tca(frames, 20, 10, 5, 8)});
            check.Set(g, i, 5, 8, 20, 10);
        }
        dir.Write(PackName(g), StoredZip(members));
    }
    check.Set(200, 1, 5, 8, 20, 10);  // no such image
    dir.Write("object/chkobj.dat", check.Text());
}

struct MapObjectsFileReads {
    uint64_t opens = WFile::OpenCalls();
    uint64_t Since() const { return WFile::OpenCalls() - opens; }
};

}  // namespace

TEST(MapObjectImages, AcquireModesRangesAndResults) {
    TempDir dir;
    WriteImages(dir, {1}, 3);
    // An image of 100 x 80 anchored at (50, 70).
    dir.Write("object/02.dat", StoredZip({{ImageMember(2, 1), Tca(1, 100, 80, 50, 70)}}));
    CheckRecords check;
    for (int i = 1; i <= 3; ++i) check.Set(1, i, 5, 8, 20, 10);
    check.Set(2, 1, 50, 70, 100, 80);
    check.Set(200, 1, 5, 8, 20, 10);
    dir.Write("object/chkobj.dat", check.Text());
    ScopedCwd cwd(dir.path());
    MapObjectImages images;
    // Outside the table, or without a size: not drawable.
    EXPECT_EQ(images.Acquire(0, 1, 10, 100, 100, 2), 0);
    EXPECT_EQ(images.Acquire(1, 65, 10, 100, 100, 2), 0);
    EXPECT_EQ(images.Acquire(257, 1, 10, 100, 100, 2), 0);
    EXPECT_EQ(images.Acquire(1, 4, 10, 100, 100, 2), 0);  // no record in the check file
    // The scene's query never loads.
    MapObjectsFileReads reads;
    EXPECT_EQ(images.Acquire(1, 1, 10, 100, 100, 1), 0);
    EXPECT_EQ(reads.Since(), 0u);
    EXPECT_EQ(images.ResidentImage(1, 1), nullptr);
    // Preloading takes the upper range and answers 1 wherever the object is.
    EXPECT_EQ(images.Acquire(1, 1, 10, -5000, -5000, 2), 1);
    EXPECT_EQ(images.Record(1, 1)->slot, 60);
    EXPECT_EQ(images.Record(1, 1)->loadCount, 1);
    ASSERT_NE(images.ResidentImage(1, 1), nullptr);
    // Now the query answers by the rectangle: 1 on screen, 0 off it.
    EXPECT_EQ(images.Acquire(1, 1, 11, 100, 100, 1), 1);
    EXPECT_EQ(images.Slot(60).lastTick, 11);
    EXPECT_EQ(images.Acquire(1, 1, 12, -100, 100, 1), 0);
    EXPECT_EQ(images.Slot(60).lastTick, 11);  // an object off screen is not kept alive
    // Flat objects take the lower range.
    EXPECT_EQ(images.Acquire(1, 2, 12, 0, 0, 0), 1);
    EXPECT_EQ(images.Record(1, 2)->slot, 0);
    // 100 x 80 anchored at (50, 70), at x = -60: right edge -10, off screen.
    EXPECT_EQ(images.Acquire(2, 1, 12, 0, 0, 2), 1);
    EXPECT_EQ(images.Acquire(2, 1, 13, -60, 300, 1), 0);
    EXPECT_EQ(images.Acquire(2, 1, 13, -49, 300, 1), 1);   // one column shows
    EXPECT_EQ(images.Acquire(2, 1, 13, 500, 798, 1), 0);   // top = 728: below the canvas
    EXPECT_EQ(images.Acquire(2, 1, 13, 1041, 300, 1), 1);  // left = 991
    EXPECT_EQ(images.Acquire(2, 1, 13, 1042, 300, 1), 0);
    // A resident image is a hit: nothing read.
    MapObjectsFileReads hit;
    EXPECT_EQ(images.Acquire(1, 1, 14, 100, 100, 2), 1);
    EXPECT_EQ(hit.Since(), 0u);
    EXPECT_EQ(images.Record(1, 1)->loadCount, 1);
    // An image that cannot be loaded: -2, and its slot is free again for the next one.
    EXPECT_EQ(images.Acquire(200, 1, 15, 100, 100, 2), -2);
    const int failedSlot = images.Record(200, 1)->slot;
    EXPECT_EQ(images.Slot(failedSlot).lastTick, 0);
    EXPECT_EQ(images.Slot(failedSlot).animation, nullptr);
    EXPECT_EQ(images.Acquire(1, 3, 15, 100, 100, 2), 1);
    EXPECT_EQ(images.Record(1, 3)->slot, failedSlot);
    // Serials grow with every load; Release empties every slot.
    EXPECT_GT(images.Record(1, 3)->serial, images.Record(1, 1)->serial);
    EXPECT_EQ(images.SlotSerial(), images.Record(1, 3)->serial);
    images.Release();
    EXPECT_EQ(images.Acquire(1, 1, 16, 100, 100, 1), 0);
    EXPECT_EQ(images.ResidentImage(1, 1), nullptr);
}

TEST(MapObjectImages, GuardOfThirtyOneFramesInEachRange) {
    TempDir dir;
    WriteImages(dir, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 64);
    ScopedCwd cwd(dir.path());
    MapObjectImages images;
    // 640 standing objects fill slots 60..699 in order.
    int n = 0;
    for (int g = 1; g <= 10; ++g)
        for (int i = 1; i <= 64; ++i, ++n) ASSERT_EQ(images.Acquire(g, i, 100, 0, 0, 2), 1) << g << " " << i;
    EXPECT_EQ(images.Record(10, 64)->slot, 699);
    // The 641st within 31 frames of them: no slot, and nothing changes.
    const int32_t serial = images.SlotSerial();
    EXPECT_EQ(images.Acquire(11, 1, 100, 0, 0, 2), -1);
    EXPECT_EQ(images.Acquire(11, 1, 131, 0, 0, 2), -1);
    EXPECT_EQ(images.SlotSerial(), serial);
    EXPECT_EQ(images.Record(11, 1)->loadCount, 0);
    // One drawn since stays; after the guard the least recently used goes, the first of
    // equals first.
    EXPECT_EQ(images.Acquire(1, 1, 120, 100, 100, 1), 1);
    EXPECT_EQ(images.Acquire(11, 1, 132, 0, 0, 2), 1);
    EXPECT_EQ(images.Record(11, 1)->slot, 61);
    EXPECT_EQ(images.Acquire(1, 2, 132, 100, 100, 1), 0);  // it lost its slot
    EXPECT_NE(images.ResidentImage(1, 1), nullptr);
    EXPECT_EQ(images.Acquire(11, 2, 132, 0, 0, 2), 1);
    EXPECT_EQ(images.Record(11, 2)->slot, 62);
    // The flat range has 60 slots of its own.
    for (int i = 1; i <= 60; ++i) ASSERT_EQ(images.Acquire(12, i, 200, 0, 0, 0), 1) << i;
    EXPECT_EQ(images.Acquire(12, 61, 200, 0, 0, 0), -1);
    EXPECT_EQ(images.Acquire(12, 61, 232, 0, 0, 0), 1);
    EXPECT_EQ(images.Record(12, 61)->slot, 0);
}

// Past the byte budget a load frees the frames of its range's images used longest ago,
// none within the guard; the object keeps its slot and its frames load again when the
// scene next asks for it.
TEST(MapObjectImages, PastTheByteBudgetIdleImagesLoadTheirFramesAgain) {
    TempDir dir;
    WriteImages(dir, {1}, 4, 3);
    ScopedCwd cwd(dir.path());
    MapObjectImages images;
    ASSERT_EQ(images.Acquire(1, 1, 10, 0, 0, 0), 1);  // flat
    ASSERT_EQ(images.Acquire(1, 2, 10, 0, 0, 2), 1);
    const size_t two = images.Bytes();
    images.SetByteBudget(1);
    ASSERT_EQ(images.Acquire(1, 3, 41, 0, 0, 2), 1);  // (1, 2) drawn within the guard: kept
    EXPECT_NE(images.ResidentImage(1, 2)->frames, nullptr);
    ASSERT_EQ(images.Acquire(1, 4, 42, 0, 0, 2), 1);
    const TcaAnimation* idle = images.ResidentImage(1, 2);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->frames, nullptr);
    EXPECT_NE(images.ResidentImage(1, 3)->frames, nullptr);  // within the guard
    EXPECT_NE(images.ResidentImage(1, 1)->frames, nullptr);  // the flat range is not the load's
    EXPECT_LT(images.Bytes(), two + images.ResidentImage(1, 3)->Bytes() + images.ResidentImage(1, 4)->Bytes());
    // The scene's query loads the kept object's frames again in its own slot.
    const int slot = images.Record(1, 2)->slot;
    EXPECT_EQ(images.Acquire(1, 2, 100, 100, 100, 1), 1);
    EXPECT_EQ(images.Record(1, 2)->slot, slot);
    EXPECT_EQ(images.Record(1, 2)->loadCount, 2);
    ASSERT_NE(images.ResidentImage(1, 2)->frames, nullptr);
    EXPECT_EQ(images.ResidentImage(1, 2)->frameCount, 3);
    EXPECT_EQ(images.ShownFrame(1, 2), 0);
}

TEST(MapObjectImages, FrameCountersRunOverThreeCountsPerFrame) {
    TempDir dir;
    WriteImages(dir, {1}, 2, 3);
    ScopedCwd cwd(dir.path());
    MapObjectImages images;
    ASSERT_EQ(images.Acquire(1, 1, 5, 0, 0, 2), 1);
    std::vector<int> shown, asked;
    for (int k = 0; k < 10; ++k) {
        shown.push_back(images.ShownFrame(1, 1));
        // The scene's one question gives the image and frame the three do.
        const TcaAnimation* image = nullptr;
        int frame = -1;
        EXPECT_EQ(images.AcquireShown(1, 1, 6 + k, 100, 100, &image, &frame), 1);
        EXPECT_EQ(image, images.ResidentImage(1, 1));
        EXPECT_EQ(images.Slot(images.Record(1, 1)->slot).lastTick, 6 + k);
        asked.push_back(frame);
        images.AdvanceFrameCounters();
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2, 2, 0}));
    EXPECT_EQ(asked, shown);
    EXPECT_EQ(images.Record(1, 2)->frameCounter, 0);  // not loaded: not advanced
    EXPECT_EQ(images.ShownFrame(1, 2), 0);
    // Not loaded, or off the canvas: not ready, no image and frame 0.
    for (const auto& [index, x] : {std::pair{2, 100}, std::pair{1, -5000}}) {
        const TcaAnimation* image = images.ResidentImage(1, 1);
        int frame = -1;
        EXPECT_EQ(images.AcquireShown(1, index, 20, x, 100, &image, &frame), 0) << index;
        EXPECT_EQ(image, nullptr) << index;
        EXPECT_EQ(frame, 0) << index;
    }
}

TEST(MapObjectImages, FlatListAndCheckFileReaders) {
    struct Case {
        const char* text;
        std::vector<std::pair<int, int>> flat;
        std::vector<std::pair<int, int>> notFlat;
    } cases[] = {
        {"1 2\r\n3 4", {{1, 2}, {3, 4}}, {}},                       // the last pair without a line feed
        {"1 2\n300 4\n5 6\n", {{1, 2}, {5, 6}}, {{4, 5}}},          // a pair outside is passed over
        {"1 2\nx 3\n5 6\n", {{1, 2}}, {{5, 6}}},                     // reading ends where a pair does not read
        {"0 5\n256 64\n-1 3\n7 65\n", {{256, 64}}, {{7, 1}}},
        {"12 13 14 15", {{12, 13}, {14, 15}}, {}},
        {"", {}, {{1, 1}}},
        {"99999999999 1\n2 2", {{2, 2}}, {}},
        {"999999999999999999999 1\n2 2", {}, {{2, 2}}},  // not a number any more: the end
    };
    for (const Case& c : cases) {
        MapObjectImages images{MapObjectImages::Empty{}};
        images.ReadFlatList(c.text, std::strlen(c.text));
        for (auto [g, i] : c.flat) EXPECT_EQ(images.Record(g, i)->flat, 1) << c.text << " " << g << "," << i;
        for (auto [g, i] : c.notFlat) EXPECT_EQ(images.Record(g, i)->flat, 0) << c.text << " " << g << "," << i;
    }
    // Check records: read as far as the file goes; a size outside 1..32767 makes the image
    // undrawable; anchors are taken as they are.
    CheckRecords check;
    check.Set(1, 1, -7, 300, 20, 10);
    check.Set(1, 2, 0, 0, -5, 10);
    check.Set(1, 3, 0, 0, 40000, 10);
    check.Set(1, 4, 0, 0, 10, 0);
    check.Set(256, 64, 1, 2, 3, 4);
    MapObjectImages images{MapObjectImages::Empty{}};
    images.ReadCheckData(check.bytes.data(), check.bytes.size());
    EXPECT_EQ(images.Record(1, 1)->anchorX, -7);
    EXPECT_EQ(images.Record(1, 1)->anchorY, 300);
    EXPECT_EQ(images.Record(1, 1)->width, 20);
    for (int i : {2, 3, 4}) {
        EXPECT_EQ(images.Record(1, i)->width, 0) << i;
        EXPECT_EQ(images.Record(1, i)->height, 0) << i;
        EXPECT_EQ(images.Acquire(1, i, 1, 0, 0, 2), 0) << i;
    }
    EXPECT_EQ(images.Record(256, 64)->height, 4);
    MapObjectImages shortFile{MapObjectImages::Empty{}};
    shortFile.ReadCheckData(check.bytes.data(), 16 + 15);  // one record and a part
    EXPECT_EQ(shortFile.Record(1, 1)->width, 20);
    EXPECT_EQ(shortFile.Record(1, 2)->width, 0);
    EXPECT_EQ(shortFile.Record(256, 64)->height, 0);
    EXPECT_EQ(shortFile.Record(0, 1), nullptr);
    EXPECT_EQ(shortFile.Record(1, 65), nullptr);
}

TEST(MapObjectImages, MissingFilesLeaveEverythingUndrawableAndNothingFlat) {
    TempDir dir;
    dir.Write("object/01.dat", StoredZip({{ImageMember(1, 1), Tca(1, 20, 10, 5, 8)}}));
    ScopedCwd cwd(dir.path());
    MapObjectImages images;
    EXPECT_EQ(images.Acquire(1, 1, 10, 0, 0, 2), 0);
    EXPECT_EQ(images.Record(1, 1)->flat, 0);
}

TEST(MapObjectImages, ReadOnlyInstallStillDrawsAndTheRewriteIsWholeOrNothing) {
    TempDir dir;
    WriteImages(dir, {1}, 2);
    dir.Write("object/obj.txt", "1 2\n");
    const std::string before = dir.Read("object/chkobj.dat");
    // Everything readable by all, nothing writable but by its owner.
    for (const fs::path& p : {dir.path(), dir.path() / "object"}) ASSERT_EQ(chmod(p.c_str(), 0555), 0);
    for (const char* f : {"object/chkobj.dat", "object/obj.txt", "object/01.dat"})
        ASSERT_EQ(chmod((dir.path() / f).c_str(), 0444), 0);
    const std::string folder = dir.str();
    const int result = RunUnprivileged([&] {
        ScopedCwd cwd(folder);
        MapObjectImages images;
        const bool read = images.Record(1, 1)->width == 20 && images.Record(1, 2)->flat == 1;
        const bool refused = !images.WriteCheckFile();
        return read && refused;
    });
    for (const fs::path& p : {dir.path(), dir.path() / "object"}) chmod(p.c_str(), 0755);
    if (result < 0) GTEST_SKIP() << "cannot drop privileges";
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dir.Read("object/chkobj.dat"), before);
    EXPECT_FALSE(fs::exists(dir.path() / "object/chkobj.dat.new"));
}

TEST(MapObjectImages, CheckFileWriterMeasuresEveryImage) {
    TempDir dir;
    dir.Write("object/01.dat", StoredZip({{ImageMember(1, 1), Tca(2, 20, 10, 5, 8)},
                                          {ImageMember(1, 64), Tca(1, 33, 7, -4, 90)},
                                          {ImageMember(1, 2), "TCA+ damaged"}}));
    dir.Write("object/17.dat", StoredZip({{ImageMember(17, 9), Tca(1, 3, 4, 1, 2)}}));
    dir.Write("object/chkobj.dat", "old contents");
    ScopedCwd cwd(dir.path());
    ASSERT_TRUE(MapObjectImages(MapObjectImages::Empty{}).WriteCheckFile());
    EXPECT_FALSE(fs::exists(dir.path() / "object/chkobj.dat.new"));
    const std::string written = dir.Read("object/chkobj.dat");
    ASSERT_EQ(written.size(), MapObjectImages::kCheckFileBytes);
    MapObjectImages images;
    const MapObjectRecord* r = images.Record(1, 1);
    EXPECT_EQ((std::vector<int32_t>{r->anchorX, r->anchorY, r->width, r->height}), (std::vector<int32_t>{5, 8, 20, 10}));
    r = images.Record(1, 64);
    EXPECT_EQ((std::vector<int32_t>{r->anchorX, r->anchorY, r->width, r->height}), (std::vector<int32_t>{-4, 90, 33, 7}));
    r = images.Record(17, 9);
    EXPECT_EQ((std::vector<int32_t>{r->anchorX, r->anchorY, r->width, r->height}), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(images.Record(1, 2)->width, 0);  // does not load: zeros
    int measured = 0;
    for (size_t at = 0; at < written.size(); at += 16)
        measured += written.compare(at, 16, std::string(16, '\0')) != 0 ? 1 : 0;
    EXPECT_EQ(measured, 3);
}

TEST(MapObjectImages, SampleGameCheckFileMatchesItsImages) {
    const fs::path game = ZV_GAME_DIR;
    if (!fs::exists(game / "object/chkobj.dat")) GTEST_SKIP() << "no sample game";
    ScopedCwd cwd(game);
    std::ifstream in(game / "object/chkobj.dat", std::ios::binary);
    const std::vector<uint8_t> shipped{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(MapObjectImages::BuildCheckData(), shipped);
    MapObjectImages images;
    EXPECT_EQ(images.Record(2, 1)->flat, 1);
    EXPECT_EQ(images.Record(2, 3)->flat, 1);  // the last line of "obj.txt" has no line feed
    EXPECT_EQ(images.Record(1, 1)->flat, 0);
    EXPECT_EQ(images.Acquire(1, 1, 3, 400, 300, 2), 1);
    EXPECT_GT(images.ResidentImage(1, 1)->frameCount, 1);
    EXPECT_EQ(images.Acquire(2, 1, 3, 400, 300, 0), 1);
    EXPECT_LT(images.Record(2, 1)->slot, MapObjectImages::kFlatSlots);
}

// Random texts and bytes for the two readers: nothing outside the table is written, every
// size kept is drawable, and acquiring any record afterwards only ever answers 0 or -2 (no
// images exist).
TEST(MapObjectImages, BoundedRandomReaders) {
    std::mt19937 rng(4112);
    TempDir dir;
    ScopedCwd cwd(dir.path());
    for (int round = 0; round < 40; ++round) {
        MapObjectImages images{MapObjectImages::Empty{}};
        std::string text;
        const int tokens = static_cast<int>(rng() % 300);
        for (int t = 0; t < tokens; ++t) {
            switch (rng() % 8) {
                case 0: text += "junk"; break;
                case 1: text += "\r\n"; break;
                case 2: text += std::to_string(static_cast<int>(rng() % 600) - 100); break;
                default: text += std::to_string(static_cast<int>(rng() % 70)); break;
            }
            text += rng() % 3 == 0 ? "\n" : " ";
        }
        images.ReadFlatList(text.data(), text.size());
        std::vector<uint8_t> bytes(rng() % (MapObjectImages::kCheckFileBytes + 64));
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng() % 4 == 0 ? rng() : rng() % 3);
        images.ReadCheckData(bytes.data(), bytes.size());
        for (int k = 0; k < 200; ++k) {
            const int g = static_cast<int>(rng() % 258), i = static_cast<int>(rng() % 66);
            const MapObjectRecord* r = images.Record(g, i);
            if (r != nullptr) {
                EXPECT_TRUE(r->flat == 0 || r->flat == 1);
                EXPECT_EQ(r->width == 0, r->height == 0);
                EXPECT_LE(r->width, 32767);
            }
            const int result = images.Acquire(g, i, k + 1, static_cast<int>(rng() % 3000) - 1000,
                                              static_cast<int>(rng() % 3000) - 1000, static_cast<int>(rng() % 3));
            EXPECT_TRUE(result == 0 || result == -2) << result;
        }
    }
}
