#include "game/settingwnd.h"

SettingWnd::SettingWnd(void*, int x0, int y0, int w, int h) : GameWindowBase(x0, y0, w, h) {
    WindowPackScope pack("setting");
    LoadWindowBackground(*this, background, "menu/setting/back.tcb");
    Centre();
}

SettingWnd::~SettingWnd() = default;

void SettingWnd::Show(bool on) { ApplyShow(on, 0); }

void SettingWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    BeginBackground(canvas);
    DrawPicture(canvas, background, x, y);
    EndBackground(canvas);
    dirty = 0;
}

int SettingWnd::Reset(int) {
    Centre();
    return 1;
}
