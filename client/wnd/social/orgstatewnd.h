#pragma once
#include <cstdint>
#include <memory>

#include "game/gamewindowtable.h"
#include "ui/scrollbar.h"
#include "wnd/packwindow.h"

class RecordReader;
class WindowContext;

// The state of the reader's tribe: its name, the reader's office and the tribe's figures.
class OrgStateWnd : public PackWindow {
public:
    explicit OrgStateWnd(const WindowContext& context);

    ~OrgStateWnd() override;

    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int Reset(int unused) override;

    // Tags 0x0E, 0x46 and 0x47 seen from the type byte; any other tag does nothing.
    void OnServerData(const RecordReader& r);
    // "提升规模": "talk NPC# upgrade" to the NPC of the last header.
    void OnUpgrade();
    ImageButton* UpgradeButton() const { return upgrade_.get(); }
    ScrollBar& Bar() { return *bar_; }

    // The tribe message's records for this window, seen from their type byte: the two
    // stored values, the header (which shows the window) and the figures.
    void OnStoredValues(const RecordReader& r);
    void OnStateHeader(const RecordReader& r);
    void OnStateFigures(const RecordReader& r);

    int32_t npcId = 0;
    int16_t storedValues[2] = {};
    int32_t contribution = 0, contributionMaximum = 0;
    char tribeName[13] = {};
    char officeTitle[40] = {};
    int32_t figures[8] = {};  // scale, technology, military, strength, prosperity, security, supplies, funds

private:
    const WindowContext& context_;
    ImageButton* ButtonAt(int px, int py) const;

    std::unique_ptr<ImageButton> upgrade_;
    std::unique_ptr<ScrollBar> bar_;
};
