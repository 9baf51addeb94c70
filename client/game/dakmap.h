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
inline constexpr DakMapPlace kDakMapPlaces[16] = {
    {"唐门", "menu/dak/menpai_tang", 348, 429, {{382, 441, 432, 477}, {370, 477, 432, 548}, {432, 483, 467, 548}}},
    {"云梦泽", "menu/dak/menpai_yun", 154, 460, {{176, 504, 208, 581}, {208, 484, 277, 581}}},
    {"茅山", "menu/dak/menpai_mao", 414, 384, {{428, 392, 480, 436}, {443, 436, 480, 464}, {480, 405, 545, 492}}},
    {"楚国", "menu/dak/country_chu", 218, 370, {{279, 400, 352, 412}, {230, 413, 363, 459}, {264, 459, 349, 479}}},
    {"新手村", "menu/dak/country_xin", 86, 376, {{64, 441, 96, 480}, {96, 399, 158, 507}, {158, 381, 193, 486}}},
    {"韩国", "menu/dak/country_han", 353, 270, {{367, 325, 408, 421}, {408, 312, 468, 376}, {468, 308, 515, 388}}},
    {"禁卫军", "menu/dak/menpai_jin", 196, 286, {{283, 296, 349, 333}, {261, 333, 345, 379}, {210, 343, 260, 394}}},
    {"桃花源", "menu/dak/menpai_tao", 13, 249, {{22, 288, 39, 363}, {39, 266, 141, 381}, {410, 317, 156, 369}}},
    {"齐国", "menu/dak/country_qi", 501, 203,
     {{580, 199, 640, 239}, {567, 239, 614, 263}, {537, 263, 606, 291}, {518, 291, 598, 327}}},
    {"蜀山", "menu/dak/menpai_shu", 423, 162,
     {{461, 182, 566, 214}, {449, 214, 556, 240}, {439, 240, 524, 265}, {437, 265, 501, 293}}},
    {"魏国", "menu/dak/country_wei", 296, 127, {{348, 176, 424, 214}, {326, 214, 411, 262}, {337, 262, 412, 291}}},
    {"周国", "menu/dak/country_zhou", 138, 187, {{202, 196, 286, 237}, {160, 237, 286, 277}, {164, 277, 261, 319}}},
    {"秦国", "menu/dak/country_qin", 31, 108, {{94, 120, 144, 141}, {63, 141, 188, 217}, {63, 217, 138, 244}}},
    {"燕国", "menu/dak/country_yan", 440, 35, {{488, 68, 562, 100}, {469, 100, 583, 124}, {457, 124, 589, 163}}},
    {"赵国", "menu/dak/country_zhao", 290, 6,
     {{384, 21, 433, 59}, {367, 59, 433, 88}, {304, 88, 434, 119}, {326, 119, 434, 152}}},
    {"昆仑山", "menu/dak/menpai_kun", 20, 1, {{37, 14, 157, 97}, {37, 97, 78, 130}}},
};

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

    explicit DakMap(const WindowContext& context);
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
    const WindowContext& context_;
};
