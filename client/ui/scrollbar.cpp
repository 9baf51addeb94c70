/*
 * Implements three sliders that turn mouse presses and drags into a value and report it through a
 * callback. In ScrollBar the program's moves go through SetThumbOffset and the mouse's through
 * MoveThumbTo; both store offset and position together and end in NotifyChange, and both depend on
 * the travel that RecalcThumb takes from range, scale and image size. SliderBar works the other
 * way round, setting the value first and placing the thumb from it. VThumbSlider moves its thumb
 * with the mouse and derives the value from that.
 */
#include "ui/scrollbar.h"

#include <algorithm>

#include "engine/wcanvas.h"
#include "ui/gamewindow.h"

namespace {

// Wraps an alpha into 0 .. 255: 300 gives 44, -1 gives 255, -256 gives 0. Unlike -a, the form -1 -
// a cannot overflow for the smallest int.
int WrapAlpha(int a) { return a >= 0 ? a % 256 : 255 - ((-1 - a) % 256); }

// The owner window's address plus an adjustment, or null without an owner.
void* OwnerObject(GameWindowBase* owner, intptr_t offset) {
    if (owner == nullptr) return nullptr;
    return reinterpret_cast<char*>(static_cast<void*>(owner)) + offset;
}

}  // namespace

// ---------------------------------------------------------------- ScrollBar

ScrollBar::ScrollBar(GameWindowBase* owner, int x, int y, int w, int h, const char* thumbPath, uint32_t style,
                     ControlNode* parent)
    : Control(owner, x, y, w, h, style, parent), TcaAnimationSlot(nullptr) {
    LoadThumb(thumbPath);
}

ScrollBar::~ScrollBar() = default;

int ScrollBar::SetStyle(uint32_t, int) { return 0; }

int ScrollBar::ImageSize() const {
    const TcaAnimation* a = GetAnimation();
    if (a == nullptr) return 0;
    return IsHorizontal() ? a->width : a->height;
}

int ScrollBar::TrackLength() const { return IsHorizontal() ? rect.width : rect.height; }

// Travel is (range - 1) * scale / 256, limited so that three pieces still fit; the thumb gets the
// rest in whole pieces. With track 200, piece 10 and scale 768, range 22 gives travel 63 and thumb
// 130 (from 137), while range 100 asks for 297 and gets 170 with thumb 30.
void ScrollBar::RecalcThumb() {
    rect.dirty = 1;
    const int image = ImageSize();
    if (image <= 0) return;
    const int track = TrackLength();
    int travel = static_cast<int>((static_cast<int64_t>(range_) - 1) * scale_ / 256);
    if (travel < 0) travel = 0;
    travel = std::min(travel, track - 3 * image);
    if (travel < 0) travel = 0;  // a track shorter than three pieces cannot move
    travel_ = travel;
    int len = track - travel;
    len -= len % image;
    thumbLength_ = std::max(len, 3 * image);
}

void ScrollBar::LoadThumb(const char* path) {
    rect.dirty = 1;
    TcaAnimationSlot::Load(path);
    RecalcThumb();
    travel_ = TrackLength() - ImageSize();
    if (travel_ < 0) travel_ = 0;
}

// Rounds down to whole pieces, at least three, and leaves the rest as travel: track 100, piece 8
// and length 50 give thumb 48 and travel 52. The next RecalcThumb overwrites both.
void ScrollBar::SetThumbLength(int len) {
    rect.dirty = 1;
    const int image = ImageSize();
    if (image <= 0) return;
    const int track = TrackLength();
    len = std::min(len, track);
    thumbLength_ = std::max(3 * image, len - len % image);
    travel_ = std::max(0, track - thumbLength_);
}

void ScrollBar::SetRange(int n) {
    rect.dirty = 1;
    if (n <= 0) {
        range_ = 0;
        position_ = 0;
        RecalcThumb();
        SetThumbOffset(0);
        return;
    }
    position_ = std::max(0, std::min(position_, n - 1));
    range_ = n;
    // RecalcThumb reads range_ and sets travel_, so it has to stand between the new range and the
    // thumb offset calculated from both.
    RecalcThumb();
    SetThumbOffset(static_cast<int>(static_cast<int64_t>(travel_) * position_ / range_));
}

// The position is derived again from the thumb offset, so SetPos (p) may report p - 1
// when the travel is not a multiple of the range; the windows were laid out with that.
void ScrollBar::SetPos(int p) {
    rect.dirty = 1;
    if (range_ <= 0) {
        position_ = 0;
        SetThumbOffset(0);
        return;
    }
    position_ = std::max(0, std::min(p, range_ - 1));
    // With travel 50 and range 20, position 7 goes to offset 17 (350 / 20), which SetThumbAxis
    // reads back as position 6 (340 / 50).
    SetThumbOffset(static_cast<int>(static_cast<int64_t>(travel_) * position_ / range_));
}

void ScrollBar::SetPosQuietly(int p) {
    Quiet quiet(*this);
    SetPos(p);
}

void ScrollBar::MoveQuietly(int range, int position) {
    Quiet quiet(*this);
    // SetRange recalculates the thumb and would lose a length given by SetThumbLength or
    // SetTravel, so an unchanged range skips it.
    if (range_ != range) SetRange(range);
    SetPos(position);
}

void ScrollBar::SetThumbOffset(int t) {
    rect.dirty = 1;
    if (IsHorizontal())
        SetThumbX(t);
    else if (IsVertical())
        SetThumbY(t);
}

// Cuts the offset to 0 .. travel_ and derives the position from it. When there is travel, SetPos
// and SetRange pass offsets below travel_, so for a non-empty range the position stays below
// range_. The callback is told even if nothing moved.
void ScrollBar::SetThumbAxis(int32_t& offset, int t, bool) {
    rect.dirty = 1;
    if (travel_ <= 0) {
        travel_ = 0;
        position_ = 0;
        offset = 0;
    } else if (t < 0) {
        offset = 0;
        position_ = 0;
    } else if (t > travel_) {
        offset = travel_;
        position_ = range_ < 2 ? 0 : range_ - 1;
    } else {
        offset = t;
        position_ = static_cast<int>(static_cast<int64_t>(t) * range_ / travel_);
    }
    NotifyChange();
}

void ScrollBar::NotifyChange() {
    if (changeFn_ == nullptr || quiet_) return;
    void* object = changeTarget_ != nullptr ? changeTarget_ : OwnerObject(rect.owner, changeOffset_);
    if (object != nullptr) changeFn_(object, position_, GetThumbOffset());
}

int ScrollBar::MoveThumbTo(uint32_t, int x, int y) {
    if (!enabled_ || travel_ < 1 || (!IsHorizontal() && !IsVertical())) return 0;
    rect.dirty = 1;
    hover_ = 1;
    int32_t& offset = IsHorizontal() ? thumbX_ : thumbY_;
    offset = std::max(0, std::min(IsHorizontal() ? x : y, travel_));
    // Unlike SetThumbAxis, this scales by range - 1, so the full travel means the last position:
    // with travel 50 and range 20, offset 50 gives 19 and offset 49 gives 18.
    position_ = static_cast<int>(static_cast<int64_t>(offset) * std::max(range_ - 1, 0) / travel_);
    NotifyChange();
    // Quiet does not hold this call back. Position and offset are read after the change callback,
    // so the parent gets what a SetPos made there left.
    if (parent_ != nullptr && CallbackSlot::Get() != nullptr)
        CallbackSlot::Get()(static_cast<void*>(parent_), position_, offset);
    return 1;
}

intptr_t ScrollBar::SetChangeCallback(UiCallbackFn fn, intptr_t ownerOffset) {
    if (fn == nullptr) return 0;
    changeFn_ = fn;
    changeOffset_ = ownerOffset;
    return ownerOffset;
}

int ScrollBar::PosFromThumb() {
    if (travel_ == 0) {
        position_ = 0;
        return 0;
    }
    position_ = static_cast<int>(static_cast<int64_t>(range_) * GetThumbOffset() / travel_);
    return position_;
}

int ScrollBar::GetThumbOffset() const {
    if (IsHorizontal()) return thumbX_;
    if (IsVertical()) return thumbY_;
    return 0;
}

void ScrollBar::SetScale(int s) {
    if (s > 0 && s < travel_) {
        scale_ = s;
        RecalcThumb();
    }
}

void ScrollBar::SetTravel(int t) {
    const int track = TrackLength();
    // The thumb must stay longer than three pieces. The scale is matched to the travel for a later
    // RecalcThumb, which may come out slightly lower: travel 60 with range 20 gives scale 768, and
    // 19 steps of that give 57.
    if (t < 0 || t >= track - 3 * ImageSize()) return;
    travel_ = t;
    thumbLength_ = track - t;
    if (range_ > 0) scale_ = static_cast<int>(static_cast<int64_t>(t) * 256 / range_);
    rect.dirty = 1;
}

void ScrollBar::SetStepCount(int n) {
    if (n <= 0) return;
    stepCount_ = n;
    pageStep_ = travel_ / n + 1;
}

int ScrollBar::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    if (!visible_ || !enabled_) return 0;
    const int lx = PackedX(point) - GetScreenX(), ly = PackedY(point) - GetScreenY();
    if (!HitTestLocal(lx, ly)) return 0;
    // Turns the page step from positions into pixels: 5 positions with travel 60 and range 20 move
    // the thumb 15 pixels. An empty range moves it 1.
    const int step = range_ > 0 ? static_cast<int>(static_cast<int64_t>(pageStep_) * travel_ / range_) : 1;
    captured_ = 1;
    if (IsHorizontal() || IsVertical()) {
        const int along = IsHorizontal() ? lx : ly;
        const int offset = GetThumbOffset();
        // A press beside the thumb pages towards the mouse, with MoveThumbTo keeping the offset in
        // bounds; a press on it starts a drag from that point.
        if (along < offset) {
            IsHorizontal() ? MoveThumbTo(keyState, offset - step, thumbY_)
                           : MoveThumbTo(keyState, thumbX_, offset - step);
        } else if (along > offset + thumbLength_) {
            IsHorizontal() ? MoveThumbTo(keyState, offset + step, thumbY_)
                           : MoveThumbTo(keyState, thumbX_, offset + step);
        } else {
            dragging_ = 1;
            dragX_ = lx;
            dragY_ = ly;
        }
    }
    callback_.Invoke(rect.owner);
    return 1;
}

int ScrollBar::OnMouseMove(uint32_t keyState, PackedPoint point) {
    if (!visible_ || !enabled_) return 0;
    const int lx = PackedX(point) - GetScreenX(), ly = PackedY(point) - GetScreenY();
    const int inside = HitTestLocal(lx, ly);
    // A move without the left button bit ends the capture and with it the drag, so the thumb does
    // not keep following the mouse when the release never reached OnLButtonUp.
    if ((keyState & 1) == 0) captured_ = 0;
    if (captured_ == 0) dragging_ = 0;
    if (!dragging_ && !inside) return 0;
    if ((keyState & 1) != 0 && dragging_) {
        MoveThumbTo(keyState, thumbX_ + lx - dragX_, thumbY_ + ly - dragY_);
        // The grab point follows the mouse even while the thumb is stopped at an end, so the thumb
        // moves back as soon as the mouse turns.
        dragX_ = lx;
        dragY_ = ly;
    }
    return 1;
}

int ScrollBar::OnLButtonUp(uint32_t, PackedPoint point) {
    if (!visible_ || !enabled_) return 0;
    if (dragging_) {
        dragging_ = 0;
        captured_ = 0;
        return 1;
    }
    HitTestLocal(PackedX(point) - GetScreenX(), PackedY(point) - GetScreenY());
    return hover_;
}

int ScrollBar::Paint(WCanvas* canvas) { return Draw(canvas, drawMode_, alpha_); }

int ScrollBar::Draw(WCanvas* canvas, int mode, int alpha) {
    TcaAnimation* a = GetAnimation();
    if (canvas == nullptr || !visible_ || (style_ & kHidden) != 0 || a == nullptr || a->frameCount < 3) return 0;
    if (!IsHorizontal() && !IsVertical()) return 0;
    CanvasDirtyScope scope(canvas, &rect, &rect.dirty);
    if (!canvas->IsAllChanged()) canvas->changeFlag = 0;
    canvas->changeFlag = rect.dirty;
    const uint32_t user = static_cast<uint32_t>(WrapAlpha(alpha));
    for (int i = 0; i < 3; ++i)
        if (FrameSprite* f = a->Frame(i)) f->SetUserData(user);
    const int sx = GetScreenX(), sy = GetScreenY();
    const bool horizontal = IsHorizontal();
    const int image = horizontal ? a->width : a->height;
    if (image <= 0) return 0;
    int penX, penY;
    if (horizontal) {
        penX = sx + thumbX_;
        penY = sy + rect.height / 2 - a->height / 2;
    } else {
        penX = sx + rect.width / 2 - a->width / 2;
        penY = sy + thumbY_;
    }
    if (penX != rect.lastX || penY != rect.lastY) {
        canvas->changeFlag = 1;
        rect.dirty = 1;
    }
    rect.lastX = penX;
    rect.lastY = penY;
    int& pen = horizontal ? penX : penY;
    // Start 0, piece 10 and length 50 make last 20: the start cap lies at 0, middle pieces at 10,
    // 20 and 30, and the end cap at 40. The shortest thumb, three pieces, gets one middle piece.
    const int last = (horizontal ? sx + thumbX_ : sy + thumbY_) + thumbLength_ - 3 * image;
    canvas->SetPos(penX, penY)->Draw(a->Frame(1), mode);
    while (pen <= last) {
        pen += image;
        canvas->SetPos(penX, penY)->Draw(a->Frame(0), mode);
    }
    pen += image;
    canvas->SetPos(penX, penY)->Draw(a->Frame(2), mode);
    return 0;
}

// ---------------------------------------------------------------- SliderBar

SliderBar::SliderBar(GameWindowBase* owner, int x, int y, int w, int h, bool horiz) : horizontal(horiz ? 1 : 0) {
    rect.Init(owner, x, y, w, h);
}

SliderBar::~SliderBar() = default;

int SliderBar::Left() const { return (rect.owner != nullptr ? rect.owner->x : 0) + rect.x; }
int SliderBar::Top() const { return (rect.owner != nullptr ? rect.owner->y : 0) + rect.y; }

// The new image replaces the old one only after loading with at least one frame. The thumb is
// centred across the current rectangle, which LoadTrack resizes, so the track has to be loaded
// first.
bool SliderBar::LoadThumb(const char* path) {
    if (path == nullptr) return false;
    auto a = std::make_unique<TcaAnimation>();
    if (a->Load(path) != 0 || a->frameCount <= 0) return false;
    thumb = std::move(a);
    thumbCounter = 0;
    if (horizontal)
        thumbY = rect.height / 2 - thumb->height / 2;
    else
        thumbX = rect.width / 2 - thumb->width / 2;
    return true;
}

bool SliderBar::LoadTrack(const char* path) {
    if (path == nullptr) return false;
    auto a = std::make_unique<TcaAnimation>();
    if (a->Load(path) != 0 || a->frameCount <= 0) return false;
    track = std::move(a);
    trackCounter = 0;
    rect.width = track->width;
    rect.height = track->height;
    rect.dirty = 1;
    return true;
}

// Puts the middle of the thumb on the value's point: length 200, maximum 100, value 25 and thumb
// 20 give 50 - 10 = 40. At value 0 the offset is -10, half the thumb beyond the end.
void SliderBar::SetValueQuietly(int v) {
    value = std::max(0, std::min(v, maximum));
    const int length = horizontal ? rect.width : rect.height;
    int at = maximum > 0 ? static_cast<int>(static_cast<int64_t>(length) * value / maximum) : 0;
    if (thumb != nullptr) at -= (horizontal ? thumb->width : thumb->height) / 2;
    (horizontal ? thumbX : thumbY) = at;
    rect.dirty = 1;
}

void SliderBar::SetValue(int v) {
    SetValueQuietly(v);
    if (changeFn != nullptr) {
        void* object = OwnerObject(rect.owner, changeOffset);
        if (object != nullptr) changeFn(object, value, maximum);
    }
}

// Splits the length into maximum + 1 parts: length 100 and maximum 4 give each value 20 pixels.
// With more values than pixels the last pixel would fall short (99 gives 990 of 1000), so it is
// set to the maximum.
void SliderBar::SetValueFromOffset(int a) {
    const int length = horizontal ? rect.width : rect.height;
    if (length <= 0) return;
    a = std::max(0, std::min(a, length - 1));
    int v = static_cast<int>(static_cast<int64_t>(a) * (static_cast<int64_t>(maximum) + 1) / length);
    if (a == length - 1 && v < maximum) v = maximum;
    SetValue(v);
}

int SliderBar::OnLButtonDown(uint32_t, PackedPoint point) {
    if (!shown) return 0;
    const int px = PackedX(point), py = PackedY(point);
    const int left = Left(), top = Top();
    // The thumb is tested first because it can reach beyond the rectangle. A press on it starts a
    // drag and leaves the value alone; a press on the track sets the value without a drag.
    if (thumb != nullptr && px >= left + thumbX && px < left + thumbX + thumb->width && py >= top + thumbY &&
        py < top + thumbY + thumb->height) {
        dragging = 1;
        return 1;
    }
    if (px < left || px >= left + rect.width || py < top || py >= top + rect.height) return 0;
    SetValueFromOffset(horizontal ? px - left : py - top);
    return 1;
}

int SliderBar::OnMouseMove(uint32_t, PackedPoint point) {
    if (!shown || !dragging) return 0;
    // There is no bounds test, so a drag goes on outside the bar; SetValueFromOffset clamps the
    // offset.
    SetValueFromOffset(horizontal ? PackedX(point) - Left() : PackedY(point) - Top());
    return 1;
}

int SliderBar::OnLButtonUp(uint32_t, PackedPoint point) {
    if (!shown) return 0;
    dragging = 0;
    const int px = PackedX(point), py = PackedY(point);
    const int left = Left(), top = Top();
    return px >= left && px < left + rect.width && py >= top && py < top + rect.height ? 1 : 0;
}

void SliderBar::Draw(WCanvas* canvas) {
    if (!shown || canvas == nullptr) return;
    canvas->changeFlag = 1;  // animated: always changed
    const int left = Left(), top = Top();
    // The thumb first, so that it lies in front of the track.
    if (thumb != nullptr && thumb->frameCount > 0) {
        const int divisor = thumbDivisor > 0 ? thumbDivisor : 1;
        // The counter counts draws, divisor of them per frame: 4 frames with divisor 3 run 0 ..
        // 11. A changed image or divisor can leave it past the end, so it starts over.
        if (thumbCounter < 0 || thumbCounter / divisor >= thumb->frameCount) thumbCounter = 0;
        canvas->SetPos(left + thumbX, top + thumbY)->Draw(thumb->Frame(thumbCounter / divisor), 0);
        if (++thumbCounter >= thumb->frameCount * divisor) thumbCounter = 0;
    }
    if (track != nullptr && track->frameCount > 0) {
        const int divisor = trackDivisor > 0 ? trackDivisor : 1;
        if (trackCounter < 0 || trackCounter / divisor >= track->frameCount) trackCounter = 0;
        canvas->SetPos(left, top)->Draw(track->Frame(trackCounter / divisor), 0);
        if (++trackCounter >= track->frameCount * divisor) trackCounter = 0;
    }
    if (!canvas->IsAllChanged()) canvas->changeFlag = 0;
}

// ---------------------------------------------------------------- VThumbSlider

VThumbSlider::VThumbSlider(GameWindowBase* ownerWindow, int x0, int y0, int w, int h, const char* thumbPath)
    : x(x0), y(y0), width(w), height(h), owner(ownerWindow) {
    if (thumbPath != nullptr) LoadThumb(thumbPath);
}

void VThumbSlider::LoadThumb(const char* path) {
    if (path == nullptr) return;
    // Loading into a temporary first keeps the present thumb when the file fails. On success the
    // thumb returns to the top, while value stays.
    TcaAnimation fresh;
    if (fresh.Load(path) != 0 || fresh.frameCount <= 0) return;
    thumb.Load(path);
    thumbWidth = thumb.width;
    thumbHeight = thumb.height;
    thumbY = y;
    thumbX = x + width / 2 - thumbWidth / 2;
}

void VThumbSlider::SetMax(int m) {
    if (m < 0) return;
    maximum = m;
    if (value > m) SetValue(m);
}

void VThumbSlider::SetValue(int v) {
    value = v;
    if (owner != nullptr && changeFn != nullptr)
        changeFn(reinterpret_cast<char*>(static_cast<void*>(owner)) + changeOffset, value, maximum);
}

// Scales over the height less the thumb: height 120, thumb 20 and maximum 50 turn offset 30 into
// 15, and 100 or more into 50. When the thumb fills the track d is 0 or less, and the maximum is
// returned without dividing.
int VThumbSlider::ValueFromOffset(int o) const {
    if (o < 0) return 0;
    const int d = height - thumbHeight;
    if (o < d) return static_cast<int>(static_cast<int64_t>(o) * maximum / d);
    return maximum;
}

bool VThumbSlider::OnLButtonDown(uint32_t, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (px >= thumbX && px <= thumbX + thumbWidth && py >= thumbY && py <= thumbY + thumbHeight) {
        dragging = 1;
        return true;
    }
    if (!OnTrack(px, py)) return false;
    // The top of the thumb, not its middle, goes to the press, and OnTrack has already ruled out a
    // point above y.
    thumbY = std::min(py, y + height - thumbHeight);
    SetValue(ValueFromOffset(thumbY - y));
    return true;
}

bool VThumbSlider::OnMouseMove(uint32_t, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (dragging) {
        thumbY = std::max(y, std::min(py, y + height - thumbHeight));
        SetValue(ValueFromOffset(thumbY - y));
    }
    // The drag itself goes on beyond the track, so the result tells only where the mouse is, not
    // whether the value changed.
    return OnTrack(px, py);
}

bool VThumbSlider::OnLButtonUp(uint32_t, PackedPoint point) {
    dragging = 0;
    return OnTrack(PackedX(point), PackedY(point));
}

void VThumbSlider::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    canvas->changeFlag = 1;
    if (FrameSprite* f = thumb.Frame(0)) canvas->SetPos(thumbX, thumbY)->Draw(f, 0);
    if (!canvas->IsAllChanged()) canvas->changeFlag = 0;
}
