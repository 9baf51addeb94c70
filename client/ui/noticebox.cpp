/*
 * Shows one short message over the game screen for a limited number of draws. SetText stores the
 * converted text and restarts the countdown; Draw passes on to DrawBox while the box is shown, and
 * DrawBox both paints and counts down, finally clearing shown. Time therefore passes per DrawBox
 * call, not by a clock.
 */
#include "ui/noticebox.h"

#include <cstring>

#include "core/colorcode.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "engine/wfont.h"
#include "ui/fontcache.h"
#include "ui/gamescreenparts.h"
#include "ui/gamewindow.h"

void TimedNotice(const char* text) {
    // A null text is dropped here, whereas SetText would take it as empty and show a bare frame.
    if (g_GameScreenParts.notice != nullptr && text != nullptr) g_GameScreenParts.notice->SetText(text);
}

TimedNoticeBox::TimedNoticeBox(GameWindowBase* parent, int x, int y, int w, int h) {
    rect.Init(parent, x, y, w, h);
    ownFont_.Make(PlainFontDesc(14, kFwBold, TraditionalDisplay()));
    font = ownFont_.Get();
    bool opened = WFile::OpenDataFile("menu/notice.dat") == 0;
    background.Load("menu/notice/back.tcb");
    if (opened) WFile::CloseDataFile("menu/notice.dat");
    if (background.IsLoaded()) {
        rect.width = background.width;
        rect.height = background.height;
    }
    rect.x = (WCanvas::kViewWidth - rect.width) / 2;
    // For a picture 70 high this is 70 + 250 = 320; the x and y passed in are not kept.
    rect.y = rect.height + (570 - rect.height) / 2;
}

TimedNoticeBox::~TimedNoticeBox() = default;

void TimedNoticeBox::SetText(const char* src) {
    if (src == nullptr) src = "";
    const char* shownText = ToDisplayText(src);
    int n = DbcsCutLength(shownText, static_cast<int>(strnlen(shownText, kTextBytes)));
    std::memcpy(text, shownText, static_cast<size_t>(n));
    text[n] = '\0';
    countdown = kCountdown;
    shown = 1;
    rect.dirty = 1;
}

void TimedNoticeBox::Draw(WCanvas* canvas, int originX, int originY) {
    if (canvas == nullptr || !shown) return;
    const int32_t saved = canvas->wholeRedraw;
    canvas->wholeRedraw = 1;
    DrawBox(canvas, text, originX + rect.x, originY + rect.y);
    if (!canvas->pending) canvas->wholeRedraw = saved;
}

void TimedNoticeBox::DrawBox(WCanvas* canvas, const char* t, int left, int top) {
    if (font != nullptr && t != nullptr) {
        // Measure, skipping the colour codes.
        int width = 0;
        uint32_t code = 0;
        for (size_t i = 0;;) {
            ColorCodeInfo cc = ParseColorCodeIn(t + i, AppColors());
            if (cc.length > 0) {
                i += static_cast<size_t>(cc.length);
                continue;
            }
            int len = NextTextCode(t, static_cast<size_t>(-1), i, &code);
            if (len == 0) break;
            width += font->CharAdvance(code);
            i += static_cast<size_t>(len);
        }
        const int fh = font->GetHeight();
        int x, y;
        // A short text is centred in the box: 200 wide in a 400 wide picture starts 100 from its
        // left edge. Longer text starts at a fixed corner to leave room for a second line.
        if (width < 309) {
            x = left + (rect.width - width) / 2;
            y = top + (rect.height - fh) / 2;
        } else {
            x = left + 32;
            y = top + 14;
        }
        uint32_t colour = 0xFFFFFF;
        WChar glyph;
        for (size_t i = 0;;) {
            ColorCodeInfo cc = ParseColorCodeIn(t + i, AppColors());
            if (cc.length > 0) {
                colour = ApplyColorCode(cc, colour, 0xFFFFFF);
                i += static_cast<size_t>(cc.length);
                continue;
            }
            int len = NextTextCode(t, static_cast<size_t>(-1), i, &code);
            if (len == 0) break;
            if (glyph.Create(font, code, Rgb888To565(colour)) == 0) canvas->SetPos(x, y)->Draw(&glyph, kDrawText);
            x += glyph.GetWidth();
            // Tested after the glyph is drawn, so the one crossing the limit stays on the first
            // line and the next begins at left + 32.
            if (x >= left + 340) {
                x = left + 32;
                y = top + 32;
            }
            i += static_cast<size_t>(len);
        }
    }
    DrawPicture(canvas, background, left, top, 150);
    // From 1275, 127 draws leave 5; the 128th still paints, then hides the box.
    if (countdown <= 10) {
        shown = 0;
        countdown = kCountdown;
    } else {
        countdown -= 10;
    }
}
