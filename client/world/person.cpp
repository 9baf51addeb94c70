#include "world/person.h"

#include <algorithm>
#include <atomic>

#include <cstring>
#include <new>

#include "engine/wsound.h"
#include "world/gamemap.h"
#include "world/pathsearch.h"
#include "world/performfx.h"

Person* PersonTable[kPersonTableSize] = {};
Person* OwnPerson = nullptr;
SelectedTargetRef SelectedTarget;
// The persons stamp it when updated; the application advances it once per frame.
uint32_t g_GameFrameCounter = 0;

namespace {
StateTypeTable g_stateTypes;
}  // namespace

StateTypeTable& StateTypes() { return g_stateTypes; }

int32_t StateTypeTable::IdOf(int typeIndex) const {
    return typeIndex >= 0 && typeIndex < kEntries ? stateId[typeIndex] : 0;
}

// ---- References ----

PersonRef PersonRef::To(const Person* person) {
    PersonRef ref;
    if (person == nullptr || person->id == -1) return ref;
    if (person == OwnPerson) {
        ref.slot_ = kOwnSlot;
    } else {
        const int slot = TableSlotOf(person);
        if (slot < 0 || person->id <= 0) return ref;
        ref.slot_ = static_cast<int16_t>(slot);
    }
    ref.id_ = person->id;
    return ref;
}

Person* PersonRef::Get() const {
    Person* p = nullptr;
    if (slot_ == kOwnSlot)
        p = OwnPerson;
    else if (slot_ >= 0 && slot_ < kPersonTableSize)
        p = PersonTable[slot_];
    return p != nullptr && p->id == id_ && id_ != -1 ? p : nullptr;
}

bool IsSelectedTargetValid() {
    if (SelectedTarget.Id() > 0 && SelectedTarget.Get() != nullptr) return true;
    SelectedTarget.Clear();
    return false;
}

// ---- The record ----

void Person::Reset() {
    const AttachedEffects hitKept = hitEffects, aurasKept = auras;
    const int32_t slack = endSlack;
    const uint8_t bot = botRunning;
    const uint32_t busy = busyUntil;
    const int states = stateCount, lists = questListCount, ring = ringWritten;
    // One copy from a made record: building a temporary first doubles the writes.
    static const PersonScalars kFresh;
    static_cast<PersonScalars&>(*this) = kFresh;
    // The lists are most of a record, and a record is reset for every person placed: a
    // state or quest list past the count and a ring entry past the last one filled are
    // never left written (a removed state is cleared), so only the used ones are
    // cleared. A count out of range clears them all.
    const auto used = [](int count, int size) { return count >= 0 && count <= size ? count : size; };
    std::fill_n(this->states, used(states, kStates), PersonStateRecord());
    std::fill_n(questLists, used(lists, kQuestLists), QuestList());
    std::fill_n(actionRing, used(ring, kActionRing), ActionEntry());
    for (int i = 0; i < 2; ++i) {
        hitEffects.type[i] = hitKept.type[i];
        auras.type[i] = aurasKept.type[i];
    }
    endSlack = slack;
    botRunning = bot;
    busyUntil = busy;
    framecount = 2 * endSlack;
    // A reused record must not go on sounding the effect of the one before.
    delete music;
    music = nullptr;
    bufferedMessages.clear();
}

void Person::QueueAction(int32_t code, int32_t arg) {
    if (code == StandAction()) {
        // A dying person stays where it stands: a diagonal walk under way gives up its
        // destination (one in the same row or column is kept).
        if (end_x != x && end_y != y) {
            if (g_GameMap != nullptr) g_GameMap->RemovePerson(end_x, end_y, this);
            end_x = cur_x = x;
            end_y = cur_y = y;
        }
        begin = end = 0;
    }
    const int next = (end + 1) % kActionRing;
    if (next == begin) return;
    NewRingEntry();
    actionRing[end].code = static_cast<int8_t>(code);
    actionRing[end].arg = arg;
    end = next;
}

void Person::QueueWalkDigits(const char* digits, int count) {
    if (digits == nullptr || id <= 0) return;
    size_t n = std::strlen(digits);
    if (count > 0 && static_cast<size_t>(count) < n) n = static_cast<size_t>(count);
    for (size_t i = 0; i < n; ++i) {
        int dx = 0, dy = 0;
        if (!DirectionStepOf(digits[i], &dx, &dy)) continue;  // a damaged trace line
        NewRingEntry();
        actionRing[end].code = static_cast<int8_t>(digits[i] - '1');
        end = (end + 1) % kActionRing;
        end_x += dx;
        end_y += dy;
    }
}

int Person::FindState(int32_t stateId) const {
    const int n = stateCount < kStates ? stateCount : kStates;
    for (int i = 0; i < n; ++i) {
        if (StateTypes().IdOf(states[i].typeIndex) == stateId) return i;
    }
    return -1;
}

void Person::RemoveState(int index) {
    const int n = stateCount < kStates ? stateCount : kStates;
    if (index < 0 || index >= n) return;
    for (int i = index; i + 1 < n; ++i) states[i] = states[i + 1];
    states[n - 1] = PersonStateRecord();
    stateCount = n - 1;
}

// ---- The own person and the table ----

void CreateOwnPerson() {
    if (OwnPerson != nullptr) return;
    OwnPerson = new Person(true);
    OwnPerson->iFlag = kPersonOwnHero;
}

namespace {

// Where look-ups last found their ids. A hint is only a guess, checked against the table
// before it is used, so a person that moved, left or changed its id costs one scan. Per
// thread, so that no two threads share the guesses. A hint holds for one filling of the
// table: emptying it (ClearPersonTable) moves the generation on and voids every thread's
// guesses, so that a new holder of an id in a slot found before is not taken for the old.
struct IdHint {
    int32_t id = -1;
    int32_t slot = -1;
    uint32_t generation = 0;
};
constexpr uint32_t kIdHints = 1024;
thread_local IdHint t_idHints[kIdHints];
std::atomic<uint32_t> g_tableGeneration{1};

}  // namespace

Person* FindTablePersonById(int32_t id) {
    if (id == -1) return nullptr;
    IdHint& hint = t_idHints[static_cast<uint32_t>(id) % kIdHints];
    const uint32_t generation = g_tableGeneration.load(std::memory_order_relaxed);
    if (hint.id == id && hint.generation == generation && hint.slot >= 0 && hint.slot < kPersonTableSize) {
        Person* p = PersonTable[hint.slot];
        if (p != nullptr && p->id == id) return p;
    }
    for (int i = 0; i < kPersonTableSize; ++i) {
        Person* p = PersonTable[i];
        if (p != nullptr && p->id == id) {
            hint.id = id;
            hint.slot = i;
            hint.generation = generation;
            return p;
        }
    }
    return nullptr;
}

Person* FindPersonById(int32_t id) {
    if (id == -1) return nullptr;
    if (OwnPerson != nullptr && OwnPerson->id == id) return OwnPerson;
    return FindTablePersonById(id);
}

void ClearPersonTable() {
    for (Person*& p : PersonTable) {
        delete p;
        p = nullptr;
    }
    g_tableGeneration.fetch_add(1, std::memory_order_relaxed);
}

int TableSlotOf(const Person* person) {
    if (person == nullptr) return -1;
    for (int i = 0; i < kPersonTableSize; ++i) {
        if (PersonTable[i] == person) return i;
    }
    return -1;
}

Person* TakeFreePersonSlot(int from, int* taken) {
    from = from > 0 && from < kPersonTableSize ? from : 0;
    for (int n = 0; n < kPersonTableSize; ++n) {
        int at = (from + n) % kPersonTableSize;
        // Records are made front to back (scans stop at the first empty slot): a new one
        // goes into the first empty slot of the table.
        if (PersonTable[at] == nullptr)
            while (at > 0 && PersonTable[at - 1] == nullptr) --at;
        Person*& slot = PersonTable[at];
        if (taken != nullptr) *taken = at;
        if (slot == nullptr) {
            // A record that cannot be made leaves the slot empty; the new person is dropped.
            try {
                slot = new Person(true);
            } catch (const std::bad_alloc&) {
                slot = nullptr;
            }
            return slot;
        }
        if (slot->id >= 0) continue;
        // A free record may still be filed or listed from its last life (a lost
        // connection forgets the ids only): a reused one must not be drawn or dropped
        // again in its old place.
        UnfilePersonFromMap(slot);
        ForgetAmbientPerson(slot);
        slot->Reset();
        return slot;
    }
    return nullptr;
}

// ---- Filing ----

void FilePersonInMap(Person* person, int mode) {
    if (person == nullptr || g_GameMap == nullptr) return;
    // One cell list at a time: the one it was filed in last gives it up.
    g_GameMap->RemovePerson(person->cur_x, person->cur_y, person);
    g_GameMap->AddPerson(person->end_x, person->end_y, person, mode);
    g_GameMap->MoveInTileIndex(person->x, person->y, person, mode);
}

void UnfilePersonFromMap(Person* person) {
    if (person == nullptr || g_GameMap == nullptr) return;
    g_GameMap->RemovePerson(person->cur_x, person->cur_y, person);
    g_GameMap->RemovePerson(person->end_x, person->end_y, person);
    g_GameMap->RemoveFromTileIndex(person->cur_x2, person->cur_y2, person);
}

void MovePersonToCell(Person* person, int x, int y, int mode) {
    if (person == nullptr) return;
    UnfilePersonFromMap(person);
    person->x = person->end_x = x;
    person->y = person->end_y = y;
    FilePersonInMap(person, mode);
}

void RemovePersonFromView(Person* person) {
    if (person == nullptr) return;
    UnfilePersonFromMap(person);
    person->id = -1;
}
