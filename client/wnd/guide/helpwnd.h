#pragma once
#include <cstdint>
#include <string>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

// The help topics and one page of help text.
class HelpWnd : public PackWindow {
public:
    HelpWnd(void* instance, int x, int y, int w, int h);
    HelpWnd() : HelpWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;
    // Opens a page file of the help pack and shows the window.
    void OpenPage(const char* page);

    std::string openedPage;
};

template <>
struct WindowSlotOf<HelpWnd> {
    static constexpr WindowSlot value = WindowSlot::kHelpWnd;
};
