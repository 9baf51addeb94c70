#include "world/performcache.h"

#include <cstdio>
#include <memory>

#include "core/tcimage.h"
#include "engine/wfile.h"

namespace {
struct PerformSlot {
    int32_t id = 0;  // 0: free
    std::unique_ptr<TcaAnimation> animation;
};
PerformSlot g_performCacheSlots[kPerformCacheSlots];
int g_performCacheCursor = 0;

void LoadInto(TcaAnimation* animation, int32_t id) {
    WFile::OpenDataFile("perform.dat");
    char path[40];
    std::snprintf(path, sizeof path, "perform/%d.tca", static_cast<int>(id));
    if (animation->Load(path) != 0 || animation->frameCount <= 0) {
        animation->Free();
        animation->Load("perform/1.tca");
    }
    WFile::CloseDataFile("perform.dat");  // the application keeps its own registration
}
}  // namespace

int32_t AcquirePerformAnimation(int32_t performId) {
    if (performId == 0) return 0;
    if (performId < 100) return 10000 + performId;
    for (int i = 0; i < kPerformCacheSlots; ++i)
        if (g_performCacheSlots[i].id == performId) return i + 1;
    int slot = -1;
    for (int i = 0; i < kPerformCacheSlots && slot < 0; ++i)
        if (g_performCacheSlots[i].id == 0) slot = i;
    if (slot < 0) {
        slot = g_performCacheCursor;
        g_performCacheCursor = (g_performCacheCursor + 1) % kPerformCacheSlots;
    }
    PerformSlot& s = g_performCacheSlots[slot];
    s.animation = std::make_unique<TcaAnimation>();
    s.id = performId;
    LoadInto(s.animation.get(), performId);
    return slot + 1;
}

TcaAnimation* PerformAnimation(int32_t slotValue) {
    if (slotValue < 1 || slotValue > kPerformCacheSlots) return nullptr;
    return g_performCacheSlots[slotValue - 1].animation.get();
}

int32_t PerformCacheId(int32_t slotValue) {
    if (slotValue < 1 || slotValue > kPerformCacheSlots) return 0;
    return g_performCacheSlots[slotValue - 1].id;
}

void ClearPerformCache() { ReleasePerformCache(); }

void ReleasePerformCache() {
    for (PerformSlot& s : g_performCacheSlots) {
        s.animation.reset();
        s.id = 0;
    }
    g_performCacheCursor = 0;
}
