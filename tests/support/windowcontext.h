#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "game/screenrequests.h"
#include "game/windowcontext.h"
#include "model/gamestores.h"
#include "ui/cursorstate.h"
#include "ui/tooltip.h"

// What the game screen answers a window, recorded: the last number prompt and question asked.
struct FakeScreenRequests final : ScreenRequests {
    void AskNumber(const void* who, int maximum, std::function<void(int)> ok, std::function<void()> closed,
                   int initial) override {
        ++asked;
        asker = who;
        askedMaximum = maximum;
        askedInitial = initial;
        numberOk = std::move(ok);
        numberClosed = std::move(closed);
    }
    bool NumberPromptShownFor(const void* who) const override { return who != nullptr && asker == who; }
    void CloseNumberPromptOf(const void* who) override {
        if (asker != who || who == nullptr) return;
        asker = nullptr;
        if (numberClosed) numberClosed();
    }
    void ConfirmThenSend(const char* question, const char* okLine) override {
        confirmQuestion = question != nullptr ? question : "";
        confirmLine = okLine != nullptr ? okLine : "";
    }
    void ConfirmThenRun(const char* question, std::function<void()> okAction) override {
        confirmQuestion = question != nullptr ? question : "";
        confirmAction = std::move(okAction);
    }
    int asked = 0;
    const void* asker = nullptr;
    std::string confirmQuestion, confirmLine;
    std::function<void()> confirmAction;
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
