#pragma once

class WCanvas;
class TcbImage;

// Draws a frame of nine pictures (pieces[row * 3 + column]: corners, edges, centre
// tile) at (x, y). The inner size is rounded up to whole centre tiles and *width and
// *height are given back rounded. Missing or empty pictures count as 0 x 0 and are not
// drawn; a centre tile of no size draws no tiles.
void DrawFrameBox(WCanvas* canvas, int x, int y, int* width, int* height, TcbImage* const pieces[9]);
