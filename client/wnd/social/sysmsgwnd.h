#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

// The system and GM message window: the server's notices and a tab per group of chat
// channels, kept as texts. Adding text never shows it; it marks that something new came.
class SysMsgWnd : public PackWindow {
public:
    static constexpr int kTabs = 9;              // tabs 1..8 are used
    static constexpr size_t kMaxEntries = 200;   // per tab and for the notices
    static constexpr size_t kMaxTextBytes = 2047;

    SysMsgWnd(void* instance, int x, int y, int w, int h);
    SysMsgWnd() : SysMsgWnd(nullptr, 0, 0, 0, 0) {}

    // Opening the window clears the new-messages mark.
    void Show(bool on) override;
    int Reset(int unused) override;

    void AddNotice(const char* text);
    // Categories 0, 1, 2, 3, 5, 6, 7, 8 go to tabs 1, 2, 7, 5, 4, 8, 6, 3; others are ignored.
    void AddMessage(int category, const char* text);
    // The tab of a category, -1 when the category has none.
    static int TabOf(int category);

    const std::deque<std::string>& Notices() const { return notices_; }
    const std::deque<std::string>& Tab(int tab) const;

    int32_t currentTab = 0;
    uint8_t newMessages = 0;     // something arrived since the window was last opened

private:
    void Append(std::deque<std::string>& list, const char* text);

    std::deque<std::string> notices_;
    std::deque<std::string> tabs_[kTabs];
};

template <>
struct WindowSlotOf<SysMsgWnd> {
    static constexpr WindowSlot value = WindowSlot::kSysMsgWnd;
};
