#pragma once
#include <cstdint>
#include <memory>

#include "core/tcimage.h"
#include "ui/cursorstate.h"

class WCanvas;

// What the pointer's drawing needs of the screen around it.
struct CursorScene {
    int originX = 0, originY = 0;  // the application's display offset
    bool buttonHeld = false;       // a mouse button is down: the pointer sits 2 pixels lower
    int heroX = 0, heroY = 0;      // the hero's walking cell (the walk marker's reference)
    int scrollX = 0, scrollY = 0;  // the view's current scroll
    // The picture a drag mode carries (17, 20, 21, 22: a skill; 33..35: a hotkey-bar
    // slot), looked up by the screen; null draws the plain pointer.
    const TcbImage* dragIcon = nullptr;
};

// The pointer the game draws itself over its mode (CursorState).
class Cursor : public CursorState {
public:
    static constexpr int kGroundTargets = 3;

    // Loads the pictures from "cursor.dat" (opened for this and closed again) and
    // "menu/share.dat"; mode 0, no command, nothing dragged.
    Cursor();
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // Draws the pointer at (x, y) of the view, then advances its animation.
    void Draw(WCanvas* canvas, int x, int y, const CursorScene& scene = {});
    void AdvanceAnimation();

    // The animation a mode draws with (a mode without one of its own has the mode-0
    // animation's place: "cursor/00.tca"); null outside 0..79.
    TcaAnimation* ModeAnimation(int32_t m) const { return m >= 0 && m < kModes ? anims_[m].get() : nullptr; }
    TcaAnimation* GroundTargetImage(int n) const {
        return n >= 1 && n <= kGroundTargets ? groundTargets_[n - 1].get() : nullptr;
    }
    // What the last Draw put where (tests and the screen's diagnostics).
    struct DrawReport {
        int x = 0, y = 0;         // the drawing point of the pointer
        int animationMode = -1;   // whose animation was drawn (-1 none)
        int frame = 0;
        int groundTarget = 0;     // the ground-target image drawn (0 none)
        bool icon = false;        // a dragged icon was drawn
        bool marker = false;      // the walk marker was drawn
        int markerX = 0, markerY = 0;
    };
    const DrawReport& LastDraw() const { return lastDraw_; }

    int32_t groundTargetImage = 0;  // mode 14: 0 the mode-1 animation, 1..3 that image
    int32_t markerX = 0, markerY = 0;  // the walk marker's cell (mode 18)
    TcbImage stillImage;               // "cursor/01.tcb"
    TcbImage blockImage;               // "menu/share/block.tcb"
    int32_t frameDivider = 0;

private:
    // Draws mode m's animation at the frame the current mode (or frameOf) stands at.
    void DrawAnimation(WCanvas* canvas, CursorMode m, int px, int py) { DrawAnimation(canvas, m, px, py, Mode()); }
    void DrawAnimation(WCanvas* canvas, CursorMode m, int px, int py, CursorMode frameOf);
    void DrawIcon(WCanvas* canvas, const TcbImage* icon, int px, int py);

    std::unique_ptr<TcaAnimation> anims_[kModes];
    std::unique_ptr<TcaAnimation> groundTargets_[kGroundTargets];
    DrawReport lastDraw_;
};
