#include "game/wingame.h"

#include <cstring>

#include "app/wordfilter.h"
#include "game/cursor.h"
#include "net/recordreader.h"
#include "platform/clock.h"
#include "ui/chatlog.h"
#include "ui/inputcount.h"
#include "ui/uimaker.h"
#include "wnd/social/sysmsgwnd.h"

GameScreenPointerState g_GameScreenPointers;
int32_t MouseButtonConvention = 0;
WinGame* g_WinGame = nullptr;

WinGame::WinGame() {
    windows.chatLog = new ChatLogBox();
    windows.cursor = new Cursor();
}

WinGame::~WinGame() {
    delete windows.chatLog;
    delete windows.cursor;
    delete windows.sysMsg;
    delete windows.inputCount;
    delete windows.uiMaker;
    delete chatFilter;
}

void WinGame::ResetGameScreen() {
    if (windows.chatLog) windows.chatLog->Clear();
    if (windows.cursor) windows.cursor->mode = 0;
    if (windows.sysMsg) windows.sysMsg->Show(false);
    if (windows.inputCount) windows.inputCount->Show(false);
    if (windows.uiMaker) windows.uiMaker->Show(false);
    banners.clear();
    std::memset(systemNotice, 0, sizeof systemNotice);
    std::memset(announcement, 0, sizeof announcement);
    std::memset(statusText, 0, sizeof statusText);
}

int32_t WinGame::UpdateActionClock() {
    if (actionClock < 0) actionClock = 0;
    uint32_t now = timeGetTime();
    uint32_t tenths = (now - actionClockTick) / 100;
    // The server sets the clock at will: it wraps rather than overflows.
    actionClock = static_cast<int32_t>(static_cast<uint32_t>(actionClock) + tenths);
    actionClockTick = now;
    return actionClock;
}

void WinGame::SetBarWidth(Bar bar, int width) {
    int full = barFullWidth[bar];
    if (width < 0) width = 0;
    if (width > full) width = full;
    barWidth[bar] = width;
    ++barBuilds[bar];
}

void WinGame::AddBanner(int32_t kind, int32_t value, uint32_t arrival, const char* text) {
    if (banners.size() >= kMaxBanners) banners.erase(banners.begin());
    BannerEntry entry = {kind, value, arrival, {}};
    CopyField(entry.text, sizeof entry.text, text);
    banners.push_back(entry);
}
