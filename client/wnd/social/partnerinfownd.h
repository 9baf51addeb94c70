#pragma once
#include <cstdint>
#include <memory>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "wnd/packwindow.h"

struct MasterEntry;

// The details of one master of the master list, with a second way to ask him to teach.
class PartnerInfoWnd : public PackWindow {
public:
    PartnerInfoWnd(void* instance, int x, int y, int w, int h);
    PartnerInfoWnd() : PartnerInfoWnd(nullptr, 0, 0, 0, 0) {}
    ~PartnerInfoWnd() override;

    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int Reset(int unused) override;

    // Takes the fields of a listed master.
    void SetMaster(const MasterEntry& master);

    ImageButton* ApplyButton() const { return apply_.get(); }
    ImageButton* CloseLabelButton() const { return closeButton_.get(); }

    int32_t id = 0;
    int32_t sex = 0;
    int32_t level = 0;
    int32_t stars = 0;
    char profession[8] = {};
    char name[20] = {};
    char title[100] = {};
    char text[300] = {};

private:
    // "拜师": "teacher 1 %d" with the shown master's id.
    void OnApply();
    ImageButton* ButtonAt(int px, int py) const;

    std::unique_ptr<ImageButton> apply_, closeButton_;
    TcbImage star_;
};
