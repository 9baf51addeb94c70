#include <gtest/gtest.h>

#include <set>

#include "ui/cursormode.h"
#include "ui/cursorstate.h"

namespace {

struct ModeList {
    const char* name;
    bool (*predicate)(CursorMode);
    std::set<int32_t> modes;
};

// Each classification against the numbers it stands for: the listed modes answer true,
// every other mode of the pointer's range false.
TEST(CursorModePredicates, EachListHoldsExactlyItsModes) {
    const ModeList lists[] = {
        {"held", IsHeld, {2, 3, 4, 5, 8, 14, 16, 17, 19, 20, 21, 22, 23, 32, 33, 34, 35, 55, 57, 67, 69}},
        {"hover", IsHover, {1, 7, 24, 25, 27, 29, 31, 41, 42, 43, 44, 45, 46, 47, 48, 51, 52, 53, 54, 61, 62}},
        {"right press only cancels", RightPressOnlyCancels, {3, 4, 5, 14, 16, 19, 20, 21, 22, 23, 32, 57, 67, 69}},
        {"escape as plain", EscapesAsPlain, {0, 7, 18, 27, 41, 45, 47, 51, 53}},
        {"waiting look", IsWaitingLook, {15, 49, 50}},
        {"carrying", IsCarrying, {16, 23, 32}},
        {"dragging a shortcut", IsDraggingShortcut, {17, 19, 20, 21, 22, 33, 34, 35}},
        {"link hand", ShowsLinkHand, {31, 43}},
    };
    for (const ModeList& list : lists) {
        for (int32_t m = 0; m < CursorState::kModes; ++m)
            EXPECT_EQ(list.predicate(ToCursorMode(m)), list.modes.count(m) != 0) << list.name << " " << m;
    }
    for (int32_t m = 0; m < CursorState::kModes; ++m)
        EXPECT_EQ(IsStartOrEndState(ToCursorMode(m)), m >= 41 && m <= 70) << m;
}

TEST(CursorModePredicates, ModeNumbersOutsideTheRangeBelongToNoList) {
    for (int32_t m : {-1, 80, 1000}) {
        const CursorMode mode = ToCursorMode(m);
        EXPECT_FALSE(IsHeld(mode) || IsHover(mode) || RightPressOnlyCancels(mode) || EscapesAsPlain(mode) ||
                     IsWaitingLook(mode) || IsStartOrEndState(mode))
            << m;
    }
}

}  // namespace
