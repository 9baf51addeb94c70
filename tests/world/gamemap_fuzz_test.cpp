// Bounded random tests of every map member parser: random and damaged members never
// read outside the member or the map, and what they give stays inside its bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/mappack.h"
#include "support/tempdir.h"
#include "world/gamemap.h"
#include "world/mapfiles.h"

namespace {

// The length runs from 0 to maxSize inclusive, so empty members turn up too; callers that index
// the result must check for that first.
std::vector<uint8_t> RandomBytes(std::mt19937& rng, size_t maxSize) {
    std::vector<uint8_t> out(rng() % (maxSize + 1));
    for (auto& b : out) b = static_cast<uint8_t>(rng());
    return out;
}

// A header of two int32 drawn from the awkward ones.
void PutHeader(std::mt19937& rng, std::vector<uint8_t>& bytes) {
    // The values crowd around the limits ExpectSizesInBounds checks: 49, 50, 51 at the lower end,
    // 499 to 501 and 700, 701 at the upper ones, plus zero, negative and extreme int32.
    static const int32_t kSizes[] = {0, 1, 10, 49, 50, 51, 499, 500, 501, 700, 701, 900, -1, INT_MIN, INT_MAX};
    // Members too short for a header stay as they are, so the refusal of short members is still
    // exercised.
    if (bytes.size() < 8) return;
    for (int k = 0; k < 2; ++k) {
        // Half the draws come from the list, half are any 32-bit value. The bytes go out low
        // first: 700 (0x2BC) becomes BC 02 00 00.
        const uint32_t v = static_cast<uint32_t>(rng() % 2 ? kSizes[rng() % std::size(kSizes)] : static_cast<int32_t>(rng()));
        for (int i = 0; i < 4; ++i) bytes[4 * k + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// Text made mostly of the characters the formats use, with some random bytes.
std::string RandomText(std::mt19937& rng, size_t maxSize) {
    static const char kAlphabet[] = "()(,,,#-+0123456789 \t\r\n\n[]=area 99999999999 \xb3\xc7";
    std::string out(rng() % (maxSize + 1), ' ');
    // About one character in eight is an arbitrary byte, NUL included; sizeof minus 1 keeps the
    // literal's own terminator out of the other draws.
    for (char& c : out) c = rng() % 8 == 0 ? static_cast<char>(rng()) : kAlphabet[rng() % (sizeof kAlphabet - 1)];
    return out;
}

// The limits must hold after a refused member as well, since the tests call this whatever the
// reader returned.
void ExpectSizesInBounds(const GameMap& map) {
    EXPECT_GE(map.w, 50);
    EXPECT_LE(map.w, 700);
    EXPECT_GE(map.h, 50);
    EXPECT_LE(map.h, 500);
    EXPECT_GE(map.walkW, 50);
    EXPECT_LE(map.walkW, 700);
    EXPECT_GE(map.walkH, 50);
    EXPECT_LE(map.walkH, 500);
}

// Walks from the front as double-byte text: a byte from 0x80 up takes its successor with it. For
// "A" plus B3 the index goes 0, 1, 3, past the size of 2, so the last character was cut in half;
// B3 C7 ends exactly at 2. Looking at the last byte alone would not do, because a second byte can
// be high too.
bool EndsInLoneLeadByte(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) i += static_cast<unsigned char>(s[i]) >= 0x80 ? 2 : 1;
    return i > s.size();
}

}  // namespace

// One map serves all rounds, so each member is read over what earlier rounds left. The ground
// member comes first: it fills the header the object reader takes, and the sizes the later checks
// rely on.
TEST(GameMapFuzz, BinaryMembersStayInsideMemberAndMap) {
    std::mt19937 rng(1601);
    auto map = std::make_unique<GameMap>();
    for (int round = 0; round < 80; ++round) {
        std::vector<uint8_t> ground = RandomBytes(rng, 3000);
        PutHeader(rng, ground);
        GroundHeader header;
        // Only the length decides acceptance: eight bytes of header are enough, however absurd the
        // sizes in them.
        EXPECT_EQ(ReadGroundMember(ground.data(), ground.size(), *map, &header), ground.size() >= 8);
        ExpectSizesInBounds(*map);
        std::vector<uint8_t> objects = RandomBytes(rng, 3000);
        EXPECT_EQ(ReadObjectMember(objects.data(), objects.size(), header, *map), objects.size() >= 8);

        std::vector<uint8_t> block = RandomBytes(rng, rng() % 4 == 0 ? 120000 : 2000);
        ReadBlockMember(block.data(), block.size(), *map);
        for (int k = 0; k < 200; ++k) {
            // Coordinates run from -50 to 749 and -50 to 549, beyond the largest map of 700 x 500
            // on every side; outside cells must also give 0, 1 or 2.
            const int v = map->GetBlock(static_cast<int>(rng() % 800) - 50, static_cast<int>(rng() % 600) - 50);
            ASSERT_TRUE(v == 0 || v == 1 || v == 2) << v;
        }
        // The largest map has 350000 cells, so members both shorter and longer than the map occur.
        std::vector<uint8_t> cells = RandomBytes(rng, 400000);
        ReadAreaMember(cells.data(), cells.size(), *map);
        ReadTipMember(cells.data(), cells.size(), *map);
        if (!cells.empty()) {
            // The index stays below both the member size and the cell count. Cells lie row by row:
            // with walkW 100, index 250 is x 50, y 2.
            const size_t i = rng() % std::min(cells.size(), static_cast<size_t>(map->walkW) * map->walkH);
            EXPECT_EQ(map->GetTipZone(static_cast<int>(i % map->walkW), static_cast<int>(i / map->walkW)), cells[i]);
        }
    }
    // A null pointer with a non-zero size must be turned away before any read; the test passes by
    // not crashing.
    ReadGroundMember(nullptr, 100, *map, nullptr);
    ReadBlockMember(nullptr, 100, *map);
}

TEST(GameMapFuzz, TextMembersGiveBoundedRecords) {
    std::mt19937 rng(1602);
    auto map = std::make_unique<GameMap>();
    for (int round = 0; round < 400; ++round) {
        const std::string text = RandomText(rng, 1500);
        // Random text would hardly ever spell the section heading, so it is put in front to get
        // the names parsed.
        std::string co = "[area]\n" + text;
        ReadAreaNames(co.data(), co.size(), *map);
        for (const auto& name : map->areaNames) {
            ASSERT_LT(std::strlen(name), static_cast<size_t>(GameMap::kAreaNameBytes));
            ASSERT_FALSE(EndsInLoneLeadByte(name));
        }

        // A record such as "(1,2)3" takes six characters, which bounds how many the text can hold.
        EXPECT_LE(ParseSoundLines(text.data(), text.size()).size(), text.size() / 6 + 1);

        const AniMember ani = ParseAniMember(text.data(), text.size());
        EXPECT_LE(ani.ids.size(), 10u);
        EXPECT_LE(ani.areas.size(), 10u);
        for (const AniArea& area : ani.areas) EXPECT_LE(area.creatures.size(), 5u);
        std::string header = "#" + text;
        EXPECT_LE(ParseAniMember(header.data(), header.size()).ids.size(), 10u);

        for (const PositionLine& p : ParsePositionLines(text.data(), text.size(), 100)) {
            ASSERT_FALSE(p.name.empty());
            ASSERT_LE(p.name.size(), 39u);
            ASSERT_EQ(p.name.find_first_of(" \t\r\n\v\f", 0), std::string::npos);
            // Checked apart from the blanks, because the C string given to find_first_of ends at
            // its first NUL.
            ASSERT_EQ(p.name.find('\0'), std::string::npos);
            ASSERT_FALSE(EndsInLoneLeadByte(p.name));
        }
    }
}

TEST(GameMapFuzz, RandomValidLinesReadBackTheirNumbers) {
    std::mt19937 rng(1603);
    // Written numbers and what they read as: anything outside int32 is clamped.
    auto number = [&](std::string* text) -> int32_t {
        // Each case returns what the parser should give for the text it writes. Case 2 is the
        // exact lower limit, which must survive unclamped; two draws in five are ordinary values.
        switch (rng() % 5) {
            case 0: *text = "99999999999999999999"; return INT_MAX;
            case 1: *text = "-99999999999"; return INT_MIN;
            case 2: *text = std::to_string(INT_MIN); return INT_MIN;
            default: {
                const int32_t v = static_cast<int32_t>(rng());
                *text = std::to_string(v);
                return v;
            }
        }
    };
    for (int round = 0; round < 300; ++round) {
        std::string a, b, c, d;
        const int32_t va = number(&a), vb = number(&b), vc = number(&c), vd = number(&d);
        const std::string sound = "(" + a + "," + b + ") " + c + "\r\n";
        const auto sounds = ParseSoundLines(sound.data(), sound.size());
        ASSERT_EQ(sounds.size(), 1u) << sound;
        EXPECT_EQ(sounds[0].x, va);
        EXPECT_EQ(sounds[0].y, vb);
        EXPECT_EQ(sounds[0].soundId, vc);

        const std::string pos = c + " (" + a + "," + b + ") n" + d + "\n";
        const auto positions = ParsePositionLines(pos.data(), pos.size(), 100);
        ASSERT_EQ(positions.size(), 1u) << pos;
        EXPECT_EQ(positions[0].id, vc);
        EXPECT_EQ(positions[0].x, va);
        // The leading "n" keeps the name from being a bare number. The longest d has 20 digits, so
        // the 39-byte cut never shortens a name here.
        EXPECT_EQ(positions[0].name, ("n" + d).substr(0, 39));

        // Reusing the four numbers in different places shows up swapped fields: c is third in the
        // first group (x2) and first in the second (variant).
        const std::string ani = d + " (" + a + "," + b + "," + c + "," + d + ") (" + c + "," + a + "," + b + ")\n";
        const AniMember m = ParseAniMember(ani.data(), ani.size());
        ASSERT_EQ(m.areas.size(), 1u) << ani;
        EXPECT_EQ(m.areas[0].shape, vd);
        EXPECT_EQ(m.areas[0].x2, vc);
        ASSERT_EQ(m.areas[0].creatures.size(), 1u);
        EXPECT_EQ(m.areas[0].creatures[0].variant, vc);
        EXPECT_EQ(m.areas[0].creatures[0].y, vb);
    }
}

TEST(GameMapFuzz, DamagedTownPacksLoadOrAreRefused) {
    std::mt19937 rng(1604);
    TempDir dir;
    // Load takes a path relative to the working directory. Declared after dir, this is destroyed
    // first, so the old directory is back before the folder object goes.
    ScopedCwd cwd(dir.path());
    auto map = std::make_unique<GameMap>();
    const ZipMembers town = TownFixture().Members("map/0104");
    for (int round = 0; round < 60; ++round) {
        ZipMembers members;
        bool groundOk = true, objectsOk = true;
        // The pair is copied, so damage done in one round never reaches the next.
        for (auto [name, bytes] : town) {
            switch (rng() % 5) {
                case 0: bytes.resize(rng() % (bytes.size() + 1)); break;           // cut
                case 1:
                    // The emptiness test also guards the modulo against a zero size.
                    for (int k = 0; k < 20 && !bytes.empty(); ++k) bytes[rng() % bytes.size()] = static_cast<char>(rng());
                    break;                                                         // damaged
                case 2: {
                    const std::vector<uint8_t> r = RandomBytes(rng, 3000);
                    bytes.assign(r.begin(), r.end());                              // replaced
                    break;
                }
                default: break;
            }
            // Skipping comes before the two flags are set; an absent member is caught by hasGround
            // and hasObjects instead.
            if (rng() % 12 == 0) continue;  // left out
            if (name.ends_with(".map")) groundOk = bytes.size() >= 8;
            if (name.ends_with(".obj")) objectsOk = bytes.size() >= 8;
            members.emplace_back(name, bytes);
        }
        const bool hasGround = std::any_of(members.begin(), members.end(), [](auto& m) { return m.first.ends_with(".map"); });
        const bool hasObjects = std::any_of(members.begin(), members.end(), [](auto& m) { return m.first.ends_with(".obj"); });
        dir.Write("map/0104.dat", StoredZip(members));
        // Loading succeeds exactly when the .map and .obj members are both present with at least
        // eight bytes; damage to any other member must not refuse the pack.
        EXPECT_EQ(map->Load("map/0104"), hasGround && hasObjects && groundOk && objectsOk) << round;
        ExpectSizesInBounds(*map);
        EXPECT_LE(map->positionCount, GameMap::kPositions);
        EXPECT_LE(map->ambientAreaCount, GameMap::kAmbientAreas);
        for (int i = 0; i < map->ambientAreaCount; ++i) EXPECT_LE(map->ambientAreas[i].count, 5);
    }
}
