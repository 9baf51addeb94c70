/*
 * Shows the details of one master and lets the player ask to become his pupil. SetMaster copies
 * the entry into the window's own fields, Draw paints from those fields, and the apply button
 * sends a request with the stored id. The mouse handlers share ButtonAt to find the button under
 * the pointer. Hiding or resetting the window keeps the last master's details, so SetMaster has to
 * run before the window is shown for another one.
 */
#include "wnd/social/partnerinfownd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "commands/socialcommands.h"
#include "core/textconv.h"
#include "net/recordreader.h"
#include "ui/inputcount.h"
#include "wnd/social/masterlistwnd.h"
#include "wnd/windowkit.h"
#include "wnd/wndcolours.h"

namespace {

constexpr int kMaxStars = 5;

WindowLook PartnerInfoLook() {
    WindowLook look;
    look.pack = "mastersys";
    look.background = "menu/mastersys/par_info_back.tcb";
    look.width = 300;
    look.height = 220;
    return look;
}

// Button callbacks carry a bare pointer. The cast is valid because the constructor registers this
// as a PartnerInfoWnd pointer for both buttons.
PartnerInfoWnd* PartnerInfoSelf(void* o) { return static_cast<PartnerInfoWnd*>(o); }
void PartnerInfoCloseClicked(void* o) { PartnerInfoSelf(o)->Show(false); }

}  // namespace

PartnerInfoWnd::PartnerInfoWnd(void*, int x0, int y0, int w, int h) : PackWindow(x0, y0, w, h, PartnerInfoLook()) {
    {
        // The braces limit the pack scope to making the buttons and loading the star picture; it
        // ends before the window is placed and reset.
        WindowPackScope pack("mastersys");
        const char* image = "menu/share/newbutton.tca";
        closeButton_ = wndkit::MakeButton(this, 169, 187, image, "关闭", nullptr, PartnerInfoCloseClicked, this);
        // The lambda captures nothing, so it can be passed as a plain callback; the window reaches
        // it through the pointer argument.
        auto partnerInfoApplyClicked = [](void* o) { PartnerInfoSelf(o)->OnApply(); };
        apply_ = wndkit::MakeButton(this, 77, 187, image, "拜师", nullptr, partnerInfoApplyClicked, this);
        star_.Load("menu/mastersys/star.tcb");
    }
    PlaceAtHome();
    // Leaves the new window hidden. Called from a constructor, this runs this class's own Reset,
    // even for an object of a derived class.
    Reset(0);
}

PartnerInfoWnd::~PartnerInfoWnd() {
}

int PartnerInfoWnd::Reset(int) {
    // A reset hides the window where the player left it.
    Hide();
    dirty = 1;
    return 1;
}

// Fills the fields without showing the window. Each text copy is given the size of its
// destination, so a field's length in the class can change without touching these calls.
void PartnerInfoWnd::SetMaster(const MasterEntry& m) {
    id = m.id;
    sex = m.sex;
    level = m.level;
    stars = m.stars;
    CopyField(profession, sizeof profession, m.profession);
    CopyField(name, sizeof name, m.name);
    CopyField(title, sizeof title, m.title);
    CopyField(text, sizeof text, m.text);
    dirty = 1;
}

void PartnerInfoWnd::OnApply() {
    // Like the list's own button: no request for a master without an id.
    if (id > 0) SendApplyToMaster(id);
}

ImageButton* PartnerInfoWnd::ButtonAt(int px, int py) const {
    // The list order is apply, then close, and the count passed below must match the array's
    // length.
    ImageButton* const list[2] = {apply_.get(), closeButton_.get()};
    return wndkit::ButtonAt(list, 2, *this, px, py);
}

// A press on a button goes to that button; a press anywhere else makes this the dragged window.
// Both return 1.
int PartnerInfoWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) {
        wndkit::PressButton(b, keyState, point);
        dirty = 1;
        return 1;
    }
    SetDraggedWindow(this);
    return 1;
}

int PartnerInfoWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) b->OnMouseUp(keyState, point);
    dirty = 1;
    return 1;
}

int PartnerInfoWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    CancelUntargetedCursorMode();
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) wndkit::HoverButton(b, *this, keyState, point);
    return 1;
}

int PartnerInfoWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    // A right click beside the buttons closes the window; on a button it does nothing, but it
    // still returns 1.
    if (ButtonAt(PackedX(point), PackedY(point)) == nullptr) Show(false);
    return 1;
}

void PartnerInfoWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    const char* heading = "详细信息";
    const int length = static_cast<int>(std::strlen(heading));
    wndkit::DrawText12(canvas, x + 71 + (157 - 7 * length) / 2, y + 15, ToDisplayText(heading), wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 34, y + 50, title, wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 31, y + 71, text, wndkit::kWhite, 236);
    // Sixteen bytes hold any 32-bit number: the longest has 11 characters with its sign, plus the
    // terminating zero. The buffer is reused for level and id, so each must be drawn before the
    // next is formatted.
    char number[16];
    wndkit::DrawText12(canvas, x + 31, y + 138, ToDisplayText("姓名："), wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 81, y + 138, name, wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 31, y + 154, ToDisplayText("职业："), wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 81, y + 154, profession, wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 31, y + 170, ToDisplayText("等级："), wndkit::kWhite);
    std::snprintf(number, sizeof number, "%d", level);
    wndkit::DrawText12(canvas, x + 81, y + 170, number, wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 164, y + 138, ToDisplayText("ID："), wndkit::kWhite);
    std::snprintf(number, sizeof number, "%d", id);
    wndkit::DrawText12(canvas, x + 214, y + 138, number, wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 164, y + 154, ToDisplayText("性别："), wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 214, y + 154, ToDisplayText(RelationSexText(sex)), wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 164, y + 170, ToDisplayText("星级："), wndkit::kWhite);
    // Keeps the row of stars between 0 and 5 whatever the entry says: 7 draws five stars and -1
    // draws none.
    const int shown = std::clamp(stars, 0, kMaxStars);
    // Stars stand side by side, one picture width apart: with a width of 12 the third would start
    // at x + 218 + 24. Without a loaded picture the loop draws nothing.
    for (int s = 0; s < shown && star_.IsLoaded(); ++s) DrawPicture(canvas, star_, x + 218 + star_.width * s, y + 170);
    for (ImageButton* b : {apply_.get(), closeButton_.get()}) b->DrawAt(canvas, x, y, 140);
    PackWindow::Draw(canvas);
}
