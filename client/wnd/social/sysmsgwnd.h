#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "ui/messagelog.h"
#include "ui/scrollbar.h"
#include "wnd/packwindow.h"

// The system message window: nine tabs of what the server and the players said. Tab 0
// holds the system notices with their time stamps, the others the chat lines and system
// messages by category. It only collects and shows text; adding text never shows it.
class SysMsgWnd : public PackWindow {
public:
    static constexpr int kTabs = 9;
    static constexpr int kViewLines = 200;         // each tab keeps its last 200 lines

    SysMsgWnd(void* instance, int x, int y, int w, int h);
    SysMsgWnd() : SysMsgWnd(nullptr, 0, 0, 0, 0) {}
    ~SysMsgWnd() override;

    // Hidden, centred, every tab emptied with its bar, tab 0 current.
    int Reset(int unused) override;
    void Draw(WCanvas* canvas) override;
    // The drawn buttons and the title.
    void ListParts(WindowParts& parts) const override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;

    // A system notice for tab 0, behind the local date and time; a notice of 1600 bytes
    // or more is dropped whole. Tab 0's bar follows its view as every tab's does.
    void AddNotice(const char* text);
    // A line for the tab of its category; the tab's bar follows its view either way.
    void AddMessage(int category, const char* text);
    // The tab of a category, -1 when the category has none.
    static int TabOf(int category);
    // The tab under a window point of the tab row, -1 outside it.
    static int TabAt(int wx, int wy);
    void SetCurrentTab(int tab);
    int CurrentTab() const { return currentTab_; }

    MessageLogBox& View(int tab) { return *views_[Clamp(tab)]; }
    ScrollBar& Bar(int tab) { return *bars_[Clamp(tab)]; }
    // The lines a tab holds, oldest first.
    std::vector<std::string> Lines(int tab) const;

private:
    // The tab's bar spans the view's lines and stands at its first visible line.
    void FollowView(int tab);
    static int Clamp(int tab) { return tab < 0 ? 0 : tab >= kTabs ? kTabs - 1 : tab; }
    ScrollBar& CurrentBar() { return *bars_[currentTab_]; }

    std::unique_ptr<MessageLogBox> views_[kTabs];
    int32_t currentTab_ = 0;
    std::unique_ptr<ScrollBar> bars_[kTabs];
    TcbImage backs_[kTabs];
};
