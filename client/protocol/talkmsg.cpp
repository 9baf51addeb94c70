#include "protocol/talkmsg.h"

#include <string>

#include "core/textconv.h"
#include "game/wingame.h"
#include "net/recordreader.h"
#include "protocol/messagetable.h"
#include "wnd/guide/talkwnd.h"

namespace {

using TalkSub = TalkMessage;

bool HasPortrait(uint8_t sub) {
    return sub == static_cast<uint8_t>(TalkSub::kPortraitText) || sub == static_cast<uint8_t>(TalkSub::kPinnedPortraitText);
}

// A record without its sub-type, or too short for its portrait number, is refused.
bool Complete(const RecordReader& r) { return r.Has(2, 1) && (!HasPortrait(r.U8(2)) || r.Has(3, 2)); }

// The sub-types with a text: pinned or not, with a portrait or not, and where the text starts.
void FillDialogue(TalkWnd& talk, const RecordReader& r) {
    const uint8_t sub = r.U8(2);
    size_t textAt = 2;
    switch (static_cast<TalkSub>(sub)) {
    case TalkSub::kHide: return;
    case TalkSub::kText: textAt = 3; break;
    case TalkSub::kPinnedText:
        talk.pinned = 1;
        textAt = 3;
        break;
    case TalkSub::kPortraitText:
    case TalkSub::kPinnedPortraitText:
        talk.pinned = sub == static_cast<uint8_t>(TalkSub::kPinnedPortraitText) ? 1 : 0;
        talk.SetPortrait(r.U16(3));
        textAt = 5;
        break;
    default: break;
    }
    // The dialogue reads no further than its limit.
    std::string text = r.TextString(textAt);
    text.resize(GbkCutLength(text.c_str(), TalkWnd::kBodyBytes));
    ToDisplayTextInPlace(text.data());
    talk.SetDialogue(text.c_str());
    talk.Show(true);
}

}  // namespace

void OnTalk(const RecordReader& r) {
    if (g_WinGame == nullptr || !Complete(r)) return;
    TalkWnd& talk = g_WinGame->windows.Get<TalkWnd>();
    talk.pinned = 0;
    if (r.U8(2) == static_cast<uint8_t>(TalkSub::kHide)) {
        talk.Show(false);
        return;
    }
    FillDialogue(talk, r);
}

void OnLongTalk(const RecordReader& r) {
    if (g_WinGame == nullptr || !Complete(r)) return;
    TalkWnd& talk = g_WinGame->windows.Get<TalkWnd>();
    talk.Show(true);
    talk.pinned = 0;
    FillDialogue(talk, r);
}
