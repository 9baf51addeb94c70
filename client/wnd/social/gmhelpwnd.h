#pragma once
#include <cstdint>
#include <memory>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "ui/buttons.h"
#include "ui/chatedit.h"
#include "ui/scrollbar.h"
#include "wnd/packwindow.h"

// The form through which a player asks the game masters for help: one of four categories
// and a text of several lines, sent as one mail line.
class GmHelpWnd : public PackWindow {
public:
    static constexpr int kCategories = 4;

    GmHelpWnd(void* instance, int x, int y, int w, int h);
    GmHelpWnd() : GmHelpWnd(nullptr, 0, 0, 0, 0) {}
    ~GmHelpWnd() override;

    // Showing and hiding both discard an unsent text; shown, the text box takes the keys.
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    // Enter sends; every key stays with the form while it is shown.
    int OnKey(uint32_t key, uint32_t keyData) override;
    // Hidden and emptied; the category stays.
    int Reset(int unused) override;

    int32_t category = 0;
    std::unique_ptr<ImageButton> sendButton;
    MultiLineEditBox textBox;
    ScrollBar bar;

private:
    // The send button and Enter: the request in the current category, then hidden. A text
    // with nothing to read sends nothing and keeps the form open.
    void OnSend();
    ImageButton* ButtonAt(int px, int py) const;
    void FocusText();

    TcbImage backs_[kCategories];
};
