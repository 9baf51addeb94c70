#pragma once
#include "wnd/trade/lifemakewnd.h"

class RecordReader;

// Message 185/1's recipe: ids from byte 3, then (L - 15) / 4 (material, count) pairs from
// byte 15, at most five; false for a record that ends before the advanced material's id.
bool ReadLifeMakeRecipe(const RecordReader& r, LifeMakeWnd::Recipe* out);

// Message 185, the life crafts. 185/0 opens a window by byte 3: 1 to 3 the order window
// on forging, tailoring or alchemy (its lists refilled), 5 the compounding window; other
// values change nothing. 185/1 gives the forging window its recipe and shows it; a record
// that ends before the advanced material's id is refused.
void OnLifeCraft(const RecordReader& r);
