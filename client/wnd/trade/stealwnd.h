#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "ui/buttons.h"
#include "ui/tooltip.h"
#include "wnd/packwindow.h"
#include "world/previewfigure.h"

class WindowContext;

// Message 118's records as the protocol reads them. The target: its id and its words.
struct StealTargetRecord {
    int32_t targetId = 0;
    std::string words;
};
// An appearance, short or full form; a tint of -1 leaves that layer as it was. Texts
// arrive display-converted.
struct StealLookRecord {
    static constexpr int kLayers = 8;
    bool full = false;
    int32_t model = 0, hair = 0, actionBase = 0, weaponLook = 0;
    int32_t equipmentId = 0, equipment2Id = 0, thirdPartId = 0;  // the full form's
    int32_t tint[kLayers] = {-1, -1, -1, -1, -1, -1, -1, -1};      // RGB565
    char text[200] = {};
};
// An item in a cell (0..31).
struct StealItemRecord {
    int cell = 0;
    int32_t pictureId = 0;
    int32_t count = 0;
    int32_t spare = 0;
    char name[32] = {};
    char description[500] = {};
};

// The steal window: another character's figure, turnable, with the target's 24 grid
// cells and 8 side slots and their descriptions, as the server's records fill them. A
// click on a filled grid cell casts the steal skill on it; the server decides the rest.
class StealWnd : public PackWindow, public TooltipSource {
public:
    static constexpr int kCells = 32;      // 0-23 the grid, 24-31 the side slots
    static constexpr int kNameBytes = 32, kNameFromRecord = 12;
    static constexpr int kDescriptionBytes = 500;
    static constexpr int kTextBytes = 200;  // the appearance records' text
    // The grid: 6 × 4 cells of 36 × 38 pixels from (18, 224).
    static constexpr int kGridX = 18, kGridY = 224, kColumns = 6, kRows = 4, kCellW = 36, kCellH = 38;
    static constexpr int kFigureX = 122, kFigureY = 158;
    // The record codes: the target and the two appearance forms.
    static constexpr int kTarget = 0, kShortLook = -1, kFullLook = -2;
    // Offsets from the type byte of an item record, and the fixed length of each form.
    static constexpr int kItemNameAt = 9, kItemTextAt = 21;
    static constexpr int kTargetFixed = 6, kShortLookFixed = 17, kFullLookFixed = 30;

    struct StealCell {
        int32_t number = 0;     // cell index + 1 while filled, 0 empty
        int32_t pictureId = 0;
        int32_t count = 0;
        int32_t spare = 0;
        char name[kNameBytes] = {};
        char description[kDescriptionBytes] = {};
    };

    explicit StealWnd(const WindowContext& context);
    ~StealWnd() override;

    // Shows silently and keeps what it holds.
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int Reset(int unused) override;
    // Subject n: the description of cell n - 1 while it is filled.
    TooltipAnswer TooltipFor(int subject, TooltipContent* out) override;

    // Message 118's records: a new target empties the cells; a look turns the figure to
    // its pose.
    void ApplyTarget(const StealTargetRecord& record);
    void ApplyLook(const StealLookRecord& record);
    void ApplyItem(const StealItemRecord& record);
    // The cell a code addresses, -1 for a code that is no item.
    static int CellOfCode(int code);
    void TurnRight();
    void TurnLeft();

    // The grid's cell number (1..24) under a window point, 0 off the grid; the side slot
    // (0..7) under one, -1 for none; a side slot's window corner.
    static int CellNumberAt(int wx, int wy);
    static int SideSlotAt(int wx, int wy);
    static void SideSlotCorner(int k, int* sx, int* sy);

    ImageButton* TurnLeftButton() const { return left_.get(); }
    ImageButton* TurnRightButton() const { return right_.get(); }
    ImageButton* HelpButton() const { return help_.get(); }

    int32_t hoveredCell = 0;     // 1..24, 0 none
    int32_t targetId = 0;
    StealCell cells[kCells];
    char targetName[200] = {};
    char secondWord[20] = {};
    char caption[40] = {};
    char fourthWord[40] = {};
    char fifthWord[200] = {};
    PreviewFigure figure;
    int32_t thirdPartId = 0;     // the full look's third part id, kept with the figure

private:
    void ClearCells();
    ImageButton* ButtonAt(int px, int py) const;

    const WindowContext& context_;
    std::unique_ptr<ImageButton> left_, right_, help_;
    TcbImage selection_;
};
