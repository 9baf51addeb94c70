#pragma once
#include <cstddef>
#include <cstdint>

// One being in view: the own hero, other players, NPCs, monsters, ground items, effects.
//
// This is the part of the person that the message handlers read and write so far; the
// world model (map filing, appearance, animation, drawing, sounds, effects) adds its
// members to this class when it is built.
class Person {
public:
    static constexpr int kActionRing = 100;

    Person() { Reset(); }
    // Clears every field; the server id becomes -1 (a free person).
    void Reset();

    // Appends an action to the action ring; the stand action (action base + 3) empties
    // the ring first. A full ring drops the action.
    void QueueAction(int32_t action, int32_t argument);
    int QueuedActions() const { return (actionTail - actionHead + kActionRing) % kActionRing; }
    int32_t StandAction() const { return actionBase + 3; }
    // Sets or clears the person's marker bytes.
    void SetMarked(bool on);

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
};

// The persons in view besides the own person: an empty slot is null, a person whose
// server id is -1 is free. Searched in slot order.
constexpr int kPersonTableSize = 400;
extern Person* PersonTable[kPersonTableSize];
// The own person (null before the application makes it).
extern Person* OwnPerson;

// The person with that server id: the own person first, then the first table person.
Person* FindPersonById(int32_t serverId);
// The first table person with that server id (the own person not included).
Person* FindTablePersonById(int32_t serverId);
