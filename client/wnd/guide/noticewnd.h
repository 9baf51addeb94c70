#pragma once
#include <cstdint>

#include "core/colortext.h"
#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "game/windowcontext.h"
#include "wnd/packwindow.h"

// The corner notice: an incoming private or system message shown for a while in the
// lower right corner, then gone. It counts as shown exactly while its countdown runs.
class NoticeWnd : public PackWindow {
public:
    static constexpr int kFrames = 720;       // how long a notice stays
    static constexpr int kFadeFrames = 30;    // the last frames fade it out
    static constexpr int kTextBytes = 100;
    static constexpr int kHeaderBytes = 20;
    static constexpr int kMaxLines = 3;
    static constexpr int kMaxColumns = 42;
    static constexpr int kPieces = 9;

    // How a text fills the box: completed lines (0..3) and the widest line in columns.
    struct Layout {
        int lines = 0;
        int widest = 0;
    };

    explicit NoticeWnd(const WindowContext& context);

    // Shown while the countdown is above 0.
    bool IsVisible() override { return countdown > 0; }
    // No sound; hiding ends the countdown.
    void Show(bool on) override;
    // The frame and the text, fading over the last frames; the countdown runs down by one
    // a frame and at 0 the notice hides itself.
    void Draw(WCanvas* canvas) override;
    // Only the close button takes a press: the box is not dragged.
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    // A right click does nothing.
    int OnRButtonDown(uint32_t, PackedPoint) override { return 1; }
    // The game screen's reset leaves the notice as it is.
    int Reset(int) override { return 1; }

    // Shows a text (at most 100 bytes) from a sender, replacing the notice shown; the
    // header keeps at most 19 bytes. Header and text are taken in GBK, as received: in the
    // traditional display the notice converts them itself after laying the text out, so a
    // caller must not convert them first (a second conversion garbles them).
    void ShowNotice(int32_t senderId, const char* text, const char* header = "");
    // Lays a text out in place: three lines of at most 42 columns (a double-byte character
    // takes two, a LF ends a line) within 96 bytes; what does not fit is cut and ends in
    // dots, never in half a character.
    static Layout LayOut(char* text);
    // The opacity of a frame with that many frames left: 70 % until the fade.
    static int AlphaFor(int framesLeft);

    const char* Text() const { return text_; }
    const char* Header() const { return header_; }
    const Layout& TextLayout() const { return layout_; }
    bool HasFramePieces() const;

    int32_t senderId = 0;
    int32_t countdown = 0;

private:
    char header_[kHeaderBytes] = {};
    char text_[kTextBytes + 1] = {};
    Layout layout_;
    KeptText shownText_;  // the text's picture, made again when the text changes
    TcbImage pieces_[kPieces];   // top-left, top, top-right, right, bottom-right, bottom, bottom-left, left, middle
    const WindowContext& context_;
};
