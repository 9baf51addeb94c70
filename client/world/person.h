#pragma once
#include <cstddef>
#include <cstdint>

#include "app/core/globals.h"

class WCanvas;
class WMusic;
class WSound;

// What a person is: the own hero (also some windows' previews), another person or
// creature, a ground item, a flying effect or a standing effect.
enum PersonKind : int32_t {
    kPersonOwnHero = 1,
    kPersonOther = 2,
    kPersonGroundItem = 3,
    kPersonFlyingEffect = 4,
    kPersonStandingEffect = 5,
};

// One being in view: the own hero, other players, NPCs, monsters, ground items, effects.
class Person {
public:
    static constexpr int kActionRing = 100;

    Person() : sound(nullptr), music(nullptr) { Reset(); }
    // Clears every field; the server id becomes -1 (a free person).
    void Reset();

    // Appends an action to the action ring; the stand action (action base + 3) empties
    // the ring first. A full ring drops the action.
    void QueueAction(int32_t action, int32_t argument);
    int QueuedActions() const { return (actionTail - actionHead + kActionRing) % kActionRing; }
    int32_t StandAction() const { return actionBase + 3; }
    // Sets or clears the person's marker bytes.
    void SetMarked(bool on);
    // Appends count walking steps (the whole string when count <= 0), each the digit
    // '1'..'8' as action code 0..7, and moves the destination cell by each of them.
    // Persons without a server id above 0 get nothing; the ring is not tested for room.
    void QueueWalkDigits(const char* digits, int count);

    int32_t serverId;        // -1: free or removed
    int32_t playerNumber;
    uint8_t relation;        // 0 NPC or creature, 1 player, 2 own person or party member
    uint8_t classByte;       // 128 NPC with quests, 130 and 132 monsters, below 128 players
    int32_t actionBase;
    struct Action {
        int32_t action;
        int32_t argument;
    } actions[kActionRing];
    int actionHead;
    int actionTail;
    int32_t actionState;
    uint8_t dead;
    uint8_t pendingCast;     // a ground-targeted cast waits for the walk timer
    char name[40];
    char title[40];
    uint8_t stall;
    char stallTitle[20];
    char speech[256];
    uint8_t speechShown;
    uint8_t marker[2];
    // Person values sent by attribute messages whose meaning the client does not use.
    int32_t attribute177;
    uint8_t attribute209Byte;
    uint16_t attribute209Word;
    uint8_t attribute245;

        // With sound the person gets its own sound object when the application has sound;
    // the start screens' previews are made without.
    explicit Person(bool withSound);
    ~Person();
    Person(const Person&) = delete;
    Person& operator=(const Person&) = delete;
    // Back to a person without place, appearance or effect (part of Reset).
    void ResetWorldFields();
    // Rebuilds the appearance from the model numbers; a person whose pictures cannot be
    // made gets server id -1.
    void LoadAppearance();
    // Draws the person (mode: the scene's drawing pass).
    void Draw(WCanvas* canvas, int mode);

    int32_t kind;            // PersonKind
    int32_t cellX, cellY;    // current walking cell
    int32_t startX, startY;  // start cell (an effect's launch cell)
    int32_t endX, endY;      // destination cell (an effect's target cell)
    int32_t tileX, tileY;    // diamond tile it is filed under; -1 while not filed
    int32_t facing;          // 0..7
    uint32_t frameStamp;     // game frame counter of its last update
    int32_t stateWord;       // above 0 once placed; the scene's passes pick persons by it
    int32_t model;
    int32_t modelVariant;
    int32_t mount;           // mount value (0: on foot)
    // A perform effect: its animation (perform-cache slot value, -2 for a fixed effect),
    // its motion per frame and its parameters.
    int32_t performSlot;
    int32_t effectId;
    int32_t stepX, stepY;
    uint8_t arc;
    int32_t arcA, arcB, arcP, arcQ;
    int32_t progress[2];
    int32_t ownerId;
    int32_t effectValue[4];
    // Its own sound object (null without sound) and the sound last opened on it.
    WSound* sound;
    WMusic* music;
    };

// The player's selected target: an id (-1 for none) and the person that had it.
struct SelectedTargetRef {
    int32_t id = -1;
    Person* person = nullptr;
};
// True when the target id is above 0 and its person still carries it; otherwise the
// target is cleared.
bool IsSelectedTargetValid();

// The one cell step of a direction digit '1'..'8' in server coordinates (y grows upward);
// (0, 0) for anything else.
void DigitStep(char digit, int* dx, int* dy);

// The person with that server id: the own person first, then the first table person.
Person* FindPersonById(int32_t serverId);
// The first table person with that server id (the own person not included).
Person* FindTablePersonById(int32_t serverId);
