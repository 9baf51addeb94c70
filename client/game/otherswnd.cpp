#include "game/otherswnd.h"

#include <cstdio>

#include "engine/wcanvas.h"

namespace {
constexpr const char* kButtonNames[OthersWnd::kButtons] = {"blacklist", "add",      "emote", "emote2",
                                                           "pageup",    "pagedown", "end",   "hide"};
constexpr int kButtonY[OthersWnd::kButtons] = {0, 16, 32, 48, 64, 80, 94, 110};
constexpr int kButtonX = 5;
}  // namespace

OthersWnd::OthersWnd(void*, int, int, int, int) : GameWindowBase(kHomeX, kHomeY, 39, 126) {
    homeX = kHomeX;
    homeY = kHomeY;
    WindowPackScope pack("others");
    for (int i = 0; i < kButtons; ++i) LoadButton(i, kButtonNames[i]);
}

OthersWnd::~OthersWnd() = default;

void OthersWnd::LoadButton(int i, const char* name) {
    char path[64];
    std::snprintf(path, sizeof path, "menu/others/blue/%s.tca", name);
    buttons_[i] = std::make_unique<TcaAnimation>();
    buttons_[i]->Load(path);
}

int OthersWnd::ButtonY(int i) const { return i >= 0 && i < kButtons ? kButtonY[i] : 0; }

void OthersWnd::SelectState(int interfaceHidden) {
    WindowPackScope pack("others");
    LoadButton(kButtons - 1, interfaceHidden != 0 ? "show" : "hide");
    dirty = 1;
}

void OthersWnd::Show(bool on) { ApplyShow(on, 0); }

void OthersWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    BeginBackground(canvas);
    for (int i = 0; i < kButtons; ++i) {
        if (FrameSprite* f = buttons_[i]->Frame(0)) canvas->SetPos(x + kButtonX, y + kButtonY[i])->Draw(f, kDrawNormal);
    }
    EndBackground(canvas);
    dirty = 0;
}

int OthersWnd::OnRButtonDown(uint32_t, PackedPoint) { return 0; }

int OthersWnd::Reset(int) {
    x = kHomeX;
    y = kHomeY;
    dirty = 1;
    return 1;
}
