#pragma once
#include "model/questlog.h"

// What the server said about the hero's surroundings, one store per topic. The protocol's
// rows fill them from the received records; the windows draw from them and change them only
// through the commands they send. Owned by the game screen; emptied on a lost connection.
struct GameStores {
    GameStores() = default;
    GameStores(const GameStores&) = delete;
    GameStores& operator=(const GameStores&) = delete;

    QuestLog quests;

    // Forgets everything the server said (a lost connection).
    void Clear();
};
