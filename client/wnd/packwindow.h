#pragma once
#include <cstdint>
#include <memory>

#include "core/tcimage.h"
#include "ui/buttons.h"
#include "ui/gamewindow.h"

// Where a window stands after Reset: a fixed point, or centred across the 800-pixel view
// and down an area of the given height; x may also put it against the view's right edge.
struct WindowHome {
    static constexpr int kCentred = -1;
    static constexpr int kRightEdge = -2;
    int x = kCentred;
    int y = kCentred;
    int area = WCanvas::kViewHeight;
};

// What a window takes from its pack "menu/<pack>.dat" (opened with "menu/share.dat" while
// the window loads): the background that gives the window its size and a close button
// at (closeX, closeY) (none when closeX < 0). Without its background the window keeps
// the size given here, so that it still stands, shows and hides.
struct WindowLook {
    const char* pack = "";
    const char* background = "";
    int width = 0, height = 0;
    int closeX = -1, closeY = 0;
    const char* closeImage = "menu/share/close.tca";
    WindowHome home;
};

// The part the windows of the game screen's table share: the background, the close
// button, the place it returns to on Reset, and the mouse of a window that has nothing
// else under the point (the close button hides it, a right click hides it, a left press
// elsewhere drags it). A window that leaves the screen also leaves the open-window stack.
class PackWindow : public GameWindowBase {
public:
    ~PackWindow() override;

    // The Show convention with the window-open sound.
    void Show(bool on) override;
    // The close button, then the background.
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    // Hidden and back at its home place.
    int Reset(int unused) override;
    // The labels drawn, the close button named "close".
    void ListParts(WindowParts& parts) const override;

    // The close button's action.
    virtual void OnClose() { Show(false); }

    bool HasBackground() const { return background_.IsLoaded(); }
    // Whether the window's own pack could be opened while it loaded.
    bool PackFound() const { return packFound_; }
    ImageButton* CloseButton() const { return close_.get(); }
    const WindowHome& Home() const { return home_; }

protected:
    PackWindow(int x, int y, int w, int h, const WindowLook& look);

    // Takes the window off the screen and out of the stack without the Show sound.
    void Hide();
    // Puts the window at its home place (the home position too while it is unplaced).
    void PlaceAtHome();
    // The close button under a screen point (strictly inside), else null.
    ImageButton* CloseButtonAt(int px, int py) const;

    TcbImage background_;
    std::unique_ptr<ImageButton> close_;
    WindowHome home_;

private:
    bool packFound_ = false;
};
