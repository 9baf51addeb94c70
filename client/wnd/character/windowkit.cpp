#include "wnd/character/windowkit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/formulas.h"
#include "engine/wbitmap.h"
#include "game/wingame.h"

#include "core/colortext.h"
#include "core/globals.h"
#include "game/cursor.h"
#include "engine/wapp.h"
#include "engine/wmsg.h"
#include "ui/inputfocus.h"
#include "core/appsound.h"
#include "ui/cursorstate.h"
#include "ui/gamescreenparts.h"

namespace charwnd {

std::unique_ptr<ImageButton> MakeButton(GameWindowBase* owner, int x, int y, const char* image, const char* label,
                                        const char* tooltip, ButtonClickFn click, void* user) {
    auto b = std::make_unique<ImageButton>(owner, x, y, 0, 0, label, nullptr, 700, 12, 6, 0, 0);
    b->SetImage(image);
    if (label != nullptr) b->CentreText();
    if (tooltip != nullptr) b->SetTooltip(tooltip);
    b->SetClick(click, user);
    return b;
}

ImageButton* ButtonAt(ImageButton* const* list, int count, const GameWindowBase& window, int px, int py) {
    for (int i = 0; i < count; ++i)
        if (list[i] != nullptr && list[i]->rect.StrictlyContains(px, py, window.x, window.y)) return list[i];
    return nullptr;
}

void PressButton(ImageButton* button, uint32_t keyState, PackedPoint point) {
    PlaySoundEffect(kSoundButton);
    ReleaseInputFocus();
    button->OnMouseDown(keyState, point);
}

void HoverButton(ImageButton* button, const GameWindowBase& window, uint32_t keyState, PackedPoint point) {
    button->OnMouseEnter(keyState, point);
    HoveredImageButton = button;
    if (button->tooltip[0] != 0) {
        const WidgetRect& r = button->rect;
        ShowGameTooltip(button->tooltip, window.x + r.x + r.width / 2, window.y + r.y + r.height + 22);
    }
}

void CancelFreeCursorMode() {
    if (!Cursor::IsHeldMode(ScreenCursorMode())) CancelScreenCursorMode();
}

bool AltHeld() { return (GetKeyState(VK_MENU) & 0x8000) != 0; }

void DrawText12(WCanvas* canvas, int x, int y, const char* text, uint32_t colour, int wrap) {
    if (canvas != nullptr && g_AppFonts != nullptr && text != nullptr && text[0] != 0)
        DrawColorText12(canvas, *g_AppFonts, x, y, text, colour, wrap, false);
}

void DrawText14(WCanvas* canvas, int x, int y, const char* text, uint32_t colour, int wrap) {
    if (canvas != nullptr && g_AppFonts != nullptr && text != nullptr && text[0] != 0)
        DrawColorText14(canvas, *g_AppFonts, x, y, text, colour, wrap, false);
}

void DrawPlain(WCanvas* canvas, int x, int y, const char* text, uint32_t colour) {
    if (canvas != nullptr && g_AppFonts != nullptr && text != nullptr && text[0] != 0)
        DrawPlainText(canvas, *g_AppFonts, x, y, text, colour);
}

}  // namespace charwnd

namespace charwnd {

void DrawBar(WCanvas* canvas, int x, int y, int width, int height, uint32_t colour, int alpha) {
    if (canvas == nullptr || width < 1 || height < 1) return;
    WBitmap bar;
    if (!bar.Create(width, height)) return;
    const uint16_t rgb565 =
        static_cast<uint16_t>(((colour >> 8) & 0xF800) | ((colour >> 5) & 0x07E0) | ((colour >> 3) & 0x001F));
    bar.Clear(rgb565);
    bar.SetUserData(static_cast<uint32_t>(alpha));
    canvas->SetPos(x, y)->Draw(&bar, alpha >= 255 ? 1 : 3);
}

void LevelGauge::Load() { picture_.Load("menu/share/SkLine1.tca"); }

void LevelGauge::Draw(WCanvas* canvas, int x, int y, int length) const {
    FrameSprite* f = picture_.Frame(0);
    if (canvas == nullptr || f == nullptr || length <= 0) return;
    // The picture is the full gauge: a shorter one shows its left part. Windows draw on
    // the whole canvas, so the clip goes back to it.
    canvas->SetClip(x, y, std::min(length, f->GetW()), f->GetH());
    canvas->SetPos(x, y)->Draw(f, 0);
    canvas->ResetClip();
}

bool DescriptionDue(char* text, size_t size, long now) {
    if (text == nullptr || size < 2) return false;
    if (text[0] != 0 && text[0] != 'X') return false;
    if (text[0] == 'X' && now - std::atol(text + 1) <= 10) return false;
    std::snprintf(text, size, "X%ld", now);
    return true;
}

int32_t ExperienceCost(int level) {
    const int at = std::clamp(level, 0, kMaxSkillLevel);
    if (g_WinGame != nullptr && at < g_WinGame->skillCosts.filled) return g_WinGame->skillCosts.rows[at].experience;
    return SkillExpCost(at);
}

int32_t MoneyCost(int level) {
    const int at = std::clamp(level, 0, kMaxSkillLevel);
    if (g_WinGame != nullptr && at < g_WinGame->skillCosts.filled) return g_WinGame->skillCosts.rows[at].money;
    return SkillMoneyCost(at);
}

}  // namespace charwnd
