#pragma once
#include <gtest/gtest.h>

#include "engine/wcanvas.h"

// Runs body(mode) with every span fast path on (mode 0), the span lanes off (1) and the
// masked stores off (2), stopping at a fatal failure; all are back on afterwards.
template <class Body>
void ForEachSpanMode(Body&& body) {
    struct Restore {
        ~Restore() {
            SetSpanSimd(true);
            SetSpanMaskedStores(true);
        }
    } restore;
    for (int mode = 0; mode < 3 && !::testing::Test::HasFatalFailure(); ++mode) {
        SetSpanSimd(mode != 1);
        SetSpanMaskedStores(mode != 2);
        body(mode);
    }
}
