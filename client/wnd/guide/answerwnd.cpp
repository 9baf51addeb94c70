#include "wnd/guide/answerwnd.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "commands/gamecommands.h"
#include "core/colortext.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "engine/wcanvas.h"
#include "game/chatcommands.h"
#include "core/wordfilter.h"
#include "ui/noticebox.h"
#include "model/herodata.h"
#include "model/session.h"
#include "ui/fontcache.h"
#include "ui/inputcount.h"
#include "ui/inputfocus.h"
#include "core/appsound.h"
#include "ui/gamescreenparts.h"
#include "wnd/guide/guiderequests.h"
#include "wnd/itemtext.h"
#include "wnd/servertext.h"

namespace {

constexpr int kPromptX = 28, kPromptY = 28;
constexpr uint32_t kKeyUp = 38, kKeyDown = 40;
// What the player sees when the server's format cannot take the answer.
constexpr char kFormatRefused[] = "指令格式错误";
// What the player sees when the typed text holds a listed word.
constexpr char kListedWord[] = "帮派名字包含敏感词汇!";

// At most size - 1 bytes of a text, always terminated.
void CopyText(char* out, size_t size, const char* text) {
    const size_t n = strnlen(text, size - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
}

int CountStars(const char* text) {
    int n = 0;
    for (const char* p = text; *p != '\0'; ++p) n += *p == '*' ? 1 : 0;
    return n;
}

AnswerWnd* AnswerSelf(void* user) { return static_cast<AnswerWnd*>(user); }
void OkClicked(void* user) { AnswerSelf(user)->OnOk(); }
void CancelClicked(void* user) { AnswerSelf(user)->Show(false); }
void EnterTyped(const char*, void* user) { AnswerSelf(user)->OnOk(); }

WFont* PromptFont() {
    FontDesc desc;
    desc.height = 12;
    desc.weight = 400;
    return SharedFontCache.Get(desc);
}

}  // namespace

AnswerWnd::AnswerWnd(const WindowContext& context)
    : GameWindowBase(0, 0, 0, 0),
      edit(this, 28, 104, 133, 18, 1),
      okButton(this, 42, 128, 0, 0, "确定", nullptr, 700, 12, 6, 0, 0),
      cancelButton(this, 126, 128, 0, 0, "取消", nullptr, 700, 12, 6, 0, 0),
      closeButton(this, 174, 6, 0, 0, nullptr, nullptr, 700, 12, 6, 0, 0),
      lines(this, 14, 100, 125, 100, nullptr, 0),
      context_(context) {
    {
        WindowPackScope pack("answer");
        LoadWindowBackground(*this, back_, "menu/answer/back.tcb");
        okButton.SetImage("menu/share/newbutton.tca");
        cancelButton.SetImage("menu/share/newbutton.tca");
        closeButton.SetImage("menu/share/close.tca");
    }
    closeButton.SetTooltip("关闭");
    okButton.SetClick(OkClicked, this);
    cancelButton.SetClick(CancelClicked, this);
    closeButton.SetClick(CancelClicked, this);
    buttons_.Assign({&okButton, &cancelButton, &closeButton});
    edit.colour = 0xFFFFFF;
    edit.SetEnterFunction(EnterTyped, this);
    Reset(0);
}

AnswerWnd::~AnswerWnd() {
    ForgetInputFocus(&edit);
    shown = 0;
    UpdateWindowStack(this);
}

int AnswerWnd::Reset(int) {
    const bool wasShown = shown != 0;
    shown = 0;
    if (wasShown) UpdateWindowStack(this);
    Centre(450);
    prompt_[0] = format_[0] = '\0';
    unitValue = 0;
    mode = 0;
    historyMode = 0;
    for (int32_t& h : history) h = 0;
    historyWrite = historyCursor = 0;
    edit.Clear();
    edit.SetMask(false);
    edit.marked = 0;
    edit.focus = 0;
    Forget();
    dirty = 1;
    return 1;
}

void AnswerWnd::Forget() {
    listMode = 0;
    answerFn = nullptr;
    borrowed = false;
    answered = false;
}

void AnswerWnd::Remember(int32_t value) {
    for (int32_t& h : history)
        if (h == value) h = 0;
    history[historyWrite] = value;
    historyCursor = historyWrite;
    historyWrite = (historyWrite + 1) % kHistorySize;
}

// Up and Down skip empty entries and stop at the write index, and take the key; every other
// key is left to the game screen.
int AnswerWnd::OnKey(uint32_t key, uint32_t) {
    if (historyMode == 0 || (key != kKeyUp && key != kKeyDown)) return 1;
    const int step = key == kKeyUp ? kHistorySize - 1 : 1;
    int at = historyCursor;
    for (int i = 0; i < kHistorySize; ++i) {
        at = (at + step) % kHistorySize;
        if (history[at] != 0 || at == historyWrite) break;
    }
    // The walk ends at the write index even when it is empty: the box then shows 0.
    historyCursor = at;
    char number[16];
    std::snprintf(number, sizeof number, "%d", history[at]);
    edit.SetText(number);
    dirty = 1;
    return 0;
}

// Numeric modes take digits only up to their largest value; the text modes stop at their
// length limit (0 or less: the box's width); without a mode the kind of input stays as it
// was. The remembered mode types its number, marks it and keeps it in the history.
void AnswerWnd::Open(const AnswerPrompt& p) {
    // A new prompt answers to nobody else: an earlier caller's handler, list or borrow
    // would otherwise take this answer too.
    Forget();
    prompt_[0] = format_[0] = '\0';
    unitValue = 0;
    edit.Clear();
    edit.SetMask(false);
    edit.marked = 0;
    historyMode = 0;
    switch (p.mode) {
    case kNumber:
    case kQuantity:
    case kRemembered:
        edit.SetNumeric(1);
        edit.SetMaxValue(p.limit);
        edit.limit = kTextBytes;
        if (p.mode == kQuantity) {
            unitValue = p.value;
            edit.SetText("1");
        } else if (p.mode == kRemembered) {
            char number[16];
            std::snprintf(number, sizeof number, "%d", p.value);
            edit.SetText(number);
            edit.marked = 1;
            historyMode = 1;
            if (p.value > 0) Remember(p.value);
        }
        mode = p.mode;
        break;
    case kText:
    case kName:
    case kSecret:
        edit.SetNumeric(0);
        edit.limit = p.limit <= 0 ? 0 : (p.limit > kTextBytes ? kTextBytes : p.limit);
        edit.SetMask(p.mode == kSecret);
        mode = p.mode;
        break;
    default:
        break;
    }
    CopyText(prompt_, sizeof prompt_, p.prompt);
    CopyText(format_, sizeof format_, p.format);
    Show(true);
    ToBig5InPlace(prompt_);
}

// An empty box does nothing; a borrowed window marks the answer for its borrower; a text
// with a listed word is masked in the box and refused; a format the filler refuses sends
// nothing; else the line is sent (a "pf6" line with the action clock first while the local
// actions are on).
void AnswerWnd::OnOk() {
    const char* typed = edit.GetText();
    if (typed[0] == '\0') return;
    if (borrowed) {
        answered = true;
        return;
    }
    char text[kTextBytes + 1];
    CopyGbkText(text, sizeof text, typed);
    if (!TraditionalDisplay()) {
        const int before = CountStars(text);
        context_.guide().MaskListedWords(text);
        if (CountStars(text) > before) {
            edit.SetText(text);
            TimedNotice(kListedWord);
            return;
        }
    }
    const auto sent = SendAnswerLine(format_, text, edit.numeric != 0, kSendBytes);
    if (!sent) {
        TimedNotice(kFormatRefused);
        return;
    }
    NoticeSensitiveWord(*sent);
    if (answerFn != nullptr) answerFn(text);
    Show(false);
    ReleaseInputFocus();
}

void AnswerWnd::MoveToPlayer(int32_t skillId) {
    // A plain number box whatever the previous prompt asked for: no '*', no product, no
    // history keys, no short length limit.
    Forget();
    mode = kNumber;
    unitValue = 0;
    historyMode = 0;
    edit.SetMask(false);
    edit.marked = 0;
    edit.limit = kTextBytes;
    listMode = 1;
    lines.Clear();
    char number[16];
    if (g_HeroData != nullptr)
        for (auto it = g_HeroData->RecentPlayerIds.rbegin(); it != g_HeroData->RecentPlayerIds.rend(); ++it) {
            std::snprintf(number, sizeof number, "%d", *it);
            lines.AddRow(number);
        }
    CopyGbkText(prompt_, sizeof prompt_, "你想移动到哪位玩家身边？请输入对方的数字ID");
    ToBig5InPlace(prompt_);
    const char* first = lines.GetRowCount() > 0 ? lines.GetCellText(0, 0) : nullptr;
    edit.SetText(first != nullptr ? first : "");
    edit.SetNumeric(1);
    edit.SetMaxValue(100000000);
    // OK fills in the clock (with the local actions) and the typed number.
    CopyGbkText(format_, sizeof format_, MoveToPlayerCastFormat(skillId).c_str());
    Show(true);
    answerFn = AddRecentPlayerId;
}

void AnswerWnd::Show(bool on) {
    ApplyShow(on, 0);
    if (on) {
        ReleaseInputFocus();
        edit.focus = 1;
        SetInputFocus(&edit);
        PlaySoundEffect(kSoundWindowOpen);
        return;
    }
    if (edit.focus) {
        edit.focus = 0;
        ForgetInputFocus(&edit);
    }
    // A secret answer never outlives its prompt.
    if (mode == kSecret) edit.Clear();
    Forget();
}

int AnswerWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    return PressEditDialog(*this, buttons_.At(PackedX(point), PackedY(point)), edit, keyState, point);
}

int AnswerWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    buttons_.Release(keyState, point);
    return 1;
}

int AnswerWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    CancelUntargetedCursorMode();
    buttons_.Move(keyState, point);
    return 1;
}

int AnswerWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (buttons_.At(px, py) != nullptr || edit.rect.StrictlyContains(px, py, x, y)) return 1;
    Show(false);
    return 1;
}

int AnswerWnd::PromptLines(char lines[][kTextBytes + 1], int maxLines, int fontHeight) const {
    char text[kTextBytes + 80];
    // Only a quantity prompt has a unit value; a prompt without a mode after one keeps the
    // digits-only box but shows no product.
    if (unitValue != 0) {
        const int64_t typed = TypedNumber(edit.GetText(), INT32_MIN, INT32_MAX);
        const int64_t product = static_cast<int64_t>(unitValue) * typed;
        char sum[80];
        std::snprintf(sum, sizeof sum, " %d × %lld ＝ %lld", unitValue, static_cast<long long>(typed),
                      static_cast<long long>(product));
        // The prompt is already in the reader's script; the signs follow it there.
        ToBig5InPlace(sum);
        std::snprintf(text, sizeof text, "%s%s", prompt_, sum);
    } else {
        CopyGbkText(text, sizeof text, prompt_);
    }
    const int right = width - 10 - kPromptX;  // the pen's room, from the prompt's left edge
    int count = 0, pen = 0, n = 0;
    for (const char* p = text; *p != '\0' && count < maxLines;) {
        const bool wide = static_cast<uint8_t>(*p) >= 0x80 && p[1] != '\0';
        if (*p == '\n' || (pen + fontHeight >= right && n > 0)) {
            lines[count][n] = '\0';
            ++count;
            pen = n = 0;
            if (*p == '\n') ++p;
            continue;
        }
        const int bytes = wide ? 2 : 1;
        if (n + bytes > kTextBytes) break;
        for (int k = 0; k < bytes; ++k) lines[count][n++] = *p++;
        pen += wide ? fontHeight : fontHeight / 2;
    }
    if (count < maxLines && n > 0) {
        lines[count][n] = '\0';
        ++count;
    }
    return count;
}

void AnswerWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    if (WFont* font = PromptFont()) {
        const int fh = font->GetHeight() > 0 ? font->GetHeight() : 12;
        char lines[6][kTextBytes + 1];
        const int count = PromptLines(lines, 6, fh);
        for (int i = 0; i < count; ++i)
            DrawColorTextWith(canvas, font, x + kPromptX, y + kPromptY + i * fh, lines[i], 0xFFFFFF, 0, fh, 0, true);
    }
    buttons_.Draw(canvas, x, y);
    edit.DrawAt(canvas, x, y, 1);
    BeginBackground(canvas);
    DrawPicture(canvas, back_, x, y);
    EndBackground(canvas);
    dirty = 0;
}
