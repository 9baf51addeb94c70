/*
 * Gives windows their shared behaviour and routes input and drawing through a stack of the shown
 * ones, front at index 0. Showing or hiding a window updates its place in the stack, and the walks
 * offer each event to the visible windows in that order. A left press records the point and lets
 * the pressed window name itself as the dragged one; later moves shift it until EndWindowDrag. The
 * rest loads window packs and draws pictures, translucent ones through the sprite's user value.
 */
#include "ui/gamewindow.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "core/appsound.h"
#include "core/tcimage.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "engine/wprim.h"
#include "ui/buttons.h"
#include "ui/tooltip.h"

GameWindowBase::GameWindowBase(int x0, int y0, int w, int h) : x(x0), y(y0), width(w), height(h) {}
GameWindowBase::~GameWindowBase() {
    if (hintShownBy_ != nullptr) hintShownBy_->Clear();
    // Labels still listed here outlive the window, so their back pointer is cleared to keep them
    // from reaching into it.
    for (Label* label : labels_) label->listedBy_ = nullptr;
}

void GameWindowBase::ListParts(WindowParts& parts) const {
    for (const Label* label : labels_)
        if (label->drawn) parts.push_back(ButtonPart(label->text[0] != '\0' ? label->text : "button", *label));
}

bool GameWindowBase::IsVisible() { return shown != 0; }
void GameWindowBase::Show(bool on) { ApplyShow(on, 0); }
void GameWindowBase::Draw(WCanvas*) {}
// The default handlers do nothing and return 1, which for OnKey lets the key go on to the next
// window.
int GameWindowBase::OnLButtonDown(uint32_t, PackedPoint) { return 1; }
int GameWindowBase::OnLButtonUp(uint32_t, PackedPoint) { return 1; }
int GameWindowBase::OnMouseMove(uint32_t, PackedPoint) { return 1; }
int GameWindowBase::OnRButtonDown(uint32_t, PackedPoint) { return 1; }
int GameWindowBase::OnKey(uint32_t, uint32_t) { return 1; }
int GameWindowBase::OnHover(int, int) { return 1; }
int GameWindowBase::Reset(int) { return 1; }

bool GameWindowBase::HitTest(int px, int py) {
    // Both edges count: a window at x 10 with width 100 takes 10 to 110. StackHoverTarget is
    // stricter and takes 11 to 109.
    return px >= x && px <= x + width && py >= y && py <= y + height;
}

int GameWindowBase::DrawAt(WCanvas* canvas, int dx, int dy) {
    // The position is shifted only for the draw and then put back, so a change Draw makes to x or
    // y is lost.
    const int32_t oldX = x, oldY = y;
    x += dx;
    y += dy;
    // A window drawn before it has a home takes the shifted position as its home.
    if (homeX == kUnplaced) homeX = x;
    if (homeY == kUnplaced) homeY = y;
    // Cleared before drawing so that ListParts finds only the labels this draw reaches.
    for (Label* label : labels_) label->drawn = false;
    Draw(canvas);
    x = oldX;
    y = oldY;
    if (homeX == kUnplaced) homeX = x;
    if (homeY == kUnplaced) homeY = y;
    return 1;
}

void GameWindowBase::Centre(int areaHeight) {
    x = (WCanvas::kViewWidth - width) / 2;
    // A window 300 high in an area of 550 lands at y 125.
    y = (areaHeight - height) / 2;
    if (homeX == kUnplaced) homeX = x;
    if (homeY == kUnplaced) homeY = y;
}

void GameWindowBase::ApplyShow(bool on, int sound) {
    // Read before the shown byte changes, so the sound plays only when a hidden window opens, not
    // when a shown one is raised.
    bool opening = on && shown == 0;
    shown = on ? 1 : 0;
    // Must follow the store above, because the stack asks IsVisible to decide between raising the
    // window and removing it.
    UpdateWindowStack(this);
    dirty = 1;
    if (opening && sound != 0) PlaySoundEffect(sound);
}

void GameWindowBase::BeginBackground(WCanvas* canvas) const {
    if (canvas == nullptr) return;
    // A dirty window forces the change flag on. Otherwise the flag keeps its value only while the
    // whole canvas counts as changed, and is cleared if not.
    canvas->changeFlag = dirty != 0 ? 1 : (canvas->IsAllChanged() ? canvas->changeFlag : 0);
}

void GameWindowBase::EndBackground(WCanvas* canvas) const {
    if (canvas != nullptr && !canvas->IsAllChanged()) canvas->changeFlag = 0;
}

// ---- the open-window stack ----

int OpenWindowStack::IndexOf(const GameWindowBase* w) const {
    // Bounded by the capacity as well, since count is a public field and could exceed the array.
    for (int i = 0; i < count && i < kCapacity; ++i)
        if (entries[i] == w) return i;
    return -1;
}

void OpenWindowStack::Clear() {
    for (auto& e : entries) e = nullptr;
    count = 0;
}

namespace {
OpenWindowStack g_openWindows;
}  // namespace

WindowDragState g_WindowDrag;

OpenWindowStack& ActiveWindowStack() { return g_openWindows; }

void UpdateWindowStack(OpenWindowStack& s, GameWindowBase* window) {
    if (window == nullptr) return;
    if (s.count < 0) s.count = 0;
    if (s.count > OpenWindowStack::kCapacity) s.count = OpenWindowStack::kCapacity;
    const bool visible = window->IsVisible();
    int i = s.IndexOf(window);
    if (i >= 0) {
        if (visible) {
            // Shifts from the found place toward the front, so raising C in A, B, C gives C, A, B
            // and entries behind it do not move.
            for (int k = i; k > 0; --k) s.entries[k] = s.entries[k - 1];
            s.entries[0] = window;
        } else {
            for (int k = i; k < s.count - 1; ++k) s.entries[k] = s.entries[k + 1];
            s.entries[s.count - 1] = nullptr;
            --s.count;
        }
        return;
    }
    // With 50 windows stacked, a newly shown one is left out and the stack walks do not reach it.
    if (!visible || s.count >= OpenWindowStack::kCapacity) return;
    for (int k = s.count; k > 0; --k) s.entries[k] = s.entries[k - 1];
    s.entries[0] = window;
    ++s.count;
}

void UpdateWindowStack(GameWindowBase* window) { UpdateWindowStack(ActiveWindowStack(), window); }

GameWindowBase* StackLButtonDown(OpenWindowStack& s, uint32_t keyState, PackedPoint point) {
    g_WindowDrag.leftHeld = true;
    // Cleared before the press is delivered, so a drag starts only if this press's handler calls
    // SetDraggedWindow.
    g_WindowDrag.window = nullptr;
    g_WindowDrag.lastX = PackedX(point);
    g_WindowDrag.lastY = PackedY(point);
    for (int i = 0; i < s.count; ++i) {
        GameWindowBase* w = s.entries[i];
        if (w == nullptr || !w->IsVisible() || !w->HitTest(PackedX(point), PackedY(point))) continue;
        // Reordering inside the loop does no harm because the walk ends with this window.
        UpdateWindowStack(s, w);
        w->dirty = 1;
        w->OnLButtonDown(keyState, point);
        return w;
    }
    return nullptr;
}

// Releases neither restack the window nor end the drag; EndWindowDrag does the latter.
GameWindowBase* StackButtonUp(OpenWindowStack& s, uint32_t keyState, PackedPoint point) {
    for (int i = 0; i < s.count; ++i) {
        GameWindowBase* w = s.entries[i];
        if (w == nullptr || !w->IsVisible() || !w->HitTest(PackedX(point), PackedY(point))) continue;
        w->OnLButtonUp(keyState, point);
        return w;
    }
    return nullptr;
}

int StackKey(OpenWindowStack& s, uint32_t key, uint32_t keyData, GameWindowBase** taker) {
    if (taker != nullptr) *taker = nullptr;
    // A window may hide itself (and leave the stack) while it handles the key.
    GameWindowBase* order[OpenWindowStack::kCapacity];
    int n = s.count;
    for (int i = 0; i < n; ++i) order[i] = s.entries[i];
    for (int i = 0; i < n; ++i) {
        GameWindowBase* w = order[i];
        // Visibility is asked again at each turn, so a window hidden by an earlier handler is
        // skipped, and one shown meanwhile does not get this key. The copied pointers need every
        // window to stay alive during the walk.
        if (w == nullptr || !w->IsVisible()) continue;
        if (w->OnKey(key, keyData) == 0) {
            if (taker != nullptr) *taker = w;
            return 0;
        }
    }
    return 1;
}

bool StackMouseMove(OpenWindowStack& s, uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    const int dx = px - g_WindowDrag.lastX, dy = py - g_WindowDrag.lastY;
    // Updated even when nothing is dragged, so each step is measured from the previous move: from
    // (100, 80) to (104, 77) is 4 and -3.
    g_WindowDrag.lastX = px;
    g_WindowDrag.lastY = py;
    GameWindowBase* w = g_WindowDrag.window;
    if (!g_WindowDrag.leftHeld || w == nullptr || !w->IsVisible()) return false;
    // A window that cannot move still receives the mouse while it is held, for its own use.
    if (!w->movable) {
        w->OnMouseMove(keyState, point);
        return true;
    }
    w->x += dx;
    w->y += dy;
    if (w->homeX == GameWindowBase::kUnplaced) w->homeX = w->x;
    if (w->homeY == GameWindowBase::kUnplaced) w->homeY = w->y;
    w->dirty = 1;
    if (dx != 0 || dy != 0) w->OnMoved();
    // A dragged window that is not in front is raised through Show.
    if (s.count == 0 || s.entries[0] != w) w->Show(true);
    return true;
}

void EndWindowDrag() {
    g_WindowDrag.window = nullptr;
    g_WindowDrag.leftHeld = false;
}

GameWindowBase* StackHoverTarget(OpenWindowStack& s, int px, int py) {
    for (int i = 0; i < s.count; ++i) {
        GameWindowBase* w = s.entries[i];
        if (w == nullptr || !w->IsVisible()) continue;
        if (px > w->x && px < w->x + w->width && py > w->y && py < w->y + w->height) return w;
    }
    return nullptr;
}

void StackDraw(OpenWindowStack& s, WCanvas* canvas, int dx, int dy) {
    for (int i = 0; i < s.count; ++i) {
        GameWindowBase* w = s.entries[i];
        if (w != nullptr && w->IsVisible()) w->DrawAt(canvas, dx, dy);
    }
}

void StackHideAll(OpenWindowStack& s) {
    GameWindowBase* order[OpenWindowStack::kCapacity];
    int n = s.count;
    // Walks a copy because Show(false) can take windows off this stack and shift the entries. The
    // Clear at the end removes what is left, for instance when this is not the active stack that
    // ApplyShow updates.
    for (int i = 0; i < n; ++i) order[i] = s.entries[i];
    for (int i = 0; i < n; ++i)
        if (order[i] != nullptr) order[i]->Show(false);
    s.Clear();
}

void StackGoHome(OpenWindowStack& s) {
    for (int i = 0; i < s.count; ++i) {
        GameWindowBase* w = s.entries[i];
        if (w == nullptr) continue;
        const int32_t oldX = w->x, oldY = w->y;
        // Each axis goes home on its own, and an unset one stays put. OnMoved follows only if the
        // position really changed.
        if (w->homeX != GameWindowBase::kUnplaced) w->x = w->homeX;
        if (w->homeY != GameWindowBase::kUnplaced) w->y = w->homeY;
        w->dirty = 1;
        if (w->x != oldX || w->y != oldY) w->OnMoved();
    }
}

// ---- construction from the pack ----

WindowPackScope::WindowPackScope(const char* name) {
    std::snprintf(path_, sizeof path_, "menu/%s.dat", name != nullptr ? name : "");
    // Remembers whether the open succeeded, so the destructor closes only a pack this scope
    // registered.
    open_ = WFile::OpenDataFile(path_) == 0;
    // The application keeps the shared pack; a window registers it only when it is missing
    // (tests, tools), so the count does not grow with every window.
    if (WFile::DataFileCount("menu/share.dat") == 0) WFile::OpenDataFile("menu/share.dat");
}

WindowPackScope::~WindowPackScope() {
    if (open_) WFile::CloseDataFile(path_);
}

bool LoadWindowBackground(GameWindowBase& window, TcbImage& image, const char* path) {
    if (image.Load(path) != 0 || !image.IsLoaded()) return false;
    window.width = image.width;
    window.height = image.height;
    return true;
}

void DrawSpriteAlpha(WCanvas* canvas, const WSprite& sprite, int x, int y, uint32_t alpha) {
    // The const sprite is altered for the length of the call, so it must not be drawn elsewhere at
    // the same time.
    WSprite& drawn = const_cast<WSprite&>(sprite);
    const uint32_t own = drawn.GetUserData();
    drawn.SetUserData(alpha);
    canvas->SetPos(x, y)->Draw(&drawn, kDrawAlpha);
    drawn.SetUserData(own);
}

void DrawPicture(WCanvas* canvas, const TcbImage& image, int px, int py, int alpha) {
    if (canvas == nullptr || !image.IsLoaded()) return;
    if (alpha >= 255)
        canvas->SetPos(px, py)->Draw(&image.sprite, kDrawNormal);
    else
        DrawSpriteAlpha(canvas, image.sprite, px, py, static_cast<uint32_t>(alpha));
}

namespace {
// Relaxed order is enough, as the flag guards no other data.
std::atomic<bool> g_fillRowBoxes{true};
}  // namespace

void SetFillRowBoxes(bool on) { g_fillRowBoxes.store(on, std::memory_order_relaxed); }
bool FillRowBoxesOn() { return g_fillRowBoxes.load(std::memory_order_relaxed); }

void DrawPictureRow(WCanvas* canvas, const TcbImage& image, int x, int y, int count, int alpha) {
    if (canvas == nullptr || !image.IsLoaded() || count <= 0) return;
    const WSprite& sprite = image.sprite;
    const int w = sprite.GetW();
    // Receives one palette index per row; a picture that does not qualify is drawn copy by copy
    // below, as are alpha 0 and 255 or more.
    uint8_t rows[64];
    // A solid run drawn translucent is a box of its pixels: copies side by side make one.
    if (alpha > 0 && alpha < 255 && FillRowBoxesOn() && sprite.Palette() != nullptr &&
        sprite.SolidRowIndices(rows, 64)) {
        const int h = sprite.GetH();
        // Neighbouring rows with the same index share one box. Rows 3, 3, 7 of a picture 8 wide,
        // repeated 5 times, become a box of 40 by 2 and one of 40 by 1.
        for (int r = 0; r < h;) {
            int end = r + 1;
            while (end < h && rows[end] == rows[r]) ++end;
            WBox box(w * count, end - r, sprite.Palette()[rows[r]]);
            box.SetUserData(static_cast<uint32_t>(alpha));
            canvas->SetPos(x, y + r)->Draw(&box, kDrawAlpha);
            r = end;
        }
        return;
    }
    for (int k = 0; k < count; ++k) DrawPicture(canvas, image, x + w * k, y, alpha);
}

void DrawIconCentred(WCanvas* canvas, const TcbImage& icon, int px, int py, int alpha) {
    // An icon 33 wide centred on x 100 starts at 84.
    DrawPicture(canvas, icon, px - icon.width / 2, py - icon.height / 2, alpha);
}
