#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

// The player search: a player found by id or name, then asked to be a friend, black-listed
// or invited to the party according to the mode.
class FindWnd : public PackWindow {
public:
    FindWnd(void* instance, int x, int y, int w, int h);
    FindWnd() : FindWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    enum Mode : int32_t { kAddFriend = 0, kBlacklist = 1, kInvite = 2 };
    // Shows the search empty, for what its answer will do.
    void OpenWithMode(int32_t searchMode);
    // The server's answer to a search: the player found (the name already in display form).
    void SetResult(int32_t id, const char* nameBytes);

    int32_t mode = 0;            // 0 add friend, 1 black-list, 2 invite to the party
    int32_t foundId = 0;
    char foundName[20] = {};
};

template <>
struct WindowSlotOf<FindWnd> {
    static constexpr WindowSlot value = WindowSlot::kFindWnd;
};
