#pragma once
#include <functional>
#include <memory>

#include "game/screenrequests.h"
#include "game/windowcontext.h"
#include "model/gamestores.h"
#include "ui/cursorstate.h"
#include "ui/tooltip.h"

// What the game screen answers a window, recorded: the last number prompt asked.
struct FakeScreenRequests final : ScreenRequests {
    void AskNumber(int maximum, std::function<void(int)> ok, std::function<void()> closed, int initial) override {
        ++asked;
        askedMaximum = maximum;
        askedInitial = initial;
        numberOk = std::move(ok);
        numberClosed = std::move(closed);
    }
    int asked = 0;
    int askedMaximum = -1;
    int askedInitial = -1;
    std::function<void(int)> numberOk;
    std::function<void()> numberClosed;
};

// A window context of its own for a window under test: a pointer, a hint panel, empty
// stores and the recording requests. A test fills in the topic requests it needs.
struct TestWindowContext {
    CursorState cursor;
    std::unique_ptr<TooltipBox> tooltip = std::make_unique<TooltipBox>(nullptr, 0, 0, 0, 0);
    GameStores stores;
    FakeScreenRequests screen;
    WindowContext context;

    TestWindowContext() {
        context.cursor_ = &cursor;
        context.tooltip_ = tooltip.get();
        context.stores_ = &stores;
        context.screen_ = &screen;
    }
    TestWindowContext(const TestWindowContext&) = delete;
    TestWindowContext& operator=(const TestWindowContext&) = delete;
};
