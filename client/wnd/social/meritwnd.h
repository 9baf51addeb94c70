#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "ui/buttons.h"
#include "ui/editbox.h"
#include "wnd/numberbox.h"
#include "wnd/packwindow.h"

class WindowContext;

// A master exchanges merit points for experience at the rate of his star level.
class MeritWnd : public PackWindow {
public:
    // Stars drawn at most: the row ends inside the window.
    static constexpr int kMaxStarsDrawn = 10;

    explicit MeritWnd(const WindowContext& context);
    ~MeritWnd() override;

    // Hiding empties the merit box; showing plays the window sound.
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnKey(uint32_t, uint32_t) override { return 1; }
    int Reset(int unused) override;

    // The values the reward record brings.
    void SetValues(int32_t merit, int32_t stars);
    std::string RateText() const;
    // The stars drawn for the star level.
    int StarsDrawn() const;

    int32_t meritPoints = 0;
    int32_t starLevel = 0;
    std::unique_ptr<ImageButton> exchangeButton;
    EditBox meritBox;

private:
    // The exchange button: the amount in the box, checked against the merit points.
    void OnExchange();

    const WindowContext& context_;
    TcbImage star_;
    NumberBox amount_{*this, meritBox, {170, 115, 220, 133}};
};
