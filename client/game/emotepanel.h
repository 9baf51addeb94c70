#pragma once

#include <cstdint>

class WCanvas;
class WinGame;

// The others bar's open panel over the game screen: the emote pictures (panel state 1,
// 10 per row at 60 x 40 from (30, 50)) or the phrase texts (state 2, 10 per row at 70 x 20),
// each over a dimmed panel with the minimap's corner pieces. Nothing while none is open.
void DrawOthersPanel(WinGame& game, WCanvas* canvas, int ox, int oy);

// The VIP chat colours of the phrase panel's swatch row, with their chat line letters; the
// row's swatches stand 23 pixels apart from x 489, y 390 to 403.
constexpr int kVipColourCount = 7;
constexpr uint32_t kVipColours[kVipColourCount] = {0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
constexpr char kVipColourLetters[kVipColourCount + 1] = "RGYBMCW";
// The swatch under a point of the phrase panel, -1 none.
int VipSwatchAt(int x, int y);
