/*
 * Shows the licence text and lets the player go on to the server only after scrolling to its end.
 * The constructor loads the pictures and the text, with the agree button disabled. Slider movement
 * comes back through SliderMoved to OnSlider, which scrolls the text and enables the button at the
 * last position. Agree then records the choice and connects, while the other button quits.
 */
#include "screens/agreementwnd.h"

#include <string>
#include <vector>

#include "core/appsound.h"
#include "core/shellscreens.h"
#include "core/textconv.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "platform/profile.h"
#include "screens/loginscreens.h"
#include "ui/inputfocus.h"

namespace {
void AgreeClicked(void* user) { static_cast<AgreementWnd*>(user)->Agree(); }
void DisagreeClicked(void*) { AppShell().PostQuit(); }
void SliderMoved(void* owner, int position, int maximum) {
    // The owner arrives as a GameWindowBase pointer, so the void pointer is cast to that type
    // first and only then down to AgreementWnd.
    static_cast<AgreementWnd*>(static_cast<GameWindowBase*>(owner))->OnSlider(position, maximum);
}
constexpr int kSliderX = 630, kSliderY = 125, kSliderW = 22, kSliderH = 362;
}  // namespace

// The arguments are ignored: the window covers the whole view at 0, 0.
AgreementWnd::AgreementWnd(void*, int, int, int, int)
    : GameWindowBase(0, 0, WCanvas::kViewWidth, WCanvas::kViewHeight),
      slider(this, kSliderX, kSliderY, kSliderW, kSliderH, nullptr),
      text(this, kTextX, kTextY, kTextWidth, kTextHeight, nullptr) {
    slider.changeFn = SliderMoved;
    text.SetCapacity(kCapacity, kLineWidth);
    // The player agrees to the whole text: one longer than the box holds keeps its start.
    text.keepFirst = 1;
    {
        WindowPackScope pack("licence");
        LoadWindowBackground(*this, back, "menu/licence/back.tcb");
        highlight.Load("menu/licence/sel.tca");
        slider.LoadThumb("menu/share/scroll2.tca");
        agreeButton = new ImageButton(this, 567, 504, 0, 0, nullptr, nullptr, 700, 12, 6, 0, 0);
        agreeButton->SetImage("menu/licence/agree.tca");
        agreeButton->SetClick(AgreeClicked, this);
        agreeButton->SetEnabled(false);
        disagreeButton = new ImageButton(this, 567, 543, 0, 0, nullptr, nullptr, 700, 12, 6, 0, 0);
        disagreeButton->SetImage("menu/licence/disagree.tca");
        disagreeButton->SetClick(DisagreeClicked, this);
        WFile file;
        // Load returns 0 on success; if it fails, the box stays empty.
        if (file.Load("licence.txt") == 0) {
            // One byte longer than the file: the text ends at its first zero byte.
            std::string loaded(file.Data().begin(), file.Data().end());
            SetText(loaded.c_str());
        }
    }
    x = 0;
    y = 0;
}

AgreementWnd::~AgreementWnd() {
    // The buttons are held by raw pointers and are deleted here, while the slider and the text box
    // are members and go with the window.
    delete agreeButton;
    delete disagreeButton;
    ClearHoveredButtons();
}

void AgreementWnd::SetText(const char* body) {
    text.Clear();
    std::string source(body != nullptr ? body : "");
    std::vector<char> buffer(source.begin(), source.end());
    // The conversion works in place on a terminated text, so it gets a writable copy with its own
    // zero byte.
    buffer.push_back('\0');
    ToDisplayTextInPlace(buffer.data());
    text.AddText(buffer.data());
    text.ScrollToTop();
    // Must follow AddText, which sets the line count: 100 lines with 20 visible give a maximum of
    // 80.
    slider.SetMax(text.LineCount() - text.VisibleLineCount());
    dirty = 1;
}

void AgreementWnd::OnSlider(int position, int maximum) {
    text.ScrollToLine(position);
    // Scrolling back up does not disable the button again; reaching the end once is enough.
    if (position == maximum && agreeButton->state == kButtonDisabled) agreeButton->SetEnabled(true);
    dirty = 1;
}

void AgreementWnd::Agree() {
    // Checked here as well, so a call made while the button is disabled neither writes the setting
    // nor connects.
    if (agreeButton->state == kButtonDisabled) return;
    WritePrivateProfileStringA("LOGIN", "FirstLogin", "0", "\\kq.ini");
    ConnectToServer();
}

int AgreementWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    for (ImageButton* b : {agreeButton, disagreeButton}) {
        if (b->rect.StrictlyContains(px, py)) {
            PlayLoginSound(kSoundButton);
            ReleaseInputFocus();
            // A disabled button still plays the sound and uses up the press; it just does not go
            // down.
            if (b->state != kButtonDisabled) b->OnMouseDown(keyState, point);
            return 1;
        }
    }
    slider.OnLButtonDown(keyState, point);
    return 1;
}

int AgreementWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    for (ImageButton* b : {agreeButton, disagreeButton})
        if (b->rect.StrictlyContains(PackedX(point), PackedY(point))) b->OnMouseUp(keyState, point);
    // Unlike a press, a release reaches the slider even over a button, so it also hears of a drag
    // that ends there.
    slider.OnLButtonUp(keyState, point);
    return 1;
}

int AgreementWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    for (ImageButton* b : {agreeButton, disagreeButton})
        if (b->rect.StrictlyContains(PackedX(point), PackedY(point))) b->Hover(keyState, point);
    slider.OnMouseMove(keyState, point);
    return 1;
}

void AgreementWnd::Draw(WCanvas* canvas) {
    // Without a canvas the blink step and the dirty mark stay as they were.
    if (canvas == nullptr) return;
    blink = (blink + 1) % 4;
    if ((blink == 0 || blink == 1) && agreeButton->state != kButtonDisabled) {
        if (FrameSprite* f = highlight.Frame(0)) {
            f->SetUserData(255u);
            canvas->SetPos(agreeButton->rect.x, agreeButton->rect.y)->Draw(f, kDrawAlpha);
        }
    }
    agreeButton->DrawAt(canvas, 0, 0, 140);
    disagreeButton->DrawAt(canvas, 0, 0, 140);
    slider.Draw(canvas);
    text.Draw(canvas);
    BeginBackground(canvas);
    DrawPicture(canvas, back, 0, 0);
    EndBackground(canvas);
    dirty = 0;
}
