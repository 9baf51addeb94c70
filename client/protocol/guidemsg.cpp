#include "protocol/guidemsg.h"

#include <string>

#include "core/globals.h"
#include "core/textconv.h"
#include "game/wingame.h"
#include "model/guiderecords.h"
#include "model/herodata.h"
#include "net/recordreader.h"
#include "wnd/servertext.h"
#include "wnd/guide/answerwnd.h"
#include "wnd/guide/progresswnd.h"
#include "wnd/guide/taketaskwnd.h"
#include "wnd/guide/tipswnd.h"

namespace {

constexpr uint8_t kPromptFormatMark = 0x1B;  // ESC: the format field follows

}  // namespace

std::optional<AnswerPrompt> ReadAnswerPrompt(const RecordReader& r) {
    if (!r.Has(0, 1)) return std::nullopt;
    AnswerPrompt p;
    size_t at = 0;  // no mode: the prompt starts at its first byte
    switch (const uint8_t mode = r.U8(0)) {
    case AnswerWnd::kNumber:
    case AnswerWnd::kText:
    case AnswerWnd::kName:
    case AnswerWnd::kSecret:
        if (!r.Has(1, 4)) return std::nullopt;
        p.mode = mode;
        p.limit = r.I32(1);
        at = 5;
        break;
    case AnswerWnd::kQuantity:
    case AnswerWnd::kRemembered:
        if (!r.Has(1, 8)) return std::nullopt;
        p.mode = mode;
        p.limit = r.I32(1);
        p.value = r.I32(5);
        at = 9;
        break;
    default:
        break;
    }
    // The prompt runs to the first ESC, the format after it; both end at their terminator
    // or at the record's end. A longer prompt is cut and the rest of it skipped, so no
    // prompt text ever becomes the format.
    if (!r.Has(at, 1)) return p;
    const char* text = reinterpret_cast<const char*>(r.Data() + at);
    const size_t esc = ServerTextBodyEnd(text, r.Length() - at, BodyRule::kFirstEsc);
    r.Text(at, p.prompt, sizeof p.prompt, esc < AnswerPrompt::kTextBytes ? esc : AnswerPrompt::kTextBytes);
    if (r.U8(at + esc) == kPromptFormatMark) r.Text(at + esc + 1, p.format, sizeof p.format);
    return p;
}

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
    const auto prompt = ReadAnswerPrompt(r.From(2));
    if (!prompt) return;
    g_WinGame->windows.Get<AnswerWnd>().Open(*prompt);
}

void OnTakeTask(const RecordReader& r) {
    if (g_WinGame == nullptr) return;
    if (const auto offer = TaskOffer::Read(r.From(2))) g_WinGame->windows.Get<TakeTaskWnd>().SetData(*offer);
}

void OnProgress(const RecordReader& r) {
    if (g_WinGame == nullptr) return;
    const auto record = ProgressRecord::Read(r.From(2));
    if (!record) return;
    g_WinGame->windows.Get<ProgressWnd>().OnRecord(*record);
    // Under the game screen's hold the hero does not go after its pending target.
    if (record->message == ProgressRecord::kStart && g_WinGame->walk.progressHold != 0 && g_HeroData != nullptr)
        g_HeroData->pendingTarget = nullptr;
}
