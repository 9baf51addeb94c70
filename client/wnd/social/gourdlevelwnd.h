#pragma once
#include <cstdint>
#include <memory>

#include "game/gamewindowtable.h"
#include "ui/buttons.h"
#include "wnd/packwindow.h"

class WindowContext;

// The level band a gourd is given out to: players above the owner's level (for a fee) or
// of the owner's own band.
class GourdLevelWnd : public PackWindow {
public:
    explicit GourdLevelWnd(const WindowContext& context);
    ~GourdLevelWnd() override;

    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    // Takes no key.
    int OnKey(uint32_t key, uint32_t keyData) override;
    int Reset(int unused) override;


    std::unique_ptr<ImageButton> higherButton;
    std::unique_ptr<ImageButton> equalButton;

private:
    void OnHigherBand();
    void OnEqualBand();
    ImageButton* ButtonAt(int px, int py) const;
};
