#include "protocol/bulletinmsg.h"

#include <string>

#include "core/textconv.h"
#include "game/wingame.h"
#include "net/recordreader.h"
#include "wnd/guide/tutorialhelper.h"
#include "wnd/social/onlinemsgwnd.h"

void OnTutorialTip(const RecordReader& r) {
    if (g_WinGame == nullptr || !r.Has(2, 2)) return;
    TutorialHelper* helper = g_WinGame->windows.Find<TutorialHelper>();
    if (helper == nullptr) return;
    const RecordReader tip = r.From(2);
    helper->AddTip(tip.Data(), tip.Length());
}

void HandTipsToHelper() {
    if (g_WinGame == nullptr || g_WinGame->tips.given.empty()) return;
    TutorialHelper* helper = g_WinGame->windows.Find<TutorialHelper>();
    if (helper == nullptr) return;
    for (const std::string& record : g_WinGame->tips.given)
        helper->AddTip(reinterpret_cast<const uint8_t*>(record.data()), record.size());
    g_WinGame->tips.given.clear();
}

void OnBulletin(const RecordReader& r) {
    if (g_WinGame == nullptr) return;
    // Shown in the reader's script like every other received text.
    std::string text = r.TextString(3);
    ToDisplayTextInPlace(text.data());
    OnLineMsgWnd& bulletin = g_WinGame->windows.Get<OnLineMsgWnd>();
    bulletin.SetText(text.c_str());
    bulletin.Show(true);
}
