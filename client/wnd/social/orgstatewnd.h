#pragma once
#include <cstdint>
#include <memory>

#include "game/gamewindowtable.h"
#include "ui/scrollbar.h"
#include "wnd/packwindow.h"

class WindowContext;

// The state of the reader's tribe from the tribe store: its name, the reader's office and
// the tribe's figures.
class OrgStateWnd : public PackWindow {
public:
    explicit OrgStateWnd(const WindowContext& context);

    ~OrgStateWnd() override;

    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int Reset(int unused) override;

    // The tribe store took a state record: the header (true) shows the window.
    void OnStateRecord(bool header);
    // "提升规模": "talk NPC# upgrade" to the NPC of the last header.
    void OnUpgrade();
    ImageButton* UpgradeButton() const { return upgrade_.get(); }
    ScrollBar& Bar() { return *bar_; }

private:
    const WindowContext& context_;
    ImageButton* ButtonAt(int px, int py) const;

    std::unique_ptr<ImageButton> upgrade_;
    std::unique_ptr<ScrollBar> bar_;
};
