/*
 * Keeps a table of quest lists by NPC id and turns quest lists into the marker effect an NPC
 * plays. StoreNpcQuestList fills the table, which FindQuest and RefreshQuestMarker read, while
 * UpdateQuestMarker and PromoteQuest work on the lists held by the person itself. Hero level and
 * quest flags come from g_HeroData at each call, so a marker follows a change in them only when
 * one of the update functions runs again.
 */
#include "world/questmarkers.h"

#include <algorithm>
#include <iterator>

#include "model/herodata.h"
#include "world/performcache.h"

namespace {

NpcQuestRecord g_records[kNpcQuestRecords];

constexpr int kMarkerFrameTime = 3;
constexpr int kMarkerLoop = 2;
constexpr int kMarkerLayer = 2;

// Without hero data the level counts as 0 and no quest as completed, so FindQuest then finds
// nothing.
int HeroLevel() { return g_HeroData != nullptr ? g_HeroData->level : 0; }
bool Completed(int32_t quest) { return g_HeroData != nullptr && g_HeroData->QuestFlag(quest); }

bool IsMarker(int32_t performId, bool anyKind) {
    if (performId == kQuestMarkerNext) return true;
    return anyKind && (performId == kQuestMarkerOpen || performId == kQuestMarkerOther);
}

// Clears the whole slot state with the animation, since PlaceMarker takes a slot as free when its
// magic is 0. With anyKind false only kQuestMarkerNext goes and the other two kinds stay.
void RemoveMarkers(Person& p, bool anyKind) {
    for (int i = 0; i < 10; ++i) {
        if (p.magic[i] == 0 || !IsMarker(PerformCacheId(p.magic[i]), anyKind)) continue;
        p.magic[i] = 0;
        p.effectClock[i] = 0;
        p.mcount[i] = 0;
        p.mflag[i] = 0;
        p.effectNext[i] = 0;
    }
}

// With all ten slots taken the marker is dropped without notice, so callers remove old markers
// first.
void PlaceMarker(Person& p, int32_t performId) {
    for (int i = 0; i < 10; ++i) {
        if (p.magic[i] != 0) continue;
        p.magic[i] = AcquirePerformAnimation(performId);
        p.effectClock[i] = 0;
        p.mcount[i] = kMarkerFrameTime;
        p.mflag[i] = kMarkerLoop;
        p.effectLayer[i] = kMarkerLayer;
        p.effectNext[i] = 0;
        return;
    }
}

// The marker one list gives: 0 when every quest of it is completed.
int32_t ListMarker(const QuestList& list) {
    // Order in the list decides: {0, 5, 32} gives the open marker while quest 5 is incomplete, and
    // the next marker once it is completed.
    for (int32_t q : list.quests) {
        if (q == 0) continue;
        if (q == 32) return kQuestMarkerNext;
        if (q == 31) return kQuestMarkerOther;
        if (!Completed(q)) return kQuestMarkerOpen;
    }
    return 0;
}

}  // namespace

int FindNpcQuestRecord(int32_t npcId) {
    if (npcId == 0) return -1;
    for (int i = 0; i < kNpcQuestRecords; ++i)
        if (g_records[i].npcId == npcId) return i;
    return -1;
}

const NpcQuestRecord* NpcQuestRecordAt(int index) {
    return index >= 0 && index < kNpcQuestRecords ? &g_records[index] : nullptr;
}

bool StoreNpcQuestList(int32_t npcId, int32_t level, const int32_t* ids, int count) {
    if (npcId == 0) return false;
    int at = FindNpcQuestRecord(npcId);
    if (at < 0) {
        for (int i = 0; i < kNpcQuestRecords && at < 0; ++i)
            if (g_records[i].npcId == 0) at = i;
        if (at < 0) return false;
        g_records[at] = NpcQuestRecord();
        g_records[at].npcId = npcId;
        // Seeded with the first list's level, because the default 0 would win every std::min below
        // for positive levels.
        g_records[at].minLevel = level;
    }
    NpcQuestRecord& r = g_records[at];
    if (r.listCount >= PersonFields::kQuestLists) return false;
    QuestList& list = r.lists[r.listCount++];
    // Clears the slot first, so entries past the copied ids stay 0, which the scans skip.
    list = QuestList();
    list.minLevel = level;
    std::copy(ids, ids + std::clamp(count, 0, 30), list.quests);
    r.minLevel = std::min(r.minLevel, level);
    return true;
}

int NpcQuestRecordsInUse() {
    return static_cast<int>(
        std::count_if(std::begin(g_records), std::end(g_records), [](const NpcQuestRecord& r) { return r.npcId != 0; }));
}

void ClearNpcQuestRecords() {
    for (NpcQuestRecord& r : g_records) r = NpcQuestRecord();
}

void UpdateQuestMarker(Person& npc) {
    if (npc.cType != 128 || npc.questListCount <= 0) return;
    const int level = HeroLevel();
    bool decided = false;
    int32_t marker = 0;
    for (int l = 0; l < std::min<int>(npc.questListCount, PersonFields::kQuestLists); ++l) {
        if (npc.questLists[l].minLevel > level) continue;
        decided = true;
        // A later reached list overwrites the result, even with 0: an open quest in list 0 shows
        // nothing if list 1 is reached and fully completed.
        marker = ListMarker(npc.questLists[l]);
    }
    // When the level reaches no list, the markers already playing are left alone.
    if (!decided) return;
    RemoveMarkers(npc, true);
    if (marker != 0) PlaceMarker(npc, marker);
}

int FindQuest(int index) {
    const NpcQuestRecord* r = NpcQuestRecordAt(index);
    if (r == nullptr || r->npcId == 0) return 0;
    const int level = HeroLevel();
    for (int l = 0; l < std::min<int>(r->listCount, PersonFields::kQuestLists); ++l) {
        const QuestList& list = r->lists[l];
        if (list.minLevel > level) continue;
        // With quest 11 completed and 12 not, an entry 12 matches; an entry 13 does not, since 12
        // is still open.
        for (int32_t q : list.quests)
            if (q > 0 && !Completed(q) && Completed(q - 1)) return 1;
    }
    return 0;
}

void RefreshQuestMarker(Person& npc, int32_t npcId) {
    if (npc.cType != 128) return;
    const int index = FindNpcQuestRecord(npcId);
    if (index < 0 || g_records[index].listCount <= 0) return;
    RemoveMarkers(npc, false);
    if (FindQuest(index) == 1) PlaceMarker(npc, kQuestMarkerNext);
}

int PromoteQuest(Person& npc, int32_t questId) {
    // Empty entries are 0, so an id of 0 would match one of them and reorder the lists.
    if (questId <= 0) return 0;
    const int lists = std::min<int>(npc.questListCount, PersonFields::kQuestLists);
    for (int l = 0; l < lists; ++l) {
        int32_t* ids = npc.questLists[l].quests;
        int32_t* found = std::find(ids, ids + 30, questId);
        if (found == ids + 30) continue;
        // Rotating instead of swapping keeps the others in order: {5, 7, 9} promoted for 9 becomes
        // {9, 5, 7}.
        std::rotate(ids, found, found + 1);
        std::rotate(npc.questLists, npc.questLists + l, npc.questLists + l + 1);
        // A result of 0 also comes back when the quest was already in the first list, so it does
        // not tell found from not found.
        return l;
    }
    return 0;
}
