#include "protocol/guidemsg.h"

#include <string>

#include "core/textconv.h"
#include "game/wingame.h"
#include "net/recordreader.h"
#include "wnd/guide/answerwnd.h"
#include "wnd/guide/progresswnd.h"
#include "wnd/guide/taketaskwnd.h"
#include "wnd/guide/tipswnd.h"

void OnTips(const RecordReader& r) {
    if (g_WinGame == nullptr || r.Length() < 2) return;
    TipsWnd& tips = g_WinGame->windows.Get<TipsWnd>();
    // The tip reads no further than its body and one more line.
    std::string text = r.TextString(2);
    text.resize(GbkCutLength(text.c_str(), TipsWnd::kBodyBytes + 256));
    if (text.empty()) {
        tips.Show(false);
        return;
    }
    ToDisplayTextInPlace(text.data());
    tips.SetText(text.c_str());
    tips.Show(true);
}

void OnAnswer(const RecordReader& r) {
    if (g_WinGame == nullptr) return;
    const auto prompt = AnswerPrompt::Read(r.From(2));
    if (!prompt) return;
    g_WinGame->windows.Get<AnswerWnd>().Open(*prompt);
}

void OnTakeTask(const RecordReader& r) {
    if (g_WinGame == nullptr || !r.Has(2, 1)) return;
    g_WinGame->windows.Get<TakeTaskWnd>().SetData(r.From(2));
}

void OnProgress(const RecordReader& r) {
    if (g_WinGame == nullptr || !r.Has(2, 1)) return;
    ProgressWnd& bar = g_WinGame->windows.Get<ProgressWnd>();
    bar.OnServerMessage(r);
}
