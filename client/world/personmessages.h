#pragma once
#include <cstddef>
#include <cstdint>

#include "world/personupdates.h"

class Person;
class RecordReader;

// The person and scene records of the server, one handler for each kind of record (the
// message table names them): they place, move, change and remove the persons in view,
// change the map, keep the NPC quest lists and set the server clock. Every field is read
// through the bounded record reader; a record shorter than its kind's fields is refused,
// ids and cells that name nothing are ignored. What the game screen and its windows do
// about a record (the own person placed, a map change, the follow-ups) is left to the
// caller, through the outcome of the handlers that have one.
PersonRecordOutcome OnOwnPlacedRecord(const RecordReader& r);
void OnSoundEffectRecord(const RecordReader& r);
void OnNamedPositionsRecord(const RecordReader& r);  // and the map name
void OnPositionsOnlyRecord(const RecordReader& r);
PersonRecordOutcome OnModelChangeRecord(const RecordReader& r);
void OnLifeByteRecord(const RecordReader& r);
void OnAppearanceByteRecord(const RecordReader& r);
void OnGroundItemRecord(const RecordReader& r);
void OnPersonLeavesRecord(const RecordReader& r);
PersonRecordOutcome OnMapChangeRecord(const RecordReader& r);
// Whether a map change names a map and a cell: one that loads a map.
bool MapChangeLoads(const RecordReader& r);
// A loading map change that another right behind it replaces: its map would be thrown
// away at once, so nothing is loaded and the hero stays where it is until the next one
// moves it. What the next does not do again is done: the map-entry count grows, and an
// instance entered hides the prompt (the follow-up).
PersonRecordOutcome OnReplacedMapChangeRecord(const RecordReader& r);
void OnActionRecord(const RecordReader& r);
void OnAttackRecord(const RecordReader& r);
void OnAttackPerformRecord(const RecordReader& r);
void OnWalkRecord(const RecordReader& r);
void OnHitEffectRecord(const RecordReader& r);
void OnNumber74Record(const RecordReader& r);
void OnNumber104Record(const RecordReader& r);
void OnNumber109Record(const RecordReader& r);
void OnNumber112Record(const RecordReader& r);
void OnPerformEffectsRecord(const RecordReader& r);
void OnTurnOrActRecord(const RecordReader& r);
void OnSitDownRecord(const RecordReader& r);
PersonRecordOutcome OnMountRecord(const RecordReader& r);
void OnCompactStepRecord(const RecordReader& r);
// The own person's full record (byte 2 below 128, the own id or none yet) starts the
// game; any other places or refreshes a person in view.
PersonRecordOutcome OnFullPersonRecord(const RecordReader& r);
void OnAttachedEffectsRecord(const RecordReader& r);
void OnNpcQuestsRecord(const RecordReader& r);
void OnOtherNpcQuestsRecord(const RecordReader& r);
void OnServerClockRecord(const RecordReader& r);
void OnDeathOrRemovalRecord(const RecordReader& r);
PersonRecordOutcome OnLookRecord(const RecordReader& r);
PersonRecordOutcome OnActionBaseRecord(const RecordReader& r);
PersonRecordOutcome OnVariantRecord(const RecordReader& r);
void OnPassingFigureRecord(const RecordReader& r);

// The persons in view, as the scene records count them.
int32_t& PersonsInView();

// A number that floats above the person for a while: the first free of its ten slots
// (the oldest when none is free).
void AddFloatingNumber(Person* person, int32_t value, int32_t colour, int32_t kind);

// The own person goes back to the cell of the pending walk and replays what it queued
// since (a sit-down record while a walk is pending).
void RewindHeroWalk(int action, int state);

// Something that runs beside the main thread on the map's layers (the ground renderer,
// the strict path search): a map change stops it before the layers change.
class WorldWorker {
public:
    virtual ~WorldWorker() = default;
    // Returns once the worker no longer reads the map.
    virtual void StopForMapChange() = 0;
};
// A worker registers while it runs and unregisters when it ends.
void RegisterWorldWorker(WorldWorker* worker);
void UnregisterWorldWorker(WorldWorker* worker);
// Stops every running worker (the map change calls it first).
void StopWorldWorkers();

// The global NPC quest table of message 114: entries in use.
int StoredNpcQuestLists();
void ClearNpcQuestTable();
