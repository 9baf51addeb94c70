#pragma once
#include <cstdint>

#include "core/tcimage.h"
#include "ui/buttons.h"
#include "ui/gamewindow.h"
#include "ui/messagelog.h"
#include "ui/scrollbar.h"

// The user agreement: the text of "licence.txt" in a scrolling box; "agree" becomes
// usable once the text was scrolled to its end, and then its highlight blinks.
class AgreementWnd : public GameWindowBase {
public:
    static constexpr int kTextX = 150, kTextY = 130, kTextWidth = 474, kTextHeight = 355;
    static constexpr int kCapacity = 300, kLineWidth = 300;

    AgreementWnd(void* instance, int x, int y, int w, int h);
    ~AgreementWnd() override;

    void Show(bool on) override { shown = on ? 1 : 0; }
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;

    // Puts a text (converted for display here) into the box from its first line; the
    // slider's maximum becomes the lines held less the lines the box shows.
    void SetText(const char* text);
    // The slider reports its position p of the maximum m: line p is shown first.
    void OnSlider(int position, int maximum);
    void Agree();

    // Steps 1, 2, 3, 0 with every draw; the highlight shows on 0 and 1.
    int32_t blink = 0;
    ImageButton* agreeButton = nullptr;
    ImageButton* disagreeButton = nullptr;
    // The text's slider: its thumb is dragged or put where the track is pressed.
    VThumbSlider slider;
    MessageLogBox text;

private:
    TcbImage back;
    TcaAnimation highlight;
};
