#include "game/wingame.h"

void WinGame::DrawGround(WCanvas*) {}
