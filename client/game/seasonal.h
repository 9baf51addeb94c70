#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "core/tcimage.h"

class WCanvas;

// The winter scene of map 104 from 24 to 31 December: six emitters of falling snow and
// the sleigh crossing the sky every three minutes. The game screen makes them
// (UpdateSeasonalEffect) and keeps them until it goes; the frame draws them only while
// the hero is on that map. Positions are screen pixels relative to the view origin.

// What a flake moves by in one frame besides its own fall.
struct FlakeShift {
    int dx = 0, dy = 0;
};

// One flake.
struct Particle {
    float x = 0, y = 0;
    float swayStep = 0;  // -1, 0 or +1
    float trailX = 0;
    float swayPos = 0;
    float trailY = 0;
    float swayBase = 0;
    float spare = 0;
    int32_t life = 0, lifeStart = 0;
    int32_t tickMs = 0;
    uint32_t lastTick = 0;
    int32_t frameCount = 0;
    TcaAnimation* image = nullptr;  // not owned
    int32_t frameStep = 0, frame = 0, nextFrameAt = 0;

    // Life in ticks; with an image of several frames the frames are spread over it.
    void SetLife(int ticks);
    void StartTimer(uint32_t now);
    // Swings, falls by 2, follows the scrolling view (shift) and draws the current frame
    // at (ox + x, oy + y).
    void Draw(WCanvas* canvas, int ox, int oy, int alpha, FlakeShift shift = {});
};

// While the view scrolls its origin trails the base it is derived from: the flakes move
// with the scene, 5 px a frame the way the base lies (only 3 px upward).
FlakeShift FlakeShiftFor(int baseX, int baseY, int originX, int originY);

class ParticleEmitter {
public:
    static constexpr int kSnowMode = 2;
    static constexpr int kFrameSetMode = 1000;

    // 360 / step flakes (a step outside 1..360 counts as 10); reads the image count.
    void Init(int step, int mode);
    // The number of pictures "menu/particle/file.dat" names (also kept in imageCount).
    int LoadImageCount();
    // Makes the flakes and loads count pictures from first, when that many exist; each
    // flake takes one of them at random.
    void LoadImages(int count, int first);
    void Start();
    // Places every flake at its starting point.
    void Spawn();
    // Ages, moves and draws every living flake; a flake that dies or leaves the screen
    // is placed again in the same frame.
    void UpdateDraw(WCanvas* canvas);

    // Where a flake starts for a random value r: the side bands (x near the left edge,
    // 100..299 down) or across the width (inside the upper 300 px, or just above the
    // top). With sway, every fifth flake (index % 5 == 0) swings.
    static void Place(Particle& p, int r, int index, bool sway);

    std::vector<Particle> particles;
    int32_t particleCount = 0;
    int32_t mode = 0;
    uint32_t startTime = 0;
    std::vector<std::unique_ptr<TcaAnimation>> images;
    int32_t imageCount = 0;
    int32_t firstImage = 0;
};

// The sleigh.
class DeerCarEffect {
public:
    static constexpr uint32_t kIntervalMs = 180000;

    // Loads the four animations (a missing one falls back to the first); the first flight
    // starts three minutes later.
    DeerCarEffect();
    virtual ~DeerCarEffect() = default;
    DeerCarEffect(const DeerCarEffect&) = delete;
    DeerCarEffect& operator=(const DeerCarEffect&) = delete;

    // Lands (false) or takes off (true) from one of its two starting points (r 0 or 1).
    void Restart(bool fly);
    void Restart(bool fly, int r);
    // Each frame: lands once off the screen, takes off three minutes after landing.
    void Update();
    // Each frame while it flies: moves 3 left and 2 up and draws its frame.
    void Draw(WCanvas* canvas);
    bool Flying() const { return flying != 0; }

    uint8_t flying = 0;
    int32_t x = 0, y = 0;
    int32_t animationIndex = 0;
    int32_t frameCounter = 0;
    uint32_t lastChange = 0;
    TcaAnimation animations[4];
};

// True on the days of the winter scene (24 to 31 December) for a calendar second.
bool IsWinterSeason(int64_t calendarSeconds);

// The frame's part: on map 104 the sleigh and the snow (in front of the world).
void DrawWinterScene(WCanvas* canvas, int heroMap, ParticleEmitter* emitters, int emitterCount, DeerCarEffect* sleigh);
