#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "ui/gamewindow.h"

// One place of the dak map: its name (sent to the server), button picture and position,
// and up to four inclusive hit rectangles {x1, y1, x2, y2}.
struct DakMapPlace {
    const char* name;
    const char* image;
    int x, y;
    int rects[4][4];
};

// The sixteen places, in place order.
extern const DakMapPlace kDakMapPlaces[16];

// The first place whose hit rectangles hold the point, or -1.
int DakMapPlaceAt(int x, int y);

// The dak map: a full-screen picture of sixteen places on which the player picks the
// destination of a server action. The server's message carries a command prefix; a click
// on a place sends the prefix and the place's name as one line. Like the world map it is
// not stacked: the game screen gives it the events first while it is shown.
class DakMap final : public GameWindowBase {
public:
    static constexpr int kPlaces = 16;
    static constexpr int kPrefixBytes = 20;
    static constexpr int kCloseX = 763, kCloseY = 20;

    DakMap();
    ~DakMap() override;

    bool IsVisible() override { return shown != 0; }
    void Show(bool on) override { Open(on ? 1 : 0); }
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t, PackedPoint) override { return 1; }
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnKey(uint32_t, uint32_t) override { return 1; }
    int Reset(int unused) override;
    bool HitTest(int, int) override { return shown != 0; }

    // Message 165 sub-type 4: the text from the record's byte 3; the prefix is its first
    // 20 bytes without CR and LF.
    void OnServerData(std::string_view text);
    void Open(int show);
    // The selected place's line: prefix, name, CR LF.
    void SendChoice();

    // The hint a place button shows in the game screen's tooltip: the place's name.
    static const char* HintOf(int place);

    char prefix[kPrefixBytes + 1] = {};
    int32_t ownPlace = 0;
    int32_t selected = -1;
    int32_t hover = -1;
    uint8_t closeHover = 0;
    uint8_t redraw = 0;
    uint8_t progressShown = 0;  // the casting bar stood over the map since it opened

private:
    bool OnClose(int x, int y) const;

    TcbImage back_, curpos_;
    TcaAnimation close_;
    TcbImage buttons_[kPlaces];
};

template <>
struct WindowSlotOf<DakMap> {
    static constexpr WindowSlot value = WindowSlot::kDakMap;
};
