#include "model/gamestores.h"

void GameStores::Clear() { quests.Clear(); }
