#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/wcanvas.h"
#include "ui/widget.h"

// The pets the client knows of (the own ones, the trade partner's and the shop's, from
// message 161) and the character sheet's pets tab, which shows the own ones. The sheet
// owns it and hands it the tab's drawing and input; points are screen points and
// (ox, oy) the sheet's origin.
class PetsTab {
public:
    PetsTab();
    ~PetsTab();
    PetsTab(const PetsTab&) = delete;
    PetsTab& operator=(const PetsTab&) = delete;

    // Messages 44 and 161, the whole record.
    void OnPetMessage(const uint8_t* message, size_t capacity);

    void Draw(WCanvas* canvas, int ox, int oy);
    // 1 when the tab used the press, release or move.
    int OnLButtonDown(uint32_t keyState, PackedPoint point, int ox, int oy);
    int OnLButtonUp(uint32_t keyState, PackedPoint point, int ox, int oy);
    int OnMouseMove(uint32_t keyState, PackedPoint point, int ox, int oy);
    // 0 when the tab used the key.
    int OnKey(uint32_t key, uint32_t keyData);
    // The connection is gone: every record empty.
    void Reset();
};
