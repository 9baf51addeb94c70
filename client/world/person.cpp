#include "world/person.h"

#include <cstring>

Person* PersonTable[kPersonTableSize] = {};
Person* OwnPerson = nullptr;
SelectedTargetRef SelectedTarget;
// The persons stamp it when updated; the application advances it once per frame.
uint32_t g_GameFrameCounter = 0;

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

void DigitStep(char digit, int* dx, int* dy) {
    static const int kSteps[8][2] = {{1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    *dx = *dy = 0;
    if (digit < '1' || digit > '8') return;
    *dx = kSteps[digit - '1'][0];
    *dy = kSteps[digit - '1'][1];
}

void Person::QueueWalkDigits(const char* digits, int count) {
    if (digits == nullptr || serverId <= 0) return;
    size_t n = std::strlen(digits);
    if (count > 0 && static_cast<size_t>(count) < n) n = static_cast<size_t>(count);
    for (size_t i = 0; i < n; ++i) {
        if (digits[i] < '1' || digits[i] > '8') continue;  // a damaged trace line
        int dx = 0, dy = 0;
        DigitStep(digits[i], &dx, &dy);
        actions[actionTail] = {digits[i] - '1', 0};
        actionTail = (actionTail + 1) % kActionRing;
        endX += dx;
        endY += dy;
    }
}

bool IsSelectedTargetValid() {
    if (SelectedTarget.id > 0 && SelectedTarget.person != nullptr && SelectedTarget.person->serverId == SelectedTarget.id)
        return true;
    SelectedTarget.id = -1;
    SelectedTarget.person = nullptr;
    return false;
}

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
