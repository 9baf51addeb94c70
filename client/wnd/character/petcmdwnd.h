#pragma once
#include <cstdint>
#include <memory>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "ui/gamewindow.h"

struct PetRecord;
struct PetSkillBlock;
struct SummonedPetEntry;

// The bar of orders for the summoned pets: attack, follow, wait, three skills of the
// summoned pet with their cooldowns, three fighting modes, and its hide and show slide.
class PetCmdWnd final : public GameWindowBase {
public:
    enum Order { kAttack, kFollow, kWait, kSkill1, kSkill2, kSkill3, kAttackMode, kDefenceMode, kPassiveMode };
    static constexpr int kCell = 36, kWidth = 324;

    explicit PetCmdWnd(const WindowContext& context);
    ~PetCmdWnd() override;

    bool IsVisible() override { return shown != 0; }
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    // The orders act on the press; the release only tells whether it fell on the bar.
    int OnRButtonUp(uint32_t keyState, PackedPoint point);
    // F1 and F2 (outside check-map mode): the attack and follow orders.
    int OnKey(uint32_t key, uint32_t keyData) override;
    int Reset(int unused) override;
    bool HitTest(int px, int py) override;

    // Message 44: shown while pets are summoned, hidden without.
    void Refresh();
    void LoadSkillSlots();
    void OrderPetsAttack();
    void OrderPetsFollow();
    void OrderPetsWait();
    PetSkillBlock* SlotBlock(int slot) const;

    int32_t slotSkills[3] = {-1, -1, -1};
    int32_t autoCastMark = 0;  // 3..5, 0 none
    uint8_t autoCastFlag = 0;
    int32_t frameCounter = 0;
    // The slide: hiding and showing flags, the hidden state.
    uint8_t hiding = 0, showing = 0, hidden = 0;

    // The slide, the marker's animation and the slots' cooldowns of a shown frame.
    void StepFrame(uint32_t now) override;
    // How far this frame's drawing stands off the bar's place (the slide's step).
    int32_t SlideMove() const { return slideMove_; }

private:
    void UpdateCooldowns(uint32_t now);
    void DrawBar(WCanvas* canvas);
    // The right-click orders: follow and wait marks, the three modes.
    void RightOrder(int button);
    // The hide and show buttons.
    void PressHide();
    void PressShow();
    // Once a frame: the slide of a hiding or showing bar. The bar keeps its place; the
    // frame's drawing stands off it by the step.
    void StepSlide();
    // The summoned pet's record, or null.
    PetRecord* SummonedRecord() const;
    // The entries an order goes to: every summoned one with the selection 99.
    template <class F>
    void ForSelected(F f);
    void CastSlot(int slot);
    int HomeY();
    std::unique_ptr<TcbImage> slotIcons_[3];
    int32_t slideOffset_ = 0;  // moved so far by the slide
    int32_t slideMove_ = 0;    // the step of the frame's slide
    int pressed_ = -1;
    TcbImage back_;
    TcaAnimation buttons_[9];
    TcaAnimation hideImage_, showImage_, marker_;
    const WindowContext& context_;
};
