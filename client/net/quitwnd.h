#pragma once
#include <cstdint>

#include "app/tcimage.h"
#include "ui/buttons.h"
#include "ui/gamewindow.h"

// The dialog of the game screen that ends play: quit the program, go back to the server
// list, open the settings, or cancel. Not on the open-window stack; it gets clicks before
// every other in-game window while shown.
class QuitWnd : public GameWindowBase {
public:
    QuitWnd(void* instance, int x, int y, int w, int h);
    ~QuitWnd() override;

    bool IsVisible() override { return visible != 0; }
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int Reset(int unused) override;

    uint8_t visible = 0;
    ImageButton* quitButton = nullptr;
    ImageButton* cancelButton = nullptr;
    ImageButton* backButton = nullptr;
    ImageButton* settingsButton = nullptr;

private:
    ImageButton* ButtonAt(PackedPoint point);
    TcbImage back;
};

// What the dialog needs of the game screen, filled in by the game screen; each may stay
// null (then that part is skipped).
struct QuitWndHooks {
    // The selected chat channel (0..8), written to "kq.ini" [channelsetting] on quit.
    int (*chatChannel)() = nullptr;
    // The settings window: whether it is shown, and showing or hiding it (made when missing).
    bool (*settingsShown)() = nullptr;
    void (*showSettings)(bool on) = nullptr;
    // Whether a stacked window stays open when the dialog opens (the others bar, the pet
    // command bar, the treasure and lottery windows).
    bool (*keepsOpen)(GameWindowBase* window) = nullptr;
};
extern QuitWndHooks g_QuitWndHooks;

// The game screen's dialog (made on first use) until the game screen installs its slot.
QuitWnd* GetQuitWnd();
void DeleteQuitWnd();
// Made when missing and shown (the shell's close during play).
void ShowQuitWindow();

void QuitGame();
void ReturnToServerList();
