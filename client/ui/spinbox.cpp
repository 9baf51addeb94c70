/*
 * Pairs a numeric edit field with two arrow buttons that step an integer between two limits. The
 * number exists twice, as value_ and as the text in the field, and SyncValue carries it from one
 * to the other. An arrow click reaches Step through a static thunk; Step reads the field, moves
 * the value, refreshes the arrows and the text, and then tells the parent. Typing goes to the
 * field first and is read back straight after. Draw also acts as the repeat timer: while the
 * button is held it counts draws and replays the last recorded mouse point into the arrows.
 */
#include "ui/spinbox.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/tcimage.h"
#include "ui/gamewindow.h"

SpinBoxCtrl::SpinBoxCtrl(GameWindowBase* owner, int x, int y, int w, int h, ControlNode* parent, uint32_t style,
                         int minimum, int maximum, const char* upImage, const char* downImage, WFont* font)
    : ControlContainer(owner, x, y, w, h, parent, style), memo_(owner), minimum_(minimum), maximum_(maximum) {
    // The children start with no size or place; Layout sets the places once the images are known.
    up_ = std::make_unique<FileImageButtonCtrl>(owner, 0, 0, 0, 0, nullptr, this, 0);
    down_ = std::make_unique<FileImageButtonCtrl>(owner, 0, 0, 0, 0, nullptr, this, 0);
    edit_ = std::make_unique<EditCtrl>(owner, 0, 0, 0, 0, 1, this, 0x854);
    if (font != nullptr) edit_->SetFont(font);
    EditBox& box = edit_->GetEdit()->box;
    box.SetNumeric(1);
    box.SetMaxValue(maximum);
    edit_->SetText("");
    // Each of these two calls runs Layout, which uses both arrows and the field, so all three must
    // exist by now.
    SetUpImage(upImage);
    SetDownImage(downImage);
    up_->SetParentCallback(UpThunk);
    down_->SetParentCallback(DownThunk);
    UpdateButtons();
    SetChildren({up_.get(), down_.get(), edit_.get()});
}

SpinBoxCtrl::~SpinBoxCtrl() {
    // The container's walks must not reach a child that is going.
    SetChildren({});
}

// The node is cast back to ControlNode before the step down to SpinBoxCtrl; a direct cast from
// void would skip any base-class pointer adjustment.
void SpinBoxCtrl::UpThunk(void* node, int, int) {
    static_cast<SpinBoxCtrl*>(static_cast<ControlNode*>(node))->Increment();
}
void SpinBoxCtrl::DownThunk(void* node, int, int) {
    static_cast<SpinBoxCtrl*>(static_cast<ControlNode*>(node))->Decrement();
}

// Gives the arrows their own sizes and the field what is left. It must run again whenever an
// arrow's size changes, which is why both image setters call it. Without a known style bit nothing
// moves.
void SpinBoxCtrl::Layout() {
    const int W = rect.width, H = rect.height;
    const int Uw = up_->rect.width, Uh = up_->rect.height;
    const int Dw = down_->rect.width, Dh = down_->rect.height;
    auto place = [](const auto& c, int px, int py) {
        c->rect.x = px;
        c->rect.y = py;
        c->rect.dirty = 1;
    };
    auto field = [&](int px, int py, int fw, int fh) {
        place(edit_, px, py);
        // Arrows wider than the control would give a negative width: 30 - 20 - 20 = -10 becomes 0.
        edit_->SetWidth(std::max(fw, 0));
        edit_->SetHeight(std::max(fh, 0));
    };
    const uint32_t s = style_;
    if (s & 0x1) {
        // With W = 100 and arrows 16 wide, down sits at 0, up at 84, and the field starts at 16
        // and is 68 wide.
        place(down_, 0, 0), place(up_, W - Uw, 0), field(Dw, 0, W - Dw - Uw, H);
    } else if (s & 0x2) {
        place(down_, 0, 0), place(up_, 0, H - Uh), field(0, Dh, W, H - Dh - Uh);
    } else if (s & 0x10) {
        place(down_, 0, 0), place(up_, Uw, 0), field(Uw + Dw, 0, W - Uw - Dw, H);
    } else if (s & 0x4) {
        place(down_, 0, 0), place(up_, 0, Uh), field(std::max(Uw, Dw), 0, W - std::max(Uw, Dw), H);
    } else if (s & 0x8) {
        place(down_, W - Dw, 0), place(up_, W - Uw, Dh), field(0, 0, W - std::max(Dw, Uw), H);
    } else if (s & 0x20) {
        // Both at the right end, side by side: down, then up.
        place(down_, W - Uw - Dw, 0), place(up_, W - Uw, 0), field(0, 0, W - Uw - Dw, H);
    } else if (s & 0x80) {
        place(down_, 0, 0), place(up_, 0, Dh), field(0, Dh + Uh, W, H - Dh - Uh);
    } else if (s & 0x40) {
        place(down_, 0, 0), place(up_, W - Dw, 0), field(0, std::max(Uh, Dh), W, H - std::max(Uh, Dh));
    } else if (s & 0x200) {
        // Both arrows are stacked at the bottom: with H = 60 and arrows 10 high, down is at 40, up
        // at 50 and the field is 40 high.
        place(down_, 0, H - Uh - Dh), place(up_, 0, H - Uh), field(0, 0, W, H - Dh - Uh);
    } else if (s & 0x100) {
        place(down_, 0, H - Dh), place(up_, Dw, H - Uh), field(0, 0, W, H - std::max(Uh, Dh));
    }
}

void SpinBoxCtrl::UpdateButtons() {
    down_->SetEnabled(value_ > minimum_);
    up_->SetEnabled(value_ < maximum_);
}

int SpinBoxCtrl::SyncValue(bool fromEdit) {
    if (fromEdit) {
        // Only the maximum is passed as a real limit here; the lower bound is INT32_MIN, so
        // reading the field does not raise a number to minimum_.
        value_ = static_cast<int>(TypedNumber(edit_->GetEdit()->box.GetText(), INT32_MIN, maximum_));
    }
    // The longest result, -2147483648, needs 12 bytes with its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value_);
    edit_->SetEditText(text);
    return 1;
}

void SpinBoxCtrl::Step(int delta) {
    // Text in the field counts as the starting point: with 42 typed, a step up gives 43.
    SyncValue(true);
    if (delta > 0)
        value_ = value_ < maximum_ ? value_ + 1 : maximum_;
    else
        value_ = value_ > minimum_ ? value_ - 1 : minimum_;
    UpdateButtons();
    // This must write and not read: the field still holds the old number, and reading it would
    // undo the step.
    SyncValue(false);
    // Comes last, so the handler finds the value, the arrows and the text already updated. It is
    // called even if the value stood at its limit.
    if (parent_ != nullptr) change_.Invoke(parent_);
}

int SpinBoxCtrl::Increment() {
    Step(1);
    return 1;
}

int SpinBoxCtrl::Decrement() {
    Step(-1);
    return 1;
}

void SpinBoxCtrl::SetMin(int v) {
    minimum_ = v;
    UpdateButtons();
}

void SpinBoxCtrl::SetMax(int v) {
    maximum_ = v;
    // The edit box holds its own copy of the limit, so both have to change together.
    edit_->GetEdit()->box.SetMaxValue(v);
    UpdateButtons();
}

void SpinBoxCtrl::SetFont(WFont* font) {
    if (font == nullptr) return;  // the field keeps its own
    edit_->SetFont(font);
    edit_->SetWidth(edit_->rect.width);  // columns follow the new font
}

void SpinBoxCtrl::SetTextColor(uint32_t rgb) { static_cast<TextColorHolder*>(edit_.get())->Set(rgb); }

void SpinBoxCtrl::SetUpImage(const char* path) {
    up_->SetImage(path);
    Layout();
}

void SpinBoxCtrl::SetDownImage(const char* path) {
    down_->SetImage(path);
    Layout();
}

bool SpinBoxCtrl::Inside(PackedPoint point) const {
    const int lx = PackedX(point) - GetScreenX(), ly = PackedY(point) - GetScreenY();
    return lx >= 0 && lx <= rect.width && ly >= 0 && ly <= rect.height;
}

// Keeps what Draw needs to replay a press later; the memo is saved with the point so that the two
// belong to the same moment.
void SpinBoxCtrl::Record(uint32_t msg, PackedPoint point) {
    lastMsg_ = msg;
    lastPoint_ = point;
    memo_.Save();
}

int SpinBoxCtrl::OnMouseMove(uint32_t msg, PackedPoint point) {
    // Moves are recorded too, so a held button repeats at the pointer's newest place.
    Record(msg, point);
    return ControlContainer::OnMouseMove(msg, point);
}

int SpinBoxCtrl::OnLButtonDown(uint32_t msg, PackedPoint point) {
    Record(msg, point);
    if (Inside(point)) {
        held_ = 1;
        repeat_ = 0;
    }
    // The field gets the click first. If it takes it, key input is turned on and the container
    // does not see the click.
    if (edit_->OnLButtonDown(msg, point)) {
        SetAcceptsKeys(true);
        return 1;
    }
    return ControlContainer::OnLButtonDown(msg, point);
}

int SpinBoxCtrl::OnLButtonUp(uint32_t msg, PackedPoint point) {
    // Any release ends the hold: a release outside the box must not leave the arrow
    // repeating at the last recorded point.
    held_ = 0;
    repeat_ = 0;
    return ControlContainer::OnLButtonUp(msg, point);
}

int SpinBoxCtrl::Draw(WCanvas* canvas, int mode, int alpha) {
    if (held_) {
        ++repeat_;
        // kRepeatDelay is odd, so the first repeat comes on draw 33 and the next on 35, 37 and so
        // on.
        if ((repeat_ & 1) != 0 && repeat_ >= kRepeatDelay) {
            // The two Swap calls form a pair around the replay; leaving between them would keep
            // the swapped state for the drawing below.
            memo_.Swap();
            for (FileImageButtonCtrl* arrow : {up_.get(), down_.get()}) {
                arrow->OnLButtonUp(lastMsg_, lastPoint_);
                arrow->OnLButtonDown(lastMsg_, lastPoint_);
            }
            memo_.Swap();
        }
    }
    // The field is rewritten from value_ on each draw, so an edit that was not read back before
    // this point is lost.
    SyncValue(false);
    return ControlContainer::Draw(canvas, mode, alpha);
}

int SpinBoxCtrl::OnChar(uint32_t ch, uint32_t keyData) {
    if (!AcceptsKeys() || !edit_->IsFocused()) return 0;
    SyncValue(false);
    int r = edit_->OnChar(ch, keyData);
    // Reads the edit at once, before the next Draw can overwrite it.
    SyncValue(true);
    UpdateButtons();
    return r;
}

int SpinBoxCtrl::OnKeyDown(uint32_t key, uint32_t keyData) {
    if (!AcceptsKeys()) return 0;
    SyncValue(false);
    // Key 13 ends editing: the field loses focus, the typed number is taken over and the container
    // does not get the key.
    if (key == 13 && edit_->IsFocused()) {
        edit_->SetFocus(false);
        SetAcceptsKeys(false);
        SyncValue(true);
        UpdateButtons();
        return 1;
    }
    int r = ControlContainer::OnKeyDown(key, keyData);
    SyncValue(true);
    UpdateButtons();
    return r;
}

void SpinBoxCtrl::SetAcceptsKeys(bool on) {
    ControlContainer::SetAcceptsKeys(on);
    edit_->SetFocus(on);
}
