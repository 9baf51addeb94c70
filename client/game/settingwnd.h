#pragma once
#include <cstdint>

#include "app/core/tcimage.h"
#include "game/gamewindowtable.h"
#include "ui/gamewindow.h"

// The game-settings dialog ("系统设置"). The applied values live in the game screen's
// GameSettings; the dialog is made by the game screen's constructor and opened from the
// keyboard or the quit window.
class SettingWnd : public GameWindowBase {
public:
    SettingWnd(void* instance, int x, int y, int w, int h);
    ~SettingWnd() override;

    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    // Centred on the view.
    int Reset(int unused) override;

    TcbImage background;
};

template <>
struct WindowSlotOf<SettingWnd> {
    static constexpr WindowSlot value = WindowSlot::kSettingWnd;
};
