#pragma once
#include "model/shopstore.h"

class RecordReader;

// A shop's header (kind, id, keeper's name of 12 bytes, a numbered shop's title of 19) and
// one good's or pet's record (slot, price, picture, stock, flag, colour class, name), each
// from its first byte; false for one too short for its fixed part.
bool ReadShopHeader(const RecordReader& r, ShopHeader* header);
bool ReadShopGoods(const RecordReader& r, ShopGoodsRecord* record);

// The shop's records into the shop store, shown by the game screen's shop window (made on
// first use); a record too short for its fields changes nothing. Each takes a
// short record (byte 1 its type, byte 2 its sub-type; a long one from its byte 3 on).
// Messages 40, 41 and 170: sub-type 0 a new shop (header from byte 3), shown with the bag
// beside it (170 sells for the mall currency); any other sub-type one good or pet whose
// record starts with the sub-type byte.
void OnShopGoods(const RecordReader& r);
void OnPointShopGoods(const RecordReader& r);
void OnGoldShopGoods(const RecordReader& r);
// Message 168/2 opens the sign shop when byte 3 is 0; 168/3 is one of its goods (from
// byte 3); 168/4 a good's description (slot byte 3, text from byte 4).
void OnSignShopOpen(const RecordReader& r);
void OnSignShopGoods(const RecordReader& r);
void OnSignShopGoodsText(const RecordReader& r);
// Message 51, short and long: a good's description (slot byte 2, text from byte 3).
void OnShopGoodsText(const RecordReader& r);
// Message 69/7: the hero's mall currency (int32 from byte 3), which the bag shows and the
// gold shops charge.
void OnMallCurrency(const RecordReader& r);
