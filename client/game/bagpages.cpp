/*
 * Unpacks the per-page limits of the bag and tests cells against them.
 */
#include "game/bagpages.h"

BagPageFlags BagPageFlags::Split(int32_t flags) {
    BagPageFlags split;
    int32_t divisor = 1;
    for (int page = 0; page < kPages; ++page) {
        // A value of 1224 gives 24, 12, 0, 0.
        split.values[page] = (flags / divisor) % 100;
        divisor *= 100;
    }
    return split;
}

bool BagPageFlags::CellMarked(int page, int cell) const {
    const int32_t v = Page(page);
    if (v == 0) return false;
    return v <= 3 || cell >= v;
}
