#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "core/tcimage.h"
#include "ui/buttons.h"
#include "ui/control.h"
#include "ui/scrollbar.h"
#include "wnd/packwindow.h"

class WCanvas;

// The list of the master and new-player lists: the first row shown and the selected entry
// over a list of count entries, and the rules both windows share.
namespace relationlist {
inline constexpr int kShownRows = 14;
inline constexpr int kMaxEntries = 1000;
inline constexpr int kRowTop = 76, kRowHeight = 16;
// Whether a window-local point lies in the rows' area (edges included).
bool InRows(int lx, int ly);
}  // namespace relationlist

// What the master and new-player lists do alike around their entries: the scroll bar over
// the shown rows, the selection strip, and the mouse over rows, bar and buttons. The
// window keeps its entries, first shown row and selection; the rows work on the latter two.
class RelationRows {
public:
    RelationRows(PackWindow& owner, int32_t& selected, int32_t& topRow);
    ~RelationRows();
    RelationRows(const RelationRows&) = delete;
    RelationRows& operator=(const RelationRows&) = delete;

    // Inside the window's pack scope: the bar, whose moves reach the owner through
    // barMoved, and the selection strip.
    void Load(UiCallbackFn barMoved);
    // The buttons the mouse finds, the close button first (the chrome draws that one).
    void SetButtons(std::initializer_list<ImageButton*> buttons);
    ScrollBar& Bar() { return *bar_; }

    // Showing starts at the first row with nothing selected.
    void Restart();
    // After an entry came or went: a list longer than the rows scrolls again from the top.
    void Listed(int count);
    // The rows start again from the first: a kept top row would hide the next entries.
    void Clear();
    void Scroll(int count, int position);

    // The mouse over a list of count entries: a press on a row selects it (an empty row
    // selects nothing), one on a button presses it, elsewhere it drops the selection and
    // drags the window; a right press off the buttons hides the window.
    int LButtonDown(uint32_t keyState, PackedPoint point, int count);
    int LButtonUp(uint32_t keyState, PackedPoint point);
    int MouseMove(uint32_t keyState, PackedPoint point);
    int RButtonDown(PackedPoint point);

    // The window's own buttons, the bar, each shown row through row(index, screen y) and
    // the selection strip over them.
    template <class DrawRow>
    void Draw(WCanvas* canvas, int count, DrawRow&& row) {
        DrawControls(canvas);
        for (int i = topRow_; i < count && i < topRow_ + relationlist::kShownRows; ++i)
            row(i, owner_.y + relationlist::kRowTop + relationlist::kRowHeight * (i - topRow_));
        DrawSelection(canvas, count);
    }

private:
    ImageButton* ButtonAt(int px, int py) const;
    void DrawControls(WCanvas* canvas);
    void DrawSelection(WCanvas* canvas, int count);

    PackWindow& owner_;
    int32_t& selected_;
    int32_t& topRow_;
    std::vector<ImageButton*> buttons_;
    std::unique_ptr<ScrollBar> bar_;
    TcbImage selection_;
};
