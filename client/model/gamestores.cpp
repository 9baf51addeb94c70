#include "model/gamestores.h"

void GameStores::Clear() { contacts.Clear(); }
