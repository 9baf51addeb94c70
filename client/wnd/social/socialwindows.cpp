/*
 * Asks the friend window about blacklisted senders and feeds the system message window; without a
 * game object, no sender counts as blacklisted and text is dropped.
 */
#include "wnd/social/socialwindows.h"

#include "game/wingame.h"
#include "wnd/social/friendwnd.h"
#include "wnd/social/sysmsgwnd.h"

bool IsBlacklisted(int32_t sender) {
    if (g_WinGame == nullptr) return false;
    // Just the low byte of the answer counts: 0x100 would read as false.
    return (g_WinGame->windows.Get<FriendWnd>().FindBlacklisted(sender) & 0xFF) != 0;
}

void AddSystemNotice(const char* text) {
    if (g_WinGame != nullptr && text != nullptr) g_WinGame->windows.Get<SysMsgWnd>().AddNotice(text);
}

void AddSystemMessage(int category, const char* text) {
    if (g_WinGame != nullptr && text != nullptr) g_WinGame->windows.Get<SysMsgWnd>().AddMessage(category, text);
}
