#pragma once
#include <cstdint>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "ui/buttons.h"
#include "ui/gamewindow.h"

// The dialog of the game screen that ends play: quit the program, go back to the server
// list, open the settings, or cancel. Not on the open-window stack; it gets clicks before
// every other in-game window while shown.
class QuitWnd : public GameWindowBase {
public:
    QuitWnd(void* instance, int x, int y, int w, int h);
    ~QuitWnd() override;

    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int Reset(int unused) override;

    ImageButton* quitButton = nullptr;
    ImageButton* cancelButton = nullptr;
    ImageButton* backButton = nullptr;
    ImageButton* settingsButton = nullptr;

private:
    ImageButton* ButtonAt(PackedPoint point);
    TcbImage back;
};

template <>
struct IsLentWindow<QuitWnd> : std::true_type {};  // the login phase keeps it

// The login phase's dialog (made on first use); the game screen lends it to its table.
QuitWnd* GetQuitWnd();
void DeleteQuitWnd();

void QuitGame();
void ReturnToServerList();
