#pragma once

class Bag;
class Cursor;

// What the trade windows share: the game screen's bag and cursor that items move between;
// null without a game screen.
namespace tradekit {

Bag* GameBag();
Cursor* GameCursor();

}  // namespace tradekit
