#pragma once
#include "model/mallaccount.h"
#include "model/storagestore.h"
#include "model/contacts.h"
#include "model/petrecords.h"
#include "model/skillcosts.h"
#include "model/questlog.h"
#include "model/tribestore.h"
#include "model/tradesession.h"
#include "model/gourdstore.h"
#include "model/relationstore.h"
#include "model/shopstore.h"
#include "model/stallstore.h"

// What the server said about the hero's surroundings, one store per topic. The protocol's
// rows fill them from the received records; the windows draw from them and change them only
// through the commands they send. Owned by the game screen; emptied on a lost connection.
struct GameStores {
    GameStores() { trade.KeepPartnerPetsIn(&pets); }
    GameStores(const GameStores&) = delete;
    GameStores& operator=(const GameStores&) = delete;

    QuestLog quests;

    // Forgets everything the server said (a lost connection).
    void Clear();

    MallAccount mall;
    StorageStore storage;
    Contacts contacts;
    // The own pets and the trade partner's and the shop's pets (message 161).
    PetBook pets;
    // What raising a skill costs, from the game's table: kept across connections.
    SkillCostTable skillCosts;
    // The own tribe's standing and figures (message 149).
    TribeStore tribe;
    // What the give box and the trade offer of the bag.
    TradeSession trade;
    // The own gourd and the claim list; the master, new-player and relation lists.
    GourdStore gourd;
    RelationStore relations;
    // The own stall (message 123).
    StallStore stall;
    // The NPC shop the server opened (messages 40, 41, 170, 51, 168).
    ShopStore shop;
};
