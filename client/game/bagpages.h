#pragma once
#include <cstdint>

#include "game/bag.h"

// The bag-page value (hero attribute 72): four decimal two-digit fields, one per bag page,
// page n being (value / 100^n) mod 100 on the signed value. A page of 0 has no usable tab;
// in a page of v the cells v and up carry the forbidden mark, and a page of 1, 2 or 3 has
// every cell marked.
struct BagPageFlags {
    static constexpr int kPages = Bag::kPages;

    static BagPageFlags Split(int32_t flags);
    int32_t Page(int page) const { return page >= 0 && page < kPages ? values[page] : 0; }
    bool HasTab(int page) const { return Page(page) != 0; }
    bool CellMarked(int page, int cell) const;

    int32_t values[kPages] = {};
};
