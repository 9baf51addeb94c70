#pragma once
#include <cstdint>

// The life crafts' "vita" lines: an order, a forging and the three compounding forms.

// "vita LEVEL QUALITY GENDER KIND": an order of the kind's keyword (a fixed word).
void SendLifeOrder(int32_t level, int32_t quality, int32_t gender, const char* kindKeyword);
// "vita HERO RECIPE ADVANCED PIECES FLAG": a forging with the advanced pieces placed.
void SendLifeForge(int32_t heroNumber, int32_t recipeId, int32_t advancedId, int32_t pieces, int32_t flag);
// "vita PICTURE MATERIAL PIECES": pieces of one material compounded.
void SendMaterialCompound(int32_t materialPicture, int32_t materialId, int32_t pieces);
// "vita ID# ID# ID# ID# ID# baoshi": five gems compounded.
void SendGemCompound(const int32_t (&itemIds)[5]);
// "vita EQUIPMENT# GEM#": a gem set in a piece of equipment.
void SendGemSetting(int32_t equipmentId, int32_t gemId);
