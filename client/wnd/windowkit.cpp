/*
 * Carries out the button and drawing steps that windows share. A window makes its buttons with
 * MakeButton, finds the one under the pointer with ButtonAt and passes it to PressButton or
 * HoverButton. Button rectangles are relative to the window, so its position is added for hit
 * tests and tooltips. The text calls draw nothing for a null canvas, missing fonts or an empty
 * text, so callers need not check for these.
 */
#include "wnd/windowkit.h"

#include "core/appsound.h"
#include "core/colortext.h"
#include "core/globals.h"
#include "engine/wapp.h"
#include "engine/wbitmap.h"
#include "engine/wmsg.h"
#include "ui/gamescreenparts.h"
#include "ui/inputfocus.h"

namespace wndkit {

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
    // Null entries are skipped, and where buttons overlap the earlier one in the list wins.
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
    button->Hover(keyState, point);
    if (button->tooltip[0] != 0) {
        const WidgetRect& r = button->rect;
        // A window at (100, 50) with a 60 × 24 button at (20, 30) gives (150, 126): the button's
        // middle, 22 below its lower edge.
        ShowGameTooltip(button->tooltip, window.x + r.x + r.width / 2, window.y + r.y + r.height + 22);
    }
}

// The high bit of GetKeyState means the key is down; the low bit is the toggle state and is masked
// off.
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

void DrawShownPlain(WCanvas* canvas, int x, int y, const char* text, uint32_t colour) {
    if (canvas != nullptr && g_AppFonts != nullptr && text != nullptr && text[0] != 0)
        DrawShownPlainText(canvas, *g_AppFonts, x, y, text, colour);
}

void DrawBar(WCanvas* canvas, int x, int y, int width, int height, uint32_t colour, int alpha) {
    if (canvas == nullptr || width < 1 || height < 1) return;
    WBitmap bar;
    if (!bar.Create(width, height)) return;
    // Keeps the top 5, 6 and 5 bits of red, green and blue: 0xFF8040 becomes 0xFC08.
    const uint16_t rgb565 =
        static_cast<uint16_t>(((colour >> 8) & 0xF800) | ((colour >> 5) & 0x07E0) | ((colour >> 3) & 0x001F));
    bar.Clear(rgb565);
    bar.SetUserData(static_cast<uint32_t>(alpha));
    canvas->SetPos(x, y)->Draw(&bar, alpha >= 255 ? 1 : 3);
}

}  // namespace wndkit
