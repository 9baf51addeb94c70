#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "core/tcimage.h"
#include "ui/buttons.h"
#include "ui/editbox.h"
#include "ui/gamewindow.h"
#include "ui/scrollbar.h"

// The shared quantity dialog: "请输入数量：", a numeric field, a slider from 0 to a
// maximum and the buttons OK, Cancel, Min and Max. OK hands the number to the OK
// callback; hiding the dialog (by any way) runs the closed callback once. Both callbacks
// are cleared when the dialog hides, so each showing sets its own.
//
// Typical use from a window that needs a number:
//   InputCountWnd::Ask(slot, stackSize, OnDropCount);          // slot: its table entry
// or, step by step: create on first use, SetMax, set okFn (and closedFn), SetValue, Show.
class InputCountWnd : public GameWindowBase {
public:
    using OkFn = std::function<void(int count)>;
    using ClosedFn = std::function<void()>;
    // Whether the OK callback is that plain function (a window asking whether the dialog
    // is its own).
    bool OkIs(void (*fn)(int)) const {
        auto* target = okFn.target<void (*)(int)>();
        return target != nullptr && *target == fn;
    }

    static constexpr int kButtonCount = 4;
    static constexpr int kEditCount = 1;

    InputCountWnd(void* instance, int x, int y, int width, int height);
    // The form MakeWindow uses for a window table slot.
    InputCountWnd() : InputCountWnd(nullptr, 0, 0, 0, 0) {}
    ~InputCountWnd() override;

    // Makes the dialog in its slot on first use and returns it.
    static InputCountWnd* Ensure(std::unique_ptr<InputCountWnd>& slot);
    // Ensure, SetMax, the callbacks, the starting value (none when below 0) and Show.
    static InputCountWnd* Ask(std::unique_ptr<InputCountWnd>& slot, int maximum, OkFn ok, ClosedFn closed = nullptr,
                              int initial = -1);

    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    // Enter is OK; other keys go to the field. Always 0 (used).
    int OnKey(uint32_t key, uint32_t keyData) override;
    int Reset(int unused) override;

    void SetMax(int n);
    // Clamped to 0 .. the maximum; the field and the slider follow.
    void SetValue(int n);
    // A typed character (the game screen routes them here while the dialog is shown).
    void OnEditChar(uint32_t ch, uint32_t keyData);
    // The number in the field (0 when it holds none).
    int GetValue() const;
    int GetMax() const { return slider.maximum; }

    // A carried stack let go on the ground: the dialog asks how many of the stackCount
    // (all of them to begin with) and its OK drops that many of the item.
    void OpenForDrop(int32_t itemId, int stackCount);
    // The item OpenForDrop asked for while the dialog shows, else 0.
    int32_t DropItem() const { return dropItem_; }

    // The buttons' actions.
    void OnOk();
    void OnCancel();
    void OnMin() { SetValue(1); }
    void OnMax() { SetValue(slider.maximum); }

    TcbImage background;
    OkFn okFn = nullptr;
    ClosedFn closedFn = nullptr;
    const void* asker = nullptr;  // who asked this showing (a window), cleared when it hides
    ImageButton okButton;
    ImageButton cancelButton;
    ImageButton minButton;
    ImageButton maxButton;
    ImageButton* buttons[kButtonCount];
    int32_t buttonCount = kButtonCount;
    EditBox edit;
    EditBox* edits[kEditCount];
    int32_t editCount = kEditCount;
    SliderBar slider;

private:
    static void SliderChanged(void* object, int value, int maximum);
    ImageButton* ButtonAt(int px, int py);
    int32_t dropItem_ = 0;
};

// The game cursor's mode is left when the pointer moves over these dialogs in a mode
// that is not a targeted one.
void CancelUntargetedCursorMode();

// A left press on a dialog of buttons and one edit box (the number dialog, the answer
// dialog): the pressed button takes it and the box gives up the keyboard; else a press
// on the box gives it the keyboard; else the window starts a drag. Always 1.
int PressEditDialog(GameWindowBase& window, ImageButton* button, EditBox& edit, uint32_t keyState, PackedPoint point);
