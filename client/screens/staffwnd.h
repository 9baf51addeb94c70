#pragma once
#include <cstdint>

#include "core/tcimage.h"
#include "ui/buttons.h"
#include "ui/gamewindow.h"

// The staff notice: a picture with one "next" button back to the login screen.
class StaffWnd : public GameWindowBase {
public:
    StaffWnd(void* instance, int x, int y, int w, int h);
    ~StaffWnd() override;

    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    void Next();
    void ListParts(WindowParts& parts) const override;

    ImageButton* nextButton = nullptr;

private:
    TcbImage back;
};
