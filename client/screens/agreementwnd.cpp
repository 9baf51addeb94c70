#include "screens/agreementwnd.h"

#include <algorithm>
#include <cstring>

#include "core/appsound.h"
#include "core/colortext.h"
#include "core/shellscreens.h"
#include "core/textconv.h"
#include "engine/wfile.h"
#include "screens/loginscreens.h"
#include "platform/profile.h"
#include "ui/inputfocus.h"

namespace {
void AgreeClicked(void* user) { static_cast<AgreementWnd*>(user)->Agree(); }
void DisagreeClicked(void*) { AppShell().PostQuit(); }
void SliderMoved(void* owner, int position, int) {
    static_cast<AgreementWnd*>(static_cast<GameWindowBase*>(owner))->OnSlider(position);
}
constexpr int kSliderX = 630, kSliderY = 125, kSliderW = 22, kSliderH = 362;
}  // namespace

AgreementWnd::AgreementWnd(void*, int, int, int, int)
    : GameWindowBase(0, 0, WCanvas::kViewWidth, WCanvas::kViewHeight), slider(this, kSliderX, kSliderY, kSliderW, kSliderH, nullptr) {
    slider.changeFn = SliderMoved;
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
        if (file.Load("licence.txt") == 0) {
            std::string text(file.Data().begin(), file.Data().end());
            SetText(text.c_str());
        }
    }
    x = 0;
    y = 0;
}

AgreementWnd::~AgreementWnd() {
    delete agreeButton;
    delete disagreeButton;
    ClearHoveredButtons();
}

void AgreementWnd::SetText(const char* text) {
    lines.clear();
    std::string display(text != nullptr ? text : "");
    std::vector<char> buffer(display.begin(), display.end());
    buffer.push_back('\0');
    ToDisplayTextInPlace(buffer.data());
    const char* p = buffer.data();
    std::string line;
    int columns = 0;
    while (*p != '\0' && static_cast<int>(lines.size()) < kMaxLines) {
        if (*p == '\r') {
            ++p;
            continue;
        }
        if (*p == '\n') {
            lines.push_back(line);
            line.clear();
            columns = 0;
            ++p;
            continue;
        }
        int width = IsLeadByte(*p) && p[1] != '\0' ? 2 : 1;
        if (columns + width > kColumns) {
            lines.push_back(line);
            line.clear();
            columns = 0;
        }
        line.append(p, static_cast<size_t>(width));
        columns += width;
        p += width;
    }
    if (!line.empty() && static_cast<int>(lines.size()) < kMaxLines) lines.push_back(line);
    firstLine = 0;
    slider.SetMax(Maximum());
    if (Maximum() == 0) OnSlider(0);
}

int AgreementWnd::Maximum() const { return std::max(0, static_cast<int>(lines.size()) - kVisibleLines); }

void AgreementWnd::OnSlider(int position) {
    int m = Maximum();
    firstLine = std::max(0, std::min(position, m));
    if (firstLine == m) agreeButton->SetEnabled(true);
    dirty = 1;
}

void AgreementWnd::Agree() {
    if (agreeButton->state == kButtonDisabled) return;
    WritePrivateProfileStringA("LOGIN", "FirstLogin", "0", "\\kq.ini");
    ConnectToServer();
}

int AgreementWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    int px = PackedX(point), py = PackedY(point);
    for (ImageButton* b : {agreeButton, disagreeButton}) {
        if (b->rect.StrictlyContains(px, py)) {
            PlayLoginSound(kSoundButton);
            ReleaseInputFocus();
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
    slider.OnLButtonUp(keyState, point);
    return 1;
}

int AgreementWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    slider.OnMouseMove(keyState, point);
    return 1;
}

void AgreementWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    blink = (blink + 1) % 4;
    // The agree button waits for the last line in its own disabled frame, opaque.
    agreeButton->DrawAt(canvas, 0, 0, 255);
    disagreeButton->DrawAt(canvas, 0, 0, 255);
    slider.Draw(canvas);
    if (AppFonts* fonts = LoginScreenFonts()) {
        for (int i = 0; i < kVisibleLines && firstLine + i < static_cast<int>(lines.size()); ++i)
            DrawPlainText(canvas, *fonts, 150, 130 + 16 * i, lines[firstLine + i].c_str(), 0x000000);
    }
    BeginBackground(canvas);
    DrawPicture(canvas, back, 0, 0);
    EndBackground(canvas);
    dirty = 0;
}
