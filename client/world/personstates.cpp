/*
 * Decodes server records into changes on persons, on the hero's target data and on running
 * effects. The usual path is a length check, a lookup by server id, then a field write or a call
 * that starts an effect. Both state records go through AddPersonState, which turns the server's
 * state id into an index of the shared state-type table; a person's state list stores that index,
 * not the id. Entries of that table are claimed on first use and nothing here releases them, so
 * indexes already held by persons keep their meaning.
 */
#include "world/personstates.h"

#include <cstring>

#include "core/globals.h"
#include "model/herodata.h"
#include "net/recordreader.h"
#include "ui/chatlog.h"
#include "world/performfx.h"
#include "world/person.h"
#include "world/personaction.h"
#include "world/persondraw.h"

namespace {

// The own person's state that has the game screen draw the hero in front of the world.
constexpr int32_t kHeroCellsState = 9024;
// The own states whose icon the HUD shows with their value instead of a countdown.
constexpr int32_t kCountedStates[] = {810032, 11};
// The own state that keeps an effect table on the own person.
constexpr int32_t kEffectTableState = 9002;

// The own person or the person in view with that server id; ids of 0 and below name
// nobody here.
Person* Named(int32_t id) { return id > 0 ? FindPersonById(id) : nullptr; }

// Skips entries whose server id is -1: such a slot holds nobody, though its player id may be left
// over.
Person* TablePersonByPlayerId(int32_t playerId) {
    for (Person* p : PersonTable) {
        if (p != nullptr && p->id != -1 && p->real_id == playerId) return p;
    }
    return nullptr;
}

int StateTypeFor(int32_t stateId) {
    StateTypeTable& table = StateTypes();
    for (int i = 0; i < StateTypeTable::kEntries; ++i) {
        if (table.stateId[i] == stateId) return i;
    }
    // A free entry is claimed only after the whole table was searched, so one state id never gets
    // two indexes.
    for (int i = 0; i < StateTypeTable::kEntries; ++i) {
        if (table.stateId[i] == 0) {
            table.stateId[i] = stateId;
            return i;
        }
    }
    return -1;
}

// Layout by length n: entries of 6 bytes (id, 16-bit value) from byte 2, then one flag byte shared
// by them all. With n = 15 there are (15 - 3) / 6 = 2 entries, at 2 and 8, and the flag is at 14.
// A positive value adds or refreshes the state, 0 removes it, a negative one changes nothing.
void OnOwnStates(const RecordReader& r, uint8_t n) {
    if (OwnPerson == nullptr || n < 3) return;
    const uint8_t flag = r.U8(n - 1u);
    const int count = (n - 3) / 6;
    for (int i = 0; i < count; ++i) {
        const size_t at = 2 + static_cast<size_t>(i) * 6;
        if (!r.Has(at, 6)) return;
        const int32_t stateId = r.I32(at);
        const int32_t value = r.I16(at + 4);
        if (value > 0) {
            // A full type table ends the whole record here, later removals included.
            if (!AddPersonState(*OwnPerson, stateId, flag, value)) return;
            for (int32_t counted : kCountedStates)
                if (stateId == counted && g_HeroData != nullptr) g_HeroData->stateIndex = StateTypeFor(stateId);
        } else if (value == 0) {
            RemovePersonState(*OwnPerson, stateId);
        }
        if (stateId == kHeroCellsState && value >= 0) TheHeroView().heroCellsState = value > 0 ? 1 : 0;
        if (stateId == kEffectTableState && value >= 0) SetStateEffect(*OwnPerson, stateId, value > 0);
    }
}

// With n = 16 the person id is at 2, (16 - 8) / 4 = 2 state ids are at 6 and 10, the add-or-remove
// byte is at 14 and the flag at 15.
void OnPersonStates(const RecordReader& r, uint8_t n) {
    if (n < 8 || !r.Has(2, 4)) return;
    Person* p = Named(r.I32(2));
    if (p == nullptr) return;
    const bool add = r.U8(n - 2u) != 0;
    const uint8_t flag = r.U8(n - 1u);
    const int count = (n - 8) / 4;
    for (int i = 0; i < count; ++i) {
        const size_t at = 6 + static_cast<size_t>(i) * 4;
        if (!r.Has(at, 4)) return;
        if (add) {
            if (!AddPersonState(*p, r.I32(at), flag, 0)) return;
        } else {
            RemovePersonState(*p, r.I32(at));
        }
    }
}

}  // namespace

void SetStateEffect(Person& p, int32_t stateId, bool on) {
    StateEffectEntry* entry = nullptr;
    for (StateEffectEntry& e : p.stateEffects)
        if (e.id == stateId) entry = &e;
    if (!on) {
        if (entry != nullptr) *entry = StateEffectEntry();
        return;
    }
    // Takes the first free slot only when the state has none yet; once entry is set, the condition
    // stays false.
    for (StateEffectEntry& e : p.stateEffects)
        if (entry == nullptr && e.id == 0) entry = &e;
    // With every slot taken the hero's targets are kept too.
    if (entry == nullptr) return;
    *entry = StateEffectEntry{stateId, {1, 10, 2}};
    // The effect takes the hero's target away.
    if (g_HeroData != nullptr) {
        g_HeroData->targetId = 0;
        g_HeroData->targetIsPlayer = 0;
        g_HeroData->attackTargetId = 0;
        g_HeroData->attackTarget = nullptr;
    }
}

bool AddPersonState(Person& p, int32_t stateId, uint8_t flag, int32_t value) {
    const int type = StateTypeFor(stateId);
    if (type < 0) {
        if (g_GameChatLog != nullptr) g_GameChatLog->AddMessage(kStateTableFullNotice, 0);
        return false;
    }
    // A state already held is refreshed in place, which keeps its text.
    for (int i = 0; i < p.stateCount && i < Person::kStates; ++i) {
        if (p.states[i].typeIndex == type) {
            p.states[i].topRow = flag;
            p.states[i].seconds = value;
            return true;
        }
    }
    // A full person still gives true: false is kept for the full type table, on which callers stop
    // reading.
    if (p.stateCount < 0 || p.stateCount >= Person::kStates) return true;
    PersonStateRecord& s = p.states[p.stateCount++];
    s = PersonStateRecord();
    s.typeIndex = type;
    s.topRow = flag;
    s.seconds = value;
    return true;
}

void RemovePersonState(Person& p, int32_t stateId) {
    const int i = p.FindState(stateId);
    if (i >= 0) p.RemoveState(i);
}

void OnFlashRecord(const RecordReader& r) {
    if (Person* p = Named(r.I32(2))) StartFlash(*p);
}

// With the id at -1, EnterWithOwnRecord accepts the next own record whatever its id and plays the
// start sound again.
void OnOwnIdDroppedRecord(const RecordReader&) {
    if (OwnPerson != nullptr) OwnPerson->id = -1;
}

void OnNameColourRecord(const RecordReader& r) {
    if (!r.Has(2, 8)) return;
    if (Person* p = Named(r.I32(2)); p != nullptr && p->iFlag != kPersonOther) {
        p->customNameColour = 1;
        p->nameColour = r.I32(6);
    }
}

void OnTargetByPlayerRecord(const RecordReader& r) {
    if (!r.Has(2, 4)) return;
    if (Person* p = TablePersonByPlayerId(r.I32(2)); p != nullptr && g_HeroData != nullptr) {
        g_HeroData->targetIsPlayer = 1;
        // The record names a player id, but the target is stored by server id.
        g_HeroData->targetId = p->id;
        g_HeroData->attackTarget = p;
    }
}

void OnOwnStatesRecord(const RecordReader& r) { OnOwnStates(r, r.U8(0)); }

void OnPersonStatesRecord(const RecordReader& r) { OnPersonStates(r, r.U8(0)); }

void OnSlideRecord(const RecordReader& r) {
    if (!r.Has(2, 18)) return;
    Person* p = Named(r.I32(2));
    if (p == nullptr) return;
    const int action = r.U8(18), kind = r.U8(19);
    const int v0 = r.I16(10), v1 = r.I16(12), v2 = r.I16(14), v3 = r.I16(16);
    // Kind 0 queues action + 20, the listed kinds action + 30: action 5 gives 25 for kind 0 and 35
    // for kind 2. Kinds 4, 8 and above 9 are ignored.
    if (kind == 0)
        p->QueuePerformAction(action + 20, 0, 0, v0, v1, v2, v3);
    else if ((kind >= 1 && kind <= 3) || (kind >= 5 && kind <= 7) || kind == 9)
        p->QueuePerformAction(action + 30, kind, 0, v0, v1, v2, v3);
}

void OnMissileAtPersonRecord(const RecordReader& r) {
    if (!r.Has(2, 26)) return;
    const Person* target = FindPersonById(r.I32(14));
    if (target == nullptr || target->id == -1) return;
    // The missile is given the target's cell as it is now.
    SpawnMissileEffect(r.I32(2), r.I16(10), r.I16(12), target->x, target->y, r.I32(18), r.I16(24), r.U8(26), r.U8(27),
                       1, r.U8(23) == 3 ? 1 : 0);
}

void OnMissileAtCellRecord(const RecordReader& r) {
    if (!r.Has(2, 24)) return;
    // The field at 18 is two bytes here against four in the person variant, so the later fields
    // sit two bytes earlier.
    SpawnMissileEffect(r.I32(2), r.I16(10), r.I16(12), r.I16(14), r.I16(16), r.U16(18), r.I16(22), r.U8(24),
                       r.U8(25), 1, r.U8(21) == 3 ? 1 : 0);
}

void OnCastEffectRecord(const RecordReader& r) {
    if (!r.Has(2, 26)) return;
    // The person must be in view, although only its id is passed on.
    if (Named(r.I32(2)) == nullptr) return;
    SpawnCastEffect(r.I32(2), r.I16(10), r.I16(12), r.I16(14), r.I32(16), r.I32(22), r.U8(26), r.U8(27), 1);
}
