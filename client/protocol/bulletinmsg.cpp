/*
 * Hands received tips and bulletin texts to the game screen's helper and the bulletin window, and
 * does nothing while the game object it goes through is null.
 */
#include "protocol/bulletinmsg.h"

#include <string>

#include "core/textconv.h"
#include "core/globals.h"
#include "game/wingame.h"
#include "gamescreen/gamescreen.h"
#include "net/recordreader.h"
#include "wnd/social/onlinemsgwnd.h"

void OnTutorialTip(const RecordReader& r) {
    if (g_GameScreen == nullptr || !r.Has(2, 2)) return;
    const RecordReader tip = r.From(2);
    g_GameScreen->tutorialHelper.AddTip(tip.Data(), tip.Length());
}

void HandTipsToHelper() {
    if (g_GameScreen != nullptr) g_GameScreen->HandOverTips();
}

void OnBulletin(const RecordReader& r) {
    if (g_WinGame == nullptr) return;
    // Shown in the reader's script like every other received text.
    std::string text = r.TextString(3);
    // Conversion happens inside the string's own buffer, so the window is given the C string up to
    // its terminator.
    ToDisplayTextInPlace(text.data());
    OnLineMsgWnd& bulletin = g_WinGame->windows.Get<OnLineMsgWnd>();
    bulletin.SetText(text.c_str());
    bulletin.Show(true);
}
