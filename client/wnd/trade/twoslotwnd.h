#pragma once
#include <cstdint>
#include <memory>

#include "wnd/packwindow.h"

class WindowContext;

// What the refining and the spar windows share: two slots filled from the bag, a success
// rate and one action button that sends the two ids.
class TwoSlotWnd : public PackWindow {
public:
    static constexpr int kSlotTop = 45, kSlotBottom = 77, kSlotWidth = 28;

    struct Slot {
        int32_t itemId = 0;  // 0: empty
        int32_t bagPosition = 0;
        int32_t x = 0;
    };

    ~TwoSlotWnd() override;

    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t, PackedPoint) override { return 1; }
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnKey(uint32_t, uint32_t) override { return 1; }
    int Reset(int unused) override;

    bool BothFilled() const { return slots[0].itemId != 0 && slots[1].itemId != 0; }
    void EmptySlots();
    ImageButton* ActionButton() const { return action_.get(); }

    int32_t successRate = 0;  // percent
    Slot slots[2];

protected:
    TwoSlotWnd(const WindowContext& context, const WindowLook& look, int actionX, int actionY, const char* actionImage,
               const char* actionLabel);

    const WindowContext& context_;

    // The action's press with both slots filled: its command goes, the slots empty.
    void Act();
    // A click off the buttons with both slots filled.
    virtual void OnBothFilled() = 0;
    virtual void SendAction(int32_t first, int32_t second) = 0;
    virtual void DrawTexts(WCanvas* canvas) = 0;

private:
    ImageButton* ButtonAt(int px, int py) const;
    static void ActionClicked(void* user);

    std::unique_ptr<ImageButton> action_;
};
