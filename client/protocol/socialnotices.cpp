/*
 * Passes blacklist questions to the contact store and notices or chat lines to the system message
 * window.
 */
#include "protocol/socialnotices.h"

#include "game/wingame.h"
#include "wnd/social/friendwnd.h"
#include "wnd/social/sysmsgwnd.h"

bool IsBlacklisted(int32_t sender) {
    if (g_WinGame == nullptr) return false;
    // Called only for its effect: the window is made before the contacts are asked.
    g_WinGame->windows.Get<FriendWnd>();
    return g_WinGame->stores.contacts.IsBlacklisted(sender);
}

void AddSystemNotice(const char* text) {
    if (g_WinGame != nullptr && text != nullptr) g_WinGame->windows.Get<SysMsgWnd>().AddNotice(text);
}

void AddSystemMessage(int category, const char* text) {
    if (g_WinGame != nullptr && text != nullptr) g_WinGame->windows.Get<SysMsgWnd>().AddMessage(category, text);
}
