/*
 * Runs one timed catching attempt on the selected target. Draw drives it: while catching, it
 * counts its own calls and cycles the pictures until a click or the end of the second round calls
 * Catch. Catch sends a use-item request and leaves the window waiting; SetVerdict delivers the
 * answer, which Draw shows for three seconds by the clock before hiding the window. Show starts
 * the attempt afresh.
 */
#include "wnd/character/catchpetwnd.h"

#include <cstdio>

#include "commands/gamecommands.h"
#include "core/globals.h"
#include "engine/wobject.h"
#include "game/bag.h"
#include "game/windowcontext.h"
#include "ui/cursorstate.h"
#include "wnd/character/characterrequests.h"
#include "platform/clock.h"
#include "core/appsound.h"
#include "ui/noticebox.h"
#include "world/person.h"

namespace {

void DrawFrame(WCanvas* canvas, const TcaAnimation& a, int frame, int x, int y) {
    if (canvas == nullptr) return;
    if (FrameSprite* f = a.Frame(frame)) {
        f->SetUserData(255u);
        canvas->SetPos(x, y)->Draw(f, kDrawAlpha);
    }
}

}  // namespace

CatchPetWnd::CatchPetWnd(const WindowContext& context) : GameWindowBase(0, 0, 120, 130), context_(context) {
    WindowPackScope pack("catchpet");
    char path[48];
    for (int k = 0; k < 4; ++k) {
        std::snprintf(path, sizeof path, "menu/catchpet/back%d.tcb", k + 1);
        if (k == 0) LoadWindowBackground(*this, back_[0], path);
        else back_[k].Load(path);
    }
    good_.Load("menu/catchpet/good.tca");
    bad_.Load("menu/catchpet/bad.tca");
    Centre();
    Reset(0);
}

CatchPetWnd::~CatchPetWnd() = default;

int CatchPetWnd::Reset(int) {
    shown = 0;
    phase = kCatching;
    verdict = 0;
    return 1;
}

void CatchPetWnd::Show(bool on) {
    shown = on ? 1 : 0;
    dirty = 1;
    UpdateWindowStack(this);
    phase = kCatching;
    verdict = 0;
    verdictTime = 0;
    waiting = 0;
    if (on) {
        round = 0;
        PlaySoundEffect(kSoundWindowOpen);
    }
}

// Clearing waiting lets the three seconds in Draw start from now; until then the window stays up
// however long the answer takes.
void CatchPetWnd::SetVerdict(uint8_t caught) {
    verdict = caught;
    verdictTime = timeGetTime();
    waiting = 0;
}

void CatchPetWnd::Catch() {
    // Leaving the catching phase first keeps later draws and clicks from calling Catch again, so
    // one attempt sends at most one request.
    phase = kVerdict;
    round = 2;
    waiting = 1;
    Bag* bag = context_.character().HeroBag();
    Person* target = IsSelectedTargetValid() ? SelectedTarget.Get() : nullptr;
    if (bag != nullptr && target != nullptr && target->id > 0) {
        for (int i = 0; i < Bag::kBagSlots; ++i) {
            const BagSlot& s = bag->slots[i];
            // The first slot with the right picture, a positive id and a positive count is used;
            // the request carries the item's id, not the slot index.
            if (s.itemId <= 0 || s.pictureId != kCatchPicture || s.count <= 0) continue;
            SendUseItemOn(s.itemId, target->id);
            return;
        }
    }
    // No request went out, so there is no answer to wait for: the window closes at once and a
    // notice reports the failure.
    verdictTime = timeGetTime();
    waiting = 0;
    shown = 0;
    UpdateWindowStack(this);
    TimedNotice("捕抓失败！");
}

void CatchPetWnd::Draw(WCanvas* canvas) {
    BeginBackground(canvas);
    if (phase != kVerdict) {
        if (++tick >= 12) {
            tick = 0;
            // A round is 12 draws. Counting from tick 0 and round 0, the 24th draw makes round 2
            // and the catch fires without a click.
            if (++round >= 2) Catch();
        }
        // Catch may just have changed the phase or hidden the window, so both are tested again
        // before drawing.
        if (phase != kVerdict && shown) {
            if (tick < 4) {
                DrawFrame(canvas, good_, 0, x + 34, y + 65);
                DrawPicture(canvas, back_[0], x, y);
            } else if (tick < 8) {
                DrawFrame(canvas, bad_, 0, x + 34, y + 65);
                DrawPicture(canvas, back_[1], x, y);
            } else {
                DrawPicture(canvas, back_[2], x, y);
            }
        }
    } else {
        if (!waiting && timeGetTime() - verdictTime >= 3000) {
            shown = 0;
            UpdateWindowStack(this);
        } else {
            const TcaAnimation& a = verdict != 0 ? good_ : bad_;
            const int frames = a.frameCount > 0 ? a.frameCount : 1;
            // Each frame lasts four draws: with 5 frames the counter runs from 0 to 19, and 19 / 4
            // gives the last frame, 4.
            if (++verdictTick >= 4 * frames) verdictTick = 0;
            DrawFrame(canvas, a, verdictTick / 4, x + 34, y + 65);
            DrawPicture(canvas, back_[3], x, y);
        }
    }
    EndBackground(canvas);
}

int CatchPetWnd::OnLButtonDown(uint32_t, PackedPoint point) {
    const int wx = PackedX(point) - x, wy = PackedY(point) - y;
    // The click area is relative to the window and includes its edges; a click elsewhere, or after
    // the catch, starts dragging the window.
    if (phase != kVerdict && wx >= 19 && wx <= 99 && wy >= 49 && wy <= 111) {
        Catch();
        return 1;
    }
    SetDraggedWindow(this);
    return 0;
}

// Hides the window but leaves phase and waiting as they are, since Show resets them. A request
// already sent is not withdrawn.
int CatchPetWnd::OnRButtonDown(uint32_t, PackedPoint) {
    shown = 0;
    UpdateWindowStack(this);
    dirty = 0;
    return 1;
}

int CatchPetWnd::OnMouseMove(uint32_t, PackedPoint) {
    if (!IsHeld(context_.cursor().Mode())) context_.cursor().CancelMode();
    return 1;
}
