#pragma once
#include <cstddef>
#include <cstdint>

class TcaAnimation;

// The perform cache: the animations of skills and spells ("perform/%d.tca" in
// "perform.dat"), 100 slots shared by every person and reused round-robin when full.
constexpr int kPerformCacheSlots = 100;

// The slot value of a perform id: 0 for id 0; 10000 + id for ids below 100 (built-in
// effects, nothing is loaded); otherwise 1 + the slot that holds the id's animation,
// loading it into the first free slot (or the slot at the cursor when none is free). A
// member that does not load gives "perform/1.tca" in its place.
int32_t AcquirePerformAnimation(int32_t performId);
// The animation of a slot value 1..100, or null (free slot, other values).
TcaAnimation* PerformAnimation(int32_t slotValue);
// The perform id a slot value holds (0 when free or out of range).
int32_t PerformCacheId(int32_t slotValue);
// The bytes the cached animations hold, and their budget (kPerformCacheBudget unless set):
// past it the frames of the animations used longest ago (none used within the last ten
// seconds) are freed and load again when their slot is next looked up.
size_t PerformCacheBytes();
constexpr size_t kPerformCacheBudget = size_t{4} << 20;
void SetPerformCacheBudget(size_t bytes);
// Empties the cache at start.
void ClearPerformCache();
// Deletes every cached animation (at exit).
void ReleasePerformCache();
