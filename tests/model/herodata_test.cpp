// The own character record: reset, pets, titles, recent numbers, markers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/herodata.h"
#include "net/recordreader.h"

namespace {

// Built from the vector's own pointer and length, so callers keep the vector in a named variable
// instead of passing a temporary.
ListedPets Listed(const std::vector<int32_t>& ids) { return {ids.data(), static_cast<int>(ids.size())}; }

}  // namespace

TEST(HeroDataTest, ResetKeepsTheListedFields) {
    HeroData h;
    EXPECT_EQ(h.selectedPet, -1);
    EXPECT_EQ(h.stateIndex, -1);
    EXPECT_EQ(h.experienceToNext, 1);
    std::strcpy(h.mapName, "map");
    std::strcpy(h.name, "name");
    h.sex = 1;
    h.money = 10;
    h.stamina = 5;
    h.totalExperience = 99;
    h.troopKind = 3;
    h.troopStrength = 4;
    h.targetIsPlayer = 1;
    h.hp = 7;
    h.level = 8;
    h.QuestFlagBits[3] = 1;
    h.RecentPlayerIds = {1, 2};
    h.Reset();
    EXPECT_STREQ(h.mapName, "map");
    EXPECT_STREQ(h.name, "");
    EXPECT_EQ(h.sex, 1);
    EXPECT_EQ(h.money, 10);
    EXPECT_EQ(h.stamina, 5);
    EXPECT_EQ(h.totalExperience, 99);
    // The two troop fields part ways here: the kind goes back to 0 while the strength survives the
    // reset.
    EXPECT_EQ(h.troopKind, 0);
    EXPECT_EQ(h.troopStrength, 4);
    EXPECT_EQ(h.targetIsPlayer, 1);
    EXPECT_EQ(h.hp, 0);
    EXPECT_EQ(h.level, 0);
    EXPECT_EQ(h.QuestFlagBits[3], 0);
    EXPECT_TRUE(h.RecentPlayerIds.empty());
}

TEST(HeroDataTest, SummonedPets) {
    HeroData h;
    h.mapNumber = 12;
    const char* names[] = {"p1", "p2", "p3", "p4", "p5"};
    for (int id = 1; id <= 5; ++id) h.PetSummoned(id * 100, names[id - 1]);
    EXPECT_EQ(h.petCount, 4);  // a fifth pet changes nothing
    EXPECT_EQ(h.FindPet(500), -1);
    EXPECT_EQ(h.SummonedPet(500), nullptr);
    // The first pet summoned into an empty list becomes the selected one, and the later ones do
    // not move the selection.
    EXPECT_EQ(h.selectedPet, 0);
    EXPECT_STREQ(h.pets[3].name, "p4");
    EXPECT_EQ(h.pets[3].mapNumber, 12);
    // The pointer leads into the pets array itself. Once a removal shifts the entries, the same
    // address holds another pet, so it must not be kept across PetGone.
    EXPECT_EQ(h.SummonedPet(300), &h.pets[2]);

    // Renaming keeps the count.
    h.PetSummoned(200, "new");
    EXPECT_EQ(h.petCount, 4);
    EXPECT_STREQ(h.pets[1].name, "new");

    // Removing moves the later entries down.
    h.selectedPet = 3;
    // Before this the ids are 100, 200, 300, 400 and index 3 selects 400. Afterwards they are 100,
    // 300, 400, and the index drops to 2 so that 400 stays selected; the vacated last entry reads
    // 0.
    h.PetGone(200);
    EXPECT_EQ(h.petCount, 3);
    EXPECT_EQ(h.pets[1].id, 300);
    EXPECT_EQ(h.pets[3].id, 0);
    EXPECT_EQ(h.selectedPet, 2);
    h.PetGone(100);
    h.PetGone(300);
    h.PetGone(400);
    EXPECT_EQ(h.petCount, 0);
    EXPECT_EQ(h.selectedPet, -1);
    h.PetGone(400);  // removing an unknown pet changes nothing
    EXPECT_EQ(h.petCount, 0);
}

TEST(HeroDataTest, PetsListedInTheCharacterSheet) {
    HeroData h;
    // The returned row is a position in this list, not in the summoned pets: 100 is row 1 and 300
    // is row 2.
    const std::vector<int32_t> sheet = {7, 100, 300};
    PetSheetChoice c = h.PetSummoned(100, "a", Listed(sheet));
    EXPECT_EQ(h.pets[0].listed, 1);
    EXPECT_TRUE(c.change);
    EXPECT_EQ(c.row, 1);
    // A renamed summoned pet moves no selection; a pet not in the sheet's list leaves it alone.
    EXPECT_FALSE(h.PetSummoned(100, "b", Listed(sheet)).change);
    EXPECT_FALSE(h.PetSummoned(55, "n", Listed(sheet)).change);
    EXPECT_EQ(h.pets[1].listed, 0);
    // Only pet 55 is left and the sheet does not list it, so the selection still changes, to row
    // -1 for none.
    c = h.PetGone(100, Listed(sheet));
    EXPECT_TRUE(c.change);
    EXPECT_EQ(c.row, -1);
    // Removing a summoned pet moves the selection to the one still selected when it is listed.
    h.PetSummoned(300, "c", Listed(sheet));
    // The summoned pets are now 55 and 300, with 300 selected. Removing 55 shifts 300 to index 0,
    // yet the sheet row reported is 2, its place in the list.
    h.selectedPet = 1;
    c = h.PetGone(55, Listed(sheet));
    EXPECT_TRUE(c.change);
    EXPECT_EQ(c.row, 2);
}

TEST(HeroDataTest, Titles) {
    HeroData h;
    h.SetTitle("k1", "first");
    h.SetTitle("k1", "again");
    EXPECT_EQ(h.titleCount, 1);
    EXPECT_STREQ(h.titles[0].text, "again");
    // Both strings are cut to their fields: the key to 5 characters, the text from 60 to 39.
    h.SetTitle("longkey", std::string(60, 't').c_str());
    EXPECT_STREQ(h.titles[1].key, "longk");
    EXPECT_EQ(std::strlen(h.titles[1].text), 39u);
    for (int i = 2; i < 20; ++i) h.SetTitle(std::to_string(i).c_str(), "x");
    EXPECT_EQ(h.titleCount, 20);
    h.SetTitle("k1", "full");  // a full list ignores even a known key
    EXPECT_STREQ(h.titles[0].text, "again");

    // A marker set before titles are removed from the full list shows that moving the titles down
    // leaves markers12 untouched.
    h.markers12[0] = {5, 1, 2};
    h.RemoveTitle("19");
    EXPECT_EQ(h.titleCount, 19);
    EXPECT_STREQ(h.titles[19].key, "");
    EXPECT_EQ(h.markers12[0].id, 5);
    h.RemoveTitle("k1");
    EXPECT_STREQ(h.titles[0].key, "longk");
    h.RemoveTitle("nope");
    EXPECT_EQ(h.titleCount, 18);
}

TEST(HeroDataTest, RecentPlayerNumbers) {
    HeroData h;
    // AddRecentPlayerId takes no hero and works on g_HeroData, so the pointer must be set first.
    // It is put back to null at the end because h dies with the test.
    g_HeroData = &h;
    AddRecentPlayerId("15");
    AddRecentPlayerId("abc");
    AddRecentPlayerId("15");
    EXPECT_EQ(h.RecentPlayerIds, (std::deque<int32_t>{15}));
    // With 15 already held, these ten make eleven. The queue keeps ten, so 15 drops off the front
    // and the newest number stands at the back.
    for (int i = 1; i <= 10; ++i) AddRecentPlayerId(std::to_string(i).c_str());
    EXPECT_EQ(h.RecentPlayerIds.size(), 10u);
    EXPECT_EQ(h.RecentPlayerIds.front(), 1);
    EXPECT_EQ(h.RecentPlayerIds.back(), 10);
    h.ClearQueue();
    EXPECT_TRUE(h.RecentPlayerIds.empty());
    g_HeroData = nullptr;
}

TEST(HeroDataTest, Markers) {
    PositionMarker list[3] = {};
    HeroData::UpdateMarker(list, 3, 9, -1, -1, false);  // unknown id removed: nothing
    EXPECT_EQ(list[0].id, 0);
    HeroData::UpdateMarker(list, 3, 9, 4, 5, false);
    HeroData::UpdateMarker(list, 3, 9, 6, 7, false);
    EXPECT_EQ(list[0].x, 6);
    EXPECT_EQ(list[1].id, 0);
    HeroData::UpdateMarker(list, 3, 9, -1, 3, false);  // list 12 needs both -1
    EXPECT_EQ(list[0].id, 9);
    // With the last argument true, x at -1 is enough to remove the marker even though y is 3; the
    // same call with false left it in place.
    HeroData::UpdateMarker(list, 3, 9, -1, 3, true);
    EXPECT_EQ(list[0].id, 0);
    for (int id = 1; id <= 4; ++id) HeroData::UpdateMarker(list, 3, id, id, id, true);
    EXPECT_EQ(list[2].id, 3);  // the full list ignores id 4
}

TEST(RecordReaderTest, FieldsOutsideTheRecordReadAsZero) {
    // The first byte is the length and counts itself. The two bytes after the fifth are in the
    // array but outside the record, so reads must not reach them.
    const uint8_t record[] = {5, 61, 1, 0x34, 0x12, 0, 0xEE};  // n = 5: bytes 0..4
    RecordReader r = RecordReader::ForRecord(record, sizeof record);
    EXPECT_EQ(r.Length(), 5u);
    EXPECT_EQ(r.U16(3), 0x1234);
    EXPECT_TRUE(r.Has(3, 2));
    EXPECT_FALSE(r.Has(3, 3));
    // Four bytes from offset 3 would end at 7, past the length of 5, so the whole field reads as 0
    // rather than as a partial value.
    EXPECT_EQ(r.U32(3), 0u);
    EXPECT_EQ(r.U8(5), 0);
    // Offset plus size would wrap round to 1 here, so a check that simply adds them would accept
    // the field.
    EXPECT_FALSE(r.Has(SIZE_MAX, 2));
    char out[4];
    EXPECT_EQ(r.Text(3, out, sizeof out), 2u);
    EXPECT_EQ(r.Text(1, out, sizeof out), 3u);  // cut to the field
    EXPECT_EQ(out[3], 0);
    // The capacity bounds a record that claims more.
    const uint8_t cut[] = {200, 1, 2};
    EXPECT_EQ(RecordReader::ForRecord(cut, sizeof cut).Length(), 3u);
    // A record opening with two 0xFF bytes is bounded by the capacity too: 7 for the whole array,
    // 3 when only three bytes are offered.
    const uint8_t longForm[] = {0xFF, 0xFF, 10, 0, 34, 'a', 'b'};
    EXPECT_EQ(RecordReader::ForRecord(longForm, sizeof longForm).Length(), 7u);
    EXPECT_EQ(RecordReader::ForRecord(longForm, 3).Length(), 3u);
}
