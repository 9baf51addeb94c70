#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/storerevision.h"

// The own experience gourd as the server last sent it (message 164/1; name in display form).
struct GourdRecord {
    static constexpr int kNameBytes = 13;
    int32_t firstValue = 0;
    int32_t secondValue = 0;
    int32_t givenOut = 0;
    int32_t taken = 0;
    int32_t carrierId = 0;
    char carrierName[kNameBytes] = {};
};

// A given-out gourd on the claim list (message 164/2; name in display form).
struct GourdClaimEntry {
    static constexpr int kNameBytes = 20;
    int32_t ownerId = 0;
    int32_t rightValue = 0;  // after the slash
    int32_t leftValue = 0;   // before the slash
    char ownerName[kNameBytes] = {};
};

// The own gourd and the claim list of the gourds other players gave out.
class GourdStore : public StoreRevision {
public:
    // The list keeps the newest entries up to this many.
    static constexpr size_t kMaxClaims = 1000;

    void Apply(const GourdRecord& gourd);
    // A new gourd at the end, or new values and name of one listed. An owner id of 0 names
    // nobody and is refused (false). A full list first drops its oldest entry: then
    // *droppedOldest is set.
    bool Apply(const GourdClaimEntry& entry, bool* droppedOldest = nullptr);
    void ClearClaims();
    // Forgets the own gourd; the claim list stays until the server sends it again.
    void Clear();

    const GourdRecord& Own() const { return own_; }
    const std::vector<GourdClaimEntry>& Claims() const { return claims_; }

private:
    GourdRecord own_;
    std::vector<GourdClaimEntry> claims_;
};
