#pragma once
#include <cstdint>

#include "world/person.h"

// The markers over NPCs with quests, as perform ids played in an effect slot.
constexpr int32_t kQuestMarkerOpen = 820000;   // a quest of the list still open
constexpr int32_t kQuestMarkerNext = 820002;   // list mark 32, or the next quest of a chain
constexpr int32_t kQuestMarkerOther = 9007;    // list mark 31

// The quest lists of NPCs not in view (message 114), kept by NPC id for when they come
// into view: 400 records, a new id takes the first empty one, a full table drops it.
struct NpcQuestRecord {
    int32_t npcId = 0;  // 0: an empty record
    int32_t minLevel = 0;
    int32_t listCount = 0;
    QuestList lists[PersonFields::kQuestLists] = {};
};
constexpr int kNpcQuestRecords = 400;

// The record of an NPC id, or -1.
int FindNpcQuestRecord(int32_t npcId);
const NpcQuestRecord* NpcQuestRecordAt(int index);
// Adds one list (its level and up to 30 ids) to the NPC's record, making the record
// when the id is new; false when the table or the record is full.
bool StoreNpcQuestList(int32_t npcId, int32_t level, const int32_t* ids, int count);
int NpcQuestRecordsInUse();
void ClearNpcQuestRecords();

// Picks an NPC's marker (class 128 with lists only) from the last list the own character's
// level reaches: mark 32 gives the next-quest marker and 31 the other one (the scan of the
// list stops), the first open quest gives the open marker, completed quests are passed
// over. The old markers go and the new one loops in the first free effect slot, layer 2.
void UpdateQuestMarker(Person& npc);
// 1 when record `index` holds, in a list the level reaches, a quest whose completion bit
// is clear while that of the quest before it is set; else 0.
int FindQuest(int index);
// For an NPC of class 128 with a record in the table: the next-quest markers go and come
// back when FindQuest finds a quest for it.
void RefreshQuestMarker(Person& npc, int32_t npcId);
// Moves the quest to the front of the list that holds it and that list to the front of
// the lists; the list's old index, 0 when no list holds the quest.
int PromoteQuest(Person& npc, int32_t questId);
