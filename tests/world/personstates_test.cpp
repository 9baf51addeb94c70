// The person rows of the server: each leaves the state it must on the persons in view,
// reached through its handler as the protocol hands the records over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "personscene.h"
#include "world/personaction.h"
#include "world/personupdates.h"
#include "world/personstates.h"

namespace {

class PersonRows : public PersonScene {
protected:
    void SetUp() override {
        PersonScene::SetUp();
        StateTypes().Clear();
        other_ = Place(PlayerRecord(2000, kOwnX + 2, kOwnY + 1, "甲"), 2000);
        ASSERT_NE(other_, nullptr);
        other_->real_id = 7000;
    }
    void TearDown() override {
        StateTypes().Clear();
        PersonScene::TearDown();
    }
    // As the protocol hands them over: the record in a larger receive buffer.
    void Send(const SceneRecord& r) { r.Send(8); }
    static int Kinds(int kind) {
        int n = 0;
        for (Person* p : PersonTable) n += p != nullptr && p->id != -1 && p->iFlag == kind;
        return n;
    }

    Person* other_ = nullptr;
};

TEST_F(PersonRows, FlashOwnIdNameColourAndTarget) {
    Send(SceneRecord(OnFlashRecord).I32(2000));
    Send(SceneRecord(OnFlashRecord).I32(2000));
    EXPECT_EQ(other_->flash[0], 1);
    EXPECT_EQ(other_->flash[1], 1);
    Send(SceneRecord(OnFlashRecord).I32(0));  // no person: nothing
    EXPECT_EQ(OwnPerson->flash[0], 0);

    // Name colours: the own person takes it, a person of kind 2 does not.
    Send(SceneRecord(OnNameColourRecord).I32(kOwnId).I32(0x00FF00));
    EXPECT_EQ(OwnPerson->customNameColour, 1);
    EXPECT_EQ(OwnPerson->nameColour, 0x00FF00);
    Send(SceneRecord(OnNameColourRecord).I32(2000).I32(0xFF0000));
    EXPECT_EQ(other_->customNameColour, 0);

    Send(SceneRecord(OnTargetByPlayerRecord).I32(7000));
    EXPECT_EQ(hero_.targetIsPlayer, 1);
    EXPECT_EQ(hero_.targetId, 2000);
    EXPECT_EQ(hero_.attackTarget, other_);

    Send(SceneRecord(OnOwnIdDroppedRecord));
    EXPECT_EQ(OwnPerson->id, -1);
}

TEST_F(PersonRows, OwnStatesAddWithAValueAndGoWithZero) {
    // Two records of 6 bytes, then the flag byte.
    SceneRecord add(OnOwnStatesRecord);
    add.I32(810001).I16(30).I32(810002).I16(5).U8(1);
    Send(add);
    ASSERT_EQ(OwnPerson->stateCount, 2);
    EXPECT_EQ(OwnPerson->FindState(810001), 0);
    EXPECT_EQ(OwnPerson->states[1].seconds, 5);
    EXPECT_EQ(OwnPerson->states[1].topRow, 1);
    // The same id again updates in place.
    Send(SceneRecord(OnOwnStatesRecord).I32(810002).I16(9).U8(0));
    EXPECT_EQ(OwnPerson->stateCount, 2);
    EXPECT_EQ(OwnPerson->states[1].seconds, 9);
    Send(SceneRecord(OnOwnStatesRecord).I32(810001).I16(0).U8(0));
    ASSERT_EQ(OwnPerson->stateCount, 1);
    EXPECT_EQ(OwnPerson->FindState(810002), 0);

    // State 9024 also switches the flag the game screen draws the hero by, on with a
    // value and off with 0; a negative value leaves it.
    EXPECT_EQ(TheHeroView().heroCellsState, 0);
    Send(SceneRecord(OnOwnStatesRecord).I32(810002).I16(3).I32(9024).I16(20).U8(0));
    EXPECT_EQ(TheHeroView().heroCellsState, 1);
    EXPECT_GE(OwnPerson->FindState(9024), 0);
    Send(SceneRecord(OnOwnStatesRecord).I32(9024).I16(-1).U8(0));
    EXPECT_EQ(TheHeroView().heroCellsState, 1);
    Send(SceneRecord(OnOwnStatesRecord).I32(9024).I16(0).U8(0));
    EXPECT_EQ(TheHeroView().heroCellsState, 0);
    EXPECT_EQ(OwnPerson->FindState(9024), -1);
}

TEST_F(PersonRows, AnyPersonsStatesAndAFullIconTable) {
    // Ids, then the add flag and the flag byte.
    Send(SceneRecord(OnPersonStatesRecord).I32(2000).I32(11).I32(12).U8(1).U8(0));
    EXPECT_EQ(other_->stateCount, 2);
    Send(SceneRecord(OnPersonStatesRecord).I32(2000).I32(11).U8(0).U8(0));
    EXPECT_EQ(other_->stateCount, 1);
    EXPECT_EQ(other_->FindState(12), 0);
    // The table holds 50 state ids; the 51st stops the record with the notice.
    for (int i = 0; i < 48; ++i) Send(SceneRecord(OnPersonStatesRecord).I32(kOwnId).I32(1000 + i).U8(1).U8(0));
    EXPECT_TRUE(chat_.Texts().empty());
    Send(SceneRecord(OnPersonStatesRecord).I32(kOwnId).I32(5000).I32(5001).I32(5002).U8(1).U8(0));
    EXPECT_EQ(chat_.Texts(), std::vector<std::string>{kStateTableFullNotice});
    EXPECT_EQ(OwnPerson->stateCount, 20);  // no more than 20 per person
}

TEST_F(PersonRows, SlidesMissilesAndCastEffects) {
    const int before = other_->QueuedActions();
    SceneRecord slide(OnSlideRecord);
    slide.I32(2000).I32(0).I16(kOwnX + 2).I16(kOwnY + 1).I16(kOwnX + 4).I16(kOwnY + 1).U8(2).U8(0);
    Send(slide);
    ASSERT_EQ(other_->QueuedActions(), before + 1);
    EXPECT_EQ(other_->actionRing[(other_->end + Person::kActionRing - 1) % Person::kActionRing].code, 22);
    SceneRecord unknownKind(OnSlideRecord);
    unknownKind.I32(2000).I32(0).I16(1).I16(1).I16(2).I16(2).U8(2).U8(4);
    Send(unknownKind);
    EXPECT_EQ(other_->QueuedActions(), before + 1);

    // A missile at a person in view, one at a cell, none at a person out of view.
    SceneRecord atPerson(OnMissileAtPersonRecord);
    atPerson.I32(kOwnId).I32(0).I16(kOwnX).I16(kOwnY).I32(2000).I32(530130).U8(0).U8(1).I16(0).U8(0).U8(0);
    Send(atPerson);
    EXPECT_EQ(Kinds(kPersonFlyingEffect), 1);
    SceneRecord gone(OnMissileAtPersonRecord);
    gone.I32(kOwnId).I32(0).I16(kOwnX).I16(kOwnY).I32(4242).I32(530130).U8(0).U8(1).I16(0).U8(0).U8(0);
    Send(gone);
    EXPECT_EQ(Kinds(kPersonFlyingEffect), 1);
    SceneRecord atCell(OnMissileAtCellRecord);
    atCell.I32(kOwnId).I32(0).I16(kOwnX).I16(kOwnY).I16(kOwnX + 5).I16(kOwnY).I16(530130).U8(0).U8(3).I16(0).U8(0).U8(0);
    Send(atCell);
    EXPECT_EQ(Kinds(kPersonFlyingEffect), 2);

    SceneRecord cast(OnCastEffectRecord);
    cast.I32(2000).I32(0).I16(kOwnX + 2).I16(kOwnY + 1).I16('3').I32(540010).U8(0).U8(0).I32(0).U8(0).U8(0);
    Send(cast);
    EXPECT_EQ(Kinds(kPersonStandingEffect), 1);
    SceneRecord castNobody(OnCastEffectRecord);
    castNobody.I32(4242).I32(0).I16(kOwnX).I16(kOwnY).I16('3').I32(540010).U8(0).U8(0).I32(0).U8(0).U8(0);
    Send(castNobody);
    EXPECT_EQ(Kinds(kPersonStandingEffect), 1);
}

TEST_F(PersonRows, ShortRecordsChangeNothing) {
    auto send = [](SceneHandler handler, std::vector<uint8_t> b) { handler(RecordReader::ForRecord(b.data(), b.size())); };
    send(OnNameColourRecord, {3, 102, 0xD0, 0});
    EXPECT_EQ(OwnPerson->customNameColour, 0);
    send(OnSlideRecord, {4, 135, 0xD0, 0x07, 0});
    EXPECT_EQ(other_->QueuedActions(), 0);
    send(OnPersonStatesRecord, {2, 131, 0});
    send(OnOwnStatesRecord, {2, 129, 0});
    EXPECT_EQ(OwnPerson->stateCount, 0);
}

}  // namespace
