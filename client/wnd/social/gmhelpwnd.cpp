/*
 * Lets a player pick one of four categories, type a text and send both as a request to the game
 * masters. The send button and Enter both end in OnSend, which reads the text box, passes the
 * request on and hides the form. Show clears the text in either direction, so whatever needs the
 * text must read it before calling Show. The picked category decides the label colours and the
 * background picture in Draw, and it survives hiding.
 */
#include "wnd/social/gmhelpwnd.h"

#include <cstdio>

#include "commands/commandtext.h"
#include "commands/gamecommands.h"
#include "core/appsound.h"
#include "core/textconv.h"
#include "ui/inputcount.h"
#include "ui/inputfocus.h"
#include "wnd/windowkit.h"

namespace {

constexpr uint32_t kCurrentColour = 0xFFFF8E, kOtherColour = 0xFFB63C;
// The category row, window-relative: four labels of 66 pixels from x 83.
constexpr int kGmHelpRowLeft = 83, kGmHelpRowRight = 343, kGmHelpRowTop = 47, kGmHelpRowBottom = 65, kGmHelpRowStep = 66;
// The chosen name itself goes out in the request, so changing a label here also changes what is
// sent.
const char* const kGmHelpCategoryNames[GmHelpWnd::kCategories] = {"购卡问题", "游戏问题", "BUG提交", "玩家举报"};
// Each label starts six pixels inside its cell of the row: 83 + 66 * 2 + 6 = 221 for the third.
constexpr int kLabelX[GmHelpWnd::kCategories] = {89, 155, 221, 287};

WindowLook GmHelpLook() {
    WindowLook look;
    look.pack = "GMhelp";
    look.background = "menu/gmhelp/back1.tcb";
    look.width = 430;
    look.height = 350;
    look.closeX = 381;
    look.closeY = 17;
    look.closeImage = "menu/share/cancel.tca";
    return look;
}


// Whether a text holds anything a game master could read: line breaks and blanks alone
// are no request.
bool HasWords(const char* text) {
    for (char c : CommandArgText(text, MultiLineEditBox::kTextSize))
        if (c != ' ') return true;
    return false;
}

}  // namespace

GmHelpWnd::GmHelpWnd(void*, int x0, int y0, int w, int h)
    : PackWindow(x0, y0, w, h, GmHelpLook()),
      textBox(this, 26, 75, 370, 228),
      bar(this, 409, 74, 10, 228, "menu/share/scroll.tca", ScrollBar::kVertical, nullptr) {
    {
        WindowPackScope pack("GMhelp");
        for (int k = 0; k < kCategories; ++k) {
            char path[32];
            std::snprintf(path, sizeof path, "menu/gmhelp/back%d.tcb", k + 1);
            backs_[k].Load(path);
        }
        auto gmHelpSendClicked = [](void* user) { static_cast<GmHelpWnd*>(user)->OnSend(); };
        sendButton = wndkit::MakeButton(this, 203, 316, "menu/share/newbutton.tca", "提交", nullptr, gmHelpSendClicked, this);
    }
    if (close_) close_->tooltip[0] = '\0';
    textBox.colour = 0xFFFFFF;
    bar.SetRange(0);
    bar.SetPos(0);
    Reset(0);
}

GmHelpWnd::~GmHelpWnd() {
}

int GmHelpWnd::Reset(int unused) {
    // Focus is given up only when this text box holds it, so resetting the form leaves another
    // control's input alone.
    if (InputFocusTarget() == &textBox) ReleaseInputFocus();
    textBox.focus = 0;
    PackWindow::Reset(unused);
    textBox.Clear();
    return 1;
}

void GmHelpWnd::FocusText() {
    SetInputFocus(&textBox);
    textBox.focus = 1;
    textBox.rect.dirty = 1;
}

void GmHelpWnd::Show(bool on) {
    shown = on ? 1 : 0;
    UpdateWindowStack(this);
    dirty = 1;
    textBox.Clear();
    textBox.focus = 0;
    // Must come before FocusText below; the other way round the box would lose the focus it had
    // just been given.
    ReleaseInputFocus();
    if (on) {
        FocusText();
        PlaySoundEffect(kSoundWindowOpen);
    }
}

void GmHelpWnd::OnSend() {
    // category is a public field and indexes the name table, so a value outside 0 to 3 stops here.
    if (category < 0 || category >= kCategories) return;
    if (!HasWords(textBox.GetText())) return;
    SendGmRequest(kGmHelpCategoryNames[category], textBox.GetText());
    Show(false);
}

ImageButton* GmHelpWnd::ButtonAt(int px, int py) const {
    if (sendButton && sendButton->rect.StrictlyContains(px, py, x, y)) return sendButton.get();
    return CloseButtonAt(px, py);
}

int GmHelpWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    const int lx = px - x, ly = py - y;
    if (ImageButton* b = ButtonAt(px, py)) {
        PlaySoundEffect(kSoundButton);
        if (InputFocusTarget() == &textBox) textBox.focus = 0;
        b->OnMouseDown(keyState, point);
        return 1;
    }
    if (lx >= kGmHelpRowLeft && lx < kGmHelpRowRight && ly >= kGmHelpRowTop && ly < kGmHelpRowBottom) {
        // The row is 260 pixels wide, so the quotient stays within 0 to 3: lx 200 gives 117 / 66 =
        // 1, and the last column, lx 342, gives 259 / 66 = 3.
        category = (lx - kGmHelpRowLeft) / kGmHelpRowStep;
        dirty = 1;
        return 1;
    }
    if (textBox.rect.StrictlyContains(px, py, x, y)) {
        ReleaseInputFocus();
        SetInputFocus(&textBox);
        textBox.OnClick(lx, ly);
    }
    SetDraggedWindow(this);
    return 1;
}

int GmHelpWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) b->OnMouseUp(keyState, point);
    return 1;
}

int GmHelpWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    CancelUntargetedCursorMode();
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) {
        b->Hover(keyState, point);
        return 1;
    }
    // Moving over the form away from its buttons hands the keys back to the text box if something
    // else took them.
    if (InputFocusTarget() != &textBox) FocusText();
    return 1;
}

int GmHelpWnd::OnRButtonDown(uint32_t, PackedPoint) {
    Show(false);
    return 1;
}

int GmHelpWnd::OnKey(uint32_t key, uint32_t) {
    if (key == 13) OnSend();
    return 0;
}

void GmHelpWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    sendButton->DrawAt(canvas, x, y, 140);
    if (close_) close_->DrawAt(canvas, x, y, 140);
    wndkit::DrawPlain(canvas, x + 170, y + 18, "GM求助频道", 0xFFFFFF);
    for (int k = 0; k < kCategories; ++k)
        wndkit::DrawText12(canvas, x + kLabelX[k], y + 50, ToDisplayText(kGmHelpCategoryNames[k]),
                           k == category ? kCurrentColour : kOtherColour);
    textBox.DrawAt(canvas, x, y);
    bar.Draw(canvas, 0, 255);
    // An out-of-range category falls back to the first picture, and a picture that did not load to
    // the window's own background.
    const TcbImage& back = backs_[category >= 0 && category < kCategories ? category : 0];
    BeginBackground(canvas);
    DrawPicture(canvas, back.IsLoaded() ? back : background_, x, y);
    EndBackground(canvas);
    dirty = 0;
}
