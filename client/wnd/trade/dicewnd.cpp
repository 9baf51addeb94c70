/*
 * Shows the item a team throws dice for, runs its countdown bar and sends the bet. SetItem stores
 * the item and wraps its text but leaves the clock alone, so Show(true) is needed to give a new
 * item its full countdown. Draw moves the countdown through StepCountdown, measured from the tick
 * of showing, so missed frames lose no time; a full bar or a bet hides the window. OnMouseMove
 * asks for the item's description and TooltipFor hands it out once it has come.
 */
#include "wnd/trade/dicewnd.h"

#include <cstring>

#include "commands/gamecommands.h"
#include "core/itemicons.h"
#include "core/textconv.h"
#include "game/windowcontext.h"
#include "platform/clock.h"
#include "ui/inputcount.h"
#include "wnd/slotgrid.h"
#include "wnd/windowkit.h"
#include "wnd/wndcolours.h"
#include "wnd/itemtext.h"

namespace {

WindowLook DiceLook() {
    WindowLook look;
    look.pack = "throwsice";
    look.background = "menu/throwsice/back.tcb";
    look.width = 180;
    look.height = 90;
    look.closeX = 155;
    look.closeY = 6;
    return look;
}

void BetClicked(void* user) { static_cast<DiceWnd*>(user)->OnBetClick(); }

}  // namespace

DiceWnd::DiceWnd(const WindowContext& context) : PackWindow(0, 0, 0, 0, DiceLook()), context_(context) {
    {
        WindowPackScope pack("throwsice");
        bet_ = wndkit::MakeButton(this, kBetX, kBetY, "menu/share/newbutton.tca", "投掷", nullptr, BetClicked, this);
        elapsed_.Load("menu/throwsice/elapsed.tcb");
    }
    tooltipSource = this;
    Reset(0);
}

DiceWnd::~DiceWnd() {
}

int DiceWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    itemId = 0;
    pictureId = 0;
    countdownSeconds = 0;
    text[0] = '\0';
    wrapped_[0] = '\0';
    startTick_ = 0;
    // Full means nothing is running; only Show(true) sets the steps back to 0.
    stepsElapsed_ = kSteps;
    description.Clear();
    return 1;
}

void DiceWnd::Show(bool on) {
    if (on) {
        startTick_ = timeGetTime();
        stepsElapsed_ = 0;
        description.Clear();
    }
    PackWindow::Show(on);
}

void DiceWnd::SetItem(const DiceItem& item) {
    itemId = item.itemId;
    pictureId = item.pictureId;
    countdownSeconds = item.countdownSeconds;
    // Copies the full size of the destination, so both text arrays must stay equally long; the
    // last byte is then forced to be the terminator.
    std::memcpy(text, item.text, sizeof text);
    text[sizeof text - 1] = '\0';
    WrapText(wrapped_, sizeof wrapped_, text, 14, 2);
    description.Clear();
    dirty = 1;
}

int DiceWnd::StepCountdown(uint32_t now) {
    // No countdown to divide by: the bar stays and the window waits for the player.
    if (countdownSeconds <= 0) return stepsElapsed_;
    // The unsigned subtraction survives the wrap of the 32-bit tick: a start of 0xFFFFFF9C and a
    // now of 100 give 200 ms.
    const double elapsed = static_cast<double>(static_cast<uint32_t>(now - startTick_));
    // With a countdown of 30 seconds, 10000 ms give 78 * 10000 / 30000 = 26 steps.
    const double steps = kSteps * elapsed / (static_cast<double>(countdownSeconds) * 1000.0);
    // Compared as a double before the cast, so a very long wait cannot overflow the int.
    const int whole = steps >= kSteps ? kSteps : static_cast<int>(steps);
    if (whole != stepsElapsed_) dirty = 1;
    stepsElapsed_ = whole;
    if (stepsElapsed_ >= kSteps && IsVisible()) Show(false);
    return stepsElapsed_;
}

void DiceWnd::OnBetClick() {
    SendTeamBet(itemId);
    Show(false);
}

void DiceWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    StepCountdown(timeGetTime());
    // The step above may just have hidden the window, and then there is nothing left to paint.
    if (!IsVisible()) return;
    // The one-step picture is repeated a pixel further right each time: 26 steps start at window x
    // 12 to 37.
    if (elapsed_.IsLoaded())
        for (int step = 0; step < stepsElapsed_ && step < kSteps; ++step)
            DrawPicture(canvas, elapsed_, x + kBarX + step, y + kBarY);
    wndkit::DrawText12(canvas, x + kTextX, y + kTextY, ToDisplayText(wrapped_), wndkit::kWhite);
    if (itemId != 0) DrawItemCell(canvas, x + kIconX - 16, y + kIconY - 17, LoadItemBagIcon(pictureId), 0);
    if (bet_) bet_->DrawAt(canvas, x, y, 255);
    PackWindow::Draw(canvas);
}

// ---- the mouse ----

int DiceWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    ImageButton* button = bet_.get();
    if (wndkit::ButtonAt(&button, 1, *this, PackedX(point), PackedY(point)) != nullptr) {
        wndkit::PressButton(button, keyState, point);
        return 1;
    }
    return PackWindow::OnLButtonDown(keyState, point);
}

int DiceWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    ImageButton* button = bet_.get();
    // A release away from the button sets a pressed button back to normal, so it does not stay
    // down.
    if (wndkit::ButtonAt(&button, 1, *this, PackedX(point), PackedY(point)) != nullptr) bet_->OnMouseUp(keyState, point);
    else if (bet_->state == kButtonPressed) bet_->state = kButtonNormal;
    return PackWindow::OnLButtonUp(keyState, point);
}

int DiceWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    CancelUntargetedCursorMode();
    const int px = PackedX(point), py = PackedY(point);
    TooltipBox& tip = context_.tooltip();
    // Cleared on each move and set again only over the icon, so the tooltip ends when the mouse
    // leaves it.
    tip.subject = 0;
    ImageButton* button = bet_.get();
    if (wndkit::ButtonAt(&button, 1, *this, px, py) != nullptr) {
        if (button->state != kButtonPressed) wndkit::HoverButton(button, *this, keyState, point);
        return 1;
    }
    bet_->LeaveHover(keyState, point);
    const int wx = px - x, wy = py - y;
    if (itemId != 0 && wx >= kIconLeft && wx <= kIconRight && wy >= kIconTop && wy <= kIconBottom) {
        tip.Pin(y + kIconBottom, y + kIconTop - 2, x + (kIconLeft + kIconRight) / 2, 1);
        tip.subject = 1;
        // The callback keeps its own copy of the id and does not depend on the window's field.
        const int32_t id = itemId;
        description.AskIfDue(CalendarTime(), [id] { SendDescribeLootItem(id); });
        return 1;
    }
    return PackWindow::OnMouseMove(keyState, point);
}

int DiceWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    ImageButton* button = bet_.get();
    // A right click beside the two buttons closes the window without a bet.
    if (wndkit::ButtonAt(&button, 1, *this, px, py) == nullptr && CloseButtonAt(px, py) == nullptr) Show(false);
    return 1;
}

TooltipAnswer DiceWnd::TooltipFor(int subject, TooltipContent* out) {
    if (subject != 1 || itemId == 0) return TooltipAnswer::None;
    // Hidden until the answer to the question asked in OnMouseMove has arrived.
    if (!description.HasText()) return TooltipAnswer::Hidden;
    return ShowItemTooltip(description.Raw(), pictureId, out);
}

// i walks the source and o the destination; breaks are placed by i. With width 14, lineLimit 2 and
// 40 single-byte letters, the first line holds 14 bytes, the second 13 and "...", and the result
// is 2.
int DiceWnd::WrapText(char* out, size_t size, const char* text, int width, int lineLimit) {
    if (out == nullptr || size == 0) return 0;
    std::memset(out, 0, size);
    if (text == nullptr) return 0;
    const size_t room = size - 1;  // the terminator stays
    // A width of 0 or less sets a limit the index cannot reach, so only line feeds of the text end
    // a line.
    const size_t step = width > 0 ? static_cast<size_t>(width) : SIZE_MAX;
    size_t limit = step, i = 0, o = 0;
    int ends = 0;
    // "..." over the last `back` bytes written, as far as the destination has room.
    const auto dots = [&](size_t back) {
        o = o > back ? o - back : 0;
        // Never leave half of a two-byte character before the dots.
        size_t j = 0;
        while (j < o) j += static_cast<uint8_t>(out[j]) >= 0x80 ? 2 : 1;
        // A second byte cannot be told by its value, so the scan starts at the front; ending past
        // o means o lies between two halves.
        if (j > o) --o;
        for (int k = 0; k < 3 && o < room; ++k) out[o++] = '.';
        out[o] = '\0';
        for (size_t k = o; k < size; ++k) out[k] = '\0';
    };
    while (text[i] != '\0' && o < room) {
        // Tested only between characters: with width 15 and two-byte text the first break comes
        // after 16 bytes, the next at source byte 30.
        if (i >= limit) {
            out[o++] = '\n';
            limit += step;
            if (lineLimit > 0 && ++ends >= lineLimit) {
                // Before a two-byte character the dots take its two predecessors and the
                // break; before a single byte, the last byte, the break and one more.
                dots(static_cast<uint8_t>(text[i]) >= 0x80 ? 3 : 2);
                return ends;
            }
            if (lineLimit <= 0) ++ends;
            if (o >= room) break;
        }
        // A line feed does not restart the width count: with width 14 and one at index 5, the next
        // break still falls at index 14, after 8 bytes.
        if (text[i] == '\n') {
            out[o++] = '\n';
            ++i;
            if (lineLimit > 0 && ++ends >= lineLimit) {
                dots(1);
                return ends;
            }
            if (lineLimit <= 0) ++ends;
            continue;
        }
        // A lead byte directly before the terminator is copied alone, so the index never steps
        // over the end of the text.
        if (static_cast<uint8_t>(text[i]) >= 0x80 && text[i + 1] != '\0') {
            // A pair that no longer fits whole is left out.
            if (o + 2 > room) break;
            out[o++] = text[i++];
        }
        out[o++] = text[i++];
    }
    return ends;
}
