/*
 * Keeps the own gourd and a claim list with one entry per owner id; whatever alters either ends in
 * Changed, and a refused entry does not.
 */
#include "model/gourdstore.h"

#include <algorithm>

void GourdStore::Apply(const GourdRecord& gourd) {
    own_ = gourd;
    Changed();
}

bool GourdStore::Apply(const GourdClaimEntry& entry, bool* droppedOldest) {
    if (droppedOldest != nullptr) *droppedOldest = false;
    if (entry.ownerId == 0) return false;
    auto same = std::find_if(claims_.begin(), claims_.end(),
                             [&](const GourdClaimEntry& e) { return e.ownerId == entry.ownerId; });
    if (same != claims_.end()) {
        *same = entry;
    } else {
        // Only a new owner meets the limit: at 1000 entries the front one goes, while an update
        // keeps its place.
        if (claims_.size() >= kMaxClaims) {
            claims_.erase(claims_.begin());
            if (droppedOldest != nullptr) *droppedOldest = true;
        }
        claims_.push_back(entry);
    }
    Changed();
    return true;
}

void GourdStore::ClearClaims() {
    claims_.clear();
    Changed();
}

void GourdStore::Clear() {
    own_ = GourdRecord();
    Changed();
}
