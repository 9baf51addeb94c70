#pragma once
#include <cstdint>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "ui/gamewindow.h"

class Person;
struct PetRecord;

// The attributes and the figure of another player's pet, beside the trade or the buy
// window: a read-only view of one pet record and a lent figure.
class PetExchangeWnd final : public GameWindowBase {
public:
    static constexpr int kPreviewX = 193, kPreviewY = 155;

    explicit PetExchangeWnd(const WindowContext& context);
    ~PetExchangeWnd() override;

    bool IsVisible() override { return shown != 0; }
    // Hiding forgets the record: the panel shows nothing but its frame until it is given
    // a pet again.
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t, PackedPoint) override { return 1; }
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnKey(uint32_t, uint32_t) override { return 1; }
    int Reset(int unused) override;

    // The pet shown and the figure wearing it (both owned elsewhere).
    void Take(const PetRecord* pet, Person* figure);

    const PetRecord* record = nullptr;
    Person* preview = nullptr;

private:
    TcbImage back_;
    const WindowContext& context_;
};
