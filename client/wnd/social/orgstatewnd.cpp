/*
 * Shows the tribe's state and lets the reader ask for an upgrade. Arriving records mark the window
 * for redrawing, and a header record also opens it. Draw then reads name, office, contribution and
 * figures straight from the tribe store, so the window keeps no copy that could go stale. Mouse
 * events go to the scroll bar first, then to the buttons, and a press that neither takes starts a
 * window drag. The upgrade button leads through a static callback back to the window, which sends
 * the command.
 */
#include "wnd/social/orgstatewnd.h"

#include <cstdio>

#include "commands/tribecommands.h"
#include "core/textconv.h"
#include "game/windowcontext.h"
#include "ui/cursorstate.h"
#include "model/gamestores.h"
#include "wnd/windowkit.h"
#include "wnd/wndcolours.h"

namespace {

WindowLook OrgStateLook() {
    WindowLook look;
    look.pack = "orgstate";
    look.background = "menu/orgstate/back.tcb";
    look.width = 296;  // the diplomacy bar at x 284 stands inside
    look.height = 480;
    look.closeX = 248;
    look.closeY = 15;
    // Up from y 150: a 480-pixel window starting there would run past the 600-pixel screen.
    look.home = {500, 110, WCanvas::kViewHeight};
    return look;
}

void UpgradeClicked(void* o) { static_cast<OrgStateWnd*>(o)->OnUpgrade(); }

}  // namespace

// The context is kept by reference, so it must outlive the window.
OrgStateWnd::OrgStateWnd(const WindowContext& context) : PackWindow(0, 0, 0, 0, OrgStateLook()), context_(context) {
    {
        WindowPackScope pack("orgstate");
        upgrade_ = wndkit::MakeButton(this, 210, 450, "menu/share/new_button.tca", "提升规模", nullptr, UpgradeClicked, this);
        bar_ = std::make_unique<ScrollBar>(this, 284, 246, 10, 196, "menu/share/scroll.tca", ScrollBar::kVertical, nullptr);
    }
    // Must follow the creation of the bar, because Reset calls through bar_ without a null check.
    Reset(0);
}

OrgStateWnd::~OrgStateWnd() {
}

void OrgStateWnd::OnStateRecord(bool header) {
    if (header) Show(true);
    dirty = 1;
}

// The NPC id is read at the click, so the command goes to the one the store holds then.
void OrgStateWnd::OnUpgrade() {
    SendTribeUpgrade(context_.stores().tribe.State().npcId);
}

ImageButton* OrgStateWnd::ButtonAt(int px, int py) const {
    ImageButton* const list[2] = {close_.get(), upgrade_.get()};
    return wndkit::ButtonAt(list, 2, *this, px, py);
}

int OrgStateWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    if (bar_->OnLButtonDown(keyState, point)) return 1;
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) {
        wndkit::PressButton(b, keyState, point);
        return 1;
    }
    SetDraggedWindow(this);
    return 1;
}

// The bar gets the release wherever the pointer is, while a button gets it only when the pointer
// is over it.
int OrgStateWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    bar_->OnLButtonUp(keyState, point);
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) b->OnMouseUp(keyState, point);
    return 1;
}

int OrgStateWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    if (bar_->OnMouseMove(keyState, point)) return 1;
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) {
        // A button that is held down keeps its pressed state; hovering would overwrite it.
        if (b->state != kButtonPressed) wndkit::HoverButton(b, *this, keyState, point);
        return 1;
    }
    if (!IsHeld(context_.cursor().Mode())) context_.cursor().CancelMode();
    return 1;
}

void OrgStateWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    const TribeState& state = context_.stores().tribe.State();
    constexpr uint32_t kLabel = 0xFFC125;
    upgrade_->DrawAt(canvas, x, y, 255);
    bar_->Draw(canvas, 0, 255);
    wndkit::DrawText12(canvas, x + 114, y + 15, ToDisplayText("部落状况"), wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 20, y + 63, ToDisplayText("所属部落: "), kLabel);
    wndkit::DrawText12(canvas, x + 80, y + 63, state.tribeName, wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 20, y + 82, ToDisplayText("部落职位: "), kLabel);
    wndkit::DrawText12(canvas, x + 80, y + 82, state.officeTitle, wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 20, y + 104, ToDisplayText("部落贡献: "), kLabel);
    // Two 32-bit numbers of at most 11 characters, the separator and the terminator need 26 bytes.
    char value[48];
    std::snprintf(value, sizeof value, "%d / %d", state.contribution, state.contributionMaximum);
    wndkit::DrawText12(canvas, x + 80, y + 104, value, wndkit::kWhite);
    // Rows of two figures: strength and scale, prosperity and security, technology and
    // military, supplies and funds (indices into figures).
    struct Cell {
        const char* label;
        int figure;
    };
    // The figures are not stored in display order, so each cell names its own index. Row 1, column
    // 1 shows figures[5]: its label stands at x + 170, its value at x + 220, both at y + 154.
    static const Cell kCells[4][2] = {{{"实力: ", 3}, {"规模: ", 0}},
                                      {{"繁荣: ", 4}, {"治安: ", 5}},
                                      {{"科技: ", 1}, {"军事: ", 2}},
                                      {{"物资: ", 6}, {"资金: ", 7}}};
    static const int kRowY[4] = {136, 154, 173, 192};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 2; ++c) {
            wndkit::DrawText12(canvas, x + 20 + 150 * c, y + kRowY[r], ToDisplayText(kCells[r][c].label), kLabel);
            std::snprintf(value, sizeof value, "%d", state.figures[kCells[r][c].figure]);
            wndkit::DrawText12(canvas, x + 70 + 150 * c, y + kRowY[r], value, wndkit::kWhite);
        }
    wndkit::DrawText12(canvas, x + 20, y + 218, ToDisplayText("部落外交"), wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 40, y + 247, ToDisplayText("其它部落 "), kLabel);
    wndkit::DrawText12(canvas, x + 155, y + 247, ToDisplayText("势力 "), kLabel);
    wndkit::DrawText12(canvas, x + 240, y + 247, ToDisplayText("关系"), kLabel);
    PackWindow::Draw(canvas);
}

int OrgStateWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    bar_->SetRange(1);
    return 1;
}
