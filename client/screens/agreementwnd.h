#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/tcimage.h"
#include "ui/buttons.h"
#include "ui/gamewindow.h"
#include "ui/scrollbar.h"

// The user agreement: the text of "licence.txt" in a scrolling box; "agree" becomes
// usable once the text was scrolled to its end.
class AgreementWnd : public GameWindowBase {
public:
    static constexpr int kVisibleLines = 22;  // 355 px at 16 px a line
    static constexpr int kMaxLines = 300;
    static constexpr int kColumns = 66;       // 474 px of 7-px half-width columns

    AgreementWnd(void* instance, int x, int y, int w, int h);
    ~AgreementWnd() override;

    void Show(bool on) override { shown = on ? 1 : 0; }
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;

    // Takes the text (display-converted), wrapped into lines of the box.
    void SetText(const char* text);
    // The slider reports a position (0..maximum): the first line shown.
    void OnSlider(int position);
    void Agree();
    int Maximum() const;

    std::vector<std::string> lines;
    int32_t firstLine = 0;
    int32_t blink = 0;
    ImageButton* agreeButton = nullptr;
    ImageButton* disagreeButton = nullptr;
    // The text's slider: its thumb is dragged or put where the track is pressed.
    VThumbSlider slider;

private:
    TcbImage back;
    TcaAnimation highlight;
};
