/*
 * Maps perform ids to loaded animations in a fixed table and hands out slot values, each one above
 * its table index. AcquirePerformAnimation fills a slot; PerformAnimation stamps it at each lookup
 * and reloads frames that were dropped. Both follow a load with KeepWithinBudget, which frees
 * frames but leaves the id and the object in place, so a slot value keeps its meaning until the
 * slot is reused or the cache is released.
 */
#include "world/performcache.h"

#include <cstdio>
#include <memory>

#include "core/tcimage.h"
#include "engine/wfile.h"
#include "platform/clock.h"

namespace {
struct PerformSlot {
    int32_t id = 0;  // 0: free
    std::unique_ptr<TcaAnimation> animation;
    uint32_t used = 0;     // timeGetTime of the last acquire or lookup
    bool dropped = false;  // its frames went past the budget and load again when looked up
};
PerformSlot g_performCacheSlots[kPerformCacheSlots];
int g_performCacheCursor = 0;
size_t g_performBudget = kPerformCacheBudget;

// A member that fails to load or has no frames is replaced inside the same object. The slot keeps
// the id asked for, so a later acquire finds it without another load.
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

// Past the budget the frames of the animations used longest ago go, none used within the
// last ten seconds (every effect that is shown looks its animation up on every frame).
void KeepWithinBudget() {
    constexpr uint32_t kKeptMs = 10000;
    const uint32_t now = timeGetTime();
    size_t bytes = PerformCacheBytes();
    while (bytes > g_performBudget) {
        PerformSlot* oldest = nullptr;
        for (PerformSlot& s : g_performCacheSlots) {
            // The unsigned difference survives a wrap of timeGetTime: used 0xFFFFFF00 and now
            // 0x100 give 512 ms. Dropped slots are passed over, so each round picks another one
            // and the loop ends.
            if (s.animation == nullptr || s.dropped || now - s.used <= kKeptMs) continue;
            if (oldest == nullptr || now - s.used > now - oldest->used) oldest = &s;
        }
        if (oldest == nullptr) return;
        const size_t before = oldest->animation->Bytes();
        oldest->animation->Free();
        oldest->dropped = true;
        bytes -= before - oldest->animation->Bytes();
    }
}
}  // namespace

int32_t AcquirePerformAnimation(int32_t performId) {
    if (performId == 0) return 0;
    // Id 42 gives 10042, which PerformAnimation answers with null because it lies above the slot
    // range.
    if (performId < 100) return 10000 + performId;
    for (int i = 0; i < kPerformCacheSlots; ++i)
        if (g_performCacheSlots[i].id == performId) return i + 1;
    int slot = -1;
    for (int i = 0; i < kPerformCacheSlots && slot < 0; ++i)
        if (g_performCacheSlots[i].id == 0) slot = i;
    if (slot < 0) {
        // The replaced animation is deleted below, so a pointer from PerformAnimation must not be
        // kept across an acquire, and a slot value held for the old id now leads to the new one.
        slot = g_performCacheCursor;
        g_performCacheCursor = (g_performCacheCursor + 1) % kPerformCacheSlots;
    }
    PerformSlot& s = g_performCacheSlots[slot];
    s.animation = std::make_unique<TcaAnimation>();
    s.id = performId;
    s.used = timeGetTime();
    s.dropped = false;
    LoadInto(s.animation.get(), performId);
    KeepWithinBudget();
    return slot + 1;
}

TcaAnimation* PerformAnimation(int32_t slotValue) {
    if (slotValue < 1 || slotValue > kPerformCacheSlots) return nullptr;
    PerformSlot& s = g_performCacheSlots[slotValue - 1];
    if (s.animation == nullptr) return nullptr;
    // Stamped before the reload, so that KeepWithinBudget passes this slot over as recently used.
    s.used = timeGetTime();
    if (s.dropped) {
        s.dropped = false;
        LoadInto(s.animation.get(), s.id);
        KeepWithinBudget();
    }
    return s.animation.get();
}

void SetPerformCacheBudget(size_t bytes) {
    g_performBudget = bytes;
    KeepWithinBudget();
}

int32_t PerformCacheId(int32_t slotValue) {
    if (slotValue < 1 || slotValue > kPerformCacheSlots) return 0;
    return g_performCacheSlots[slotValue - 1].id;
}

size_t PerformCacheBytes() {
    size_t bytes = 0;
    for (const PerformSlot& s : g_performCacheSlots)
        if (s.animation != nullptr) bytes += s.animation->Bytes();
    return bytes;
}

void ClearPerformCache() { ReleasePerformCache(); }

void ReleasePerformCache() {
    for (PerformSlot& s : g_performCacheSlots) {
        s.animation.reset();
        s.id = 0;
        s.dropped = false;
    }
    g_performCacheCursor = 0;
}
