#pragma once

class WCanvas;
class WinGame;

// The others bar's open panel over the game screen: the emote pictures (panel state 1,
// 10 per row at 60 x 40 from (30, 50)) or the phrase texts (state 2, 10 per row at 70 x 20),
// each over a dimmed panel with the minimap's corner pieces. Nothing while none is open.
void DrawOthersPanel(WinGame& game, WCanvas* canvas, int ox, int oy);
