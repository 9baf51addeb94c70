#pragma once
#include <cstdint>

// The winter scene of map 104 from 24 December on: six particle emitters of falling snow
// and the sleigh. The game screen makes them once (UpdateSeasonalEffect) and keeps them
// until it goes; the frame draws them only while the hero is on that map.
class ParticleEmitter {
public:
    // 360 / step particles; mode 2 is the snow fall.
    void Init(int step, int mode);
    // The number of snow pictures there are to choose from.
    int LoadImageCount() const { return kImages; }
    // Takes count pictures starting at first (clamped to the pictures there are).
    void LoadImages(int count, int first);
    void Start() { running = true; }
    // Places every particle at its starting point.
    void Spawn();

    static constexpr int kImages = 3;
    int32_t step = 0;
    int32_t mode = 0;
    int32_t particles = 0;
    int32_t imageCount = 0, firstImage = 0;
    bool running = false;
    int32_t spawned = 0;
};

// The sleigh that crosses the winter sky.
class DeerCarEffect {
public:
    int32_t x = 0, y = 0;
    int32_t frame = 0;
};
