#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "ui/buttons.h"
#include "ui/gamewindow.h"
#include "world/previewfigure.h"

// Another player's nine worn items and a turnable figure of the player, filled by the
// server's answer to a look request (message 86).
class LookWnd final : public GameWindowBase {
public:
    static constexpr int kItems = 9;
    static constexpr int kCellX[kItems] = {20, 20, 20, 78, 118, 158, 215, 215, 215};
    static constexpr int kCellY[kItems] = {93, 132, 171, 209, 209, 209, 93, 132, 171};
    // The item index each cell shows.
    static constexpr int kCellItem[kItems] = {0, 3, 2, 6, 8, 7, 1, 4, 5};
    // The sub-types of message 86.
    enum SubType : uint8_t { kPlayer = 0, kFirstItem = 'e', kLastItem = 'm', kLook = 0xFF, kFullLook = 0xFE };

    struct Item {
        char name[32] = {};
        uint8_t quality = 0;
        char description[500] = {};
        int32_t picture = 0;
        int32_t count = 0;
    };

    LookWnd();
    ~LookWnd() override;

    // One message 86 from its sub-type byte on; length bounds every field read.
    void SetData(const uint8_t* payload, size_t length);

    bool IsVisible() override { return shown != 0; }
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int Reset(int unused) override;

    // The cell (0..8) under a screen point, -1 for none.
    int CellAt(int px, int py) const;
    // The quality colour of an item name.
    static uint32_t QualityColour(int quality);

    Item items[kItems];
    char playerName[200] = {};
    char text1[20] = {}, text2[40] = {}, text3[40] = {}, text4[200] = {};
    int32_t altSet3 = 0;  // the third alternative-set id of sub-type -2, kept for the figure
    PreviewFigure preview;
    std::unique_ptr<ImageButton> turnLeft, turnRight;

private:
    void SetPlayer(const char* text);
    void SetItem(int index, const uint8_t* fields, size_t length);
    void SetLook(const uint8_t* fields, size_t length, bool full);

    TcbImage background_;
};

template <>
struct WindowSlotOf<LookWnd> {
    static constexpr WindowSlot value = WindowSlot::kLookWnd;
};
