/*
 * Moves and draws falling flakes and a sleigh for one map, and tells whether a date lies in their
 * season. An emitter is used in the order Init, LoadImages, Start, Spawn, then UpdateDraw each
 * frame: LoadImages creates the flakes that the later steps walk over, and Spawn replaces the
 * resting values Start gives them. The emitter owns the pictures and the flakes only point to
 * them. The sleigh switches between waiting and flying in Update, while Draw moves it.
 */
#include "game/seasonal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "platform/clock.h"
#include "world/personaction.h"

namespace {
constexpr const char* kPack = "menu/particle.dat";
}

// ---- a flake ----

void Particle::SetLife(int t) {
    const int frames = image != nullptr ? frameCount : 0;
    frame = 0;
    if (frames <= 0) {
        life = lifeStart = t;
        return;
    }
    // For -1 the life is one tick per frame change. With a step of 0, every Draw after the first
    // tick moves one frame on until the last.
    if (t == -1) {
        life = lifeStart = frames - 1;
        frameStep = nextFrameAt = 0;
    } else if (frames > 1) {
        // With 5 frames and t 12 the life is 16 ticks and the step 16 / 4 = 4, so Draw changes the
        // picture once 5, 9 and 13 ticks have passed.
        life = lifeStart = frames - 1 + t;
        frameStep = nextFrameAt =
            static_cast<int32_t>(static_cast<uint32_t>(frames - 1 + t) / static_cast<uint32_t>(frames - 1));
    } else {
        // A single picture has nothing to spread over the life, so t is ignored and the life is 1
        // to 1000000 ticks; such a flake usually ends by leaving the screen.
        life = lifeStart = frameStep = nextFrameAt = std::rand() % 1000000 + 1;
    }
}

void Particle::StartTimer(uint32_t now) {
    // This copies lifeStart, so SetLife has to come first.
    lastTick = now;
    life = lifeStart;
    frame = 0;
}

FlakeShift FlakeShiftFor(int baseX, int baseY, int originX, int originY) {
    // A base at 120 with the origin at 100 gives dx 5; equal values give 0. The upward -3
    // outweighs the fall of 2 in Draw, so the flake then rises by 1 a frame.
    FlakeShift s;
    if (baseX > originX) s.dx = 5;
    if (baseX < originX) s.dx = -5;
    if (baseY > originY) s.dy = 5;
    if (baseY < originY) s.dy = -3;
    return s;
}

void Particle::Draw(WCanvas* canvas, int ox, int oy, int alpha, FlakeShift shift) {
    // The sign of swayStep is the direction and its size the reach. From base 20 with step 1 the
    // position climbs to 22, which is beyond 21, and turns; it then sinks to 18, which is below
    // 19, and turns again. x makes the same moves.
    if (swayStep > 0) {
        swayPos += 1;
        x += 1;
        if (swayPos > swayBase + swayStep) swayStep = -swayStep;
    } else if (swayStep < 0) {
        swayPos -= 1;
        x -= 1;
        if (swayPos < swayBase + swayStep) swayStep = -swayStep;
    }
    y += 2;
    x += static_cast<float>(shift.dx);
    y += static_cast<float>(shift.dy);
    // The flake has already moved at this point, so one without a picture still falls and reaches
    // the edge where UpdateDraw places it again.
    if (image == nullptr || frameCount <= 0) return;
    if (frame < frameCount - 1 && lifeStart - life > nextFrameAt) {
        ++frame;
        nextFrameAt += frameStep;
    }
    FrameSprite* s = image->Frame(frame);
    if (s == nullptr || canvas == nullptr) return;
    canvas->SetPos(ox + static_cast<int>(std::lround(x)), oy + static_cast<int>(std::lround(y)));
    // Only 0 to 254 blend; 255, which UpdateDraw passes, and values out of range draw normally.
    if (alpha >= 0 && alpha < 255) {
        s->SetUserData(static_cast<uint32_t>(alpha));
        canvas->Draw(s, kDrawAlpha);
    } else {
        canvas->Draw(s, kDrawNormal);
    }
}

// ---- the emitter ----

void ParticleEmitter::Init(int step, int m) {
    // Step 60 gives 6 flakes, and step 0 counts as 10 and gives 36. Modes from kFrameSetMode on
    // leave the flake count as it was.
    if (m < kFrameSetMode) {
        if (step < 1 || step > 360) step = 10;
        particleCount = 360 / step;
    }
    mode = m;
    startTime = 0;
    LoadImageCount();
}

int ParticleEmitter::LoadImageCount() {
    // The result is remembered so that the pack is closed below only when this call opened it.
    const bool open = WFile::OpenOptionalDataFile(kPack) == 0;
    WFile file;
    imageCount = 0;
    if (file.Load("menu/particle/file.dat") == 0) {
        // At most 31 bytes are copied into the zeroed buffer, so sscanf finds an end even when the
        // file has none.
        char text[32] = {};
        const size_t n = std::min(file.Data().size(), sizeof text - 1);
        std::copy(file.Data().begin(), file.Data().begin() + static_cast<long>(n), text);
        if (std::sscanf(text, "%6d", &imageCount) != 1 || imageCount < 0) imageCount = 0;
    }
    if (open) WFile::CloseDataFile(kPack);
    return imageCount;
}

void ParticleEmitter::LoadImages(int count, int first) {
    if (mode == kFrameSetMode || count <= 0) return;
    // The flakes are made before the range test, so they exist and move even when the pictures are
    // too few. With imageCount 8, first 6 and count 3 the test ends the call, as 9 are needed.
    if (particles.empty()) particles.assign(static_cast<size_t>(particleCount), Particle());
    if (first < 0 || imageCount < first + count) return;
    firstImage = first;
    if (images.empty()) {
        const bool open = WFile::OpenOptionalDataFile(kPack) == 0;
        for (int i = 0; i < count; ++i) {
            auto image = std::make_unique<TcaAnimation>();
            char path[40];
            std::snprintf(path, sizeof path, "menu/particle/%04d.tca", first + i);
            image->Load(path);
            images.push_back(std::move(image));
        }
        if (open) WFile::CloseDataFile(kPack);
    }
    for (Particle& p : particles) {
        TcaAnimation* image = images[static_cast<size_t>(std::rand() % count)].get();
        // This is a bare pointer into images, so the pictures have to stay as long as the flakes
        // use them.
        p.image = image;
        p.frameCount = image->frameCount;
    }
}

void ParticleEmitter::Start() {
    startTime = timeGetTime();
    if (mode != kSnowMode) return;
    for (Particle& p : particles) {
        p.SetLife(0);
        // One tick of life lasts 100 ms. Spawn does not set this, and with the initial 0 every
        // frame would cost a tick.
        p.tickMs = 100;
        p.swayStep = 0;
        p.trailX = 0;
        p.trailY = -3;
        p.swayPos = p.swayBase = 0;
    }
}

// One random number decides everything. r = 110: 110 % 100 = 10 picks the left band, y = 110 + 100
// = 210, and, r being even, x = -(110 % 30) = -20. r = 1050: 50 picks the full width, and the even
// branch replaces y 150 by -(1050 % 20) = -10, just above the top.
void ParticleEmitter::Place(Particle& p, int r, int index, bool sway) {
    const int s = r % 30;
    int limit;
    if (r % 100 < 15) {
        limit = -30;
        p.y = static_cast<float>(r % 200 + 100);
    } else if (r % 100 > 85) {
        limit = 30;
        p.y = static_cast<float>(r % 200 + 100);
    } else {
        limit = WCanvas::kViewWidth;
        p.y = static_cast<float>(r % 300);
    }
    if (r % 2 == 1) {
        p.x = static_cast<float>(limit == WCanvas::kViewWidth ? r % WCanvas::kViewWidth : r % 30);
    } else if (limit == -30) {
        p.x = static_cast<float>(-s);
    } else if (limit == 30) {
        p.x = static_cast<float>(s);
    } else {
        p.x = static_cast<float>(r % WCanvas::kViewWidth);
        p.y = static_cast<float>(-(r % 20));
    }
    // When r % 3 is 0 the step stays as it was.
    if (sway && index % 5 == 0) {
        if (r % 3 == 1) p.swayStep = -1;
        if (r % 3 == 2) p.swayStep = 1;
    }
    // Position and base start equal, so a swing begins at its middle; Draw only looks at their
    // difference.
    p.swayBase = static_cast<float>(s + 10);
    p.swayPos = p.swayBase;
}

void ParticleEmitter::Spawn() {
    startTime = timeGetTime();
    if (mode != kSnowMode) return;
    for (size_t i = 0; i < particles.size(); ++i) {
        Particle& p = particles[i];
        const int r = std::rand();
        p.SetLife(r % 30);
        p.StartTimer(startTime);
        Place(p, r, static_cast<int>(i), true);
    }
}

void ParticleEmitter::UpdateDraw(WCanvas* canvas) {
    if (mode != kSnowMode) return;
    if (canvas != nullptr) canvas->Change();
    const uint32_t now = timeGetTime();
    const int ox = canvas != nullptr ? canvas->GetViewX() : 0, oy = canvas != nullptr ? canvas->GetViewY() : 0;
    const HeroView& view = TheHeroView();
    const FlakeShift shift = FlakeShiftFor(view.baseX, view.baseY, view.originX, view.originY);
    for (size_t i = 0; i < particles.size(); ++i) {
        Particle& p = particles[i];
        if (p.life <= 0) continue;
        // A frame takes at most one tick off, however long the pause before it was. The unsigned
        // difference also holds when the clock wraps round.
        if (now - p.lastTick >= static_cast<uint32_t>(p.tickMs)) {
            p.lastTick = now;
            --p.life;
        }
        // New places have x from -29 up, inside these bounds, and y is not tested at the top, so
        // flakes starting above the screen live on. A flake beyond the bounds is drawn once more
        // here, and its new place shows from the next frame.
        if (p.y > 650 || p.x < -30 || p.x > 830) p.life = 0;
        p.Draw(canvas, ox, oy, 255, shift);
        if (p.life == 0) {
            const int r = std::rand();
            p.SetLife(r % 30);
            p.StartTimer(now);
            // Without sway the flake keeps the swing it got in Spawn.
            Place(p, r, static_cast<int>(i), false);
        }
    }
}

// ---- the sleigh ----

DeerCarEffect::DeerCarEffect() {
    const bool open = WFile::OpenOptionalDataFile(kPack) == 0;
    for (int i = 0; i < 4; ++i) {
        char path[40];
        std::snprintf(path, sizeof path, "menu/particle/deercar/%d.tca", i);
        // A picture that loads but has no frames is replaced too; it is freed before the first one
        // is loaded in its place.
        if (animations[i].Load(path) != 0 || animations[i].frameCount <= 0) {
            animations[i].Free();
            animations[i].Load("menu/particle/deercar/0.tca");
        }
    }
    if (open) WFile::CloseDataFile(kPack);
    lastChange = timeGetTime();
}

void DeerCarEffect::Restart(bool fly) { Restart(fly, std::rand() % 2); }

void DeerCarEffect::Restart(bool fly, int r) {
    flying = fly ? 1 : 0;
    // Landing only notes the time for the next wait; the position is set again at take-off.
    if (!fly) {
        lastChange = timeGetTime();
        return;
    }
    frameCounter = 0;
    animationIndex = 0;
    // r 0 starts at the right edge at half height, 1 at the bottom edge in the middle; both paths
    // lead up and to the left.
    x = r == 0 ? WCanvas::kViewWidth : WCanvas::kViewWidth / 2;
    y = r == 0 ? WCanvas::kViewHeight / 2 : WCanvas::kViewHeight;
}

void DeerCarEffect::Update() {
    if (flying != 0) {
        if (x < -200 || y < -200) Restart(false);
    } else if (timeGetTime() - lastChange >= kIntervalMs) {
        Restart(true);
    }
}

void DeerCarEffect::Draw(WCanvas* canvas) {
    if (flying == 0) return;
    // The move comes before the tests, so a sleigh that cannot be drawn still crosses the sky and
    // lands.
    x -= 3;
    y -= 2;
    const TcaAnimation& a = animations[animationIndex];
    // An animation without frames flies unseen: no frame to pick, nothing to divide by.
    if (a.frameCount <= 0 || canvas == nullptr) return;
    canvas->Change();
    // Each picture stays for 4 draws: with 3 frames the counter runs from 0 to 11, and 7 / 4 picks
    // frame 1.
    frameCounter = (frameCounter + 1) % (4 * a.frameCount);
    if (FrameSprite* s = a.Frame(frameCounter / 4))
        canvas->SetPos(canvas->GetViewX() + x, canvas->GetViewY() + y)->Draw(s, kDrawNormal);
    if (!canvas->IsAllChanged()) canvas->UnChange();
}

bool IsWinterSeason(int64_t calendarSeconds) {
    std::time_t t = static_cast<std::time_t>(calendarSeconds);
    std::tm local = {};
    localtime_r(&t, &local);
    // tm_mon counts from 0, so 11 is December; the day is taken in local time.
    return local.tm_mon == 11 && local.tm_mday >= 24;
}

void DrawWinterScene(WCanvas* canvas, int heroMap, ParticleEmitter* emitters, int emitterCount, DeerCarEffect* sleigh) {
    // Away from the map nothing moves, but the sleigh's wait is measured by the clock and goes on,
    // so it may take off in the first frame after the hero returns.
    if (heroMap != 104) return;
    if (sleigh != nullptr) {
        sleigh->Update();
        sleigh->Draw(canvas);
    }
    if (emitters == nullptr) return;
    for (int i = 0; i < emitterCount; ++i) emitters[i].UpdateDraw(canvas);
}
