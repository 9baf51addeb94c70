#pragma once
#include <cstdint>

// The lines of the recipe book and the dismantling, refining and spar windows.
// "desc product ID": a product table entry's description.
void SendDescribeProduct(int32_t productId);
// "pf4 NPC# 6502 ITEM#": the NPC dismantles the item.
void SendDismantle(int32_t npcId, int32_t itemId);
// "mix3 ? XX# EQUIP# CRYSTAL#": the refining's success rate; without "?" the refining.
void SendRefineRateQuery(int32_t equipId, int32_t crystalId);
void SendRefine(int32_t equipId, int32_t crystalId);
// "mix2 XX# FIRST# SECOND#": two spars compounded.
void SendSparCompound(int32_t firstId, int32_t secondId);
