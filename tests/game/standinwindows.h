#pragma once
#include <cstddef>
#include <memory>
#include <utility>

#include "game/gamewindowtable.h"

// Bindings of every window slot to what Maker::Make(slot) returns: a test's stand-in for
// the windows of the libraries above the game library (the game screen binds its own
// windows over these).
template <class Maker, size_t... I>
void BindEverySlot(WindowBindings& b, std::index_sequence<I...>) {
    (b.Bind(static_cast<WindowSlot>(I),
            []() -> std::unique_ptr<GameWindowBase> { return Maker::Make(static_cast<WindowSlot>(I)); }),
     ...);
}

template <class Maker>
WindowBindings EveryWindowSlot() {
    WindowBindings b;
    BindEverySlot<Maker>(b, std::make_index_sequence<GameWindowTable::kSlots>());
    return b;
}
