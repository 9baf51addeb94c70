#pragma once
// What every window of the game screen's table must do, checked the same way for each:
// made hidden and placed on the screen, sized by its background in the sample game and
// by its own numbers without it, shown onto and hidden off the open-window stack, put
// back by Reset, and gone from the stack when deleted while shown.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "support/tempdir.h"
#include "support/windowcontext.h"
#include "ui/gamewindow.h"
#include "wnd/packwindow.h"

namespace wndtest {

// Reset of most windows hides them and sends them home; the lottery hides where it stands;
// a few keep what they show (the corner notice, the casting bar, the tip box).
enum class OnReset { kHides, kHidesInPlace, kKeeps };

struct WindowCase {
    std::string name;
    std::function<std::unique_ptr<GameWindowBase>()> make;
    int width = 0, height = 0;  // the size its background gives in the sample game
    OnReset reset = OnReset::kHides;
    bool stacked = true;        // showing puts it on the open-window stack
    // How the window is brought on screen (Show(true) unless it needs more).
    std::function<void(GameWindowBase&)> show = [](GameWindowBase& w) { w.Show(true); };
};

template <class W>
WindowCase Case(const char* name, int width, int height, OnReset reset = OnReset::kHides, bool stacked = true) {
    WindowCase c;
    c.name = name;
    c.make = [] {
        if constexpr (std::is_constructible_v<W, const WindowContext&>) {
            static TestWindowContext context;
            return std::unique_ptr<GameWindowBase>(new W(context.context));
        } else {
            return std::unique_ptr<GameWindowBase>(new W(nullptr, 0, 0, 0, 0));
        }
    };
    c.width = width;
    c.height = height;
    c.reset = reset;
    c.stacked = stacked;
    return c;
}

// Runs the checks in the working folder the caller chose: the sample game (sized by the
// pictures) or an empty folder (sized by the window's own numbers).
inline void CheckLifecycle(const WindowCase& c, bool sampleGame) {
    SCOPED_TRACE(c.name + (sampleGame ? " (sample game)" : " (no game data)"));
    OpenWindowStack& stack = ActiveWindowStack();
    stack.Clear();
    std::unique_ptr<GameWindowBase> w = c.make();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->IsVisible());
    EXPECT_FALSE(stack.Contains(w.get()));
    if (auto* pack = dynamic_cast<PackWindow*>(w.get())) { EXPECT_EQ(pack->HasBackground(), sampleGame); }
    // Without its picture a window keeps the size the picture would give it.
    EXPECT_EQ(w->width, c.width);
    EXPECT_EQ(w->height, c.height);
    EXPECT_GE(w->x, 0);
    EXPECT_GE(w->y, 0);
    EXPECT_LE(w->x + w->width, 800);
    EXPECT_LE(w->y + w->height, 600);

    c.show(*w);
    EXPECT_TRUE(w->IsVisible());
    EXPECT_EQ(stack.Contains(w.get()), c.stacked);
    w->Show(false);
    EXPECT_FALSE(w->IsVisible());
    EXPECT_FALSE(stack.Contains(w.get()));

    c.show(*w);
    const int homeX = w->x, homeY = w->y;
    w->x += 13;
    w->y += 7;
    w->Reset(0);
    switch (c.reset) {
    case OnReset::kHides:
    case OnReset::kHidesInPlace:
        EXPECT_FALSE(w->IsVisible());
        EXPECT_FALSE(stack.Contains(w.get()));
        EXPECT_EQ(w->x, c.reset == OnReset::kHides ? homeX : homeX + 13);
        EXPECT_EQ(w->y, c.reset == OnReset::kHides ? homeY : homeY + 7);
        break;
    case OnReset::kKeeps:
        EXPECT_TRUE(w->IsVisible());
        break;
    }

    // Deleted while shown, it leaves no pointer behind on the stack.
    c.show(*w);
    GameWindowBase* gone = w.get();
    w.reset();
    EXPECT_FALSE(stack.Contains(gone));
    stack.Clear();
}

// Every case in the sample game, then in an empty folder.
inline void CheckAll(const std::vector<WindowCase>& cases, const char* gameDir) {
    {
        ScopedCwd cwd(gameDir);
        for (const WindowCase& c : cases) CheckLifecycle(c, true);
    }
    TempDir empty;
    ScopedCwd cwd(empty.path());
    for (const WindowCase& c : cases) CheckLifecycle(c, false);
}

}  // namespace wndtest
