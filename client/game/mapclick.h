#pragma once
#include <cstdint>

#include "commands/gamecommands.h"
#include "world/person.h"

// The walk state, the mouse state and the geometry of clicks on the world view. The
// handlers themselves are WinGame's (mapclick.cpp, mouserouting.cpp).

// The own person's mount and model, which decide the walk timer of a timed line.
WalkPace OwnWalkPace();

// A walk still to be sent: direction digits and how many of them went out already. A walk
// that could not leave at once waits whole after a placeholder first character with the
// count 1; a path longer than one walk line is kept whole with the count of the digits
// the line carried.
struct PendingWalkPath {
    static constexpr int kBytes = 100;
    static constexpr char kPlaceholder = ' ';
    char digits[kBytes] = {};
    int32_t sent = 0;

    void Clear() {
        digits[0] = 0;
        sent = 0;
    }
    // The whole path (at most 99 digits) with `count` of them sent.
    void Keep(const char* path, int count);
    // Every digit waits: the placeholder, then at most 98 digits; an empty path clears.
    void KeepWaiting(const char* path);
    // The digits that still wait.
    const char* Waiting() const;
};

// What the walking code keeps beyond HeroData (whose approach target, clicked cell,
// last-walk record, walk-pending and trade-lock bytes it uses as they are).
struct WalkState {
    PendingWalkPath pending;
    uint32_t lastWalkTime = 0;     // the last walk line (timeGetTime)
    uint32_t lastCommandTime = 0;  // the last walk, turn or action line
    int32_t stepsPerLine = 2;      // digits one walk line may carry (the server says 2 or 1)
    uint8_t followMouse = 0;       // follow-mouse walking (a held walk button)
    uint8_t confused = 0;          // walks go mirrored through the hero's cell
    uint8_t rangedAttack = 0;      // attacks need no approach
    uint8_t walkWanted = 0;        // a walk was refused for want of a path
    uint8_t chase = 0;             // the approach target is chased
    int32_t spareApproach = 0;
    uint8_t lockFlag = 0;          // the lock target is locked
    PersonRef lockTarget;
    int32_t blockValue = 0;        // check-map mode: the block value a Ctrl-click sets
    // A cast that waits for the hero (ground-target and player casts).
    uint8_t castPending = 0, castInProgress = 0;
    int32_t castAction = 0, castFlag = 0, castTime = 0;
    uint8_t lastCastMark = 0, castMarkCopied = 0;
    uint32_t throttle = 0;        // no walk line goes out before this time
    int32_t pendingAttacks = 0;   // local attacks and casts started
    // While set and the casting bar shows, the path follower holds the hero's follow-up
    // actions, and a starting bar drops the hero's pending target. No record sets it.
    uint8_t progressHold = 0;
    uint32_t botMoveTime = 0, botSweepTime = 0;  // the auto-fight's last move and sweep
};

// The game screen's mouse state.
struct MouseState {
    int32_t buttonHeld = 0;             // from a left press until either release
    int32_t pressX = -1, pressY = -1;   // the last left press; -1 after a release
    int32_t lastX = 0, lastY = 0;       // the last mouse move
    uint32_t lastMoveTime = 0;          // the last move that reached the hover stages
    int32_t draggedHudButton = -1;
    uint8_t leftWalkHold = 0;
    uint32_t leftWalkTime = 0;
    uint8_t rightWalkHold = 0;
    uint32_t rightWalkTime = 0;
    uint8_t rightPressed = 0;
    uint8_t itemPinned = 0;
    int32_t pinnedX = 0, pinnedY = 0;
    int32_t askedItem = 0;
    char itemDescription[500] = {};
    int32_t pinnedCloseX = -1000, pinnedCloseY = -1000;  // the close box of the last drawn pin
    int32_t whisperNumber = 0;
    uint8_t petPanelDragged = 0;        // the pet panel follows the mouse until the release
    int32_t petGrabX = 0, petGrabY = 0; // press point less the panel's corner
    uint32_t stateAskTime[4] = {};      // last "desc loop" per icon row: hero 1, 2, target 1, 2
};

// Screen geometry of the world view: the own person stands at (430, 302); cells are
// 48 x 32 pixels and map y grows upward. Division truncates toward zero.
struct ScreenCell {
    int x, y;
};
ScreenCell CellUnderPoint(int heroX, int heroY, int x, int y);
// Persons and cells are drawn from the view base, which stays where the view was last
// centred while the hero walks: a point of the screen is read against that drawn view.
// ViewShift is the base's way from its home, HeroShift the hero's drawn way from
// (430, 302) (the view's shift less the hero's step inside its cell).
ScreenCell ViewShift();
ScreenCell HeroShift();
ScreenCell CellUnderViewPoint(int heroX, int heroY, int x, int y);

// The direction digit ('1'..'8') from a cell toward another (the turn of a Shift click),
// and from the hero's screen point (432, 304) toward a screen point (direction walks).
char DigitTowardCell(int fromX, int fromY, int toX, int toY);
char DigitTowardPoint(int x, int y);
