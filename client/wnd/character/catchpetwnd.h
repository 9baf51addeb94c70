#pragma once
#include <cstdint>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "ui/gamewindow.h"

// The catching animation of a catching item (picture 150010) used on a creature: the use
// line goes out when it has played twice or the catch area is clicked, then the server's
// verdict plays for three seconds.
class CatchPetWnd final : public GameWindowBase {
public:
    enum Phase : int32_t { kCatching = 0, kVerdict = 3 };
    static constexpr int32_t kCatchPicture = 150010;

    explicit CatchPetWnd(const WindowContext& context);
    ~CatchPetWnd() override;

    bool IsVisible() override { return shown != 0; }
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t, PackedPoint) override { return 1; }
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int Reset(int unused) override;

    // The use line on the selected target, or the failure notice without item or target.
    void Catch();
    // Message 161 sub-type 31.
    void SetVerdict(uint8_t caught);

    uint8_t waiting = 0;
    int32_t phase = kCatching;
    int32_t verdict = 0;
    uint32_t verdictTime = 0;
    int32_t tick = 0, round = 0, verdictTick = 0;

private:
    TcbImage back_[4];
    TcaAnimation good_, bad_;
    const WindowContext& context_;
};
