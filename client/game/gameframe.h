#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/scenedraw.h"

class WCanvas;

// A slide of the HUD: offset in pixels moved 4 a frame toward 0 (showing) or its end.
struct HudSlide {
    int32_t offset = 0;
    uint8_t showing = 0, hiding = 0;
    uint8_t state = 0;
    // One frame's step; true when the slide ended this frame.
    bool Step(int end, uint8_t shownState, uint8_t hiddenState);
};

struct MouseTrackPoint {
    int32_t x = 0, y = 0, age = 0;
};

// The frame's own state (banners and fades, slides, blink counters, keep-alive, ambient
// spawns, effects, the mouse track and the dying fade). ResetGameScreen puts it back.
struct GameFrameState {
    static constexpr uint32_t kKeepAliveMs = 150000;
    static constexpr int kFadeEnd = 191;

    char centreBanner[100] = {};
    int32_t bannerFade = 0;
    char centreTitle[257] = {};
    char centreSubtitle[257] = {};
    int32_t titleFade = 0;
    HudSlide skillBar{0, 0, 0, 1};
    HudSlide petBar;
    HudSlide hudButtons;
    uint32_t drawStart = 0;  // the time the frame's front half started at; its windows' hover reads it
    uint32_t lastMouseMoveTime = 0;
    int32_t mailBlink = 0, teamBlink = 0;
    uint8_t teamButtonMoved = 0;
    int32_t tooltipRepaint = 0;
    int32_t ambientCounter = 0, ambientPlaced = 0;
    std::vector<MouseTrackPoint> mouseTrack;
    SceneDrawState scene;
    // Keep-alive lines sent (diagnostics and tests).
    int32_t keepAlives = 0;
};

// Alpha of a centre text's fade counter: rising over 32 frames, held to 160, then falling.
int CentreFadeAlpha(int counter);
// Alpha of the dying hero's black cover at a frame of its death animation.
int DyingFadeAlpha(int frame, int frames);
