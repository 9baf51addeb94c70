#pragma once
#include <array>
#include <memory>

#include "ui/gamewindow.h"

// The in-game windows that live in a slot of the game screen's table, made on first use.
enum class WindowSlot : int {
    kSysMsg,
    kInputCount,
    kUiMaker,
    kTalk,
    kAnswer,
    kCount
};

// The slot a window class lives in: each window's header specialises it.
template <class W>
struct WindowSlotOf;

class InputCountWnd;
class UIMakerWnd;
template <>
struct WindowSlotOf<InputCountWnd> {
    static constexpr WindowSlot value = WindowSlot::kInputCount;
};
template <>
struct WindowSlotOf<UIMakerWnd> {
    static constexpr WindowSlot value = WindowSlot::kUiMaker;
};

// The game screen's window slots, one per in-game window class, empty until the window
// exists. A handler that needs a window whose slot is empty makes it (Get) and keeps
// using it; the table deletes them all when the game screen goes.
class GameWindowTable {
public:
    GameWindowTable() = default;
    GameWindowTable(const GameWindowTable&) = delete;
    GameWindowTable& operator=(const GameWindowTable&) = delete;

    // The window, made with its default constructor when the slot is empty.
    template <class W>
    W& Get() {
        std::unique_ptr<GameWindowBase>& slot = slots_[Index<W>()];
        if (!slot) slot = std::make_unique<W>();
        return static_cast<W&>(*slot);
    }
    // The window when it exists, else null.
    template <class W>
    W* Find() const {
        return static_cast<W*>(slots_[Index<W>()].get());
    }
    // Hides every window that exists.
    void HideAll();

private:
    template <class W>
    static constexpr size_t Index() {
        return static_cast<size_t>(WindowSlotOf<W>::value);
    }
    std::array<std::unique_ptr<GameWindowBase>, static_cast<size_t>(WindowSlot::kCount)> slots_;
};
