#pragma once
#include <cstdint>
#include <vector>

#include "world/person.h"

// The codes of a person's action ring (ActionEntry::code).
namespace ActionCode {
constexpr int kStep = 0;            // 0..7: one walking step in direction index code
constexpr int kTurn = 10;           // 10..19: face direction code - 10
constexpr int kSlide = 20;          // 20..29: slide to a cell, walking animation
constexpr int kSlideAttack = 30;    // 30..39: slide with an attack
constexpr int kWeaponRelative = 40; // 40..: code - weapon is the state (above 20 a cast)
// Offsets from the weapon code.
constexpr int kDeath = 3;
constexpr int kAttack = 6;
constexpr int kState9 = 9;
constexpr int kCast = 26;
}  // namespace ActionCode

// The values of Person::action and Person::status.
enum PersonStateCode : int32_t {
    kStateStanding = 1,
    kStateWalking = 2,
    kStateDead = 3,
    kStateHeld = 4,
    kStateIdleVariant = 5,
    kStateAttack = 6,
    kStateAction7 = 7,
    kStateAction8 = 8,
    kStateAction9 = 9,
    kStateCombat = 11,  // after an attack or cast, back to standing after 5 s
};

// What the persons' movement reads and sets of the game screen's view: the hero's pixel
// offset inside its cell, the origin the ground canvas is shown at and the base it is
// derived from, the redraw flag, and the screen's small counters and lists the persons
// feed. The game screen reads these values when it draws.
struct HeroView {
    static constexpr int32_t kHomeX = 96, kHomeY = 64;
    // The own person's point on the screen, where the view keeps it.
    static constexpr int32_t kScreenX = 430, kScreenY = 302;
    int32_t offsetX = 0, offsetY = 0;
    int32_t originX = kHomeX, originY = kHomeY;
    int32_t baseX = kHomeX, baseY = kHomeY;
    int32_t groundX = kHomeX, groundY = kHomeY;  // where the ground canvas is placed
    uint32_t recentres = 0;   // times the view was recentred (the ground canvas cleared)
    uint8_t fullRedraw = 0;
    uint8_t playersShown = 1;
    int32_t pendingAttacks = 0;
    uint32_t mapEntryCounter = 0;  // grows by 32 with every map change
    uint8_t areaNoticePending = 0; // a new area was entered; its name is the map's currentAreaName
    PersonRef hovered;             // the person under the mouse
    PersonRef lastAttacker;        // the last person whose perform attack hit the own person
    std::vector<Person*> lyingBodies;  // dead figures taken off the map, ordered by cell
    // The walk state of the own character: 1 a step started, 2 a step ended.
    int32_t heroWalkState = 0;
    uint32_t heroStepStart = 0;
    // A path chunk of the hero waits to be sent: the end of an action is held.
    uint8_t heroChunkPending = 0;
    // The own person carries state 9024: the game screen draws the hero in front. The
    // game screen clears it when it is made or reset.
    uint8_t heroCellsState = 0;
    // The hero's second bar is not drawn (attribute 31 or 163 of the own character with a
    // maximum above 1).
    uint8_t hideSecondBar = 0;
};
HeroView& TheHeroView();
void ResetHeroView();

// One update of a person's ten effect slots (perform-cache references only): effects
// drawn by direction follow the facing; a slot with a mode advances one tick and at the
// end of its frames goes on with its follow-up (once), is freed in mode 1, or loops.
void AdvanceEffectSlots(Person& person);

// The pixel step of each of the 16 directions of ambient creatures, per cycle.
struct AmbientStep {
    int8_t dx, dy;
};
inline constexpr AmbientStep kAmbientSteps[16] = {
    {-48, 0}, {-48, -16}, {-48, -32}, {-24, -32}, {0, -32}, {24, -32}, {48, -32}, {48, -16},
    {48, 0},  {48, 16},   {48, 32},   {24, 32},   {0, 32},  {-24, 32}, {-48, 32}, {-48, 16},
};

// Buffered scene messages a person keeps at most; later ones are handled at once.
constexpr size_t kMaxBufferedMessages = 16;
