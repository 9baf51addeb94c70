#include "wnd/social/sysmsgwnd.h"

#include "wnd/itemtext.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "sysmsn";
    look.background = "menu/sysmsn/1.tcb";
    look.width = 440;
    look.height = 350;
    look.closeX = 381;
    look.closeY = 17;
    look.home = {WindowHome::kCentred, WindowHome::kCentred, 550};
    return look;
}

}  // namespace

SysMsgWnd::SysMsgWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, Look()) { Reset(0); }

int SysMsgWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    currentTab = 0;
    return 1;
}

void SysMsgWnd::Show(bool on) {
    PackWindow::Show(on);
    if (on) newMessages = 0;
}

void SysMsgWnd::Append(std::deque<std::string>& list, const char* text) {
    if (text == nullptr) return;
    if (list.size() >= kMaxEntries) list.pop_front();
    char kept[kMaxTextBytes + 1];
    list.emplace_back(kept, CopyGbkText(kept, sizeof kept, text));
    if (!IsVisible()) newMessages = 1;
}

void SysMsgWnd::AddNotice(const char* text) { Append(notices_, text); }

int SysMsgWnd::TabOf(int category) {
    switch (category) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 7;
    case 3: return 5;
    case 5: return 4;
    case 6: return 8;
    case 7: return 6;
    case 8: return 3;
    default: return -1;
    }
}

void SysMsgWnd::AddMessage(int category, const char* text) {
    int tab = TabOf(category);
    if (tab < 0) return;
    Append(tabs_[tab], text);
}

const std::deque<std::string>& SysMsgWnd::Tab(int tab) const {
    static const std::deque<std::string> none;
    return tab >= 0 && tab < kTabs ? tabs_[tab] : none;
}
