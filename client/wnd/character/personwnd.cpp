#include "wnd/character/personwnd.h"

PersonWnd::PersonWnd() : GameWindowBase(0, 0, 300, 460) { Reset(0); }
PersonWnd::~PersonWnd() = default;

bool PersonWnd::IsVisible() { return shown != 0; }

void PersonWnd::Show(bool on) {
    if (!on) pets_.OnHide();
    ApplyShow(on, 0);
}

void PersonWnd::Draw(WCanvas* canvas) {
    if (tab == kPetsTab) pets_.Draw(canvas, x, y);
}

int PersonWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    if (tab == kPetsTab && pets_.OnLButtonDown(keyState, point, x, y)) return 1;
    SetDraggedWindow(this);
    return 1;
}

int PersonWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    if (tab == kPetsTab) pets_.OnLButtonUp(keyState, point, x, y);
    return 1;
}

int PersonWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    if (tab == kPetsTab) pets_.OnMouseMove(keyState, point, x, y);
    return 1;
}

int PersonWnd::OnRButtonDown(uint32_t keyState, PackedPoint point) {
    if (tab == kPetsTab) pets_.OnRButtonDown(keyState, point, x, y);
    return 1;
}

int PersonWnd::OnKey(uint32_t key, uint32_t keyData) {
    if (tab == kPetsTab) return pets_.OnKey(key, keyData);
    return 1;
}

int PersonWnd::Reset(int) {
    shown = 0;
    Centre();
    tab = kCharacterTab;
    pets_.Reset();
    return 1;
}

void PersonWnd::SelectTab(int32_t which) {
    if (which >= kCharacterTab && which <= kTribeTab) tab = which;
    dirty = 1;
}
