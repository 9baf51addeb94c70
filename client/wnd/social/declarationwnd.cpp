/*
 * Lets the player edit a title and a text and send them as two commands. A left click first ends
 * any typing, then gives the keyboard to the box under the pointer, presses a button or starts
 * dragging the window. Saving runs its checks on the texts as the command line would carry them,
 * and sends only when both pass. Hiding and resetting end the typing but leave the texts in their
 * boxes.
 */
#include "wnd/social/declarationwnd.h"

#include <cstring>

#include "commands/commandtext.h"
#include "commands/socialcommands.h"
#include "core/appsound.h"
#include "core/textconv.h"
#include "ui/inputcount.h"
#include "ui/inputfocus.h"
#include "ui/noticebox.h"
#include "wnd/windowkit.h"
#include "wnd/wndcolours.h"

namespace {

WindowLook DeclarationLook() {
    WindowLook look;
    look.pack = "mastersys";
    look.background = "menu/mastersys/enounce_back.tcb";
    look.width = 296;
    look.height = 220;
    return look;
}

DeclarationWnd* DeclarationSelf(void* user) { return static_cast<DeclarationWnd*>(user); }
void DeclarationCloseClicked(void* user) { DeclarationSelf(user)->Show(false); }
void DeclarationSaveClicked(void* user) { DeclarationSelf(user)->OnSave(); }

}  // namespace

DeclarationWnd::DeclarationWnd(const WindowContext& context)
    : PackWindow(0, 0, 0, 0, DeclarationLook()), titleBox(this, 82, 48, 133, 12, 0), textBox(this, 28, 74, 240, 103),
      context_(context) {
    {
        WindowPackScope pack("mastersys");
        closeButton = wndkit::MakeButton(this, 169, 187, "menu/share/newbutton.tca", "关闭", nullptr, DeclarationCloseClicked, this);
        saveButton = wndkit::MakeButton(this, 77, 187, "menu/share/newbutton.tca", "发布", nullptr, DeclarationSaveClicked, this);
    }
    titleBox.colour = wndkit::kWhite;
    textBox.colour = wndkit::kWhite;
    // Centred once; a reset later leaves the window where the player put it.
    PlaceAtHome();
    Reset(0);
}

DeclarationWnd::~DeclarationWnd() {
    if (InputFocusTarget() == &titleBox) ForgetInputFocus(&titleBox);
}

int DeclarationWnd::Reset(int) {
    EndEditing();
    Hide();
    dirty = 1;
    return 1;
}

// Releases the keyboard only when one of this window's boxes holds it, so a focus held elsewhere
// is left alone. The boxes' own focus marks are cleared in either case.
void DeclarationWnd::EndEditing() {
    const void* target = InputFocusTarget();
    if (target == &titleBox || target == &textBox) ReleaseInputFocus();
    titleBox.focus = 0;
    textBox.focus = 0;
}

void DeclarationWnd::Show(bool on) {
    PackWindow::Show(on);
    // A hidden window keeps no keyboard at all; a shown one starts outside the text box.
    if (!on) EndEditing();
    // Matters when showing, as hiding has already ended the typing: this step takes the keyboard
    // from the text box only, not from the title box.
    if (InputFocusTarget() == &textBox) ReleaseInputFocus();
    textBox.focus = 0;
}

std::string DeclarationWnd::SentTitle() const {
    return CommandArgText(titleBox.GetText(), CommandLine::kLineLimit, LineBreak::kCaretN);
}

std::string DeclarationWnd::SentText() const {
    return CommandArgText(textBox.GetText(), CommandLine::kLineLimit, LineBreak::kCaretN);
}

// The limits count bytes as sent, where a line break takes the two bytes of "^N". A title of 30
// bytes passes and one of 31 is refused; a text of 299 passes and one of 300 is refused. The first
// failed check shows its notice and returns, so neither line goes out alone.
void DeclarationWnd::OnSave() {
    const std::string title = SentTitle();
    const std::string text = SentText();
    if (title.empty()) return TimedNotice("请输入标题!");
    if (title.size() > kTitleBytes) return TimedNotice("标题超长!");
    if (text.empty()) return TimedNotice("请输入宣言!");
    if (text.size() >= kTextRefused) return TimedNotice("请不要超过150个中文字符!");
    // The senders get the boxes' own texts; the converted copies above serve the checks only.
    SendDeclarationTitle(titleBox.GetText());
    SendDeclarationText(textBox.GetText());
}

ImageButton* DeclarationWnd::ButtonAt(int px, int py) const {
    for (ImageButton* b : {closeButton.get(), saveButton.get()})
        if (b != nullptr && b->rect.StrictlyContains(px, py, x, y)) return b;
    return nullptr;
}

namespace {

// Takes coordinates relative to the window and counts all four edges as inside: a box at x 82 with
// width 133 accepts 82 through 215.
bool Inside(const WidgetRect& r, int rx, int ry) {
    return rx >= r.x && rx <= r.x + r.width && ry >= r.y && ry <= r.y + r.height;
}

}  // namespace

int DeclarationWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    const int rx = px - x, ry = py - y;
    // Runs before the hit tests, so a click on a button or on the bare window ends typing too, and
    // the two boxes are not both left marked as focused.
    EndEditing();
    if (Inside(titleBox.rect, rx, ry)) {
        titleBox.focus = 1;
        SetInputFocus(&titleBox);
        titleBox.OnClick(keyState, MakePackedPoint(rx, ry));
        dirty = 1;
        return 1;
    }
    if (Inside(textBox.rect, rx, ry)) {
        SetInputFocus(&textBox);
        textBox.focus = 1;
        textBox.OnClick(rx, ry);
        dirty = 1;
        return 1;
    }
    if (ImageButton* b = ButtonAt(px, py)) {
        wndkit::PressButton(b, keyState, point);
        return 1;
    }
    SetDraggedWindow(this);
    return 1;
}

int DeclarationWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) b->OnMouseUp(keyState, point);
    return 1;
}

int DeclarationWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    CancelUntargetedCursorMode();
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) wndkit::HoverButton(b, *this, keyState, point);
    return 1;
}

int DeclarationWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    // A right click on a button or a box is swallowed; anywhere else it hides the window, which
    // ends the typing through Show.
    if (ButtonAt(px, py) != nullptr || Inside(titleBox.rect, px - x, py - y) || Inside(textBox.rect, px - x, py - y))
        return 1;
    Show(false);
    return 1;
}

// The boxes take their keys through the keyboard focus; the window keeps none.
int DeclarationWnd::OnKey(uint32_t, uint32_t) { return 1; }

void DeclarationWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    const char* caption = "修改宣言";
    const int bytes = static_cast<int>(std::strlen(caption));
    // Centred in 157 pixels, counting 7 pixels a byte: a caption of 8 bytes takes 56, and (157 -
    // 56) / 2 = 50 puts it at 71 + 50 = 121 from the window's left edge.
    wndkit::DrawPlain(canvas, x + 71 + (157 - 7 * bytes) / 2, y + 15, caption, wndkit::kWhite);
    wndkit::DrawPlain(canvas, x + 34, y + 50, "标题", wndkit::kWhite);
    for (ImageButton* b : {closeButton.get(), saveButton.get()}) {
        if (b == nullptr) continue;
        b->DrawAt(canvas, x, y, 140);
    }
    titleBox.DrawAt(canvas, x, y, 1);
    textBox.DrawAt(canvas, x, y);
    BeginBackground(canvas);
    DrawPicture(canvas, background_, x, y);
    EndBackground(canvas);
    dirty = 0;
}
