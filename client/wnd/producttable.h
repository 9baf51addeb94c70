#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// One line of a crafting window's product table: the id the server's recipes name, the
// bag picture and the item's name (one word, kept as GBK so that it matches the bag's
// names; converted only where drawn).
struct ProductTableEntry {
    static constexpr size_t kNameBytes = 20;
    int32_t id = 0;
    int32_t picture = 0;
    char name[kNameBytes] = {};
};

// The order of a line's three fields: the recipe book writes "id name picture", the life
// crafts "id picture name".
enum class ProductFieldOrder { kIdNamePicture, kIdPictureName };

// The recipe book's and the life crafts' capacities.
inline constexpr size_t kRecipeProductLimit = 4000;
inline constexpr size_t kLifeProductLimit = 100;

// Reads lines of three space-separated fields until a line does not give them (a blank
// line, a number that is not one or out of range), the text ends or limit entries are
// read; what was read before a bad line is kept. Extra fields on a line are ignored; a
// name longer than 19 bytes is cut at a character boundary.
std::vector<ProductTableEntry> ParseProductTable(std::string_view text, ProductFieldOrder order, size_t limit);
// The same over a pack member or loose file; a missing member gives an empty table.
std::vector<ProductTableEntry> ReadProductTable(const char* member, ProductFieldOrder order, size_t limit);
// The first entry with the id, null when none.
const ProductTableEntry* FindProduct(const std::vector<ProductTableEntry>& table, int32_t id);
