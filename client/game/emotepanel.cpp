#include "game/emotepanel.h"

#include <cstring>

#include "core/appfonts.h"
#include "core/colortext.h"
#include "core/globals.h"
#include "core/tcimage.h"
#include "core/textconv.h"
#include "engine/wcanvas.h"
#include "engine/wprim.h"
#include "game/otherswnd.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "ui/gamewindow.h"
#include "ui/linktag.h"

namespace {

// The panel behind the grid: cols x rows cells of 16 pixels, black at alpha 100, with the
// four corner pieces at alpha 105.
void DrawPanelBack(WinGame& game, WCanvas* canvas, int x, int y, int cols, int rows) {
    const int w = cols * 16, h = rows * 16;
    const TcbImage* corners = game.hud.mapCorners;  // top left, top right, bottom left, bottom right
    const int cx[4] = {x, x + w - 16, x, x + w - 16};
    const int cy[4] = {y, y, y + h - 16, y + h - 16};
    for (int i = 0; i < 4; ++i) DrawPicture(canvas, corners[i], cx[i], cy[i], 105);
    // The cells between the corners: three bands so that no cell is drawn twice.
    WBox band(w - 32, 16, 0);
    band.SetUserData(100);
    canvas->SetPos(x + 16, y)->Draw(&band, kDrawAlpha);
    canvas->SetPos(x + 16, y + h - 16)->Draw(&band, kDrawAlpha);
    band.Create(w, h - 32, 0);
    band.SetUserData(100);
    canvas->SetPos(x, y + 16)->Draw(&band, kDrawAlpha);
}

}  // namespace

void DrawOthersPanel(WinGame& game, WCanvas* canvas, int ox, int oy) {
    OthersWnd* others = game.windows.Find<OthersWnd>();
    if (canvas == nullptr || others == nullptr || others->panelState == 0) return;
    if (others->panelState == 1) {
        if (EmoteTable* emotes = game.emotes.get()) {
            for (int i = 0; i < 89; ++i) {
                TcaAnimation* a = emotes->Animation(i);
                FrameSprite* f = a != nullptr ? a->Frame(emotes->CurrentFrame(i)) : nullptr;
                if (f != nullptr) canvas->SetPos(ox + 30 + 60 * (i % 10), oy + 50 + 40 * (i / 10))->Draw(f, kDrawNormal);
            }
        }
        DrawPanelBack(game, canvas, ox + 30, oy + 50, 38, 22);
        return;
    }
    if (g_AppFonts != nullptr) {
        for (int i = 0; i < OthersWnd::kTextEmotes; ++i) {
            const TextEmote& e = others->TextEmoteAt(i);
            if (e.word[0] == 0) continue;
            DrawColorText14(canvas, *g_AppFonts, ox + 30 + 70 * (i % 10), oy + 50 + 20 * (i / 10), e.text, 0xFFFFFF,
                            0, false);
        }
    }
    // A VIP picks the colour of its chat lines from the swatches beside the label.
    if (g_HeroData != nullptr && g_HeroData->vipFlag != 0 && g_AppFonts != nullptr) {
        static const char kLabel[] = "VIP字符颜色";
        DrawColorText14(canvas, *g_AppFonts, ox + 381, oy + 388, ToDisplayText(kLabel), 0xF3F90F, 0, false);
        const int left = 411 + 7 * static_cast<int>(std::strlen(kLabel));
        for (int k = 0; k < kVipColourCount; ++k) {
            WBox swatch(13, 13, Rgb888To565(kVipColours[k]));
            canvas->SetPos(ox + left + 23 * k, oy + 388)->Draw(&swatch, kDrawNormal);
        }
    }
    DrawPanelBack(game, canvas, ox + 20, oy + 42, 44, 23);
}

int VipSwatchAt(int x, int y) {
    if (y < 390 || y > 403) return -1;
    for (int k = 0; k < kVipColourCount; ++k)
        if (x >= 489 + 23 * k && x <= 502 + 23 * k) return k;
    return -1;
}
