#pragma once
#include <cstdint>

#include "game/gamewindowtable.h"
#include "ui/editbox.h"
#include "wnd/packwindow.h"

// The point-card consignment: sell point cards for silver, the market of offers and the
// player's own offers.
class ConsignWnd : public PackWindow {
public:
    ConsignWnd(void* instance, int x, int y, int w, int h);
    ConsignWnd() : ConsignWnd(nullptr, 0, 0, 0, 0) {}

    int Reset(int unused) override;

    // Typed characters go to the price box.
    int OnChar(uint32_t code, uint32_t lparam) { return priceBox.OnChar(code, lparam); }

    int32_t panel = 0;          // 0 sell, 1 market, 2 own offers
    int32_t page = 0;
    int32_t selectedRow = -1;
    int32_t amount = 0;         // 0, 50, 100 or 200
    int32_t duration = 0;       // seconds: 0, 28800, 43200 or 86400
    int32_t price = 0;
    int32_t currentValue = 0;   // the mall figure shown beside the money
    EditBox priceBox;
};

template <>
struct WindowSlotOf<ConsignWnd> {
    static constexpr WindowSlot value = WindowSlot::kConsignWnd;
};
