#include "wnd/guide/tutorialhelper.h"

#include <cstring>
#include <string>

#include "game/wingame.h"
#include "ui/inputcount.h"
#include "ui/tooltip.h"
#include "wnd/itemtext.h"

namespace {

constexpr int kRestX = 766, kActiveX = 792, kY = 142;
constexpr size_t kTitleAt = 2, kTitleBytes = 20, kTextAt = 22;

}  // namespace

TutorialHelper::TutorialHelper(int sprites)
    : GameWindowBase(kRestX, kY, kWidth, kHeight), spriteCount(sprites),
      hints(std::make_unique<TooltipBox>(this, 0, 0, 0, 0)) {}

TutorialHelper::~TutorialHelper() = default;

void TutorialHelper::SetActive(bool on) {
    x = on ? kActiveX : kRestX;
    y = kY;
    state = on ? kActive : kInactive;
    dragging = 0;
}

int TutorialHelper::Reset(int) {
    if (g_WinGame != nullptr && g_WinGame->tutorialShow == 1) SetActive(true);
    return 1;
}

void TutorialHelper::Show(bool on) {
    if (state == kInactive) return;
    state = on ? kHinting : kActive;
    dirty = 1;
}

bool TutorialHelper::OnFigure(int px, int py) const {
    return px >= x && px <= x + kWidth && py >= y && py <= y + kHeight;
}

bool TutorialHelper::HitTest(int px, int py) { return state != kInactive && OnFigure(px, py); }

int TutorialHelper::OnLButtonDown(uint32_t, PackedPoint point) {
    if (state == kInactive || !OnFigure(PackedX(point), PackedY(point))) return 0;
    dragging = 1;
    return 1;
}

int TutorialHelper::OnLButtonUp(uint32_t, PackedPoint) {
    const int was = dragging;
    dragging = 0;
    return was;
}

int TutorialHelper::OnMouseMove(uint32_t, PackedPoint point) {
    if (state == kInactive || !OnFigure(PackedX(point), PackedY(point))) return 0;
    CancelUntargetedCursorMode();
    return 1;
}

void TutorialHelper::AddTip(const uint8_t* record, size_t length) {
    if (record == nullptr || length < kTitleAt) return;
    TutorialTip tip;
    tip.id = static_cast<int16_t>(record[0] | record[1] << 8);
    char title[kTitleBytes + 1] = {};
    for (size_t i = 0; i < kTitleBytes && kTitleAt + i < length && record[kTitleAt + i] != 0; ++i)
        title[i] = static_cast<char>(record[kTitleAt + i]);
    for (size_t n = std::strlen(title); n > 0 && title[n - 1] == ' '; --n) title[n - 1] = '\0';
    CopyGbkText(tip.title, sizeof tip.title, title);
    std::string text;
    for (size_t i = kTextAt; i < length && record[i] != 0 && text.size() < sizeof tip.text; ++i)
        if (record[i] != '\r' && record[i] != '\n') text += static_cast<char>(record[i]);
    CopyGbkText(tip.text, sizeof tip.text, text.c_str());
    for (TutorialTip& old : tips_)
        if (old.id == tip.id) {
            old = tip;
            return;
        }
    tips_.push_back(tip);
}
