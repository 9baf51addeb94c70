#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "ui/buttons.h"
#include "ui/buttonset.h"
#include "ui/gamewindow.h"
#include "ui/tooltip.h"
#include "wnd/itemgrid.h"
#include "world/previewfigure.h"

// Another player's nine worn items and a turnable figure of the player, filled by the
// server's answer to a look request (message 86). The player's name and words are kept,
// not drawn. The tooltip shows a worn item's description (subject: item index + 1).
class LookWnd final : public GameWindowBase, public TooltipSource {
public:
    static constexpr int kItems = 9;
    // The item index each cell shows.
    static constexpr int kCellItem[kItems] = {0, 3, 2, 6, 8, 7, 1, 4, 5};

    struct Item {
        char name[32] = {};
        uint8_t quality = 0;
        char description[500] = {};
        int32_t picture = 0;
        int32_t count = 0;
    };

    // The figure as message 86 gives it: the short form's tint is layer 1's; the full
    // form tints layers 6, 5, 7, 4, 9, 1 and 3 and sets the parts too.
    struct Figure {
        bool full = false;
        int32_t model = 0;
        uint16_t tint[10] = {};  // RGB565 by layer
        int16_t hair = 0, equipmentId = 0, equipment2Id = 0, altSet3 = 0;
        uint8_t actionBase = 0, weaponLook = 0;
        char text[200] = {};
    };

    explicit LookWnd(const WindowContext& context);
    ~LookWnd() override;

    // What message 86 says of the player looked at: the words (name and four texts), an
    // item of the nine, the figure. The words show the window.
    void SetPlayer(const char* text);
    void SetItem(int index, int32_t picture, int32_t count, uint8_t quality, const char* name,
                 const char* description);
    void SetLook(const Figure& figure);

    bool IsVisible() override { return shown != 0; }
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int Reset(int unused) override;
    // A filled item's description in a text box; nothing while it is empty.
    TooltipAnswer TooltipFor(int subject, TooltipContent* out) override;

    // The cell (0..8) under a screen point, -1 for none.
    int CellAt(int px, int py) const;

    Item items[kItems];
    char playerName[200] = {};
    char text1[20] = {}, text2[40] = {}, text3[40] = {}, text4[200] = {};
    int32_t altSet3 = 0;  // the third alternative-set id of sub-type -2, kept for the figure
    PreviewFigure preview;
    std::unique_ptr<ImageButton> turnLeft, turnRight;

private:
    TcbImage background_;
    const ItemGrid grid_;
    ButtonSet buttons_{*this, ButtonSet::HoverRule::kAnyState};
    const WindowContext& context_;
};
