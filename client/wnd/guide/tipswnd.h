#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "game/windowcontext.h"
#include "ui/messagelog.h"
#include "wnd/packwindow.h"

// The tip box at the lower right: it fades in, stays a while and fades out by itself. The
// game screen draws it outside the open-window stack; it takes no mouse input. Its text is
// the body of a server text that ends where an ESC starts a line.
class TipsWnd : public PackWindow {
public:
    static constexpr int kBodyBytes = 4096;
    static constexpr int kFadeFrames = 32;
    static constexpr int kShownFrames = 288;   // fade in, stay, fade out
    static constexpr int kRows = 6;
    // Below this alpha the fading box shows its background only.
    static constexpr int kTextAlpha = 80;

    explicit TipsWnd(const WindowContext& context);

    // The tip's body into the text view, scrolled to its top; an empty text changes nothing.
    void SetText(const char* text);
    // Showing a hidden box starts its fade; showing a shown one makes it fully visible
    // again for its whole time. No stack, no sound.
    void Show(bool on) override;
    // One frame of the fade; after the last the box hides itself.
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t, PackedPoint) override { return 1; }
    int OnLButtonUp(uint32_t, PackedPoint) override { return 1; }
    int OnRButtonDown(uint32_t, PackedPoint) override { return 1; }
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    // The game screen's reset leaves the box as it is.
    int Reset(int) override { return 1; }

    const char* Body() const { return body_; }
    // Whether the last frame drew the text (it fades out before the background).
    bool TextDrawn() const { return textDrawn_; }

    int32_t fadeCounter = 0;
    int32_t alpha = 0;
    MessageLogBox text;

private:
    char body_[kBodyBytes + 1] = {};
    bool textDrawn_ = false;
    const WindowContext& context_;
};
