/*
 * Passes the message handlers' notices and categorised lines on to the system message window,
 * dropping them while there is no game object or the text is null.
 */
#include "wnd/social/sociallinks.h"

#include "game/wingame.h"
#include "net/laterhandlers.h"
#include "wnd/social/sysmsgwnd.h"

bool SocialWindows::IsBlacklisted(int32_t) {
    NoteHandledLater("FriendWnd::FindBlacklisted");
    return false;
}

void SocialWindows::AddSystemNotice(const char* text) {
    if (g_WinGame != nullptr && text != nullptr) g_WinGame->windows.Get<SysMsgWnd>().AddNotice(text);
}

void SocialWindows::AddSystemMessage(int category, const char* text) {
    if (g_WinGame != nullptr && text != nullptr) g_WinGame->windows.Get<SysMsgWnd>().AddMessage(category, text);
}
