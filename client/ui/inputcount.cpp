/*
 * Runs the shared quantity dialog, in which one number lives in both a text field and a slider.
 * SetValue writes both, typed characters reach the slider through OnEditChar, and slider changes
 * reach the field through SliderChanged. A showing is set up first (maximum, callbacks or drop
 * item, starting value) and then made visible with Show(true). OK, Cancel and a right click end in
 * Show(false), which wipes the showing's state and runs the closed callback.
 */
#include "ui/inputcount.h"

#include <utility>

#include <cstdio>
#include <cstring>

#include "commands/gamecommands.h"
#include "core/appsound.h"
#include "core/colortext.h"
#include "core/textconv.h"
#include "engine/wcanvas.h"
#include "ui/cursorstate.h"
#include "ui/fontcache.h"
#include "ui/gamescreenparts.h"
#include "ui/inputfocus.h"
#include "ui/popupmenu.h"

namespace {

// The user pointer is the dialog's own this, handed over as an InputCountWnd by SetClick in the
// constructor, so a single cast from void* restores it.
void InputCountOkClicked(void* user) { static_cast<InputCountWnd*>(user)->OnOk(); }
void InputCountCancelClicked(void* user) { static_cast<InputCountWnd*>(user)->OnCancel(); }
void MinClicked(void* user) { static_cast<InputCountWnd*>(user)->OnMin(); }
void MaxClicked(void* user) { static_cast<InputCountWnd*>(user)->OnMax(); }

// "%d" of the field; fallback when it holds no number.
int ReadNumber(const char* text, int fallback) {
    return HoldsNumber(text) ? static_cast<int>(TypedNumber(text, INT32_MIN, INT32_MAX)) : fallback;
}

}  // namespace

void CancelUntargetedCursorMode() {
    if (!IsHeld(ScreenCursorMode())) CancelScreenCursorMode();
}

InputCountWnd::InputCountWnd(void*, int x0, int y0, int w, int h)
    : GameWindowBase(x0, y0, w, h),
      okButton(this, 24, 81, 0, 0, "确定", nullptr, 700, 12, 6, 0, 0),
      cancelButton(this, 114, 81, 0, 0, "取消", nullptr, 700, 12, 6, 0, 0),
      minButton(this, 9, 37, 0, 0, "Min", nullptr, 700, 12, 6, 0, 0),
      maxButton(this, 128, 37, 0, 0, "Max", nullptr, 700, 12, 6, 0, 0),
      buttons{&okButton, &cancelButton, &minButton, &maxButton},
      edit(this, 70, 39, 142, 18, 1),
      edits{&edit},
      slider(this, 14, 70, 154, 9, true) {
    WindowPackScope pack("inputcount");
    LoadWindowBackground(*this, background, "menu/inputcount/back.tcb");
    for (ImageButton* b : buttons) b->SetImage("menu/share/newbutton.tca");
    okButton.SetClick(InputCountOkClicked, this);
    cancelButton.SetClick(InputCountCancelClicked, this);
    minButton.SetClick(MinClicked, this);
    maxButton.SetClick(MaxClicked, this);
    edit.SetNumeric(1);
    // A button strip wider than the layout's gap would hide the number's first digits
    // under "Min": the number then starts just right of that button.
    const int minRight = minButton.rect.x + minButton.rect.width + 2;
    // Measured only after SetImage has given the buttons their strips. With Min at x 9 and a width
    // of 65, minRight is 76, so the field moves from 70 to 76; with a width of 50 it is 61 and the
    // field stays.
    if (edit.rect.x < minRight) edit.rect.x = minRight;
    slider.LoadThumb("menu/inputcount/bar.tca");
    slider.changeFn = SliderChanged;
    slider.changeOffset = 0;
    Reset(0);
}

InputCountWnd::~InputCountWnd() {
    // PressEditDialog may have made this field the keyboard target, and the target is a bare
    // pointer that would dangle once the dialog is gone.
    ForgetInputFocus(&edit);
}

InputCountWnd* InputCountWnd::Ensure(std::unique_ptr<InputCountWnd>& slot) {
    if (slot == nullptr) slot = std::make_unique<InputCountWnd>();
    return slot.get();
}

// The slot keeps ownership; the returned pointer is borrowed. SetMax must come before SetValue,
// which clamps to the slider's maximum. Clearing dropItem_ ends a pending drop, and callbacks left
// from an earlier showing are overwritten without being run.
InputCountWnd* InputCountWnd::Ask(std::unique_ptr<InputCountWnd>& slot, int maximum, OkFn ok, ClosedFn closed,
                                  int initial) {
    InputCountWnd* w = Ensure(slot);
    w->SetMax(maximum);
    w->dropItem_ = 0;
    w->okFn = ok;
    w->closedFn = closed;
    if (initial >= 0) w->SetValue(initial);
    w->Show(true);
    return w;
}

void InputCountWnd::SliderChanged(void* object, int value, int) {
    // The pointer is taken as the base class first and then cast down, because a direct cast from
    // void* is only right if both share one address.
    auto* self = static_cast<InputCountWnd*>(static_cast<GameWindowBase*>(object));
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    self->edit.SetText(text);
}

// Puts the dialog back to its hidden starting state. Unlike Show(false) it discards closedFn
// without calling it. The window stack is updated only if the dialog was visible, and after shown
// has become 0.
int InputCountWnd::Reset(int) {
    Centre();
    const bool wasShown = shown != 0;
    shown = 0;
    if (wasShown) UpdateWindowStack(this);
    edit.Clear();
    edit.focus = 0;
    slider.SetMax(0);
    slider.SetValueQuietly(0);
    okFn = nullptr;
    closedFn = nullptr;
    asker = nullptr;
    dropItem_ = 0;
    dirty = 1;
    return 1;
}

// The field and the slider each hold their own limit, so both must be set together.
void InputCountWnd::SetMax(int n) {
    edit.SetMaxValue(n);
    slider.SetMax(n);
}

void InputCountWnd::SetValue(int n) {
    // The upper limit is applied last and wins: with a maximum of 20, 50 becomes 20, and with a
    // maximum of 0 the Min button's 1 becomes 0.
    if (n < 0) n = 0;
    if (n > slider.maximum) n = slider.maximum;
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    edit.SetText(text);
    slider.SetValue(n);
}

int InputCountWnd::GetValue() const { return ReadNumber(edit.GetText(), 0); }

void InputCountWnd::OnEditChar(uint32_t ch, uint32_t keyData) {
    edit.OnChar(ch, keyData);
    // A field without a number gives the slider -1, which keeps it distinct from a typed 0.
    slider.SetValue(ReadNumber(edit.GetText(), -1));
}

void InputCountWnd::Show(bool on) {
    ApplyShow(on, kSoundWindowOpen);
    if (on) {
        // The field is only flagged as focused, not registered through SetInputFocus; its
        // characters are expected through OnEditChar, which also moves the slider.
        ReleaseInputFocus();
        edit.focus = 1;
        return;
    }
    edit.Clear();
    edit.focus = 0;
    slider.SetValueQuietly(0);
    okFn = nullptr;
    asker = nullptr;
    dropItem_ = 0;
    // Moved out and cleared before the call, so a callback that shows or hides this dialog again
    // cannot run itself twice or have its new closedFn wiped afterwards.
    ClosedFn closed = std::move(closedFn);
    closedFn = nullptr;
    if (closed != nullptr) closed();
}

void InputCountWnd::OnOk() {
    // A window that asks again while a drop's dialog shows sets its own OK: the drop is
    // then over, and its item must not go to the ground.
    if (dropItem_ != 0 && okFn == nullptr) SendDrop(dropItem_, GetValue());
    else if (okFn != nullptr) {
        // A copy: the callback may ask again and replace the dialog's own.
        const OkFn ok = okFn;
        // The count is read before Show(false) empties the field; an empty field counts as 0.
        ok(GetValue());
    }
    Show(false);
}

// An empty okFn together with a non-zero dropItem_ is what makes OnOk send a drop, so itemId must
// not be 0.
void InputCountWnd::OpenForDrop(int32_t itemId, int stackCount) {
    SetMax(stackCount);
    okFn = nullptr;
    closedFn = nullptr;
    asker = nullptr;
    dropItem_ = itemId;
    SetValue(stackCount);
    Show(true);
}

void InputCountWnd::OnCancel() { Show(false); }

// Button rectangles are relative to the window, so its x and y go along with the screen point.
ImageButton* InputCountWnd::ButtonAt(int px, int py) {
    for (ImageButton* b : buttons)
        if (b->rect.StrictlyContains(px, py, x, y)) return b;
    return nullptr;
}

int PressEditDialog(GameWindowBase& window, ImageButton* button, EditBox& edit, uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (button != nullptr) {
        PlaySoundEffect(kSoundButton);
        if (edit.focus) {
            edit.focus = 0;
            ForgetInputFocus(&edit);
        }
        button->OnMouseDown(keyState, point);
        return 1;
    }
    if (edit.rect.StrictlyContains(px, py, window.x, window.y)) {
        // Must precede setting the flag: it clears the focus byte of the current target, which may
        // be this very box.
        ReleaseInputFocus();
        edit.focus = 1;
        SetInputFocus(&edit);
        // The box wants window coordinates: a press at 380,250 on a window at 300,200 arrives as
        // 80,50.
        edit.OnClick(keyState, MakePackedPoint(px - window.x, py - window.y));
        return 1;
    }
    SetDraggedWindow(&window);
    return 1;
}

int InputCountWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    // The slider is asked first, so a press it takes never starts a window drag.
    if (slider.OnLButtonDown(keyState, point)) return 1;
    return PressEditDialog(*this, ButtonAt(PackedX(point), PackedY(point)), edit, keyState, point);
}

int InputCountWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) b->OnMouseUp(keyState, point);
    // Passed on even when the release is over a button, so the slider hears of each release the
    // dialog gets.
    slider.OnLButtonUp(keyState, point);
    return 1;
}

int InputCountWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    CancelUntargetedCursorMode();
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) {
        b->Hover(keyState, point);
        if (b->tooltip[0] != '\0')
            ShowGameTooltip(b->tooltip, x + b->rect.x + b->rect.width / 2, y + b->rect.y + b->rect.height + 22);
        return 1;
    }
    slider.OnMouseMove(keyState, point);
    return 1;
}

int InputCountWnd::OnRButtonDown(uint32_t, PackedPoint) {
    edit.Clear();
    Show(false);
    return 1;
}

int InputCountWnd::OnKey(uint32_t key, uint32_t keyData) {
    if (key == 13)
        OnOk();
    else
        edit.OnKey(key, keyData);
    return 0;
}

void InputCountWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    edit.DrawAt(canvas, x, y, 0);
    for (ImageButton* b : buttons) b->DrawAt(canvas, x, y, 140);
    FontDesc desc;
    desc.height = 14;
    desc.width = 7;
    if (WFont* f = SharedFontCache.Get(desc))
        DrawColorTextWith(canvas, f, x + 8, y + 12, ToDisplayText("请输入数量："), 0xFFFFFF, 0, 16, 0);
    slider.Draw(canvas);
    BeginBackground(canvas);
    DrawPicture(canvas, background, x, y);
    EndBackground(canvas);
    dirty = 0;
}
