// The crafting windows' product tables: both field orders, where reading stops, the
// bounded names and the capacities; random texts never overrun an entry.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "wnd/producttable.h"

namespace {

using Order = ProductFieldOrder;

// One text and what parsing it must leave. The last* fields describe the final entry kept, which
// shows where reading stopped; they go unchecked when expected is 0.
struct TableCase {
    const char* what;
    const char* text;
    Order order;
    size_t expected;
    int32_t lastId;
    int32_t lastPicture;
    const char* lastName;
};

// In the cases that end early, the lines before the bad one stay and the good line "3 丙 30" after
// it is never reached. 99999999999 does not fit in 32 bits, so it ends the table too. The
// ten-character name keeps nine whole characters.
const TableCase kCases[] = {
    {"recipe order", "160010 铁矿 2001\n160020 铜矿 2002\n", Order::kIdNamePicture, 2, 160020, 2002, "铜矿"},
    {"life order", "1 2001 铁矿\r\n2 2002 铜矿", Order::kIdPictureName, 2, 2, 2002, "铜矿"},
    {"extra fields ignored", "5 木材 301 9 9\n", Order::kIdNamePicture, 1, 5, 301, "木材"},
    {"a bad line ends the table", "1 甲 10\n2 乙 x\n3 丙 30\n", Order::kIdNamePicture, 1, 1, 10, "甲"},
    {"a missing field ends it", "1 甲 10\n2 乙\n3 丙 30\n", Order::kIdNamePicture, 1, 1, 10, "甲"},
    {"a blank line ends it", "1 甲 10\n\n3 丙 30\n", Order::kIdNamePicture, 1, 1, 10, "甲"},
    {"a number out of range ends it", "1 甲 10\n99999999999 乙 3\n", Order::kIdNamePicture, 1, 1, 10, "甲"},
    {"negative and signed numbers", "-4 甲 +10\n", Order::kIdNamePicture, 1, -4, 10, "甲"},
    {"empty text", "", Order::kIdNamePicture, 0, 0, 0, ""},
    {"a long name is cut at a character", "7 一二三四五六七八九十 1\n", Order::kIdNamePicture, 1, 7, 1, "一二三四五六七八九"},
};

TEST(ProductTable, ReadsLinesUntilTheFirstBadOne) {
    for (const TableCase& c : kCases) {
        SCOPED_TRACE(c.what);
        const auto table = ParseProductTable(c.text, c.order, kRecipeProductLimit);
        ASSERT_EQ(table.size(), c.expected);
        // back() on an empty table would be undefined, so the empty case ends with the size check.
        if (table.empty()) continue;
        EXPECT_EQ(table.back().id, c.lastId);
        EXPECT_EQ(table.back().picture, c.lastPicture);
        EXPECT_STREQ(table.back().name, c.lastName);
    }
}

TEST(ProductTable, StopsAtItsCapacity) {
    std::string text;
    // Line i carries id i and picture i + 1, so id 42 must give picture 43. With 4100 lines both
    // limits are exceeded: the life table keeps ids 0 to 99, and looking up 100 finds nothing.
    for (int i = 0; i < 4100; ++i) text += std::to_string(i) + " 物品 " + std::to_string(i + 1) + "\n";
    EXPECT_EQ(ParseProductTable(text, Order::kIdNamePicture, kRecipeProductLimit).size(), 4000u);
    const auto life = ParseProductTable(text, Order::kIdNamePicture, kLifeProductLimit);
    ASSERT_EQ(life.size(), 100u);
    EXPECT_EQ(life.back().id, 99);
    ASSERT_NE(FindProduct(life, 42), nullptr);
    EXPECT_EQ(FindProduct(life, 42)->picture, 43);
    EXPECT_EQ(FindProduct(life, 100), nullptr);
}

TEST(ProductTable, MissingMemberGivesAnEmptyTable) {
    EXPECT_TRUE(ReadProductTable("menu/nosuch/product.txt", Order::kIdPictureName, kLifeProductLimit).empty());
    EXPECT_TRUE(ReadProductTable(nullptr, Order::kIdPictureName, kLifeProductLimit).empty());
}

TEST(ProductTable, RandomTextsStayInBounds) {
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 rng(12345);
    const char alphabet[] = "0123456789 -+\n\r\txy";
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const size_t n = rng() % 300;
        for (size_t i = 0; i < n; ++i) {
            switch (rng() % 5) {
            // Any byte value can come up here, including zero and lone halves of two-byte
            // characters.
            case 0: text.push_back(static_cast<char>(rng())); break;
            case 1: text.append("\xcc\xfa"); break;
            // The - 1 leaves out the literal's closing zero.
            default: text.push_back(alphabet[rng() % (sizeof alphabet - 1)]); break;
            }
        }
        // Limits of 1 to 8 are small enough for short random texts to reach.
        const size_t limit = 1 + rng() % 8;
        const Order order = rng() % 2 ? Order::kIdNamePicture : Order::kIdPictureName;
        const auto table = ParseProductTable(text, order, limit);
        ASSERT_LE(table.size(), limit);
        for (const ProductTableEntry& e : table) {
            // strnlen returns the full array size when no terminator is found, which fails here
            // and stops the test before strlen could run past the name.
            ASSERT_LT(strnlen(e.name, sizeof e.name), sizeof e.name);
            ASSERT_GT(std::strlen(e.name), 0u);
        }
    }
}

}  // namespace
