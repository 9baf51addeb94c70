#pragma once
#include <cstdint>
#include <memory>

#include "game/gamewindowtable.h"
#include "model/tribestore.h"
#include "ui/scrollbar.h"
#include "wnd/packwindow.h"

class WindowContext;

// The table of tribes the player chooses one from to apply to, sortable by four columns.
class CheckOrgStateWnd : public PackWindow {
public:
    static constexpr int kRows = 200;
    static constexpr int kShownRows = 12;

    explicit CheckOrgStateWnd(const WindowContext& context);
    ~CheckOrgStateWnd() override;

    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int Reset(int unused) override;

    // A table row: the row of that tribe is updated in place, or a new one appended (at
    // most kRows); then the window shows.
    void OnTableRow(const TribeTableRow& row);
    // "talk TRIBE# join" for the selected row.
    void OnApply();
    // Largest first, keeping the order of equal rows.
    void SortByMembers();
    void SortByCountry();
    void SortByPower();
    void SortByAge();
    // 燕 0, 楚 1, 秦 2, 魏 3, 赵 4, 韩 5, 齐 6 by the first two bytes; any other 0.
    static int CountryIndex(const char* country);

    ScrollBar& Bar() { return *bar_; }
    ImageButton* ApplyButton() const { return apply_.get(); }
    ImageButton* SortButton(int i) const { return i >= 0 && i < 4 ? sorts_[i].get() : nullptr; }

    TribeTableRow rows[kRows];
    int32_t rowCount = 0;
    int32_t selected = -1;
    int32_t topRow = 0;

private:
    const WindowContext& context_;
    ImageButton* ButtonAt(int px, int py) const;

    std::unique_ptr<ImageButton> sorts_[4];
    std::unique_ptr<ImageButton> apply_;
    std::unique_ptr<ScrollBar> bar_;
};
