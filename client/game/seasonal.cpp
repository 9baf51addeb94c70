#include "game/seasonal.h"

#include <algorithm>

void ParticleEmitter::Init(int s, int m) {
    step = s;
    mode = m;
    particles = s > 0 ? 360 / s : 0;
}

void ParticleEmitter::LoadImages(int count, int first) {
    firstImage = std::clamp(first, 0, kImages - 1);
    imageCount = std::clamp(count, 0, kImages - firstImage);
}

void ParticleEmitter::Spawn() { spawned = particles; }
