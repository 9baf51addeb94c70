// Quest markers over NPCs: the marker each list gives, the promotion of completed quests,
// the table of NPCs out of view, the messages that refresh them, and the effect slots
// that play the markers (looping, freed, chained).
#include <gtest/gtest.h>

#include <vector>

#include "personscene.h"
#include "core/tcimage.h"
#include "world/performcache.h"
#include "world/personupdates.h"
#include "world/questmarkers.h"

namespace {

class QuestMarkers : public PersonScene {
protected:
    void SetUp() override {
        PersonScene::SetUp();
        npc_ = TakeFreePersonSlot();
        ASSERT_NE(npc_, nullptr);
        npc_->id = 77;
        npc_->iFlag = kPersonOther;
        npc_->cType = 128;
        hero_.level = 10;
    }
    void TearDown() override {
        ClearNpcQuestRecords();
        PersonScene::TearDown();
    }
    void SetLists(const std::vector<std::pair<int, std::vector<int32_t>>>& lists) {
        npc_->questListCount = 0;
        for (auto& [level, ids] : lists) {
            QuestList& l = npc_->questLists[npc_->questListCount++];
            l = QuestList();
            l.minLevel = level;
            for (size_t i = 0; i < ids.size(); ++i) l.quests[i] = ids[i];
        }
    }
    // The perform ids of the NPC's effect slots that hold a marker.
    std::vector<int32_t> Markers() const {
        std::vector<int32_t> out;
        for (int i = 0; i < 10; ++i) {
            const int32_t id = PerformCacheId(npc_->magic[i]);
            if (id == kQuestMarkerOpen || id == kQuestMarkerNext || id == kQuestMarkerOther) out.push_back(id);
        }
        return out;
    }
    Person* npc_ = nullptr;
};

TEST_F(QuestMarkers, TheLastListTheLevelReachesChoosesTheMarker) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::vector<int32_t>>> lists;
        std::vector<int32_t> done;
        std::vector<int32_t> want;
    };
    const std::vector<Case> cases = {
        {"an open quest", {{1, {5, 6}}}, {}, {kQuestMarkerOpen}},
        {"completed quests are passed over", {{1, {5, 6}}}, {5}, {kQuestMarkerOpen}},
        {"every quest completed", {{1, {5, 6}}}, {5, 6}, {}},
        {"mark 32 after completed ones", {{1, {5, 32, 6}}}, {5}, {kQuestMarkerNext}},
        {"mark 31 stops the scan", {{1, {31, 6}}}, {}, {kQuestMarkerOther}},
        {"a later list with 32 wins over an open one", {{1, {5}}, {2, {32}}}, {}, {kQuestMarkerNext}},
        {"a later completed list clears the marker", {{1, {5}}, {2, {6}}}, {6}, {}},
        {"a list above the level is not read", {{1, {5}}, {50, {32}}}, {}, {kQuestMarkerOpen}},
        {"empty ids are skipped", {{1, {0, 0, 7}}}, {}, {kQuestMarkerOpen}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int32_t q = 0; q < 40; ++q) hero_.SetQuestFlag(q, false);
        for (int32_t q : c.done) hero_.SetQuestFlag(q, true);
        SetLists(c.lists);
        // An old marker of another kind goes first.
        npc_->magic[0] = AcquirePerformAnimation(kQuestMarkerOther);
        npc_->mflag[0] = 2;
        UpdateQuestMarker(*npc_);
        EXPECT_EQ(Markers(), c.want);
    }
    // The marker loops in the first free slot with its frame time and layer.
    SetLists({{1, {32}}});
    npc_->magic[0] = AcquirePerformAnimation(1001);  // some other effect keeps its slot
    UpdateQuestMarker(*npc_);
    EXPECT_EQ(PerformCacheId(npc_->magic[1]), kQuestMarkerNext);
    EXPECT_EQ(npc_->effectClock[1], 0);
    EXPECT_EQ(npc_->mcount[1], 3);
    EXPECT_EQ(npc_->mflag[1], 2);
    EXPECT_EQ(npc_->effectLayer[1], 2);
    EXPECT_EQ(PerformCacheId(npc_->magic[0]), 1001);
}

TEST_F(QuestMarkers, OnlyNpcsWithQuestsGetMarkers) {
    SetLists({{1, {5}}});
    npc_->cType = 130;
    UpdateQuestMarker(*npc_);
    EXPECT_TRUE(Markers().empty());
    npc_->cType = 128;
    npc_->questListCount = 0;
    UpdateQuestMarker(*npc_);
    EXPECT_TRUE(Markers().empty());
    // Nothing the level reaches: the markers stay as they were.
    SetLists({{1, {5}}});
    UpdateQuestMarker(*npc_);
    hero_.level = 0;
    UpdateQuestMarker(*npc_);
    EXPECT_EQ(Markers(), std::vector<int32_t>{kQuestMarkerOpen});
}

TEST_F(QuestMarkers, PromotionMovesTheQuestAndItsListToTheFront) {
    SetLists({{1, {1, 2}}, {2, {3, 4, 5, 6}}, {3, {7}}});
    EXPECT_EQ(PromoteQuest(*npc_, 5), 1);
    EXPECT_EQ(npc_->questLists[0].minLevel, 2);
    EXPECT_EQ(std::vector<int32_t>(npc_->questLists[0].quests, npc_->questLists[0].quests + 5),
              (std::vector<int32_t>{5, 3, 4, 6, 0}));
    EXPECT_EQ(npc_->questLists[1].minLevel, 1);
    EXPECT_EQ(npc_->questLists[2].minLevel, 3);
    EXPECT_EQ(PromoteQuest(*npc_, 99), 0);
    EXPECT_EQ(PromoteQuest(*npc_, 0), 0);  // empty ids are no quest
    EXPECT_EQ(npc_->questLists[0].quests[0], 5);
}

TEST_F(QuestMarkers, TheTableOfNpcsOutOfViewFindsTheNextQuestOfAChain) {
    const int32_t ids[] = {20, 21, 22};
    ASSERT_TRUE(StoreNpcQuestList(77, 5, ids, 3));
    const int index = FindNpcQuestRecord(77);
    ASSERT_GE(index, 0);
    EXPECT_EQ(FindQuest(index), 0);  // nothing completed before any of them
    hero_.SetQuestFlag(20, true);
    EXPECT_EQ(FindQuest(index), 1);  // 21 follows the completed 20
    hero_.level = 4;
    EXPECT_EQ(FindQuest(index), 0);  // the list is out of the level's reach
    hero_.level = 10;
    EXPECT_EQ(FindQuest(-1), 0);
    EXPECT_EQ(FindQuest(kNpcQuestRecords), 0);

    RefreshQuestMarker(*npc_, 77);
    EXPECT_EQ(Markers(), std::vector<int32_t>{kQuestMarkerNext});
    RefreshQuestMarker(*npc_, 77);  // refreshed, not doubled
    EXPECT_EQ(Markers(), std::vector<int32_t>{kQuestMarkerNext});
    hero_.SetQuestFlag(21, true);
    hero_.SetQuestFlag(22, true);
    RefreshQuestMarker(*npc_, 77);
    EXPECT_TRUE(Markers().empty());
    RefreshQuestMarker(*npc_, 78);  // no record: nothing changes
    EXPECT_TRUE(Markers().empty());

    // A full table drops a new NPC; lists of a known one still add up to 30.
    for (int32_t id = 1000; NpcQuestRecordsInUse() < kNpcQuestRecords; ++id) ASSERT_TRUE(StoreNpcQuestList(id, 1, ids, 3));
    EXPECT_FALSE(StoreNpcQuestList(5000, 1, ids, 3));
    EXPECT_TRUE(StoreNpcQuestList(77, 1, ids, 3));
    EXPECT_EQ(NpcQuestRecordAt(index)->listCount, 2);
    EXPECT_EQ(NpcQuestRecordAt(index)->minLevel, 1);
}

TEST_F(QuestMarkers, SceneRecordsAndQuestFlagsRefreshTheMarkers) {
    Person* npc = Place(CreatureRecord(9, 101, 100), 9);
    ASSERT_NE(npc, nullptr);
    npc->cType = 128;
    hero_.SetQuestFlag(11, true);
    // Message 113: the completed 11 comes first, the open 12 gives the open marker.
    SceneRecord(OnNpcQuestsRecord).I32(9).U8(1).I16(11).I16(12).I16(13).Send();
    ASSERT_EQ(npc->questListCount, 1);
    EXPECT_EQ(npc->questLists[0].quests[0], 11);
    EXPECT_EQ(npc->questLists[0].quests[1], 12);
    auto markers = [&] {
        std::vector<int32_t> out;
        for (int i = 0; i < 10; ++i)
            if (npc->magic[i] != 0) out.push_back(PerformCacheId(npc->magic[i]));
        return out;
    };
    EXPECT_EQ(markers(), std::vector<int32_t>{kQuestMarkerOpen});

    // Message 114 for the NPC in view: 13 follows no completed quest, 12 follows 11.
    SceneRecord(OnOtherNpcQuestsRecord).I32(9).U8(1).I16(12).Send();
    EXPECT_EQ(markers(), (std::vector<int32_t>{kQuestMarkerOpen, kQuestMarkerNext}));

    // Quest 12 completed (attribute 33): promoted, the open marker moves on to 13 and the
    // chain record has nothing left to offer.
    hero_.SetQuestFlag(12, true);
    RefreshQuestMarkers(12);
    EXPECT_EQ(npc->questLists[0].quests[0], 12);
    EXPECT_EQ(markers(), std::vector<int32_t>{kQuestMarkerOpen});
    // A level change (attribute 44) only refreshes.
    hero_.SetQuestFlag(13, true);
    RefreshQuestMarkers(-1);
    EXPECT_TRUE(markers().empty());
}

TEST_F(QuestMarkers, EffectSlotsLoopEndOrChainOncePerTheirMode) {
    const int32_t slot = AcquirePerformAnimation(820007);
    const TcaAnimation* a = PerformAnimation(slot);
    ASSERT_NE(a, nullptr);
    const int frames = a->frameCount;
    ASSERT_GT(frames, 0);
    auto start = [&](int i, int mode, int frameTime, int32_t next) {
        npc_->magic[i] = slot;
        npc_->mflag[i] = mode;
        npc_->mcount[i] = frameTime;
        npc_->effectClock[i] = 0;
        npc_->effectNext[i] = next;
    };
    start(0, 2, 3, 0);
    start(1, 1, 0, 0);  // a frame time of 0 counts as 1
    start(2, 1, 1, 820008);
    start(3, 0, 1, 0);  // no mode: left alone
    for (int t = 1; t < frames; ++t) AdvanceEffectSlots(*npc_);
    EXPECT_EQ(npc_->effectClock[0], frames - 1);
    EXPECT_EQ(npc_->magic[1], slot);
    AdvanceEffectSlots(*npc_);
    EXPECT_EQ(npc_->magic[1], 0);  // mode 1 ends
    EXPECT_EQ(PerformCacheId(npc_->magic[2]), 820008);  // chained
    EXPECT_EQ(npc_->effectNext[2], 0);
    EXPECT_EQ(npc_->effectClock[3], 0);
    for (int t = 0; t < 2 * frames - 1; ++t) AdvanceEffectSlots(*npc_);
    EXPECT_EQ(npc_->effectClock[0], 3 * frames - 1);
    AdvanceEffectSlots(*npc_);
    EXPECT_EQ(npc_->magic[0], slot);  // loops
    EXPECT_EQ(npc_->effectClock[0], 0);
    // The chained follow-up played once and ended.
    EXPECT_EQ(npc_->magic[2], 0);

    // Effects drawn by direction follow the facing; 41711's layer follows it too.
    npc_->magic[4] = AcquirePerformAnimation(41711);
    npc_->mflag[4] = 2;
    npc_->cur_dir = 3;
    AdvanceEffectSlots(*npc_);
    EXPECT_EQ(PerformCacheId(npc_->magic[4]), 41711 + 6);
    EXPECT_EQ(npc_->effectLayer[4], 2);
    npc_->cur_dir = 6;
    AdvanceEffectSlots(*npc_);
    EXPECT_EQ(PerformCacheId(npc_->magic[4]), 41711 + 1);
    EXPECT_EQ(npc_->effectLayer[4], 1);
}

}  // namespace
