#pragma once
#include <cstdint>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "ui/gamewindow.h"

struct PetRecord;

// A pet's aptitudes, critical rate, lifespan and skills with their cooldowns ("宠物资质"):
// a read-only view of one pet record, the own pets' or a trade partner's or shop's.
class PetQualityWnd final : public GameWindowBase {
public:
    static constexpr int kCellX = 21, kCellY = 258, kPitchX = 44, kPitchY = 38, kCellSize = 35;

    explicit PetQualityWnd(const WindowContext& context);
    ~PetQualityWnd() override;

    bool IsVisible() override { return shown != 0; }
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnHover(int, int) override { return 1; }
    int Reset(int unused) override;
    // The shown record's skill cooldowns start and end.
    void StepFrame(uint32_t now) override;

    // Takes the eight values, the skill icons and the record itself.
    void Fill(PetRecord* pet);
    // The skill cell (0..9) under a window-relative point, -1 outside every cell.
    static int CellAt(int wx, int wy);

    int32_t attack = 0, defence = 0, magicAttack = 0, magicDefence = 0, hp = 0, mp = 0;
    int32_t criticalRate = 0, lifespan = 0;
    const TcbImage* icons[10] = {};
    PetRecord* record = nullptr;

private:
    TcbImage back_;
    const WindowContext& context_;
};
