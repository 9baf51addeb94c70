/*
 * Empties store by store; GourdStore's Clear, for one, keeps its claim list.
 */
#include "model/gamestores.h"

void GameStores::Clear() {
    storage.Clear();
    contacts.Clear();
    pets.ClearAll();
    quests.Clear();
    tribe.Clear();
    gourd.Clear();
    relations.Clear();
    stall.Clear();
    shop.Clear();
}
