#pragma once
#include <cstdint>
#include <memory>

#include "game/gamewindowtable.h"
#include "ui/buttons.h"
#include "ui/messagelog.h"
#include "ui/scrollbar.h"
#include "wnd/packwindow.h"

// The server's bulletin: a titled box with one scrollable text, acknowledged with OK, the
// close button, a right click or Enter. Each bulletin replaces the one before.
class OnLineMsgWnd : public PackWindow {
public:
    static constexpr int kShownLines = 15;

    OnLineMsgWnd(void* instance, int x, int y, int w, int h);
    OnLineMsgWnd() : OnLineMsgWnd(nullptr, 0, 0, 0, 0) {}
    ~OnLineMsgWnd() override;

    // A new bulletin, shown from its first line; a text of more than 15 lines gives the
    // bar a position for each first line it can show, down to the one showing its last.
    void SetText(const char* text);
    void Close() { Show(false); }

    // Shows without a sound.
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    // The drawn buttons and the title.
    void ListParts(WindowParts& parts) const override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t, PackedPoint) override {
        Close();
        return 1;
    }
    // Enter closes it; every key stays with it while it is shown.
    int OnKey(uint32_t key, uint32_t keyData) override;
    // Hidden and centred; the bulletin stays.
    int Reset(int unused) override;

    ImageButton& OkButton() { return *ok_; }
    MessageLogBox text;
    ScrollBar scrollBar;

private:
    ImageButton* ButtonAt(int px, int py) const;
    std::unique_ptr<ImageButton> ok_;
};
