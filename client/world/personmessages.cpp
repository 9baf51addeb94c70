/*
 * Turns scene records from the server into changes on the person table, the map's filing, the
 * hero's data and the view. A record enters at one of the On...Record functions at the end, which
 * as a rule drops a pending walk while the map is checked and passes on to a worker in the unnamed
 * namespace. The worker checks the length, finds the person, and then changes the fields at once,
 * queues an action behind those running, or lets the person keep the record for replay through the
 * same entry function. Changes that concern the user interface are not made here but returned as
 * follow-ups in the outcome. Length checks come before reads, and a person is taken off the map
 * before its cell changes and filed again afterwards.
 */
#include "world/personmessages.h"
#include "commands/gamecommands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "core/logprintf.h"
#include "core/appsound.h"
#include "core/clientconfig.h"
#include "core/globals.h"
#include "core/itemicons.h"
#include "core/textconv.h"
#include "model/herodata.h"
#include "model/session.h"
#include "model/teamroster.h"
#include "net/recordreader.h"
#include "platform/clock.h"
#include "ui/chatlog.h"
#include "world/charorder.h"
#include "world/gamemap.h"
#include "world/pathsearch.h"
#include "world/performcache.h"
#include "world/performfx.h"
#include "world/person.h"
#include "world/personaction.h"
#include "world/persondraw.h"
#include "world/personupdates.h"
#include "world/previewfigure.h"
#include "world/questmarkers.h"

namespace {

// Goes up when PlaceOtherPerson takes a new slot, down in OnDeathOrRemoval, and back to zero on a
// map change. PersonsInView hands out a reference, so callers can change it too.
int32_t g_personsInView = 0;
// Plain pointers that are not owned: a worker has to unregister before it is destroyed, or the
// next map change calls into a dead object.
std::vector<WorldWorker*> g_workers;

constexpr int kPersonMessagesGameStartSound = 810010;
constexpr int kModelChangeSound = 2031;
constexpr int kActionBaseSound = 2030;
constexpr int32_t kMarkEffect = 9000;
constexpr int32_t kLoopedSound = 810031;
constexpr int32_t kSilentEffect = 530030;
constexpr int32_t kDeathPerform = 10003;
constexpr int32_t kPassingSound = 520060;
constexpr int32_t kStayingNpc = 440401;

uint32_t Rgb(uint16_t c) { return Rgb565ToRgb888(c); }

// OnAction and OnAttack use this to leave out queueing for the own person, so that an action
// played on the client's side is not played a second time when its record arrives.
bool LocallyPlayed(const Person* p) {
    return p == OwnPerson && g_ClientConfig.PlayMode == 0 && g_ClientConfig.local_action != 0;
}

// An idle person has no step under way (CountDir -1) and is in a resting state. Turning and
// sitting are then applied directly; otherwise they must wait in the action queue.
bool Idle(const Person* p) {
    return p->CountDir == -1 && (p->action == 0 || p->action == kStateStanding || p->action == kStateCombat);
}

// True when the person keeps the record for later, to be replayed through handler (other
// persons only).
bool Buffered(Person* p, const RecordReader& r, SceneHandler handler, bool engages = false) {
    // A true result means the record now belongs to the person's buffer, and the caller has to
    // return without changing anything, or the change would happen twice. The handler passed is
    // the outer ...Record function, so a replay takes the whole path again.
    return p != OwnPerson && p->BufferMessage(r, handler, engages);
}

bool WalkPending() { return g_HeroData != nullptr && g_HeroData->walkPending != 0; }

void ClearWalkPending() {
    if (g_HeroData != nullptr) g_HeroData->walkPending = 0;
}

void CentreViewOn(int x, int y) {
    HeroView& v = TheHeroView();
    v.offsetX = v.offsetY = 0;
    v.originX = v.baseX = v.groundX = HeroView::kHomeX;
    v.originY = v.baseY = v.groundY = HeroView::kHomeY;
    v.fullRedraw = 1;
    if (g_GameMap == nullptr) return;
    // Forgetting the rendered origin makes the centring ask for a whole new ground.
    GroundRequest& g = g_GameMap->ground;
    // The origin is put back after SetViewCenter because it is swapped out just to influence that
    // one call. The exchange is atomic, as is the request flag below, since the ground is shared
    // with whoever waits on the wake event.
    const int32_t kept = g.originX.exchange(GroundRequest::kNoOrigin);
    g_GameMap->SetViewCenter(x, y);
    g.originX.store(kept);
    int32_t idle = 0;
    // The request goes from 0 to 1 only when none is outstanding. If one already is, the exchange
    // fails, its value stays as it was and no second wake is sent.
    if (g.noDraw == 0 && g.request.compare_exchange_strong(idle, 1)) g.wake.Set();
}

// The first free effect slot of the ten, or the one already holding the animation.
int EffectSlotFor(Person* p, int32_t slotValue, bool matchOnly) {
    // Looking for a match first makes an animation that is already running reuse its slot. Callers
    // that pass 0 get the first free slot from this same loop, and so may show one animation in
    // two slots.
    for (int i = 0; i < 10; ++i)
        if (p->magic[i] == slotValue) return i;
    // Removal asks with matchOnly: an animation that is not showing gives -1 instead of a free
    // slot.
    if (matchOnly) return -1;
    for (int i = 0; i < 10; ++i)
        if (p->magic[i] == 0) return i;
    // All ten slots hold other animations; callers then drop the new effect rather than replace
    // one.
    return -1;
}

void PreviewFollows(const Person* p, PersonFollowUps& out) {
    if (p == OwnPerson) out.refreshSheetPreview = true;
}

// ---- Scene types ----

PersonRecordResult OnOwnPlaced(const RecordReader& r) {
    if (!r.Has(2, 4) || OwnPerson == nullptr) return PersonRecordResult::kHandled;
    Person* own = OwnPerson;
    const int x = r.I16(2), y = r.I16(4);
    ClearWalkPending();
    // The comparison is with the cell the person is heading for, not the one it is passing
    // through, so a confirmation of the current destination does not move the person or recentre
    // the view.
    if ((x != own->end_x || y != own->end_y) && g_ClientConfig.CheckMap == 0) {
        MovePersonToCell(own, x, y, 1);
        CentreViewOn(x, y);
    }
    // The walking direction is saved before CountDir is reset, so the person keeps facing the way
    // it went. Negative values are markers, not directions, and leave LastDir alone.
    if (own->CountDir >= 0) own->LastDir = own->CountDir;
    own->CountDir = -1;
    // Equal indexes mean an empty action ring: whatever was still queued is dropped.
    own->begin = own->end = 0;
    own->action = kStateStanding;
    own->LoadAppearance();
    if (g_ClientConfig.RecordMode > 1) g_ClientConfig.RecordMode = 1;
    return PersonRecordResult::kOwnPlaced;
}

void OnNamedPositions(const RecordReader& r, bool withName) {
    if (!r.Has(2, 2)) return;
    const int m = r.I16(2);
    if (g_GameMap != nullptr) {
        char base[32];
        // The last digit of the map number is cut off, so maps share position files in tens: 1052
        // and 1057 both read "map/105".
        std::snprintf(base, sizeof base, "map/%03d", m / 10);
        g_GameMap->LoadAltPositions(base);
    }
    // The name is taken over just when the record speaks of the map the hero is on; a record about
    // another map must not rename the current one.
    if (withName && g_HeroData != nullptr && m == g_HeroData->mapNumber)
        r.Text(4, g_HeroData->mapName, sizeof g_HeroData->mapName, 19);
}

void OnGroundItem(const RecordReader& r) {
    if (!r.Has(2, 13)) return;
    const int32_t id = r.I32(2);
    const int x = r.I16(6), y = r.I16(8);
    const int32_t picture = r.I32(10);
    LoadItemBagIcon(picture);
    // A repeated record for an item already in the table changes its cur_x and cur_y and stops
    // there, so the item does not take a second slot.
    for (Person* p : PersonTable) {
        if (p != nullptr && p->iFlag == kPersonGroundItem && p->id == id) {
            p->cur_x = x;
            p->cur_y = y;
            return;
        }
    }
    Person* p = TakeFreePersonSlot();
    // With the table full the item is dropped without a message.
    if (p == nullptr) return;
    p->id = id;
    p->iFlag = kPersonGroundItem;
    p->x = p->end_x = x;
    p->y = p->end_y = y;
    p->groundPicture = picture;
    p->cType = r.U8(14);
    r.Text(15, p->charname, sizeof p->charname, 39);
    ToDisplayTextInPlace(p->charname);
    if (g_GameMap != nullptr) {
        g_GameMap->AddPerson(x, y, p, 2);
        g_GameMap->MoveInTileIndex(x, y, p, 1);
    }
}

void OnPersonLeaves(const RecordReader& r) {
    if (!r.Has(2, 4)) return;
    if (Person* p = FindTablePersonById(r.I32(2))) RemovePersonFromView(p);
}

// The map's text begins with the instance mark.
bool EntersInstance(const RecordReader& r) {
    char tag[4];
    r.Bytes(8, tag, sizeof tag);
    // The length test guards the comparison: a record that ends before byte 12 does not count as
    // an instance. The mark fills bytes 8 to 11, which is why OnMapChange reads the name from byte
    // 12 when it is present and from byte 8 otherwise.
    return r.Has(8, 4) && std::memcmp(tag, "副本", 4) == 0;
}

// The order matters. The own person leaves the old map and references to persons are cleared, then
// the workers stop, the new layers load and the table is emptied; only then is the own person
// filed at its new cell and the view centred there. A record too short to carry map and cell
// changes nothing.
PersonRecordOutcome OnMapChange(const RecordReader& r) {
    if (!MapChangeLoads(r)) return {};
    PersonFollowUps out;
    const int map = r.I16(2), x = r.I16(4), y = r.I16(6);
    HeroData* hero = g_HeroData;
    if (hero != nullptr) {
        const bool instance = EntersInstance(r);
        hero->instanceFlag = instance ? 1 : 0;
        out.hideAnswer = instance;
        r.Text(instance ? 12 : 8, hero->mapName, sizeof hero->mapName, 19);
        // Pets whose orderState is 2 move along with the hero; the others keep the number of the
        // map they were on.
        for (SummonedPetEntry& pet : hero->pets)
            if (pet.id != 0 && pet.orderState == 2) pet.mapNumber = map;
        hero->mapNumber = map;
    }
    PlayMapMusic(1, OwnMapNumber());
    Person* own = OwnPerson;
    if (own != nullptr) {
        own->hitEffects.id[0] = own->hitEffects.id[1] = 0;
        own->auras.id[0] = own->auras.id[1] = 0;
        own->attribute177 = 0;
        own->begin = own->end = 0;
        // Must run before Load and before the new coordinates are set below, while the old map and
        // the old cell still belong together.
        UnfilePersonFromMap(own);
    }
    g_personsInView = 0;
    if (hero != nullptr) {
        // The targets point at persons who are removed further down, so a kept pointer would refer
        // to a slot that is emptied and taken by someone else.
        hero->targetId = hero->attackTargetId = 0;
        hero->attackTarget = nullptr;
        hero->stallOpen = 0;
        hero->singleMarker = PositionMarker{};
        for (PositionMarker& m : hero->markers21) m = PositionMarker{};
        for (PositionMarker& m : hero->markers22) m = PositionMarker{};
    }
    // Nothing may read the old layers while they change.
    StopWorldWorkers();
    if (g_GameMap != nullptr) {
        char base[32];
        std::snprintf(base, sizeof base, "map/%04d", map);
        g_GameMap->Load(base, x, y);
    }
    // Slots with id -1 are passed over. Removal runs after the load, so it works against the new
    // map.
    for (Person* p : PersonTable)
        if (p != nullptr && p->id != -1) RemovePersonFromView(p);
    TheHeroView().lyingBodies.clear();
    if (g_ClientConfig.RecordMode > 1) g_ClientConfig.RecordMode = 1;
    HeroView& view = TheHeroView();
    // PlaceOtherPerson copies this counter into each person it places, so persons placed after the
    // change carry a different stamp from those placed before.
    view.mapEntryCounter += 32;
    if (g_Session.newCharacter) {
        // Cleared before the sending, so the default keys are bound once and not again on the next
        // map change.
        g_Session.newCharacter = 0;
        for (const NewCharacterKey& key : kNewCharacterKeys) SendBindKey(key.slot, key.item);
        out.bindNewCharacterKeys = true;
    }
    if (own != nullptr) {
        // FilePersonInMap follows the coordinates, since the person has to be filed under its new
        // cell.
        own->x = own->end_x = x;
        own->y = own->end_y = y;
        own->CountDir = -1;
        FilePersonInMap(own, 1);
    }
    CentreViewOn(x, y);
    return {PersonRecordResult::kMapChanged, out};
}

void OnPerformEffects(const RecordReader& r) {
    const size_t n = r.Length();
    if (n < 7) return;
    const int source = r.I16(2), target = r.I16(4);
    const int mode = r.U8(n - 1);
    // Six bytes of header, entries of six bytes and one closing mode byte. A record of 19 bytes
    // gives (19 - 7) / 6 = 2 entries, at bytes 6 and 12, with the mode at byte 18. A leftover part
    // of an entry is dropped by the division.
    const size_t count = (n - 7) / 6;
    for (size_t i = 0; i < count; ++i) {
        const size_t at = 6 + i * 6;
        const int32_t perform = r.I32(at);
        UpdateEffectList(source, target, perform, mode, r.U8(at + 4), r.U8(at + 5));
        if (!SoundSwitchedOff()) {
            char path[48];
            std::snprintf(path, sizeof path, "music/pf/%d.mp3", static_cast<int>(perform));
            PlaySoundFileOnce(path);
        }
    }
}

// Type 105 for a person other than the own one.
// Where the persons placed by full records sit in the table, by server id: a burst of
// new persons would otherwise read every record of the table for each of them. An entry
// is only trusted once the table confirms it; ids of persons put in the table any other
// way are found by a pass over the table when the index is rebuilt.
std::unordered_map<int32_t, int> g_placedSlots;
// Free slots are searched from behind the last one taken, for the same reason.
int g_nextSlot = 0;

void RebuildPlacedSlots() {
    g_placedSlots.clear();
    for (int i = 0; i < kPersonTableSize; ++i) {
        const Person* q = PersonTable[i];
        // emplace keeps the first slot found if an id occurs twice. Ground items and free slots
        // stay out because of the flag and the sign of the id.
        if (q != nullptr && q->id >= 0 && q->iFlag == kPersonOther) g_placedSlots.emplace(q->id, i);
    }
}

// An entry is checked against the table on each use, because removing a person does not update the
// index. A slot that has since gone to someone else fails the check, and the stale entry is
// erased.
Person* FindPlacedPerson(int32_t id) {
    if (id < 0) return nullptr;
    auto at = g_placedSlots.find(id);
    if (at == g_placedSlots.end()) return nullptr;
    Person* q = PersonTable[at->second];
    if (q != nullptr && q->iFlag == kPersonOther && q->id == id) return q;
    g_placedSlots.erase(at);
    return nullptr;
}

void NotePlacedPerson(int32_t id, int slot) {
    // Ids that left view stay until the index outgrows the table several times over.
    if (g_placedSlots.size() >= 4 * static_cast<size_t>(kPersonTableSize)) RebuildPlacedSlots();
    // Has to follow the rebuild: the caller has not yet written the id into the slot, so the
    // rebuild cannot find this person. Assignment also replaces an older slot for an id that left
    // and came back.
    g_placedSlots[id] = slot;
}

// Reads a full record whose layout depends on the form in byte 2. Id, cell, facing, cType and
// state sit at fixed places up to byte 13; from byte 14 on, "at" is moved along as each part is
// read, so adding or leaving out a read shifts everything after it.
void PlaceOtherPerson(const RecordReader& r, PersonFollowUps& out) {
    if (!r.Has(2, 17)) return;
    const int32_t id = r.I32(3);
    const int x = r.I16(7), y = r.I16(9);
    // Refused before a slot is taken or a known person is unfiled, so a bad record leaves table
    // and map as they were.
    if (x < 0 || y < 0) {
        if (g_GameChatLog != nullptr) g_GameChatLog->AddMessage("接收到坐标是负数的人物", 0);
        return;
    }
    ProgressLog("find person");
    Person* p = FindPlacedPerson(id);
    if (p == nullptr) {
        ProgressLog("a new person");
        // A taken slot comes reset.
        int slot = 0;
        p = TakeFreePersonSlot(g_nextSlot, &slot);
        if (p == nullptr) return;
        // The next search starts behind this slot and wraps at the end of the table, which avoids
        // passing over the same filled slots for each person in a burst.
        g_nextSlot = (slot + 1) % kPersonTableSize;
        NotePlacedPerson(id, slot);
        ++g_personsInView;
    } else {
        // Unfiling comes before Reset and the new coordinates, while the person still holds the
        // cell it was filed under. A known person keeps its slot and is not counted again.
        UnfilePersonFromMap(p);
        p->Reset();
    }
    ProgressLog("init person");
    p->iFlag = kPersonOther;
    p->id = id;
    p->x = p->end_x = p->cur_x = x;
    p->y = p->end_y = p->cur_y = y;
    const uint8_t facing = r.U8(11);
    // The record counts directions from 1 and the person from 0: 3 becomes 2. Values outside 1 to
    // 8 fall back to 0.
    p->LastDir = facing >= 1 && facing <= 8 ? facing - 1 : 0;
    p->cType = r.U8(12);
    const uint8_t state = r.U8(13);
    // State 154 is the one value translated; it also sets if_die. Any other state is taken as the
    // action unchanged.
    p->action = state == 154 ? int32_t{kStateDead} : int32_t{state};
    p->if_die = state == 154 ? 1 : 0;
    const uint8_t form = r.U8(2);
    size_t at = 14;
    int effects = 0;
    // The short form: the low seven bits are the number of effects, so 130 means two. The figure
    // is identified by cloth 99 and a 32-bit number in hair, and the state read above is replaced
    // by standing.
    if (form >= 128) {
        effects = form & 0x7F;
        p->cloth = 99;
        p->hair = r.I32(14);
        p->appearanceByte = r.U8(18);
        p->action = kStateStanding;
        at = 19;
    } else {
        // Forms 10 to 13 carry extra colours and stand for 0 to 3 effects, so 12 means two. In the
        // plain form, the appearance fills bytes 14 to 24 and the effects start at 25; in the
        // extended one it ends at 46 and the effects start at 47.
        const bool extended = form >= 10 && form <= 13;
        effects = (extended ? form - 10 : form) & 0x7F;
        if (extended) at += 2;
        p->cloth = r.I32(at);
        p->layerTint[1] = static_cast<int32_t>(Rgb(r.U16(at + 4)));
        at += 6;
        if (extended) {
            static constexpr int kPairLayers[4] = {4, 5, 6, 7};
            // Each layer has four bytes here and the colour is the second half; the first two
            // bytes are passed over.
            for (int i = 0; i < 4; ++i) p->layerTint[kPairLayers[i]] = static_cast<int32_t>(Rgb(r.U16(at + 4 * i + 2)));
            at += 16;
        }
        int base = r.U8(at);
        // A base of 50 is split by the hundreds of the cloth number: 1103 gives 11, odd, so 70;
        // 1203 gives 12, even, so 60.
        if (base == 50) base = (p->cloth / 100) % 2 != 0 ? 70 : 60;
        p->weapon = base;
        p->weaponlevel = r.U8(at + 1);
        at += 2;
        if (extended) {
            p->layerTint[2] = static_cast<int32_t>(Rgb(r.U16(at)));
            p->layerTint[3] = static_cast<int32_t>(Rgb(r.U16(at + 2)));
            at += 4;
        }
        p->iLife = r.U8(at);
        // The byte between life and appearance is skipped, hence the advance by three.
        p->appearanceByte = r.U8(at + 2);
        at += 3;
    }
    // At most two effect blocks are read, and rankValue is then expected directly behind the last
    // one read.
    effects = std::min(effects, 2);
    for (int i = 0; i < effects; ++i) {
        const int32_t perform = r.I32(at);
        const int slot = EffectSlotFor(p, 0, false);
        if (slot >= 0 && perform != 0) {
            p->magic[slot] = AcquirePerformAnimation(perform);
            p->mflag[slot] = r.U8(at + 4);
            p->mcount[slot] = r.U8(at + 5);
        }
        // The position advances even when the effect is 0 or no slot is free, since the block
        // still takes up its six bytes.
        at += 6;
    }
    p->rankValue = r.U8(at);
    p->real_id = r.I32(at + 1);
    // A person with cType exactly 128 also makes its cell blocked on the map.
    if (p->cType == 128 && g_GameMap != nullptr) g_GameMap->SetBlock(x, y, 1);
    p->is_player = p->cType > 127 ? 0 : 1;
    // A party member who comes into view is drawn as one (life bar, team colour) at once.
    const TeamRoster* party = PersonDrawing().roster;
    // The roster is searched by real_id, which was read just above, not by the server id used for
    // the table.
    if (p->is_player != 0 && party != nullptr && party->FindMember(p->real_id) >= 0) p->is_player = 2;
    char text[64] = {};
    if (p->is_player != 0) {
        r.Text(at + 5, text, 17, 16);
        // The fixed-width name ends at the first blank, so a name cannot contain one.
        if (char* blank = std::strchr(text, ' ')) *blank = 0;
        CopyField(p->charname, sizeof p->charname, text);
        r.Text(at + 21, p->title, sizeof p->title, 39);
    } else {
        char field[61] = {};
        r.Bytes(at + 5, field, 60);
        size_t nameEnd = 60, titleAt = 60;
        // Name and title share 60 bytes, parted by four bars, and one more byte is skipped after
        // them. With the bars at 6, the name is bytes 0 to 5 and the title starts at 11. Without
        // bars the whole field is the name and no title is read.
        for (size_t i = 0; i + 4 <= 60; ++i) {
            if (std::memcmp(field + i, "||||", 4) == 0) {
                nameEnd = i;
                titleAt = i + 5;
                break;
            }
        }
        std::memcpy(text, field, nameEnd);
        text[nameEnd] = 0;
        if (char* blank = std::strchr(text, ' ')) *blank = 0;
        CopyField(p->charname, sizeof p->charname, text, 39);
        if (titleAt < 60) r.Text(at + 5 + titleAt, p->title, sizeof p->title, 39);
        if (p->appearanceByte == 50) out.firstSeeBugbear = true;
    }
    ToDisplayTextInPlace(p->charname);
    ToDisplayTextInPlace(p->title);
    if (p->action == kStateDead) p->status_time = 10000;
    if (p->if_die) p->status = kStateDead;
    ProgressLog("insert person");
    // Comes after the coordinates and state are set, because filing goes by them.
    FilePersonInMap(p, 1);
    p->mapEntryStamp = TheHeroView().mapEntryCounter;
    // Persons with cType above 128 may wander; exactly 128, the blocking kind, may not, nor may
    // the one short-form figure named by kStayingNpc.
    if (p->cType > 128 && !(p->cloth == 99 && p->hair == kStayingNpc)) p->mayWander = 1;
    ProgressLog("load person img");
    p->LoadAppearance();
    if (p->id != -1) p->ComputeAnimationSpeed();
}

void StoreQuestList(Person* p, const RecordReader& r) {
    // Lists are filled from the front up to questListCount. A full person, or a next slot that
    // already has a level, leaves the record unused.
    if (p->questListCount >= PersonFields::kQuestLists) return;
    QuestList& list = p->questLists[p->questListCount];
    if (list.minLevel != 0) return;
    list = QuestList();
    list.minLevel = r.U8(6);
    ++p->questListCount;
    for (int i = 0; i < 30; ++i) {
        // A record may hold fewer than 30 quests; the remaining entries keep the values of a fresh
        // QuestList.
        if (!r.Has(7 + 2 * i, 2)) break;
        list.quests[i] = r.I16(7 + 2 * i);
    }
}

void OnNpcQuests(const RecordReader& r) {
    if (!r.Has(2, 5)) return;
    const int32_t id = r.I32(2);
    Person* npc = nullptr;
    for (Person* p : PersonTable) {
        if (p == nullptr) break;
        if (p->id == id) {
            npc = p;
            break;
        }
    }
    if (npc == nullptr) return;
    StoreQuestList(npc, r);
    // Quests the hero already completed come first, each promoted with its list.
    const int level = g_HeroData != nullptr ? g_HeroData->level : 0;
    // Each list within the hero's level is walked up to its first quest without a set flag. Zeros
    // are gaps, 32 ends the list. With 5, 0, 7, 9 and the flags of 5 and 7 set, 5 and 7 are
    // promoted and the walk stops at 9.
    for (int l = 0; l < npc->questListCount; ++l) {
        if (npc->questLists[l].minLevel > level) continue;
        for (int i = 0; i < 30; ++i) {
            const int32_t q = npc->questLists[l].quests[i];
            if (q == 0) continue;
            if (q == 32) break;
            if (g_HeroData == nullptr || !g_HeroData->QuestFlag(q)) break;
            PromoteQuest(*npc, q);
        }
    }
    UpdateQuestMarker(*npc);
}

void OnOtherNpcQuests(const RecordReader& r) {
    if (!r.Has(2, 5)) return;
    const int32_t id = r.I32(2);
    int32_t ids[30] = {};
    int count = 0;
    for (; count < 30 && r.Has(7 + 2 * count, 2); ++count) ids[count] = r.I16(7 + 2 * count);
    // Stored by id, independent of the person table, so the list is kept for a person who is not
    // in view; the marker is refreshed just for one who is.
    if (!StoreNpcQuestList(id, r.U8(6), ids, count)) return;
    if (Person* npc = FindTablePersonById(id)) RefreshQuestMarker(*npc, id);
}

void OnPassingFigure(const RecordReader& r) {
    if (!r.Has(2, 22)) return;
    Person* p = TakeFreePersonSlot();
    if (p == nullptr) return;
    const int x = r.I16(2), y = r.I16(4), px = r.I16(10), py = r.I16(12);
    const uint8_t dirByte = r.U8(14);
    const int low = dirByte & 7;
    // Shifts the low three bits by half a turn to get an index from 0 to 7 into the step tables: 5
    // becomes 5 - 8 + 4 = 1, a step of (1, 0), and 2 becomes 6. The end cell is the record's
    // second cell plus that step.
    const int d = (low >= 4 ? low - 8 : low) + 4;
    static constexpr int kDx[8] = {0, 1, 1, 0, -1, -1, -1, 0};
    static constexpr int kDy[8] = {0, 0, -1, -1, -1, 0, 1, 1};
    p->iFlag = kPersonOther;
    p->id = 0;
    p->cType = 64;
    p->LastDir = low - 1;
    p->x = p->cur_x = x;
    p->y = p->cur_y = y;
    p->end_x = px + kDx[d];
    p->end_y = py + kDy[d];
    p->cloth = r.I32(15);
    p->appearanceByte = r.U8(19);
    p->hair = r.U8(20);
    p->faceId = r.U8(21);
    p->mount = r.U8(22);
    p->weaponlevel = r.U8(23);
    // The extra part ids are read for the alternative model set alone.
    if (AlternativeModelSet()) {
        p->equipmentId = r.I16(24);
        p->equipment2Id = r.I16(26);
        p->bodySet = r.I16(28);
        p->weaponPart = r.I16(30);
    }
    PlayPerformSound(p, 1, kPassingSound);
    p->action = kStateAttack;
    FilePersonInMap(p, 1);
    p->LoadAppearance();
}

// ---- Action, movement and appearance types ----

void OnModelChange(const RecordReader& r, PersonFollowUps& out) {
    if (!r.Has(2, 10)) return;
    const int32_t model = r.I32(6);
    if (OwnPerson != nullptr && model != OwnPerson->cloth) PlaySoundEffect(kModelChangeSound);
    Person* p = FindPersonById(r.I32(2));
    if (p == nullptr) return;
    p->cloth = model;
    // Players under the alternative set have colours and part ids taking turns from byte 10:
    // colour, id, colour, id, colour. Otherwise a single colour stands at byte 10.
    if (AlternativeModelSet() && p->is_player != 0) {
        p->equipmentId = r.U16(12);
        p->equipment2Id = r.U16(16);
        p->layerTint[4] = static_cast<int32_t>(Rgb(r.U16(18)));
        p->layerTint[6] = static_cast<int32_t>(Rgb(r.U16(10)));
        p->layerTint[7] = static_cast<int32_t>(Rgb(r.U16(14)));
    } else {
        p->layerTint[1] = static_cast<int32_t>(Rgb(r.U16(10)));
    }
    p->LoadAppearance();
    PreviewFollows(p, out);
}

// Byte 10 chooses what happens. Action codes are offsets from the person's weapon base, so with a
// base of 60, action 3 is queued as 63. The third field of the record is passed along to the queue
// untouched.
void OnAction(const RecordReader& r) {
    if (!r.Has(2, 9)) return;
    Person* p = FindPersonById(r.I32(2));
    if (p == nullptr || Buffered(p, r, OnActionRecord)) return;
    const int32_t arg = r.I32(6);
    const int a = r.U8(10);
    const bool own = p == OwnPerson;
    const bool local = LocallyPlayed(p);
    const uint32_t now = timeGetTime();
    // An action by anyone else ends the own person's pending cast. A buffered record returns
    // above, so it has this effect when it is replayed.
    if (!own && OwnPerson != nullptr) OwnPerson->pendingCast = 0;
    switch (a) {
    case 90:
        if (own && g_HeroData != nullptr) g_HeroData->castFlag = 0;
        return;
    case 94:
        // Ends the cast like 90, but also plays the person's action 9 unless the client has played
        // it itself.
        if (own && g_HeroData != nullptr) g_HeroData->castFlag = 0;
        if (!local) p->QueueAction(p->weapon + 9, arg);
        return;
    case 154:
        // Sets the status without queueing anything, so actions already queued still run.
        p->status = kStateDead;
        return;
    // Here the code itself becomes the status, and the action is queued even for a locally played
    // own person, unlike the combat group below.
    case 0: case 1: case 3: case 4: case 11:
        p->status = a;
        p->status_time = now;
        p->QueueAction(p->weapon + a, arg);
        return;
    case 6: case 7: case 9:
        p->status = kStateCombat;
        p->status_time = now;
        if (!local) p->QueueAction(p->weapon + a, arg);
        return;
    default:
        p->QueueAction(p->weapon + a, arg);
        return;
    }
}

// Both attack types share this code, so the entry function is passed in as self: a buffered record
// has to come back with the same perform flag.
void OnAttack(const RecordReader& r, bool perform, SceneHandler self) {
    const size_t n = r.Length();
    if (n < 15) return;
    Person* p = FindPersonById(r.I32(2));
    if (p == nullptr) return;
    if (p == OwnPerson) {
        if (g_HeroData != nullptr) g_HeroData->attackTargetId = 0;
        if (LocallyPlayed(p)) return;
    } else if (Buffered(p, r, self, true)) {
        return;
    }
    const int32_t arg = r.I32(6);
    // The action and target are counted from the end because the pairs before them vary in number.
    // A record of 19 bytes has (19 - 15) / 2 = 2 pairs at bytes 10 and 12, the action at 14 and
    // the target at 15.
    const int action = r.U8(n - 5);
    const int32_t target = r.I32(n - 4);
    // The attack goes into the queue ahead of its skill pairs; each pair is told the total and its
    // own position, counted from 1.
    p->QueueAttack(action + 9, target, arg);
    const int pairs = static_cast<int>((n - 15) / 2);
    for (int i = 0; i < pairs; ++i)
        p->QueueSkillAction(r.U8(10 + 2 * i), pairs, i + 1, r.U8(11 + 2 * i), perform, arg, target);
    // When the own person is attacked, the attacker becomes the selected target, but only if there
    // is none or the present one is dead, so a choice the player made is kept.
    if (p != OwnPerson && OwnPerson != nullptr && target == OwnPerson->id) {
        Person* selected = IsSelectedTargetValid() ? SelectedTarget.Get() : nullptr;
        if ((selected == nullptr || selected->if_die != 0) && p->iFlag <= kPersonOther)
            SelectedTarget = PersonRef::To(p);
        if (perform) TheHeroView().lastAttacker = PersonRef::To(p);
    }
}

void OnWalk(const RecordReader& r) {
    if (!r.Has(2, 15)) return;
    Person* p = FindPersonById(r.I32(2));
    if (p == nullptr) return;
    const int32_t arg = r.I32(6);
    const int sx = r.I16(10), sy = r.I16(12);
    // The end cell comes as signed offsets from the start: from (100, 50), offsets 3 and -2 lead
    // to (103, 48).
    const int ex = sx + r.I8(14), ey = sy + r.I8(15);
    char digits[101];  // terminated by Text
    r.Text(17, digits, sizeof digits, 100);
    if (p == OwnPerson) {
        ClearWalkPending();
        // While the map is being checked, or with RunMode 0, the own person's walk record does no
        // more than clear the pending flag.
        if (g_ClientConfig.CheckMap == 0 && g_ClientConfig.RunMode != 0)
            p->QueueWalkPath(sx, sy, ex, ey, r.U8(16), digits, arg);
        return;
    }
    if (p->iFlag != kPersonOther || Buffered(p, r, OnWalkRecord)) return;
    // The person is filed under its end cell. It has to be removed before QueueWalkPath changes
    // end_x and end_y, and added again under the new ones, or the old cell would keep it.
    if (g_GameMap != nullptr) g_GameMap->RemovePerson(p->end_x, p->end_y, p);
    p->QueueWalkPath(sx, sy, ex, ey, r.U8(16), digits, arg);
    if (g_GameMap != nullptr) g_GameMap->AddPerson(p->end_x, p->end_y, p, 1);
}

void OnHitEffect(const RecordReader& r) {
    if (!r.Has(2, 14)) return;
    Person* p = FindPersonById(r.I32(2));
    if (p != nullptr) {
        // The whole record waits, including the part for the second person, so the number and the
        // effect stay together.
        if (Buffered(p, r, OnHitEffectRecord, true)) return;
        AddFloatingNumber(p, r.I16(6), 0, 0);
        // Only a short-form figure (cloth 99) with no step under way shows the flinch, and not in
        // status 54 or 91.
        if (p->CountDir == -1 && p->status != 54 && p->status != 91 && p->cloth == 99)
            p->QueueAction(p->weapon + 12, 0);
    }
    Person* second = FindPersonById(r.I32(9));
    // When both ids name the same person, it has already passed the buffer test above and is not
    // asked again.
    if (second == nullptr || (second != p && Buffered(second, r, OnHitEffectRecord, true))) return;
    const int32_t slotValue = AcquirePerformAnimation(r.I32(13));
    const int slot = EffectSlotFor(second, 0, false);
    if (slot < 0 || slotValue == 0) return;
    second->magic[slot] = slotValue;
    second->effectClock[slot] = 0;
    second->mflag[slot] = 1;
    second->mcount[slot] = std::max<int>(1, r.U8(15));
}

// A number floating above a person (types 74, 104, 109, 112): type 74's wears a badge
// and is kept even for the own person; all but 109 engage the person.
void OnNumber(const RecordReader& r, SceneHandler self, int colour, bool badge, bool engages) {
    if (!r.Has(2, 6)) return;
    const int32_t id = r.I32(2);
    Person* p = FindPersonById(id);
    if (p == nullptr) return;
    const int16_t value = r.I16(6);
    if (badge) {
        // Calls BufferMessage directly because Buffered would let the own person through at once.
        if (id <= 0 || p->BufferMessage(r, self, engages)) return;
        AddFloatingNumber(p, value, 0, 1);
        return;
    }
    if (Buffered(p, r, self, engages)) return;
    AddFloatingNumber(p, value, colour, 0);
}

void OnTurnOrAct(const RecordReader& r) {
    if (!r.Has(2, 5)) return;
    Person* p = FindPersonById(r.I32(2));
    if (p == nullptr || Buffered(p, r, OnTurnOrActRecord)) return;
    const int d = r.U8(6);
    // The direction counts from 1. For d = 3 an idle person faces 2 immediately, while a busy one
    // gets code 12 queued behind its other actions.
    if (Idle(p)) {
        p->LastDir = d - 1;
        p->turned = 1;
    } else {
        p->QueueAction(d + 9, 0);
    }
}

void OnSitDown(const RecordReader& r) {
    if (!r.Has(2, 9)) return;
    Person* p = FindPersonById(r.I32(2));
    if (p == nullptr) return;
    const int a = r.U8(6);
    const int32_t target = r.I32(7);
    const bool own = p == OwnPerson;
    if (!own && Buffered(p, r, OnSitDownRecord)) return;
    if (Idle(p)) {
        p->LastDir = a - 1;
        // An idle person takes the sitting pose at once. It uses kStateDead for action and status
        // but leaves if_die alone, so tests of if_die still see a living person.
        p->action = p->status = kStateDead;
        p->LoadAppearance();
    } else if (own && WalkPending()) {
        // With a walk still pending, the own person is set back to the pending cell instead of
        // queueing the action behind steps that may not count.
        RewindHeroWalk(a, kStateAttack);
    } else {
        if (own)
            p->QueueAttack(a + 9, target, 0);
        else
            p->QueueAction(a + 9, 0);
        // Follows the sitting action so that the person ends in its standing pose once the queue
        // has run.
        p->QueueAction(p->StandAction(), 0);
    }
}

void OnMount(const RecordReader& r, PersonFollowUps& out) {
    if (!r.Has(2, 8)) return;
    Person* p = FindPersonById(r.I32(2));
    if (p == nullptr) return;
    p->mount = r.I32(6);
    p->LoadAppearance();
    PreviewFollows(p, out);
}

// A single step is rewritten as a walk record and handed to OnWalkRecord, so buffering and
// refiling on the map are handled in one place. If it is kept, it is replayed as a walk.
void OnCompactStep(const RecordReader& r) {
    if (!r.Has(2, 13)) return;
    const char digit = static_cast<char>(r.U8(14));
    int dx = 0, dy = 0;
    DirectionStepOf(digit, &dx, &dy);
    // A walk record for the walk handler, which reads from byte 2 on.
    uint8_t walk[20] = {};
    walk[0] = 18;
    r.Bytes(2, walk + 2, 8);
    r.Bytes(10, walk + 10, 4);
    // The offset is stored as one signed byte: -1 becomes 255 here and OnWalk reads it back as -1.
    walk[14] = static_cast<uint8_t>(static_cast<int8_t>(dx));
    walk[15] = static_cast<uint8_t>(static_cast<int8_t>(dy));
    walk[16] = static_cast<uint8_t>(digit - '0');
    // The path is this one digit; the zeroed rest of the array ends the text. For '3', byte 16
    // holds the number 3 and byte 17 the character.
    walk[17] = static_cast<uint8_t>(digit);
    // The array is a local, so the record is valid for the duration of this call alone.
    OnWalkRecord(RecordReader::ForRecord(walk, sizeof walk));
}

void OnAttachedEffects(const RecordReader& r) {
    const size_t n = r.Length();
    if (n < 7) return;
    Person* p = FindPersonById(r.I32(2));
    if (p == nullptr || Buffered(p, r, OnAttachedEffectsRecord)) return;
    const int mode = r.U8(n - 1);
    // Same shape as in OnPerformEffects, with a person id in place of the two numbers: 13 bytes
    // hold one entry at 6 and the mode at 12. Mode 0 takes effects away, other modes add them.
    const size_t count = (n - 7) / 6;
    for (size_t i = 0; i < count; ++i) {
        const size_t at = 6 + i * 6;
        int32_t effect = r.I32(at);
        // The mark is a flag on the person and takes no effect slot. Either change of it drops
        // another person from the selection if it was the selected one.
        if (effect == kMarkEffect) {
            p->SetMarked(mode != 0);
            if (p != OwnPerson && SelectedTarget.Get() == p) SelectedTarget.Clear();
            continue;
        }
        // The looped sound is called with 0 for mode 0, even while sound is off, and with 1 for
        // mode 2; in other modes it is left alone. Other effects sound in any mode, except the
        // silent one.
        if (effect == kLoopedSound && mode == 0)
            PlayPerformSound(p, 0, effect);
        else if (effect != kSilentEffect && (effect != kLoopedSound || mode == 2) && !SoundSwitchedOff())
            PlayPerformSound(p, 1, effect);
        // Replaced after the sound was chosen, so the sound goes by the number in the record and
        // the animation by the new one.
        if (effect == 9111) effect = 829111;
        const int32_t slotValue = AcquirePerformAnimation(effect);
        if (slotValue == 0) continue;
        const int slot = EffectSlotFor(p, slotValue, mode == 0);
        if (slot < 0) continue;
        // Clearing the slot makes it free for the next effect; the match-only search above means
        // no other effect can be hit.
        if (mode == 0) {
            p->magic[slot] = 0;
            p->effectClock[slot] = 0;
            continue;
        }
        p->magic[slot] = slotValue;
        // An effect that is already showing lands in its own slot again and restarts from the
        // beginning.
        p->effectClock[slot] = 0;
        p->mflag[slot] = r.U8(at + 4);
        p->mcount[slot] = r.U8(at + 5);
    }
}

void OnDeathOrRemoval(const RecordReader& r) {
    const size_t n = r.Length();
    if (n < 6) return;
    Person* p = FindTablePersonById(r.I32(2));
    if (p == nullptr) return;
    // Never kept for later: what was kept goes with the person.
    p->bufferedMessages.clear();
    if (g_personsInView > 0) --g_personsInView;
    // Six bytes hold nothing beyond the id: the person goes at once. A longer record names one or
    // two closing effects, and the person stays in the table, marked dead.
    if (n == 6) {
        RemovePersonFromView(p);
        return;
    }
    int32_t last = AcquirePerformAnimation(r.I32(6));
    p->auras.id[0] = last;
    p->auras.clock[0] = 0;
    // A frame time of zero is raised to 1.
    p->auras.frameTime[0] = std::max<int>(1, r.U8(10));
    if (last == kDeathPerform) {
        p->status = kStateDead;
        p->QueueAction(p->StandAction(), 0);
    }
    if (n != 12 && r.Has(12, 4)) {
        // Overwrites last, so the test at the end looks at the second effect when there is one.
        last = AcquirePerformAnimation(r.I32(12));
        p->auras.id[1] = last;
        p->auras.clock[1] = 0;
        p->auras.frameTime[1] = std::max<int>(1, r.U8(16));
    }
    p->if_die = 1;
    // A last effect from 1 to 99 takes the person off the map now; with any other value it stays
    // filed, though if_die is set.
    if (last > 0 && last < 100) UnfilePersonFromMap(p);
}

enum class LookPart { kLook, kActionBase, kVariant };

void OnLook(const RecordReader& r, LookPart part, PersonFollowUps& out) {
    // The look part reads up to byte 9, the other two up to byte 11, hence the two lengths.
    if (!r.Has(2, part == LookPart::kLook ? 8 : 10)) return;
    Person* p = FindPersonById(r.I32(2));
    if (p == nullptr) return;
    const bool alt = AlternativeModelSet();
    switch (part) {
    case LookPart::kLook:
        p->lookValue = r.U8(6);
        p->layerTint[9] = static_cast<int32_t>(Rgb(r.U16(8)));
        break;
    case LookPart::kActionBase:
        if (p == OwnPerson) PlaySoundEffect(kActionBaseSound);
        p->weapon = r.U8(6);
        p->weaponlevel = r.U8(7);
        if (alt) {
            p->layerTint[1] = static_cast<int32_t>(Rgb(r.U16(8)));
            p->layerTint[3] = static_cast<int32_t>(Rgb(r.U16(10)));
        }
        break;
    default:
        p->hair = r.U8(6);
        // The colours go to different layers: the alternative set uses one for layer 5, the plain
        // set two for layers 1 and 2.
        if (alt) {
            p->layerTint[5] = static_cast<int32_t>(Rgb(r.U16(8)));
        } else {
            p->layerTint[1] = static_cast<int32_t>(Rgb(r.U16(8)));
            p->layerTint[2] = static_cast<int32_t>(Rgb(r.U16(10)));
        }
        break;
    }
    p->LoadAppearance();
    PreviewFollows(p, out);
}

}  // namespace

int32_t& PersonsInView() { return g_personsInView; }

// Puts the number into the first free slot of ten. If none is free, the one with the greatest age
// is overwritten, the lowest index winning a tie, so a new number is shown in any case.
void AddFloatingNumber(Person* person, int32_t value, int32_t colour, int32_t kind) {
    if (person == nullptr) return;
    int slot = -1, oldest = 0;
    for (int i = 0; i < 10; ++i) {
        if (person->floatValue[i] == 0) {
            slot = i;
            break;
        }
        if (person->floatAge[i] > person->floatAge[oldest]) oldest = i;
    }
    if (slot < 0) slot = oldest;
    // 0 marks a free slot: a zero still floats, as a miss.
    person->floatValue[slot] = value != 0 ? value : 0x7FFFFFFF;
    person->floatColour[slot] = colour;
    person->floatAge[slot] = 0;
    person->floatBadge[slot] = kind;
    person->dirty = 1;
}

// Puts the own person back to the cell and ring position stored in pendingWalk, and lets the
// remaining queue run from there. Needs both the own person and the hero data; otherwise nothing
// happens.
void RewindHeroWalk(int action, int state) {
    Person* own = OwnPerson;
    if (own == nullptr || g_HeroData == nullptr) return;
    const int px = g_HeroData->pendingWalk[0], py = g_HeroData->pendingWalk[1];
    MovePersonToCell(own, px, py, 1);
    CentreViewOn(px, py);
    // Action counts from 1, and 0 means keep the current direction, which has to be read before
    // CountDir is overwritten on the next line.
    own->LastDir = action != 0 ? action - 1 : own->CountDir;
    own->CountDir = -2;
    const int head = g_HeroData->pendingWalk[2];
    // A stored position outside the ring is ignored and the current beginning kept, as it is used
    // as an index below.
    own->begin = head >= 0 && head < PersonFields::kActionRing ? head : own->begin;
    own->action = state;
    own->LoadAppearance();
    // The steps still queued are walked again from the pending cell.
    int x = px, y = py;
    for (int i = own->begin; i != own->end; i = (i + 1) % PersonFields::kActionRing) {
        const int code = own->actionRing[i].code;
        int dx = 0, dy = 0;
        // Codes 0 to 7 are steps and match the digits '1' to '8'; other codes in the queue do not
        // move the person.
        if (code >= 0 && code <= 7 && DirectionStepOf(static_cast<char>('1' + code), &dx, &dy)) {
            x += dx;
            y += dy;
        }
    }
    // A difference between the computed and the stored end cell is only reported in the chat log,
    // with the queue's contents; no field is corrected.
    if (x != own->end_x || y != own->end_y) {
        char line[200];
        std::snprintf(line, sizeof line,
                      "run_begin:%d now begin:%d m:%d end:%d cur_x:%d cur_y:%d end_x:%d end_y:%d x1:%d y1:%d", head,
                      own->begin, own->QueuedActions(), own->end, own->x, own->y, own->end_x, own->end_y, x, y);
        if (g_GameChatLog != nullptr) g_GameChatLog->AddMessage(line, 0);
        for (int i = own->begin; i != own->end; i = (i + 1) % PersonFields::kActionRing) {
            std::snprintf(line, sizeof line, "路径%d:%d", i, own->actionRing[i].code);
            if (g_GameChatLog != nullptr) g_GameChatLog->AddMessage(line, 0);
        }
    }
}

void RegisterWorldWorker(WorldWorker* worker) {
    // Null and repeated registrations are ignored, so a worker is stopped once per map change.
    if (worker != nullptr && std::find(g_workers.begin(), g_workers.end(), worker) == g_workers.end())
        g_workers.push_back(worker);
}

void UnregisterWorldWorker(WorldWorker* worker) {
    // Removing a worker that was not registered has no effect.
    g_workers.erase(std::remove(g_workers.begin(), g_workers.end(), worker), g_workers.end());
}

void StopWorldWorkers() {
    // Runs over a copy, so a worker that registers or unregisters while being stopped does not
    // upset the loop.
    for (WorldWorker* w : std::vector<WorldWorker*>(g_workers)) w->StopForMapChange();
}

int StoredNpcQuestLists() { return NpcQuestRecordsInUse(); }

void ClearNpcQuestTable() { ClearNpcQuestRecords(); }

// ---- The handlers of the message table's rows ----

namespace {

// Every scene record first drops a pending walk while the map is being checked.
void BeginSceneRecord() {
    if (g_ClientConfig.CheckMap != 0) ClearWalkPending();
}

}  // namespace

PersonRecordOutcome OnOwnPlacedRecord(const RecordReader& r) {
    BeginSceneRecord();
    return {OnOwnPlaced(r), {}};
}

void OnSoundEffectRecord(const RecordReader& r) {
    BeginSceneRecord();
    if (r.Has(2, 2)) PlaySoundEffect(r.U16(2));
}

void OnNamedPositionsRecord(const RecordReader& r) {
    BeginSceneRecord();
    OnNamedPositions(r, true);
}

void OnPositionsOnlyRecord(const RecordReader& r) {
    BeginSceneRecord();
    OnNamedPositions(r, false);
}

PersonRecordOutcome OnModelChangeRecord(const RecordReader& r) {
    BeginSceneRecord();
    PersonRecordOutcome outcome;
    OnModelChange(r, outcome.followUps);
    return outcome;
}

void OnLifeByteRecord(const RecordReader& r) {
    BeginSceneRecord();
    if (!r.Has(2, 5)) return;
    // Applied at once even for persons who are buffering, unlike the appearance byte below.
    if (Person* p = FindPersonById(r.I32(2))) p->iLife = r.U8(6);
}

void OnAppearanceByteRecord(const RecordReader& r) {
    BeginSceneRecord();
    if (!r.Has(2, 5)) return;
    Person* p = FindPersonById(r.I32(2));
    if (p != nullptr && !Buffered(p, r, OnAppearanceByteRecord)) p->appearanceByte = r.U8(6);
}

void OnGroundItemRecord(const RecordReader& r) {
    BeginSceneRecord();
    OnGroundItem(r);
}

void OnPersonLeavesRecord(const RecordReader& r) {
    BeginSceneRecord();
    OnPersonLeaves(r);
}

PersonRecordOutcome OnMapChangeRecord(const RecordReader& r) {
    BeginSceneRecord();
    return OnMapChange(r);
}

// Map number and cell fill bytes 2 to 7. Both map change handlers ask here, so they agree on which
// records count.
bool MapChangeLoads(const RecordReader& r) { return r.Has(2, 6); }

// Stands in for a map change without loading it: the entry counter moves on by the same step as in
// OnMapChange and the answer is hidden for an instance, but persons, map and hero stay as they
// are.
PersonRecordOutcome OnReplacedMapChangeRecord(const RecordReader& r) {
    PersonRecordOutcome outcome;
    if (!MapChangeLoads(r)) return outcome;
    TheHeroView().mapEntryCounter += 32;
    outcome.followUps.hideAnswer = EntersInstance(r);
    return outcome;
}

void OnActionRecord(const RecordReader& r) {
    BeginSceneRecord();
    OnAction(r);
}

void OnAttackRecord(const RecordReader& r) {
    BeginSceneRecord();
    OnAttack(r, false, OnAttackRecord);
}

void OnAttackPerformRecord(const RecordReader& r) {
    BeginSceneRecord();
    OnAttack(r, true, OnAttackPerformRecord);
}

void OnWalkRecord(const RecordReader& r) {
    BeginSceneRecord();
    OnWalk(r);
}

void OnHitEffectRecord(const RecordReader& r) {
    BeginSceneRecord();
    OnHitEffect(r);
}

void OnNumber74Record(const RecordReader& r) {
    BeginSceneRecord();
    OnNumber(r, OnNumber74Record, 0, true, true);
}

void OnNumber104Record(const RecordReader& r) {
    BeginSceneRecord();
    OnNumber(r, OnNumber104Record, 0, false, true);
}

void OnNumber109Record(const RecordReader& r) {
    BeginSceneRecord();
    // The one number type that does not engage the person it floats above; it uses colour 2, type
    // 112 colour 1 and the others 0.
    OnNumber(r, OnNumber109Record, 2, false, false);
}

void OnNumber112Record(const RecordReader& r) {
    BeginSceneRecord();
    OnNumber(r, OnNumber112Record, 1, false, true);
}

void OnPerformEffectsRecord(const RecordReader& r) {
    BeginSceneRecord();
    OnPerformEffects(r);
}

void OnTurnOrActRecord(const RecordReader& r) {
    BeginSceneRecord();
    OnTurnOrAct(r);
}

void OnSitDownRecord(const RecordReader& r) {
    BeginSceneRecord();
    OnSitDown(r);
}

PersonRecordOutcome OnMountRecord(const RecordReader& r) {
    BeginSceneRecord();
    PersonRecordOutcome outcome;
    OnMount(r, outcome.followUps);
    return outcome;
}

void OnCompactStepRecord(const RecordReader& r) {
    BeginSceneRecord();
    OnCompactStep(r);
}

PersonRecordOutcome OnFullPersonRecord(const RecordReader& r) {
    // The short form cannot be the own person, so it skips this test. Otherwise EnterWithOwnRecord
    // decides first, and just a record that is not the own one goes on to the table; a refused one
    // ends with an empty outcome.
    if (r.Has(2, 12) && r.U8(2) < 128) {
        switch (EnterWithOwnRecord(r)) {
        case OwnRecord::kEntered: return {PersonRecordResult::kOwnEntered, {}};
        case OwnRecord::kRefused: return {};
        case OwnRecord::kNotOwn: break;
        }
    }
    BeginSceneRecord();
    PersonRecordOutcome outcome;
    PlaceOtherPerson(r, outcome.followUps);
    return outcome;
}

void OnAttachedEffectsRecord(const RecordReader& r) {
    BeginSceneRecord();
    OnAttachedEffects(r);
}

void OnNpcQuestsRecord(const RecordReader& r) {
    BeginSceneRecord();
    OnNpcQuests(r);
}

void OnOtherNpcQuestsRecord(const RecordReader& r) {
    BeginSceneRecord();
    OnOtherNpcQuests(r);
}

void OnServerClockRecord(const RecordReader& r) {
    BeginSceneRecord();
    // The record counts tenths of a second. Storing the local tick at which that count was zero
    // lets the server's time be read later as a difference: at tick 50000 a count of 120 stores
    // 38000. Unsigned arithmetic keeps the difference right when the tick wraps.
    if (r.Has(2, 4)) g_Session.serverClockTick = timeGetTime() - static_cast<uint32_t>(r.I32(2)) * 100u;
}

void OnDeathOrRemovalRecord(const RecordReader& r) {
    BeginSceneRecord();
    OnDeathOrRemoval(r);
}

PersonRecordOutcome OnLookRecord(const RecordReader& r) {
    BeginSceneRecord();
    PersonRecordOutcome outcome;
    OnLook(r, LookPart::kLook, outcome.followUps);
    return outcome;
}

PersonRecordOutcome OnActionBaseRecord(const RecordReader& r) {
    BeginSceneRecord();
    PersonRecordOutcome outcome;
    OnLook(r, LookPart::kActionBase, outcome.followUps);
    return outcome;
}

PersonRecordOutcome OnVariantRecord(const RecordReader& r) {
    BeginSceneRecord();
    PersonRecordOutcome outcome;
    OnLook(r, LookPart::kVariant, outcome.followUps);
    return outcome;
}

void OnPassingFigureRecord(const RecordReader& r) {
    BeginSceneRecord();
    OnPassingFigure(r);
}
