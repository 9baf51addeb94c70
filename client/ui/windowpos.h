#pragma once
#include <cstdint>

class GameWindowBase;

// Remembers where a window stood, so that recorded mouse points can be replayed in the
// coordinates they were taken in while the window is drawn somewhere else.
class WindowPosMemo {
public:
    explicit WindowPosMemo(GameWindowBase* window) : window_(window) {}
    virtual ~WindowPosMemo() = default;

    // Saved position := the window's.
    void Save();
    // Exchanges the saved position and the window's.
    void Swap();
    // The window's position := the saved one.
    void Restore();

    GameWindowBase* GetWindow() const { return window_; }
    int SavedX() const { return savedX_; }
    int SavedY() const { return savedY_; }

private:
    // An unset home coordinate takes the new position too, each axis on its own.
    void Place(int nx, int ny);

    GameWindowBase* window_;
    int32_t savedX_ = 0, savedY_ = 0;
};
