#include "model/gamestores.h"

void GameStores::Clear() { pets.ClearAll(); }
