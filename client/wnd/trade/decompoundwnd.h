#pragma once
#include <cstdint>
#include <memory>

#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

class WindowContext;

// The dismantling window an NPC opens: one bag item dropped into its slot, OK asks the NPC
// to take it apart.
class DecompoundWnd : public PackWindow {
public:
    static constexpr int kSlotX = 85, kSlotY = 18;

    explicit DecompoundWnd(const WindowContext& context);
    ~DecompoundWnd() override;

    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnKey(uint32_t, uint32_t) override { return 1; }
    int Reset(int unused) override;

    // The NPC that opened the window (message 96/10).
    void SetNpc(int32_t id);
    // OK sends "pf4 NPC# 6502 ITEM#" for the item in the slot; both empty the slot.
    void OnOkClick();
    void OnCancelClick();
    void EmptySlot();

    ImageButton* OkButton() const { return ok_.get(); }
    ImageButton* CancelButton() const { return cancel_.get(); }

    int32_t npcId = 0;
    int32_t itemId = 0;        // the item in the slot, 0 while it is empty
    uint8_t slotFilled = 0;
    int32_t bagPosition = -1;

private:
    ImageButton* ButtonAt(int px, int py) const;

    const WindowContext& context_;
    std::unique_ptr<ImageButton> ok_, cancel_;
};
