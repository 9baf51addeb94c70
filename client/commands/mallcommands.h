#pragma once
#include <cstdint>

// The lines of the item mall, the point-card consignment and the reward lottery.

// "buyitem %d": a catalogue tab 1..6.
void SendMallTab(int32_t tab);
// "buyitem notice": the bulletin titles.
void SendMallBulletins();
// "buyitem desc %d %d": an item's detail text.
void SendMallItemDetail(int32_t tab, int32_t index);
// "buyitem %d %d %d": a purchase.
void SendMallBuy(int32_t tab, int32_t index, int32_t count);

// "consign sale %d %d %d": amount, duration in seconds, price.
void SendConsignSale(int32_t amount, int32_t duration, int32_t price);
void SendConsignBuy(int32_t id);
void SendConsignGet(int32_t id);
void SendConsignCancel(int32_t id);

// "openbox", "zgdict rock start" and "zgdict rock ? %x#" (a prize's description).
void SendOpenBox();
void SendLotteryStart();
void SendLotteryPrizeQuestion(int32_t itemId);
