#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/colortext.h"
#include "core/globals.h"
#include "core/textstamp.h"

class RecordReader;

// The handler of a scene record: a record kept while its person is busy is replayed
// through the handler that kept it.
using SceneHandler = void (*)(const RecordReader&);

class Person;
class WCanvas;
struct KeptFigure;
class WMusic;
class WSound;
struct AnimationCacheSlot;
class TcpAnimation;

// What a person is: the own hero (also every preview figure), another person or
// creature, a ground item, a flying effect or a standing effect.
enum PersonKind : int32_t {
    kPersonOwnHero = 1,
    kPersonOther = 2,
    kPersonGroundItem = 3,
    kPersonFlyingEffect = 4,
    kPersonStandingEffect = 5,
};

// A person that other code refers to, held as its table slot (or the own person) and the
// server id it had then. Get() gives the person only while that slot still holds the same
// id, so a slot reused for another creature never stands in for the one referred to.
// Table persons without a server id (0 or -1: the client's own effects and creatures)
// cannot be told apart once their slot is reused, and are never referred to; the own
// person has no slot to lose and is referred to with any id but -1.
class PersonRef {
public:
    static constexpr int16_t kNoSlot = -1;
    static constexpr int16_t kOwnSlot = -2;

    PersonRef() = default;
    // The own person or a table person with a server id; an empty reference for anything
    // else (records outside the table, free records, null).
    static PersonRef To(const Person* person);
    Person* Get() const;
    void Clear() { *this = PersonRef(); }
    bool Empty() const { return slot_ == kNoSlot; }
    int Slot() const { return slot_; }
    int32_t Id() const { return id_; }
    bool operator==(const PersonRef&) const = default;

private:
    int16_t slot_ = kNoSlot;
    int32_t id_ = -1;
};

// The player's selected target (set by clicks on persons of kind below 3, Tab and the own
// portrait; cleared by Esc).
struct SelectedTargetRef : PersonRef {
    SelectedTargetRef() = default;
    SelectedTargetRef(const PersonRef& ref) : PersonRef(ref) {}
};
// True when the selected target's server id is above 0 and its person still carries it;
// otherwise the selection is cleared.
bool IsSelectedTargetValid();

// One element of a person's action ring (zeroed before it is written).
struct ActionEntry {
    int8_t code = 0;      // 0..7 step, 10..17 turn, 20.. slide, 30.. slide attack, 40.. weapon-relative
    uint8_t sub = 0;      // action kind of a cast or attack
    uint8_t param2 = 0;
    uint8_t param3 = 0;
    uint8_t param4 = 0;   // first weapon effect number of an attack
    int32_t arg = 0;      // the scene message's value, or the cast time in 100 ms units
    int32_t fromX = 0;
    int32_t toX = 0;
    int32_t fromY = 0;
    int32_t toY = 0;
    int32_t targetX = 0, targetY = 0;
    int32_t targetSlot = 0;  // 1 + the table slot of the target; 0 none
    bool operator==(const ActionEntry&) const = default;
};

// One timed state or buff of a person, shown as an icon.
struct PersonStateRecord {
    int32_t typeIndex = 0;  // index into the state-type table
    uint8_t topRow = 0;     // drawn in the upper icon row
    int32_t seconds = 0;
    uint32_t endTime = 0;   // ms; 0 until the HUD first shows the state
    char text[300] = {};
    bool operator==(const PersonStateRecord&) const = default;
};

// The state icons the client knows: the state id of each type index (0: a free entry).
// The scene messages fill it; a person's states name their icon by type index.
struct StateTypeTable {
    static constexpr int kEntries = 50;
    int32_t stateId[kEntries] = {};
    // The state id of a type index, 0 outside the table.
    int32_t IdOf(int typeIndex) const;
    void Clear() { *this = StateTypeTable(); }
};
StateTypeTable& StateTypes();

// One quest list of an NPC: the minimum level and 30 quest ids (0 none; 31 and 32 mark).
struct QuestList {
    int32_t minLevel = 0;
    int32_t quests[30] = {};
    bool operator==(const QuestList&) const = default;
};

// A group of two attached effects: ids, clocks, frame times and types.
struct AttachedEffects {
    int32_t id[2] = {};
    int32_t clock[2] = {};
    int32_t frameTime[2] = {};
    int32_t type[2] = {};
    bool operator==(const AttachedEffects&) const = default;
};

// One entry of the effect table that state 9002 keeps on the own person: the state id and
// its three timing values.
struct StateEffectEntry {
    int32_t id = 0;  // 0: free
    int32_t timing[3] = {};
    bool operator==(const StateEffectEntry&) const = default;
};

// The long lists of a person: most of its size, and mostly unused.
struct PersonLists {
    static constexpr int kActionRing = 100;
    static constexpr int kStates = 20;
    static constexpr int kQuestLists = 30;

    ActionEntry actionRing[kActionRing] = {};
    PersonStateRecord states[kStates] = {};
    QuestList questLists[kQuestLists] = {};

    bool operator==(const PersonLists&) const = default;
};

// The rest of what Person::Reset returns to its initial value. The order is that of the
// record; the fields of a flying or standing effect come last.
struct PersonScalars {
    static constexpr int kLayers = 10;

    // Position and identity
    int32_t x = 0, y = 0;          // walking cell (y grows upward on screen)
    int32_t cur_x = 0, cur_y = 0;  // the cell whose list holds the person (ambient creatures: pixel remainder)
    int32_t cur_x2 = 0, cur_y2 = 0;  // diamond tile it is filed under; -1 filed nowhere
    int32_t end_x = 0, end_y = 0;  // destination: where the queued steps end
    int32_t id = -1;               // server id; -1 a free or removed record
    int32_t real_id = 0;           // the number a player is named by in commands
    int8_t is_player = 0;          // 0 NPC, monster or object; 1 player; 2 player with life bar
    uint8_t cType = 0;             // name colour and creature class: 128 NPC with quests, 130/132 monsters

    // Sprite layers
    AnimationCacheSlot* tcp[kLayers] = {};
    int32_t order[kLayers] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    int32_t layerTint[kLayers] = {};  // 0xRRGGBB, 0 none
    int32_t counts[kLayers] = {};     // load serial of the slot when attached

    // Animation and movement state
    int32_t CountChar = 0;
    int32_t RunCountChar = 0;
    int32_t CountDir = -1;  // 0..7 a step under way, -1 none, -2 a non-walking action
    int32_t LastDir = 0;    // direction index the figure faces
    int32_t iFlag = 0;      // PersonKind
    int32_t deltax = 0, deltay = 0;
    int32_t moved = 0;
    int32_t begin = 0, end = 0;  // of the action ring
    int32_t ringWritten = 0;     // ring entries past this one were never filled
    int32_t if_blit = 2;  // game frame counter last stamped on its cache slots

    // Texts
    char charname[40] = "测试名字";
    char shopname[20] = {};
    int32_t shopflag = 0;
    uint8_t shoptrans = 0;
    int32_t signStyle = 0;
    int32_t signLines = 0, signWidth = 0;
    char title[40] = {};
    char sign[50] = {};
    char signShown[50] = {};
    uint16_t signShownWord = 0;

    // Appearance
    uint8_t fallbackAction = 0;
    uint8_t tintedPreview = 0;
    int32_t cloth = 0;   // model: 99 monster set, 100 ambient objects, 10000.. player figures
    int32_t action = 1;  // PersonState
    int32_t hair = 0;    // monster or object number of models 99 and 100
    int32_t weapon = 0;  // weapon code; action codes from 40 are relative to it
    int32_t weaponlevel = 0;
    int32_t weaponlight = 0, weaponlight2 = 0, effectLayer3 = 0;
    int32_t statuslight = 0;
    int32_t mount = 0;
    int32_t equipmentId = 0, equipment2Id = 0, bodySet = 0, hairId = 0, weaponPart = 0, faceId = 0;
    int32_t iLife = 0;
    int32_t status = 1;  // the state it returns to after an action (3 once dead)
    uint32_t status_time = 0;

    // Floating numbers
    int32_t floatValue[10] = {};
    int32_t floatColour[10] = {};
    int32_t floatAge[10] = {};
    int32_t floatBadge[10] = {};
    int32_t flash[10] = {};  // flash slots: their age, 0 free

    // Effects
    int32_t groundPicture = 0;  // item picture of kind 3; the perform id of kinds 4 and 5
    int32_t groundShine = 0;    // a ground item's shine counter (the frame counter of an animated item)
    int32_t is_trans = 0;
    int32_t lastDrawnFrame = -1, markerFrame = -1;
    int32_t magic[10] = {};  // perform-cache references (0 free; -2 a fixed cast effect)
    int32_t effectClock[10] = {};
    int32_t effectShownFrame[10] = {};
    int32_t mcount[10] = {};
    int32_t mflag[10] = {};
    int32_t effectLayer[10] = {};
    int32_t effectNext[10] = {};
    AttachedEffects hitEffects;  // entry 0: the hit effect
    AttachedEffects auras;       // entries 0 and 1: aura A and aura B

    // Per-frame animation values
    int32_t cur_dir = 0;
    int32_t cur_frame = 0;
    int32_t actionParam1 = 0, actionParam2 = 0, actionParam3 = 0;
    int32_t alpha = -1;
    int32_t life = 50;
    int32_t maxframe = 1000, maxdir = 1000;
    uint8_t if_die = 0;
    int32_t holdFrames = 0;
    char speechText[256] = {};
    int32_t speechTimer = 0;  // non-zero while the bubble shows
    int32_t speechLines = 0, speechWidth = 0;
    uint8_t speechLineTall[20] = {};
    int32_t walkSpeed = 0;
    int32_t framecount = 16;
    int32_t afterimageStep = 0;
    int32_t iBusy = 0;
    int32_t previewMode = 0;
    int32_t rush = 0;
    int32_t rush_bx = 0, rush_by = 0, rush_ex = 0, rush_ey = 0;
    int32_t rush_dx = 0, rush_dy = 0;
    int32_t rush_x[10] = {};
    int32_t rush_y[10] = {};
    int32_t rush_frame[10] = {};
    int32_t rush_index = 0;
    int32_t afterimageAlpha[10] = {};
    uint8_t marked = 0, heroMarked = 0;
    int32_t afterimageCount = 0;
    uint8_t turned = 0;          // a turn record faced an idle person
    uint32_t mapEntryStamp = 0;  // the game screen's map-entry counter when it was placed
    uint8_t appearanceByte = 0;  // of the full record and message 42
    uint8_t lookValue = 0;       // the look value of message 122
    int32_t dart_ex = 0, dart_ey = 0;

    // States and quests
    int32_t stateCount = 0;
    int32_t questListCount = 0;
    int32_t rankValue = 0;
    int32_t groupValue = 0;  // message 162: the person's group
    int32_t tribeColourNumber = 0;  // the own person: the player number of the last 162/12
    static constexpr int kStateEffects = 10;
    StateEffectEntry stateEffects[kStateEffects] = {};

    // Sound
    int32_t soundHandle = -1;
    int32_t lastSoundAction = -1;

    // Sign box (in screen pixels, as last drawn) and name colour
    int32_t signBoxX = 0, signBoxY = 0, signBoxW = 0, signBoxH = 0;
    uint8_t customNameColour = 0;
    int32_t nameColour = 0;
    uint8_t highlight = 0;

    // Hero-only timing
    uint32_t lastHealTime = 0, lastManaTime = 0;
    uint32_t busyUntil = 0;  // no new walk before this time (kept by Reset)
    uint8_t autoFollow = 0;
    PersonRef autoTarget, lockedTarget;  // targets of the auto-fight
    int32_t castTime = 0;
    int32_t castCellX = 0, castCellY = 0;
    float stepEndTime = 0, stepNowTime = 0;
    int32_t stepTime = 451;

    // Wandering
    char lastWanderDigit = 0;
    uint32_t lastWanderTime = 0;
    int32_t replaying = 0;
    int32_t engaged = 0;
    int32_t mayWander = 0;
    uint8_t botRunning = 0;  // the hero's auto-fight runs (kept by Reset)
    int32_t endSlack = 8;    // kept by Reset
    uint8_t dirty = 1;

    // Values of the scene and attribute messages that the client keeps without using.
    uint8_t pendingCast = 0;  // a ground-targeted cast waits for the walk timer
    int32_t attribute177 = 0;
    uint8_t attribute209Byte = 0;
    uint16_t attribute209Word = 0;
    uint8_t attribute245 = 0;

    // A flying or standing effect: its launch cell, steps per frame, arc words, progress,
    // the person that cast it and its four values.
    int32_t startX = 0, startY = 0;
    int32_t stepX = 0, stepY = 0;
    uint8_t arc = 0;
    int32_t arcA = 0, arcB = 0, arcP = 0, arcQ = 0;
    int32_t progress[2] = {};
    int32_t ownerId = 0;
    int32_t effectValue[4] = {};

    bool operator==(const PersonScalars&) const = default;
};

// What decides the pixels of a person's composed figures besides the pose, all cheap to
// read: per layer its slot, the slot's load (serial, and the Made number of the animation's
// first frame: another load makes its frames anew, even at the same address) and whether
// the person still holds that load; the palettes' change count (the picture is drawn over
// the palettes as they are, but a changed palette asks the cache again, as any other change
// does).
struct FigureLook {
    const AnimationCacheSlot* slot[PersonScalars::kLayers] = {};
    uint64_t load[PersonScalars::kLayers] = {};
    int32_t serial[PersonScalars::kLayers] = {};
    uint8_t held[PersonScalars::kLayers] = {};
    uint32_t paletteChanges = 0;
    bool operator==(const FigureLook&) const = default;
};

// One pose of a look: the layers' draw order, the direction, frame and alpha, and the
// picture, held weakly: the figure cache owns it, and once the cache lets it go the pose
// has nothing to give.
struct FigurePose {
    int8_t order[PersonScalars::kLayers] = {};
    int16_t dir = -1, frame = 0;  // dir -1: nothing kept
    uint8_t alpha = 0;
    uint8_t look = 0;  // the look it is of (FigurePoses::looks)
    std::weak_ptr<const KeptFigure> picture;
};

// The poses of a person's last few looks, placed by look, direction and frame: a person
// stepping through the frames of its directions (up to 64 poses) finds each picture again
// without asking the figure cache, and so does one going back to a look it had (standing
// after walking takes the same slots again). Made with a person's first picture; their
// bytes are counted (FigurePoseBytes, world/persondraw.h).
struct FigurePoses {
    static constexpr int kPoses = 64;
    static constexpr int kLooks = 4;
    FigurePoses();
    ~FigurePoses();
    FigurePoses(const FigurePoses&) = delete;
    FigurePoses& operator=(const FigurePoses&) = delete;
    static int Place(int look, int dir, int frame) {
        return static_cast<int>((static_cast<unsigned>(dir) * 8u + static_cast<unsigned>(frame) +
                                 static_cast<unsigned>(look) * (kPoses / kLooks)) %
                                kPoses);
    }
    void Forget() {
        for (FigurePose& p : pose) p = FigurePose();
        for (FigureLook& l : looks) l = FigureLook();
        current = 0;
        last.reset();
        lastPlace = -1;
    }
    // Makes `look` the current one: the one of the same frames kept before (whatever the
    // palettes' change count), or else the place of the look least recently taken, whose
    // poses go.
    void Take(const FigureLook& look);
    FigurePose pose[kPoses];
    FigureLook looks[kLooks];  // a default look: none kept there
    int current = 0;  // the look drawn
    uint8_t taken[kLooks] = {0, 1, 2, 3};  // looks by when last taken, the latest first
    // The picture of the pose at lastPlace as last drawn, held while the person draws it
    // again and again: while the cache keeps it (KeptFigure::kept), the draw needs neither
    // the weak reference nor a count of its own.
    std::shared_ptr<const KeptFigure> last;
    int lastPlace = -1;
    // The colours the picture last drawn (KeptFigure::id, 0: none) took from the person's
    // palettes at their change count usedChanges: while both stay, its next draw takes them
    // from here instead of looking each up in ten palettes.
    uint64_t usedFigure = 0;
    uint32_t usedChanges = 0;
    uint16_t used[256] = {};
};

// A person's composed figures: the look they were drawn in and its poses (null until the
// first picture, or while the poses' budget is spent); and the box the layers of one draw
// order take in that look (every frame of each, relative to the figure point), so that a
// person drawn again in the same look and order is tested for being hidden without its
// layers' animations being read.
struct FigureMemo {
    FigureLook look;
    // Each layer's animation as the look was last taken, and TcpAnimationChanges() then:
    // while no animation was loaded or let go since, the same slots holding the same
    // animations under the same serials show the same frames (see SameLookKept).
    const TcpAnimation* animation[PersonScalars::kLayers] = {};
    uint64_t tcpChanges = 0;
    std::unique_ptr<FigurePoses> poses;
    bool boxKept = false;  // false after a change of look
    bool boxEmpty = false;  // no layer of the order shows anything
    int32_t boxOrder[PersonScalars::kLayers] = {};
    int boxX0 = 0, boxY0 = 0, boxX1 = 0, boxY1 = 0;
};

// A line of the speech bubble as the drawing cuts it from the speech: its bytes (emote codes
// become 10 spaces, the last colour code carries over to the next line, the fifth line is
// cut before the frame's edge), where its emotes stand and whether it is tall; and its
// kept picture.
struct SpeechLine {
    static constexpr int kEmotes = 3;
    std::string text;
    int emoteUnits[kEmotes] = {};
    int emoteNumbers[kEmotes] = {};
    int emotes = 0;
    bool tall = false;
    KeptText picture;
};

// The bubble's lines, kept with the speech and the width they were cut from.
struct SpeechMemo {
    static constexpr int kLines = 5;
    std::string speech;
    int width = -1;  // -1: nothing kept
    int lines = 0;
    SpeechLine line[kLines];
};

// Everything of a person that Person::Reset returns to its initial value.
struct PersonFields : PersonLists, PersonScalars {
    bool operator==(const PersonFields&) const = default;
};

// One being in view: the own hero, other players, NPCs, monsters, ground items, effects,
// ambient creatures; also the preview figures of windows. Made once and reused: Reset
// returns a record to the free state (id -1).
class Person : public PersonFields {
public:
    static constexpr int kBufferedMessageBytes = 200;
    struct BufferedMessage {
        SceneHandler handler = nullptr;
        std::array<uint8_t, kBufferedMessageBytes> bytes{};
    };

    // The ten layer palettes are made here; with sound the person shares the persons'
    // one sound object (made with the first person that asks for it, while audio works).
    explicit Person(bool withSound = false);
    ~Person();
    Person(const Person&) = delete;
    Person& operator=(const Person&) = delete;

    // Every field back to its initial value (id -1, kind 0, "测试名字", action and status
    // 1, life 50, step time 451, ...). Kept: the palettes, the sound object, the storage
    // of the buffered messages, the attached effects' types, endSlack, botRunning and
    // busyUntil. An opened effect sound is dropped.
    void Reset();

    // Appends an action to the action ring; the stand action (weapon + 3) empties the
    // ring first. A full ring drops the action.
    void QueueAction(int32_t code, int32_t arg);
    int QueuedActions() const { return (end - begin + kActionRing) % kActionRing; }
    // The ring entry at the end, emptied for an action to be queued there.
    ActionEntry& NewRingEntry() {
        if (end >= ringWritten) ringWritten = end + 1;
        return actionRing[end] = ActionEntry();
    }
    int32_t StandAction() const { return weapon + 3; }
    // Appends count walking steps (the whole string when count <= 0), each the digit
    // '1'..'8' as code 0..7, and moves the destination cell by each of them. Persons
    // without a server id above 0 get nothing; the ring is not tested for room.
    void QueueWalkDigits(const char* digits, int count);
    // Sets or clears both marks.
    void SetMarked(bool on) { marked = heroMarked = on ? 1 : 0; }
    // The index of the first state whose type maps to the state id; -1 when none does.
    int FindState(int32_t stateId) const;
    // Removes a state and closes the gap; the freed last record is zeroed. An index
    // outside the states is ignored.
    void RemoveState(int index);
    // The title, or null when it is empty.
    const char* GetTitle() const { return title[0] != 0 ? title : nullptr; }
    // The name and title over the person as drawn last, one picture kept while they stay
    // the same.
    mutable NamePlate namePlate;
    // The speech bubble's lines, the signature's and the stall name's pictures as drawn last.
    mutable SpeechMemo speechMemo;
    mutable KeptText signText, stallText;

    // ---- Appearance: the layers from the character packs, through the animation cache ----
    // Rebuilds every layer from the model, weapon, mount, looks and state (the alternative
    // model set's loader while that set is in use). A monster-set figure without any body
    // animation, and a person without a model, get server id -1.
    void LoadAppearance();
    void LoadAppearanceAlt();
    // Fills a still empty layer 0, 4, 5, 6 or 7 from the default parts of the alternative
    // set, the variant class first.
    void LoadDefaultPart(int layer, int32_t equipment, int weaponClass, int animation);
    // Attaches the cached animation of `path` to a layer, its palette copied and the layer's
    // tint applied; the slot, or a negative value when it could not be loaded.
    int AttachLayer(int layer, const char* path, int32_t tick);
    // Refreshes palettes and tints: a monster-set or NPC figure's layer 0 copied again and
    // tinted with c1; a player figure's layers 1, 2, 4, 5, 6 tinted with c1, c2, c4, c5, c6.
    void ApplyLayerColours(int32_t c1, int32_t c2 = 0, int32_t c3 = 0, int32_t c4 = 0, int32_t c5 = 0,
                           int32_t c6 = 0);
    void TintLayer(int layer, int32_t tint);
    void ClearLayers();
    bool HasLayer(int layer) const;
    bool LayersEmpty() const;
    // A layer's slot was reloaded with another animation: the appearance must be reloaded.
    bool LayersStale() const;
    // Stamps every attached slot: a slot used in the last two frames is never evicted.
    void StampLayers(int32_t tick) const;
    // The cache slot of a layer, -1 when empty.
    int LayerSlot(int layer) const;
    // Fills `order` from the draw-order tables for the current state, frame and direction
    // (the alternative set's form while that set is in use; fixed orders when mounted).
    void ComputeDrawOrder();
    void ComputeDrawOrderSpecial();
    // Draws the person (mode: the scene's drawing pass).
    void Draw(WCanvas* canvas, int mode);

    // ---- Actions and movement (personaction.cpp) ----
    // Appends an attack; the own hero turns toward a target in view first.
    void QueueAttack(int32_t code, int32_t targetId, int32_t arg);
    // Appends an attack or cast of a kind; ranged kinds need a target standing on a cell.
    void QueueSkillAction(int kind, int param2, int param3, int param4, bool isPerform, int32_t arg,
                          int32_t targetId);
    // Appends a slide or slide attack from one cell to another.
    void QueuePerformAction(int32_t code, int sub, int32_t arg, int fromX, int fromY, int toX, int toY);
    // Queues a direction string from cell (x, y) ending at (destX, destY).
    void QueueWalkPath(int x, int y, int destX, int destY, int ignored, const char* path, int32_t arg);
    // Keeps a copy of a scene record while the person is busy, to be replayed through
    // handler; true when kept. A record that engages marks the person as in a fight (not
    // while replaying).
    bool BufferMessage(const RecordReader& record, SceneHandler handler, bool engages = false);
    // One idle step of a creature, or the replay of a buffered record.
    void Wander();
    // The per-frame update (canvas null for the own hero; frameMs 0 when not known).
    void Update(WCanvas* canvas, int frameMs);
    void TakeNextAction();
    void ComputeAnimationSpeed();
    void UpdateTileIndex();
    // Free movement of the ambient creatures (model 100).
    void UpdateObjectAnimation(WCanvas* canvas);
    void StepAmbientCreature();

    // The layer palettes (256 RGB565 entries each), owned. Every change goes through
    // MutablePalette, which counts it, so a drawing knows a palette unchanged by the count
    // alone; write through the pointer before the next draw and take it again for the next
    // change. A layer out of range gives null.
    const uint16_t* LayerPalette(int layer) const;
    uint16_t* MutablePalette(int layer);
    uint32_t PaletteChanges() const { return paletteChanges_; }
    // The persons' shared sound object (null without sound) and the sound last opened on
    // it for this person, owned.
    WSound* sound = nullptr;
    WMusic* music = nullptr;
    // Scene messages kept while the person is busy.
    std::vector<BufferedMessage> bufferedMessages;

    // The composed figure last drawn and what it was drawn from; kept by the drawing.
    mutable FigureMemo figureMemo;

private:
    std::unique_ptr<uint16_t[]> palettes_;
    uint32_t paletteChanges_ = 0;
};

// The sound objects the persons hold between them: 1 while any person with sound lives
// (and audio works), else 0.
int PersonSoundObjects();

// ---- The own person and the person table ----

// Makes the own person (kind 1, with sound) unless there is one.
void CreateOwnPerson();
// The person with that server id: the own person first, then the table slots from 0 up.
// -1 (the mark of a free record) finds nobody.
Person* FindPersonById(int32_t id);
// The table person with that server id (the own person not included): the first in slot
// order, or, when two hold the id, the one a look-up found before while it still does.
Person* FindTablePersonById(int32_t id);
// Deletes every record of the table and empties its slots; what look-ups found in it
// before is forgotten.
void ClearPersonTable();
// The table slot holding the record, -1 when it is not a table record.
int TableSlotOf(const Person* person);
// Takes a table slot for a new person: the first empty slot gets a new record (with
// sound), else the first record with an id below 0 is unfiled from the map and reset.
// The record comes back with id -1 and kind 0 for its creator to fill; null when every
// slot holds a live person (or a new record could not be made). The search starts at
// slot `from` and wraps round the table; a new record always fills the first empty slot.
// `taken`, when given, receives the slot.
Person* TakeFreePersonSlot(int from = 0, int* taken = nullptr);

// ---- Filing in the map's person indexes (no map: nothing happens) ----

// Files the person in the walking-cell list of its destination (mode 2: as the cell's main
// person), taking it out of the list it was filed in before, and under the tile of its
// cell in the tile index (the same mode).
void FilePersonInMap(Person* person, int mode);
// Takes the person out of the lists of its filed cell and its destination and out of
// the tile index.
void UnfilePersonFromMap(Person* person);
// A standing person moves to cell (x, y): unfiled, cell and destination set, filed again.
void MovePersonToCell(Person* person, int x, int y, int mode);
// The person leaves the view: unfiled, and its record becomes free (id -1).
void RemovePersonFromView(Person* person);
