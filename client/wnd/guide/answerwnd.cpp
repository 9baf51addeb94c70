#include "wnd/guide/answerwnd.h"

#include <cstdio>
#include <cstring>

#include "commands/gamecommands.h"
#include "core/colortext.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "engine/wcanvas.h"
#include "game/chatcommands.h"
#include "model/herodata.h"
#include "net/session.h"
#include "ui/fontcache.h"
#include "ui/inputcount.h"
#include "ui/inputfocus.h"
#include "core/appsound.h"
#include "ui/gamescreenparts.h"
#include "wnd/itemtext.h"

namespace {

constexpr char kEsc = 0x1B;
constexpr int kPromptX = 28, kPromptY = 28;
constexpr int kSendBytes = 246;

AnswerWnd* Self(void* user) { return static_cast<AnswerWnd*>(user); }
void OkClicked(void* user) { Self(user)->OnOk(); }
void CancelClicked(void* user) { Self(user)->Show(false); }
void EnterTyped(const char*, void* user) { Self(user)->OnOk(); }

uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

WFont* PromptFont() {
    FontDesc desc;
    desc.height = 12;
    desc.weight = 400;
    return SharedFontCache.Get(desc);
}

}  // namespace

AnswerWnd::AnswerWnd(void*, int x0, int y0, int w, int h)
    : GameWindowBase(x0, y0, w, h),
      edit(this, 28, 104, 133, 18, 1),
      okButton(this, 42, 128, 0, 0, "确定", nullptr, 700, 12, 6, 0, 0),
      cancelButton(this, 126, 128, 0, 0, "取消", nullptr, 700, 12, 6, 0, 0),
      closeButton(this, 174, 6, 0, 0, nullptr, nullptr, 700, 12, 6, 0, 0),
      lines(this, 14, 100, 125, 100, nullptr, 0) {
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
    edit.colour = 0xFFFFFF;
    edit.SetEnterFunction(EnterTyped, this);
    Reset(0);
}

AnswerWnd::~AnswerWnd() {
    for (ImageButton* b : {&okButton, &cancelButton, &closeButton})
        if (HoveredImageButton == b) HoveredImageButton = nullptr;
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
    edit.Clear();
    edit.focus = 0;
    dirty = 1;
    return 1;
}

void AnswerWnd::Open(const uint8_t* record, size_t length) {
    prompt_[0] = format_[0] = '\0';
    unitValue = 0;
    edit.Clear();
    edit.SetMask(false);
    edit.marked = 0;
    if (record == nullptr || length == 0) return;
    size_t promptAt = 0;
    const uint8_t m = record[0];
    switch (m) {
    case kNumber:
    case kQuantity:
    case kRemembered:
        if (length < 5 || (m != kNumber && length < 9)) return;
        edit.SetNumeric(1);
        edit.SetMaxValue(static_cast<int32_t>(ReadU32(record + 1)));
        edit.limit = kTextBytes;
        promptAt = m == kNumber ? 5 : 9;
        if (m == kQuantity) {
            unitValue = static_cast<int32_t>(ReadU32(record + 5));
            edit.SetText("1");
        } else if (m == kRemembered) {
            char number[16];
            std::snprintf(number, sizeof number, "%d", static_cast<int32_t>(ReadU32(record + 5)));
            edit.SetText(number);
            edit.marked = 1;
        }
        mode = m;
        break;
    case kText:
    case kName:
    case kSecret: {
        if (length < 5) return;
        const int32_t limit = static_cast<int32_t>(ReadU32(record + 1));
        edit.SetNumeric(0);
        edit.limit = limit <= 0 ? 0 : (limit > kTextBytes ? kTextBytes : limit);
        edit.SetMask(m == kSecret);
        promptAt = 5;
        mode = m;
        break;
    }
    default:
        break;
    }
    // The texts end at their terminator or at the record's end.
    size_t at = promptAt, n = 0;
    while (at < length && record[at] != 0 && record[at] != kEsc && n < kTextBytes)
        prompt_[n++] = static_cast<char>(record[at++]);
    prompt_[n] = '\0';
    // A prompt cut at its limit loses the byte after it as if that were the ESC.
    if (at < length && record[at] != 0) {
        ++at;
        n = 0;
        while (at < length && record[at] != 0 && n < kTextBytes) format_[n++] = static_cast<char>(record[at++]);
        format_[n] = '\0';
    }
    Show(true);
    ToBig5InPlace(prompt_);
}

void AnswerWnd::OnOk() {
    const char* typed = edit.GetText();
    if (typed[0] == '\0') return;
    if (borrowed) {
        answered = true;
        return;
    }
    NoticeSensitiveWord(SendAnswerLine(format_, typed, kSendBytes));
    if (answerFn != nullptr) answerFn(typed);
    Show(false);
    ReleaseInputFocus();
}

void AnswerWnd::MoveToPlayer(int32_t skillId) {
    SetListMode(true);
    ClearLines();
    char number[16];
    if (g_HeroData != nullptr)
        for (auto it = g_HeroData->RecentPlayerIds.rbegin(); it != g_HeroData->RecentPlayerIds.rend(); ++it) {
            std::snprintf(number, sizeof number, "%d", *it);
            AddLine(number);
        }
    SetPrompt("你想移动到哪位玩家身边？请输入对方的数字ID");
    const char* first = lines.GetRowCount() > 0 ? lines.GetCellText(0, 0) : nullptr;
    edit.SetText(first != nullptr ? first : "");
    edit.SetNumeric(1);
    edit.SetMaxValue(100000000);
    // OK fills in the clock (with the local actions) and the typed number.
    SetFormat(MoveToPlayerCastFormat(skillId).c_str());
    Show(true);
    answerFn = AddRecentPlayerId;
}

void AnswerWnd::SetPrompt(const char* text) { CopyGbkText(prompt_, sizeof prompt_, text); }

void AnswerWnd::SetFormat(const char* text) { CopyGbkText(format_, sizeof format_, text); }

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
    listMode = 0;
    answerFn = nullptr;
    borrowed = false;
}

ImageButton* AnswerWnd::ButtonAt(int px, int py) {
    for (ImageButton* b : {&okButton, &cancelButton, &closeButton})
        if (b->rect.StrictlyContains(px, py, x, y)) return b;
    return nullptr;
}

int AnswerWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    return PressEditDialog(*this, ButtonAt(PackedX(point), PackedY(point)), edit, keyState, point);
}

int AnswerWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) b->OnMouseUp(keyState, point);
    return 1;
}

int AnswerWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    CancelUntargetedCursorMode();
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) {
        b->OnMouseEnter(keyState, point);
        HoveredImageButton = b;
        if (b->tooltip[0] != '\0')
            ShowGameTooltip(b->tooltip, x + b->rect.x + b->rect.width / 2, y + b->rect.y + b->rect.height + 22);
    }
    return 1;
}

int AnswerWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (ButtonAt(px, py) != nullptr || edit.rect.StrictlyContains(px, py, x, y)) return 1;
    Show(false);
    return 1;
}

int AnswerWnd::PromptLines(char lines[][kTextBytes + 1], int maxLines, int fontHeight) const {
    char text[kTextBytes + 48];
    if (mode == kQuantity) {
        int typed = 0;
        std::sscanf(edit.GetText(), "%d", &typed);
        std::snprintf(text, sizeof text, "%s %d × %d ＝ %d", prompt_, unitValue, typed, unitValue * typed);
    } else {
        std::snprintf(text, sizeof text, "%s", prompt_);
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
    for (ImageButton* b : {&okButton, &cancelButton, &closeButton}) b->DrawAt(canvas, x, y, 140);
    edit.DrawAt(canvas, x, y, 1);
    BeginBackground(canvas);
    DrawPicture(canvas, back_, x, y);
    EndBackground(canvas);
    dirty = 0;
}
