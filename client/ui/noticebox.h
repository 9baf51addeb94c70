#pragma once
#include <cstdint>

#include "core/tcimage.h"
#include "ui/fontcache.h"
#include "ui/widget.h"

class WCanvas;
class WFont;

// One short line (an error, a refusal, a status) in a framed box near the bottom centre,
// over everything else; it hides itself after 128 drawn frames. Takes no input.
class TimedNoticeBox {
public:
    static constexpr int kTextBytes = 70;
    static constexpr int32_t kCountdown = 1275;

    // Loads "menu/notice/back.tcb" from "menu/notice.dat"; size from the picture,
    // centred on the view's width, y = h + (570 - h) / 2.
    TimedNoticeBox(GameWindowBase* parent, int x, int y, int w, int h);
    ~TimedNoticeBox();
    TimedNoticeBox(const TimedNoticeBox&) = delete;
    TimedNoticeBox& operator=(const TimedNoticeBox&) = delete;

    // Shows the display-converted text (at most 70 bytes, never half a character) for
    // 128 frames; a new text replaces the shown one at once.
    void SetText(const char* text);
    // Draws the box at the view origin + its position while shown.
    void Draw(WCanvas* canvas, int originX = 0, int originY = 0);
    // The drawing step: text, then the background (alpha 150), then the countdown.
    void DrawBox(WCanvas* canvas, const char* text, int left, int top);
    bool IsShown() const { return shown != 0; }

    WidgetRect rect;
    char text[kTextBytes + 1] = {};
    WFont* font = nullptr;  // the box's own font
    TcbImage background;
    int32_t countdown = 0;
    uint8_t shown = 0;

private:
    OwnedFont ownFont_;
};

// Shows a text in the game screen's notice box (g_GameScreenParts).
void TimedNotice(const char* text);
