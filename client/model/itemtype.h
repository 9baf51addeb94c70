#pragma once
#include <cstdint>

// The item types (a bag slot's type byte) that the client treats apart; an item of any
// other type is used with a plain "use".
enum class ItemType : int32_t {
    kRepairable = 1,     // the repair window takes it
    kSellable = 3,       // a right click sells it while the shop is shown
    kPetItem9 = 9,       // used on a pet: the four pet item types
    kPetItem10 = 10,
    kPetItem11 = 11,
    kUsedOnTarget = 24,  // used on the selected target
    kWorldMapItem = 25,  // opens the world map
    kPetItem26 = 26,
};

constexpr int32_t ToInt(ItemType type) { return static_cast<int32_t>(type); }
constexpr ItemType ToItemType(int32_t type) { return static_cast<ItemType>(type); }

// Types below 10 are consumables: their stacks are totalled by name in the shortcut and
// hotkey slots.
constexpr bool IsCountedByName(int32_t type) { return type < ToInt(ItemType::kPetItem10); }
// The types a use does more with than a plain "use": selling to the shop, a use on the
// target, the world map.
constexpr bool HasOwnUse(int32_t type) {
    const ItemType t = ToItemType(type);
    return t == ItemType::kSellable || t == ItemType::kUsedOnTarget || t == ItemType::kWorldMapItem;
}
// The pet items, the only ones a pet slot or a pet takes.
constexpr bool IsPetItem(int32_t type) {
    const ItemType t = ToItemType(type);
    return t == ItemType::kPetItem9 || t == ItemType::kPetItem10 || t == ItemType::kPetItem11 ||
           t == ItemType::kPetItem26;
}
