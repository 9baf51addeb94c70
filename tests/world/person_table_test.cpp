// The own person and the 400-slot person table: slot allocation and reuse, lookup by
// server id, filing in the map's walking-cell lists and tile index, and the references
// (selected target among them) that must not follow a reused slot to another creature.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "world/gamemap.h"
#include "world/performfx.h"
#include "world/person.h"
#include "world/worldobjects.h"

namespace {

class PersonTableTest : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear() {
        ReleaseWorldObjects();
        SelectedTarget.Clear();
    }
    // A live person with the server id, taken from the table.
    static Person* Take(int32_t id) {
        Person* p = TakeFreePersonSlot();
        if (p != nullptr) {
            p->id = id;
            p->iFlag = kPersonOther;
        }
        return p;
    }
    // Fills every slot with live persons 1..400.
    static void Fill() {
        for (int i = 0; i < kPersonTableSize; ++i) ASSERT_NE(Take(i + 1), nullptr) << i;
    }
    static GameMap& Map() {
        if (g_GameMap == nullptr) {
            g_GameMap = new GameMap();
            g_GameMap->SetSize(100, 100);
        }
        return *g_GameMap;
    }
    // Whether the person is in the list (or the main slot) of walking cell (x, y).
    static bool InCell(int x, int y, const Person* p) {
        const GameMap::CellEntry* e = Map().CellPersons(x, y);
        if (e == nullptr) return false;
        if (e->main == p) return true;
        for (const GameMap::PersonNode* n = e->list; n != nullptr; n = n->next)
            if (n->person == p) return true;
        return false;
    }
    static int ListLength(const GameMap::CellEntry* e) {
        int n = 0;
        if (e == nullptr) return n;
        for (const GameMap::PersonNode* node = e->list; node != nullptr; node = node->next) ++n;
        return n;
    }
    // Whether the person is filed under the tile of walking cell (x, y).
    static bool InTileOf(int x, int y, const Person* p) {
        int tx, ty;
        Map().TileOfCell(x, y, &tx, &ty);
        const GameMap::CellEntry* e = Map().TileEntry(tx, ty);
        if (e == nullptr) return false;
        if (e->main == p) return true;
        for (const GameMap::PersonNode* n = e->list; n != nullptr; n = n->next)
            if (n->person == p) return true;
        return false;
    }
};

}  // namespace

TEST_F(PersonTableTest, FillsToFourHundredAndDropsTheNext) {
    Fill();
    for (int i = 0; i < kPersonTableSize; ++i) {
        ASSERT_NE(PersonTable[i], nullptr);
        EXPECT_EQ(PersonTable[i]->id, i + 1);  // slots are taken from 0 upward
    }
    // The 401st finds no slot and changes nothing.
    EXPECT_EQ(TakeFreePersonSlot(), nullptr);
    for (int i = 0; i < kPersonTableSize; ++i) EXPECT_EQ(PersonTable[i]->id, i + 1);
    // Id 0 (the client's own effects and creatures) is a live person too.
    PersonTable[5]->id = 0;
    EXPECT_EQ(TakeFreePersonSlot(), nullptr);
}

TEST_F(PersonTableTest, FreeRecordsAreReusedInSlotOrder) {
    Fill();
    Person* const records[3] = {PersonTable[17], PersonTable[230], PersonTable[399]};
    for (Person* p : records) RemovePersonFromView(p);
    PersonTable[230]->id = -7;  // any id below 0 is free

    // Each free record is handed out again in place, in slot order, as a reset record.
    for (Person* expected : records) {
        expected->cloth = 10002;
        std::strcpy(expected->charname, "old");
        expected->bufferedMessages.push_back({});
        Person* p = TakeFreePersonSlot();
        ASSERT_EQ(p, expected);
        EXPECT_EQ(p->id, -1);  // for its creator to fill
        EXPECT_EQ(p->iFlag, 0);
        EXPECT_EQ(p->cloth, 0);
        EXPECT_STREQ(p->charname, "测试名字");
        EXPECT_TRUE(p->bufferedMessages.empty());
        p->id = 9000;
    }
    EXPECT_EQ(TakeFreePersonSlot(), nullptr);

    // An empty slot before a free record is taken first, and gets a new record.
    delete PersonTable[3];
    PersonTable[3] = nullptr;
    PersonTable[8]->id = -1;
    Person* p = TakeFreePersonSlot();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(PersonTable[3], p);
    EXPECT_EQ(p->id, -1);
    p->id = 4;
    EXPECT_EQ(TakeFreePersonSlot(), PersonTable[8]);
}

TEST_F(PersonTableTest, AReusedRecordLeavesItsOldPlaces) {
    Map();
    Person* old = Take(50);
    MovePersonToCell(old, 30, 40, 1);
    old->end_x = 31;  // walking on: filed at its destination, and still at its cell
    FilePersonInMap(old, 1);
    Map().AddPerson(30, 40, old, 1);
    ASSERT_TRUE(InCell(30, 40, old));
    ASSERT_TRUE(InCell(31, 40, old));
    ASSERT_TRUE(InTileOf(30, 40, old));
    CreateOwnPerson();
    SpawnAmbientPerson(60);  // takes slot 1 as a creature
    Person* creature = PersonTable[1];
    ASSERT_EQ(AmbientCount(), 1);

    // A lost connection forgets the ids without unfiling anyone.
    old->id = -1;
    creature->id = -1;
    Person* p = TakeFreePersonSlot();
    ASSERT_EQ(p, old);
    EXPECT_FALSE(InCell(30, 40, p));
    EXPECT_FALSE(InCell(31, 40, p));
    EXPECT_FALSE(InTileOf(30, 40, p));
    p->id = 51;
    // The creature's slot leaves the creature list when it is taken for someone else.
    EXPECT_EQ(TakeFreePersonSlot(), creature);
    EXPECT_TRUE(AmbientPersons().empty());
    EXPECT_EQ(AmbientCount(), 0);
}

TEST_F(PersonTableTest, LookupByServerIdOwnPersonFirst) {
    CreateOwnPerson();
    ASSERT_NE(OwnPerson, nullptr);
    EXPECT_EQ(OwnPerson->iFlag, kPersonOwnHero);
    Person* const own = OwnPerson;
    CreateOwnPerson();  // there is one already
    EXPECT_EQ(OwnPerson, own);
    OwnPerson->id = 7;

    Person* first = Take(5);
    Person* twin = Take(7);  // the own id in the table as well
    Person* second = Take(5);
    Person* freeOne = Take(-1);
    ASSERT_NE(freeOne, nullptr);

    EXPECT_EQ(FindPersonById(7), OwnPerson);
    EXPECT_EQ(FindTablePersonById(7), twin);
    EXPECT_EQ(FindPersonById(5), first);  // the first slot with the id
    EXPECT_EQ(FindPersonById(42), nullptr);
    EXPECT_EQ(FindPersonById(-1), nullptr);  // the free mark is no id
    EXPECT_EQ(FindTablePersonById(-1), nullptr);
    OwnPerson->id = 0;
    EXPECT_EQ(FindPersonById(0), OwnPerson);
    EXPECT_EQ(FindPersonById(7), twin);
    // Empty slots are skipped.
    delete PersonTable[0];
    PersonTable[0] = nullptr;
    EXPECT_EQ(FindPersonById(5), second);

    // A look-up found before is checked again: a holder that changed its id or left is
    // not returned, the next holder of the id is.
    EXPECT_EQ(FindPersonById(5), second);
    second->id = 6;
    EXPECT_EQ(FindPersonById(5), nullptr);
    EXPECT_EQ(FindPersonById(6), second);
    twin->id = 6;
    second->id = -1;
    EXPECT_EQ(FindPersonById(6), twin);
    twin->id = 7;

    EXPECT_EQ(TableSlotOf(twin), 1);
    EXPECT_EQ(TableSlotOf(freeOne), 3);
    EXPECT_EQ(TableSlotOf(OwnPerson), -1);
    EXPECT_EQ(TableSlotOf(nullptr), -1);

    // A new filling of the table (a new scene): its holders of an id in slot order again,
    // whatever the emptied table held where.
    twin->id = 6;
    EXPECT_EQ(FindPersonById(6), twin);  // found in slot 1
    ClearPersonTable();
    Person* newFirst = Take(6);
    Person* newSecond = Take(6);
    ASSERT_EQ(TableSlotOf(newSecond), 1);
    EXPECT_EQ(FindPersonById(6), newFirst);
}

TEST_F(PersonTableTest, FilingAndMovingBetweenCells) {
    Person* p = Take(10);
    // Without a map filing does nothing.
    MovePersonToCell(p, 50, 40, 1);
    EXPECT_EQ(p->x, 50);
    EXPECT_EQ(p->cur_x, 0);

    Map();
    MovePersonToCell(p, 50, 40, 1);
    EXPECT_TRUE(InCell(50, 40, p));
    EXPECT_EQ(p->cur_x, 50);
    EXPECT_EQ(p->cur_y, 40);
    EXPECT_TRUE(InTileOf(50, 40, p));
    int tx, ty;
    Map().TileOfCell(50, 40, &tx, &ty);
    EXPECT_EQ(p->cur_x2, tx);
    EXPECT_EQ(p->cur_y2, ty);

    // Moving leaves the old cell and tile; a second person shares the new cell's list.
    Person* q = Take(11);
    MovePersonToCell(q, 51, 42, 1);
    MovePersonToCell(p, 51, 42, 1);
    EXPECT_FALSE(InCell(50, 40, p));
    EXPECT_FALSE(InTileOf(50, 40, p));
    EXPECT_EQ(ListLength(Map().CellPersons(50, 40)), 0);
    EXPECT_EQ(ListLength(Map().CellPersons(51, 42)), 2);
    EXPECT_TRUE(InTileOf(51, 42, p));
    FilePersonInMap(p, 1);  // filing again keeps one entry
    EXPECT_EQ(ListLength(Map().CellPersons(51, 42)), 2);

    // A walking person is filed at its destination instead of its cell; its tile
    // follows its cell.
    p->end_x = 54;
    p->end_y = 45;
    FilePersonInMap(p, 1);
    EXPECT_TRUE(InCell(54, 45, p));
    EXPECT_FALSE(InCell(51, 42, p));
    EXPECT_EQ(p->cur_x, 54);
    EXPECT_EQ(p->cur_y, 45);
    EXPECT_TRUE(InTileOf(51, 42, p));
    // Mode 2 makes it the cell's main person, outside the list.
    MovePersonToCell(p, 60, 60, 2);
    EXPECT_FALSE(InCell(54, 45, p));
    EXPECT_EQ(Map().CellPersons(60, 60)->main, p);
    EXPECT_EQ(ListLength(Map().CellPersons(60, 60)), 0);
    EXPECT_TRUE(InTileOf(60, 60, p));
    EXPECT_TRUE(InCell(51, 42, q));

    // Leaving the view: out of every index, the record free.
    RemovePersonFromView(p);
    EXPECT_EQ(p->id, -1);
    EXPECT_EQ(Map().CellPersons(60, 60)->main, nullptr);
    EXPECT_FALSE(InTileOf(60, 60, p));
    EXPECT_EQ(TakeFreePersonSlot(), p);

    // Cells off the walking grid file nothing, and unfiling from them is harmless.
    MovePersonToCell(q, -1, 5, 1);
    EXPECT_FALSE(InCell(51, 42, q));
    MovePersonToCell(q, 5000, 5, 1);
    RemovePersonFromView(q);
    RemovePersonFromView(nullptr);
    FilePersonInMap(nullptr, 1);
}

TEST_F(PersonTableTest, ReferencesDoNotFollowAReusedSlot) {
    Fill();
    Person* p = PersonTable[42];
    const PersonRef ref = PersonRef::To(p);
    EXPECT_EQ(ref.Slot(), 42);
    EXPECT_EQ(ref.Id(), 43);
    EXPECT_EQ(ref.Get(), p);

    // The creature leaves and another takes its slot: the reference is dead, also once
    // the slot is free again, and it stays so.
    RemovePersonFromView(p);
    EXPECT_EQ(ref.Get(), nullptr);
    Person* other = TakeFreePersonSlot();
    ASSERT_EQ(other, p);
    other->id = 777;
    EXPECT_EQ(ref.Get(), nullptr);
    other->id = -1;
    EXPECT_EQ(ref.Get(), nullptr);
    // The same creature coming back into the slot is the one referred to.
    other->id = 43;
    EXPECT_EQ(ref.Get(), other);
    // An emptied slot.
    delete PersonTable[42];
    PersonTable[42] = nullptr;
    EXPECT_EQ(ref.Get(), nullptr);

    // What cannot be referred to: nothing, records outside the table, free records and
    // table persons without a server id.
    Person outside;
    outside.id = 5;
    PersonTable[7]->id = 0;
    PersonTable[8]->id = -1;
    const Person* const unreferable[] = {nullptr, &outside, PersonTable[7], PersonTable[8]};
    for (const Person* none : unreferable) {
        const PersonRef r = PersonRef::To(none);
        EXPECT_TRUE(r.Empty());
        EXPECT_EQ(r.Get(), nullptr);
    }
    EXPECT_EQ(PersonRef().Get(), nullptr);

    // The own person is referred to by its own mark, whatever the table holds.
    CreateOwnPerson();
    OwnPerson->id = 43;
    const PersonRef own = PersonRef::To(OwnPerson);
    EXPECT_EQ(own.Slot(), PersonRef::kOwnSlot);
    EXPECT_EQ(own.Get(), OwnPerson);
    OwnPerson->id = 44;
    EXPECT_EQ(own.Get(), nullptr);
}

TEST_F(PersonTableTest, SelectedTargetIsValidWhileItsSlotHoldsTheSameCreature) {
    CreateOwnPerson();
    OwnPerson->id = 1000;
    Person* monster = Take(60);
    SelectedTarget = PersonRef::To(monster);
    EXPECT_TRUE(IsSelectedTargetValid());
    EXPECT_EQ(SelectedTarget.Get(), monster);

    // The monster leaves and a player takes its slot before the next check.
    RemovePersonFromView(monster);
    Person* player = Take(61);
    ASSERT_EQ(player, monster);
    EXPECT_FALSE(IsSelectedTargetValid());
    EXPECT_TRUE(SelectedTarget.Empty());  // cleared
    EXPECT_EQ(SelectedTarget.Id(), -1);
    EXPECT_FALSE(IsSelectedTargetValid());

    // The own portrait selects the own person; the quit window's id 0 ends that.
    SelectedTarget = PersonRef::To(OwnPerson);
    EXPECT_TRUE(IsSelectedTargetValid());
    OwnPerson->id = 0;
    EXPECT_FALSE(IsSelectedTargetValid());
    EXPECT_TRUE(SelectedTarget.Empty());

    // The auto-fight's targets are references of the same kind.
    OwnPerson->autoTarget = PersonRef::To(player);
    OwnPerson->lockedTarget = OwnPerson->autoTarget;
    EXPECT_EQ(OwnPerson->lockedTarget.Get(), player);
    player->id = -1;
    EXPECT_EQ(OwnPerson->autoTarget.Get(), nullptr);
    OwnPerson->Reset();
    EXPECT_TRUE(OwnPerson->autoTarget.Empty());
    EXPECT_TRUE(OwnPerson->lockedTarget.Empty());
}
