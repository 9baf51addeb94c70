/*
 * Draws the mouse pointer for the current cursor mode and moves its animation on. Draw picks the
 * picture by mode, adds a carried icon or the walk marker where the mode has one, notes in
 * lastDraw_ what went where, and then calls AdvanceAnimation. Frame counters belong to modes, not
 * to pictures, so one mode can step another mode's picture. AdvanceAnimation can also change the
 * mode, since start and end states hand over to a follow-up once they have played.
 */
#include "game/cursor.h"

#include <cstdio>
#include <cstring>

#include "core/itemicons.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "world/personaction.h"

namespace {

int FrameCount(const TcaAnimation* a) { return a != nullptr && a->frames != nullptr ? a->frameCount : 0; }

// A picture without frames is replaced by a separate copy of the plain pointer. If that has no
// frames either, the result is still a non-null object, so callers test FrameCount instead of the
// pointer.
std::unique_ptr<TcaAnimation> LoadWithFallback(const char* path) {
    auto a = std::make_unique<TcaAnimation>();
    a->Load(path);
    if (FrameCount(a.get()) <= 0) {
        a = std::make_unique<TcaAnimation>();
        a->Load("cursor/00.tca");
    }
    return a;
}

}  // namespace

Cursor::Cursor() {
    // Remembered so that the end of the constructor closes the data file only when this call
    // opened it.
    const bool opened = WFile::OpenDataFile("cursor.dat") == 0;
    char path[32];
    for (int m = 0; m < kModes; ++m) {
        std::snprintf(path, sizeof path, "cursor/%02d.tca", m);
        anims_[m] = LoadWithFallback(path);
    }
    for (int n = 1; n <= kGroundTargets; ++n) {
        std::snprintf(path, sizeof path, "cursor/ex%02d.tca", n);
        groundTargets_[n - 1] = LoadWithFallback(path);
    }
    stillImage.Load("cursor/01.tcb");
    blockImage.Load("menu/share/block.tcb");
    if (opened) WFile::CloseDataFile("cursor.dat");
}

Cursor::~Cursor() = default;

void Cursor::DrawAnimation(WCanvas* canvas, CursorMode m, int px, int py, CursorMode frameOf) {
    TcaAnimation* a = ModeAnimation(ToInt(m));
    const int count = FrameCount(a);
    if (count <= 0) return;
    // The frame of a mode (the current one unless told) steps this picture; it never
    // leaves the picture's frames.
    int frame = ModeFrame(frameOf);
    // The counter may come from a mode whose picture has more frames. With 4 frames, 6 becomes 2;
    // -1 stays -1 under % and the next line lifts it to 3.
    if (frame < 0 || frame >= count) frame %= count;
    if (frame < 0) frame += count;
    lastDraw_.animationMode = ToInt(m);
    lastDraw_.frame = frame;
    if (canvas != nullptr) canvas->SetPos(px, py)->Draw(a->Frame(frame), kDrawNormal);
}

void Cursor::DrawIcon(WCanvas* canvas, const TcbImage* icon, int px, int py) {
    if (icon == nullptr || !icon->IsLoaded()) return;
    lastDraw_.icon = true;
    if (canvas != nullptr) canvas->SetPos(px, py)->Draw(&icon->sprite, kDrawNormal);
}

void Cursor::Draw(WCanvas* canvas, int px, int py, const CursorScene& scene) {
    x = px;
    y = py;
    // Cleared first, because the branches below set only the fields of what they draw.
    lastDraw_ = DrawReport();
    const int dx = px + scene.originX;
    const int dy = py + scene.originY + (scene.buttonHeld ? 2 : 0);
    lastDraw_.x = dx;
    lastDraw_.y = dy;
    const CursorMode m = Mode();
    // A mode without an animation of its own draws the plain pointer's.
    const CursorMode own = FrameCount(ModeAnimation(ToInt(m))) > 0 ? m : CursorMode::kNormal;
    if (DrawsCarriedItem(m)) {
        // Only a positive dragValue is looked up as an item; otherwise the mode's own animation is
        // drawn without an icon.
        if (dragValue > 0) {
            DrawAnimation(canvas, CursorMode::kCarryItem, dx, dy);
            DrawIcon(canvas, LoadItemBagIcon(dragValue), dx, dy);
        } else {
            DrawAnimation(canvas, own, dx, dy);
        }
    } else if (IsDraggingShortcut(m)) {
        DrawAnimation(canvas, CursorMode::kNormal, dx, dy);
        DrawIcon(canvas, scene.dragIcon, dx, dy);
    } else if (m == CursorMode::kGroundTarget) {
        if (groundTargetImage == 0) {
            // The attack picture is stepped here by the ground-target mode's counter, as the
            // current mode is the default frame source.
            DrawAnimation(canvas, CursorMode::kAttack, dx, dy);
        } else if (TcaAnimation* g = GroundTargetImage(groundTargetImage); g != nullptr && FrameCount(g) > 0) {
            lastDraw_.groundTarget = groundTargetImage;
            if (canvas != nullptr) canvas->SetPos(dx, dy)->Draw(g->Frame(0), kDrawNormal);
        } else {
            // No such picture: nothing is drawn and the animation stands still.
            return;
        }
    } else if (m == CursorMode::kWalkMarker) {
        // The pointer under the marker keeps its own frames running.
        DrawAnimation(canvas, CursorMode::kNormal, dx, dy, CursorMode::kNormal);
        // Cells are 48 by 32 pixels and map y grows upwards on the screen. A marker at (102, 51)
        // with the hero at (100, 50) lies 96 pixels right of the hero's point and 32 above it,
        // before scroll and origin. The 2-pixel drop of a held button moves the pointer but not
        // the marker.
        const int mx = (markerX - scene.heroX) * 48 + scene.scrollX + HeroView::kScreenX + scene.originX;
        const int my = (scene.heroY - markerY) * 32 + scene.scrollY + HeroView::kScreenY + scene.originY;
        DrawAnimation(canvas, CursorMode::kWalkMarker, mx, my);
        lastDraw_.marker = true;
        lastDraw_.markerX = mx;
        lastDraw_.markerY = my;
        // Tested after drawing, so the marker's last frame is still seen before the plain pointer
        // takes over.
        if (ModeFrame(CursorMode::kWalkMarker) >= FrameCount(ModeAnimation(ToInt(CursorMode::kWalkMarker))) - 1) {
            ContinueIn(CursorMode::kNormal);
        }
    } else if (m == CursorMode::kSpare71) {
        DrawAnimation(canvas, CursorMode::kSpare71, dx, dy);
    } else {
        DrawAnimation(canvas, own, dx, dy);
    }
    AdvanceAnimation();
}

void Cursor::AdvanceAnimation() {
    // The link hand stands still.
    const int32_t mode = ToInt(Mode());
    if (Is(CursorMode::kLinkHand) || !InTable(Mode())) return;
    const int count = FrameCount(ModeAnimation(mode));
    // The steady modes lie below the first start state and loop.
    if (mode < ToInt(CursorMode::kDeadSelfStart)) {
        ++frameDivider;
        // One divider serves the steady modes. Counting from 0, calls 1 to 5 return below and call
        // 6 steps the frame; the walk marker steps on every second call.
        const int period = Is(CursorMode::kWalkMarker) ? 2 : 6;
        if (frameDivider % period != 0) return;
        if (count > 0) modeFrames_[mode] = (modeFrames_[mode] + 1) % count;
        if (Is(CursorMode::kWalkMarker)) {
            // The pointer drawn under the marker is stepped here too, at the marker's faster pace.
            const int32_t normal = ToInt(CursorMode::kNormal);
            const int pointer = FrameCount(ModeAnimation(normal));
            if (pointer > 0) modeFrames_[normal] = (modeFrames_[normal] + 1) % pointer;
        }
        return;
    }
    // A start or end state plays once, then its follow-up takes over from its first frame.
    const int next = modeFrames_[mode] + 1;
    // No divider applies here: each call is one frame. With 5 frames the last index is 4, so a
    // next of 5 hands over; a state without frames hands over on its first call.
    if (next >= count) {
        SetMode(FollowUpOf(Mode()));
        return;
    }
    modeFrames_[mode] = next;
}
