#pragma once
#include <cstddef>
#include <cstdint>

#include "world/personupdates.h"

class Person;

// The person and scene records the world handles (byte 1; the payload starts at byte 2).
enum class PersonMessage : uint8_t {
    kOwnPlaced = 7,
    kSoundEffect = 13,
    kNamedPositions = 30,      // and the map name
    kPositionsOnly = 31,
    kModelChange = 35,
    kLifeByte = 36,
    kAppearanceByte = 42,
    kGroundItem = 46,
    kPersonLeaves = 47,
    kMapChange = 60,
    kAction = 64,
    kAttack = 65,
    kAttackPerform = 66,
    kFloatingValue = 68,       // reaches the world only when replayed
    kWalk = 71,
    kHitEffect = 72,
    kNumber74 = 74,
    kPerformEffects = 79,
    kTurnOrAct = 94,
    kSitDown = 95,
    kMount = 98,
    kCompactStep = 103,
    kNumber104 = 104,
    kFullPerson = 105,
    kNumber109 = 109,
    kAttachedEffects = 111,
    kNumber112 = 112,
    kNpcQuests = 113,
    kOtherNpcQuests = 114,
    kServerClock = 116,
    kDeathOrRemoval = 120,
    kLook = 122,
    kActionBase = 124,
    kVariant = 126,
    kPassingFigure = 136,
};


// The person and scene records of the server (the types of PersonMessage): they place, move, change and remove the persons in view, change the
// map, keep the NPC quest lists and set the server clock. Every field is read through the
// bounded record reader; a record shorter than its type's fields is refused, ids and
// cells that name nothing are ignored. Other types are ignored. What the game screen
// and its windows do about the record (the own person placed, a map change, the
// follow-ups) is left to the caller.
PersonRecordOutcome HandleSceneRecord(uint8_t* message, size_t capacity);

// The persons in view, as the scene records count them.
int32_t& PersonsInView();

// A number that floats above the person for a while: the first free of its ten slots
// (the oldest when none is free).
void AddFloatingNumber(Person* person, int32_t value, int32_t colour, int32_t kind);

// The own person goes back to the cell of the pending walk and replays what it queued
// since (messages 68 and 95 while a walk is pending).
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
