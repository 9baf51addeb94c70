#include "world/person.h"

#include <cstring>

Person* PersonTable[kPersonTableSize] = {};
Person* OwnPerson = nullptr;

void Person::Reset() {
    serverId = -1;
    playerNumber = 0;
    relation = 0;
    classByte = 0;
    actionBase = 0;
    std::memset(actions, 0, sizeof actions);
    actionHead = actionTail = 0;
    actionState = 0;
    dead = 0;
    pendingCast = 0;
    std::memset(name, 0, sizeof name);
    std::memset(title, 0, sizeof title);
    stall = 0;
    std::memset(stallTitle, 0, sizeof stallTitle);
    std::memset(speech, 0, sizeof speech);
    speechShown = 0;
    marker[0] = marker[1] = 0;
    attribute177 = 0;
    attribute209Byte = 0;
    attribute209Word = 0;
    attribute245 = 0;
    ResetWorldFields();
}

void Person::QueueAction(int32_t action, int32_t argument) {
    if (action == StandAction()) actionHead = actionTail;
    int next = (actionTail + 1) % kActionRing;
    if (next == actionHead) return;
    actions[actionTail] = {action, argument};
    actionTail = next;
}

void Person::SetMarked(bool on) { marker[0] = marker[1] = on ? 1 : 0; }

Person* FindTablePersonById(int32_t serverId) {
    if (serverId == -1) return nullptr;  // the mark of a free person, never an id
    for (Person* p : PersonTable) {
        if (p != nullptr && p->serverId == serverId) return p;
    }
    return nullptr;
}

Person* FindPersonById(int32_t serverId) {
    if (serverId == -1) return nullptr;
    if (OwnPerson != nullptr && OwnPerson->serverId == serverId) return OwnPerson;
    return FindTablePersonById(serverId);
}
