#include "game/wingame.h"

#include <cstring>

#include "app/core/wordfilter.h"
#include "engine/wfile.h"
#include "net/recordreader.h"
#include "net/session.h"
#include "ui/chatlog.h"
#include "ui/linktag.h"
#include "ui/noticebox.h"
#include "ui/tooltip.h"

GameScreenPointerState g_GameScreenPointers;
WinGame* g_WinGame = nullptr;

WinGame::WinGame()
    : chatLog(std::make_unique<ChatLogBox>()), notice(std::make_unique<TimedNoticeBox>(nullptr, 0, 0, 0, 0)),
      tooltip(std::make_unique<TooltipBox>(nullptr, 0, 0, 0, 0)) {
    settings.LoadLocal();
    // The chat list masks received chat lines, names and messages.
    WFile::OpenDataFile("menu/chatwnd.dat");
    chatFilter = std::make_unique<BanWordFilter>("menu/chatwnd/banstr.dat");
    WFile::CloseDataFile("menu/chatwnd.dat");
}

WinGame::~WinGame() = default;

void WinGame::ResetGameScreen() {
    chatLog->Clear();
    cursor.mode = 0;
    windows.HideAll();
    banners.clear();
    std::memset(systemNotice, 0, sizeof systemNotice);
    std::memset(announcement, 0, sizeof announcement);
    std::memset(statusText, 0, sizeof statusText);
}

int32_t WinGame::UpdateActionClock() { return g_Session.UpdateActionClock(); }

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

void GameWindowTable::HideAll() {
    for (auto& slot : slots_) {
        if (slot) slot->Show(false);
    }
}
