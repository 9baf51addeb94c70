// The character draw-order tables: the look-ups by part code, by body set and weapon row
// and the bow form; the three files' readers with their bad lines; a bounded random test
// of the readers (run under ASan and UBSan).
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "support/tempdir.h"
#include "world/charorder.h"

namespace {

using Order = std::vector<int32_t>;
constexpr int32_t kUntouched = 77;

struct OrderList {
    int32_t v[10];
    OrderList() {
        for (int32_t& e : v) e = kUntouched;
    }
    Order First(int n) const { return Order(v, v + n); }
    Order All() const { return Order(v, v + 10); }
};

class CharOrderTest : public ::testing::Test {
protected:
    void SetUp() override { SetAlternativeModelSet(false); }
    void TearDown() override { SetAlternativeModelSet(false); }
    CharDrawOrder table{CharDrawOrder::Empty{}};
};

// One order1 line: group, row, animation, frame, direction (1..8), weapon class, value.
std::string Order1Line(int g, int row, int a, int frame, int d, int h, int value) {
    return std::to_string(g) + " " + std::to_string(row) + " " + std::to_string(a) + " " + std::to_string(frame) +
           " " + std::to_string(d) + " " + std::to_string(h) + " " + std::to_string(value) + "\n";
}

int ReadText(CharDrawOrder& t, int file, const std::string& text) {
    switch (file) {
        case 0: return t.ReadPartFlags(text.data(), text.size());
        case 1: return t.ReadOrder1(text.data(), text.size());
        default: return t.ReadOrder2(text.data(), text.size());
    }
}

}  // namespace

TEST_F(CharOrderTest, PartCodesInTheirOrder) {
    const Order expected = {10000, 10100, 10200, 10300, 20000, 20100, 30000, 30100, 40000,
                            40100, 50000, 50100, 60000, 60100, 70000, 70100, 80000, 80100};
    EXPECT_EQ(Order(table.PartCodes(), table.PartCodes() + CharDrawOrder::kParts), expected);
    EXPECT_EQ(table.PartIndex(20100), 5);
    EXPECT_EQ(table.PartIndex(10002), -1);
}

TEST_F(CharOrderTest, OrderByPart) {
    const std::string lines = "10000 0 1 0 1\n"   // standing, frame 0, direction index 0
                              "10000 99 1 0 2\n"  // class 99 is 19
                              "10000 0 6 1 1\n"   // attack 6, frame 1
                              "20000 2 8 0 1\n";  // family 2 keeps animation 8
    ASSERT_EQ(table.ReadPartFlags(lines.data(), lines.size()), 4);
    struct Case {
        const char* what;
        int32_t model, weapon, state, param, frame, dir;
        Order first5;
        bool stopped;
    } cases[] = {
        {"no flag: weapon in front of the body", 10000, 60, 1, 0, 1, 0, {4, 3, 2, 1, 0}, false},
        {"flag: the body in front of the weapon", 10000, 60, 1, 0, 0, 0, {4, 3, 2, 0, 1}, false},
        {"code 89 on an even model is class 19", 10000, 89, 1, 0, 0, 1, {4, 3, 2, 0, 1}, false},
        {"animation 8 read as 6", 10000, 60, 6, 3, 1, 0, {4, 3, 2, 0, 1}, false},
        {"family 2 keeps 8", 20000, 62, 6, 3, 0, 0, {4, 3, 2, 0, 1}, false},
        {"not a part code", 10002, 60, 1, 0, 0, 0, {0, kUntouched, kUntouched, kUntouched, kUntouched}, true},
        {"direction 8", 10000, 60, 1, 0, 0, 8, {0, kUntouched, kUntouched, kUntouched, kUntouched}, true},
        {"frame 40", 10000, 60, 1, 0, 40, 0, {0, kUntouched, kUntouched, kUntouched, kUntouched}, true},
        {"animation 12", 10000, 60, 12, 0, 0, 0, {0, kUntouched, kUntouched, kUntouched, kUntouched}, true},
        {"class 20", 10000, 90, 1, 0, 0, 0, {0, kUntouched, kUntouched, kUntouched, kUntouched}, true},
    };
    for (const Case& c : cases) {
        OrderList o;
        table.GetOrderByPart(c.model, c.weapon, c.state, c.param, c.frame, c.dir, o.v);
        EXPECT_EQ(o.First(5), c.first5) << c.what;
        EXPECT_EQ(o.v[5], kUntouched) << c.what;  // entries 5..9 are the caller's
        EXPECT_EQ(o.v[9], kUntouched) << c.what;
    }
}

TEST_F(CharOrderTest, OrderByBodySetAndValue) {
    const Order byValue[6] = {{3, 1, 9, 5, 7, 4, 6, 0}, {9, 5, 7, 4, 6, 0, 3, 1}, {3, 1, 9, 5, 6, 0, 7, 4},
                              {9, 5, 6, 0, 7, 4, 3, 1}, {7, 3, 1, 9, 5, 6, 0, 4}, {7, 9, 5, 6, 0, 4, 3, 1}};
    for (int v = 0; v <= 7; ++v) {
        CharDrawOrder t{CharDrawOrder::Empty{}};
        const std::string line = Order1Line(0, 1, 1, 0, 1, 1, v);  // group 0, row 1, standing, class 1
        ASSERT_EQ(t.ReadOrder1(line.data(), line.size()), 1);
        OrderList o;
        t.GetOrder(2, 0, 1, 1, 0, 0, 0, o.v);
        EXPECT_EQ(o.First(2), (Order{8, 2})) << v;
        if (v <= 5)
            EXPECT_EQ(Order(o.v + 2, o.v + 10), byValue[v]) << v;
        else
            EXPECT_EQ(Order(o.v + 2, o.v + 10), Order(8, kUntouched)) << v;  // left as they are
    }
}

TEST_F(CharOrderTest, OrderLookUpFoldsDirectionsClassesRowsAndAnimations) {
    std::string lines;
    // A distinct value per looked-up cell, so that a wrong index reads another one (or 0).
    lines += Order1Line(0, 1, 1, 0, 2, 1, 3);    // direction index 1: also read by direction 5
    lines += Order1Line(0, 1, 1, 0, 3, 1, 4);    // direction index 2: also read by direction 4
    lines += Order1Line(0, 1, 1, 0, 1, 0, 5);    // class 0 (equipment 1 and 3 in group 0)
    lines += Order1Line(0, 1, 1, 0, 1, 2, 2);    // class 2 (equipment 5)
    lines += Order1Line(1, 1, 1, 0, 1, 0, 1);    // group 1, class 0 (equipment 1001)
    lines += Order1Line(1, 1, 1, 0, 1, 1, 3);    // group 1, class 1 (equipment 1003 and others)
    lines += Order1Line(0, 3, 2, 0, 1, 1, 4);    // walking, row 3 (row 4 remapped)
    lines += Order1Line(0, 1, 3, 0, 1, 1, 5);    // animation 3: every row is 1
    lines += Order1Line(0, 0, 4, 0, 1, 1, 2);    // animation 4: every row is 0
    lines += Order1Line(0, 1, 9, 0, 1, 1, 1);    // animation 9: row 2 is 1
    lines += Order1Line(0, 0, 9, 0, 1, 1, 3);    // animation 9: rows 5 and 6 are 0
    lines += Order1Line(0, 6, 6, 0, 1, 1, 5);    // attack (7, 8 and 11 fold into 6), row 6 kept
    ASSERT_EQ(table.ReadOrder1(lines.data(), lines.size()), 12);
    auto first = [&](int32_t bodySet, int32_t equipment, int32_t row, int32_t state, int32_t param, int dir) {
        OrderList o;
        table.GetOrder(bodySet, equipment, row, state, param, 0, dir, o.v);
        return o.v[2];
    };
    // v -> the first entry after 8, 2: 0 and 2 give 3, 1 and 3 give 9, 4 and 5 give 7.
    EXPECT_EQ(first(2, 0, 1, 1, 0, 1), 9);   // v 3
    EXPECT_EQ(first(2, 0, 1, 1, 0, 5), 9);   // direction 5 reads direction 1
    EXPECT_EQ(first(2, 0, 1, 1, 0, 4), 7);   // direction 4 reads direction 2 (v 4)
    EXPECT_EQ(first(2, 1, 1, 1, 0, 0), 7);   // equipment 1: class 0 (v 5)
    EXPECT_EQ(first(2, 3, 1, 1, 0, 0), 7);   // equipment 3 in group 0: class 0
    EXPECT_EQ(first(2, 5, 1, 1, 0, 0), 3);   // equipment 5: class 2 (v 2)
    EXPECT_EQ(first(1002, 1001, 1, 1, 0, 0), 9);  // group 1, equipment 1001: class 0 (v 1)
    EXPECT_EQ(first(1002, 1003, 1, 1, 0, 0), 9);  // group 1, equipment 3: class 1 (v 3)
    EXPECT_EQ(first(2, 0, 4, 2, 0, 0), 7);   // walking row 4 reads row 3 (v 4)
    EXPECT_EQ(first(2, 0, 0, 2, 0, 0), 3);   // walking row 0 reads row 1, class 1 (v 0: not written)
    EXPECT_EQ(first(2, 0, 6, 3, 0, 0), 7);   // animation 3, any row (v 5)
    EXPECT_EQ(first(2, 0, 5, 4, 0, 0), 3);   // animation 4 reads row 0 (v 2)
    EXPECT_EQ(first(2, 0, 2, 10, 0, 0), 9);  // state 10 is 9; row 2 reads 1 (v 1)
    EXPECT_EQ(first(2, 0, 5, 10, 0, 0), 9);  // row 5 reads 0 (v 3)
    EXPECT_EQ(first(2, 0, 6, 6, 2, 0), 7);   // 7 folds into 6 (v 5)
    EXPECT_EQ(first(2, 0, 6, 11, 0, 0), 7);  // 11 folds into 6
    EXPECT_EQ(first(2, 0, 1, 5, 0, 1), 9);   // state 5 stands (animation 1)
    // Out of the tables: only order[0] = 0.
    for (auto [bodySet, row, state, dir] : {std::tuple{0, 1, 1, 0}, std::tuple{2000, 1, 1, 0}, std::tuple{2, -1, 1, 0},
                                            std::tuple{2, 1000, 1, 0}, std::tuple{2, 7, 6, 0}, std::tuple{2, 1, 12, 0},
                                            std::tuple{2, 1, 1, 8}, std::tuple{2, 1, 1, -1}}) {
        OrderList o;
        table.GetOrder(bodySet, 0, row, state, 0, 0, dir, o.v);
        EXPECT_EQ(o.v[0], 0) << bodySet << " " << row << " " << state << " " << dir;
        EXPECT_EQ(Order(o.v + 1, o.v + 10), Order(9, kUntouched));
    }
    OrderList o;
    table.GetOrder(2, 0, 1, 1, 0, 40, 0, o.v);
    EXPECT_EQ(o.All(), (Order{0, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched,
                              kUntouched, kUntouched}));
}

TEST_F(CharOrderTest, BowsTakeTheSpecialForm) {
    struct Case {
        int b, p, q;
        Order entries;
    } cases[] = {
        {1, 0, 0, {7, 9, 5, 4, 6, 0, 1, 3}}, {1, 1, 1, {9, 5, 7, 6, 0, 4, 1, 3}}, {3, 2, 2, {9, 5, 4, 6, 0, 7, 1, 3}},
        {0, 0, 0, {3, 1, 7, 9, 5, 4, 6, 0}}, {0, 2, 1, {3, 1, 9, 5, 6, 0, 7, 4}}, {2, 1, 2, {3, 1, 4, 9, 5, 7, 6, 0}},
        {1, 3, 9, {7, 9, 5, 4, 6, 0, 1, 3}},  // p and q other than 1 and 2 are 0
    };
    for (const Case& c : cases) {
        CharDrawOrder t{CharDrawOrder::Empty{}};
        // Standing, row 2 (read as row 1 for the second table), frame 0, direction index 0.
        const std::string one = Order1Line(0, 2, 1, 0, 1, 0, c.b);
        const std::string two = "0 1 1 0 1 " + std::to_string(c.p) + " " + std::to_string(c.q) + "\n";
        ASSERT_EQ(t.ReadOrder1(one.data(), one.size()), 1);
        ASSERT_EQ(t.ReadOrder2(two.data(), two.size()), 1);
        for (int32_t bow : {7, 8}) {
            OrderList o;
            t.GetOrder(2, bow, 2, 1, 0, 0, 0, o.v);
            EXPECT_EQ(o.First(2), (Order{8, 2}));
            EXPECT_EQ(Order(o.v + 2, o.v + 10), c.entries) << c.b << " " << c.p << " " << c.q;
        }
        OrderList direct;
        t.GetOrderSpecial(0, 2, 0, 0, 0, direct.v);
        EXPECT_EQ(Order(direct.v + 2, direct.v + 10), c.entries);
    }
    // Group 1 bows (1007, 1008) read group 1; a row outside the table starts at entry 0.
    CharDrawOrder t{CharDrawOrder::Empty{}};
    const std::string one = Order1Line(1, 2, 1, 0, 1, 0, 1);
    ASSERT_EQ(t.ReadOrder1(one.data(), one.size()), 1);
    OrderList o;
    t.GetOrder(1002, 1007, 2, 1, 0, 0, 0, o.v);
    EXPECT_EQ(o.All(), (Order{8, 2, 7, 9, 5, 4, 6, 0, 1, 3}));
    OrderList outside;
    t.GetOrderSpecial(0, 7, 0, 0, 0, outside.v);
    EXPECT_EQ(outside.All(), (Order{3, 1, 7, 9, 5, 4, 6, 0, kUntouched, kUntouched}));
}

TEST_F(CharOrderTest, BadLinesAreSkippedNeverLoopedOnOrWrittenOutside) {
    struct Case {
        const char* line;
        bool taken;
    } order1[] = {
        {"0 1 1 0 1 1 5", true},        {"1 6 11 39 8 2 5", true},     {"2 1 1 0 1 1 5", false},
        {"-1 1 1 0 1 1 5", false},      {"0 7 1 0 1 1 5", false},      {"0 -1 1 0 1 1 5", false},
        {"0 1 0 0 1 1 5", false},       {"0 1 12 0 1 1 5", false},     {"0 1 80 0 1 1 5", false},
        {"0 1 1 -5 1 1 5", true},       {"0 1 1 99 1 1 5", true},      {"0 1 1 0 9 1 5", true},
        {"0 1 1 0 0 1 5", false},       {"0 1 1 0 -3 1 5", false},     {"0 1 1 0 1 3 5", false},
        {"0 1 1 0 1 -1 5", false},      {"abc", false},                {"0 1 2", false},
        {"", false},                    {"0 1 1 0 1 1 5 trailing", true}, {"0 1 1 0 1 1 99999999999", false},
        {"0 1 1 0 1 1 x", false},       {"\t0\t1 1 0 1 1 5\r", true},
    };
    for (const Case& c : order1) {
        CharDrawOrder t{CharDrawOrder::Empty{}};
        const std::string text = c.line;
        EXPECT_EQ(t.ReadOrder1(text.data(), text.size()), c.taken ? 1 : 0) << c.line;
    }
    // Clamped fields land where the clamp says.
    CharDrawOrder t{CharDrawOrder::Empty{}};
    const std::string clamped = "0 1 1 -5 1 1 4\n0 1 1 99 2 1 5\n0 1 1 0 9 1 3";  // no final line feed
    ASSERT_EQ(t.ReadOrder1(clamped.data(), clamped.size()), 3);
    EXPECT_EQ(t.Order1(0, 1, 1, 0, 0, 0), 4);
    EXPECT_EQ(t.Order1(0, 1, 1, 0, 39, 1), 5);
    EXPECT_EQ(t.Order1(0, 1, 1, 0, 0, 7), 3);

    const Case order2[] = {
        {"1 6 11 39 8 1 2", true}, {"2 0 1 0 1 1 2", false}, {"0 7 1 0 1 1 2", false}, {"0 0 0 0 1 1 2", false},
        {"0 0 1 0 0 1 2", false},  {"0 0 1 50 12 1 2", true}, {"0 0 1 0 1 1", false},
    };
    for (const Case& c : order2) {
        CharDrawOrder u{CharDrawOrder::Empty{}};
        const std::string text = c.line;
        EXPECT_EQ(u.ReadOrder2(text.data(), text.size()), c.taken ? 1 : 0) << c.line;
    }
    CharDrawOrder u{CharDrawOrder::Empty{}};
    const std::string two = "1 6 11 39 8 1 2\n0 0 1 50 12 2 1\n";
    ASSERT_EQ(u.ReadOrder2(two.data(), two.size()), 2);
    EXPECT_EQ(u.Order2a(1, 6, 10, 39, 7), 1);
    EXPECT_EQ(u.Order2b(1, 6, 10, 39, 7), 2);
    EXPECT_EQ(u.Order2a(0, 0, 0, 39, 7), 2);

    const Case parts[] = {
        {"10000 0 1 0 1", true},   {"80100 19 11 39 8", true}, {"10000 99 1 0 1", true}, {"10001 0 1 0 1", false},
        {"10000 20 1 0 1", false}, {"10000 -1 1 0 1", false},  {"10000 0 0 0 1", false}, {"10000 0 12 0 1", false},
        {"10000 0 1 40 1", false}, {"10000 0 1 -1 1", false},  {"10000 0 1 0 9", false}, {"10000 0 1 0 0", false},
        {"10000 0 1 0", false},    {"junk line", false},
    };
    for (const Case& c : parts) {
        CharDrawOrder v{CharDrawOrder::Empty{}};
        const std::string text = c.line;
        EXPECT_EQ(v.ReadPartFlags(text.data(), text.size()), c.taken ? 1 : 0) << c.line;
    }
    CharDrawOrder v{CharDrawOrder::Empty{}};
    const std::string flags = "junk\n10000 99 1 0 1\nmore junk\n80100 19 11 39 8\n";
    ASSERT_EQ(v.ReadPartFlags(flags.data(), flags.size()), 2);  // junk lines do not end the file
    EXPECT_EQ(v.PartFlag(0, 19, 0, 0, 0), 1);
    EXPECT_EQ(v.PartFlag(17, 19, 10, 39, 7), 1);
}

TEST_F(CharOrderTest, FilesOfTheGameFolderChooseTheModelSet) {
    {
        TempDir dir;  // no order files: the classic set, zero tables
        ScopedCwd cwd(dir.path());
        SetAlternativeModelSet(true);
        CharDrawOrder t;
        EXPECT_FALSE(AlternativeModelSet());
        EXPECT_TRUE(t.HasPartFlags());
        OrderList o;
        t.GetOrderByPart(10000, 60, 1, 0, 0, 0, o.v);
        EXPECT_EQ(o.First(5), (Order{4, 3, 2, 1, 0}));
    }
    {
        TempDir dir;
        dir.Write("char/order.txt", "10000 0 1 0 1\n");
        ScopedCwd cwd(dir.path());
        CharDrawOrder t;
        EXPECT_FALSE(AlternativeModelSet());
        EXPECT_EQ(t.PartFlag(0, 0, 0, 0, 0), 1);
    }
    {
        TempDir dir;  // order1 switches the set; order.txt is then not read
        dir.Write("char/order.txt", "10000 0 1 0 1\n");
        dir.Write("char/ORDER1.DAT", "0 1 1 0 1 1 3\n");
        dir.Write("char/order2.dat", "0 1 1 0 1 2 1\n");
        ScopedCwd cwd(dir.path());
        CharDrawOrder t;
        EXPECT_TRUE(AlternativeModelSet());
        EXPECT_FALSE(t.HasPartFlags());
        EXPECT_EQ(t.Order1(0, 1, 1, 0, 0, 0), 3);
        EXPECT_EQ(t.Order2a(0, 1, 0, 0, 0), 2);
        EXPECT_EQ(t.Order2b(0, 1, 0, 0, 0), 1);
        t.Release();
        EXPECT_EQ(t.Order1(0, 1, 1, 0, 0, 0), 0);
        OrderList o;
        t.GetOrder(2, 0, 1, 1, 0, 0, 0, o.v);  // freed tables read zeros: value 0
        EXPECT_EQ(o.First(4), (Order{8, 2, 3, 1}));
    }
    {
        TempDir dir;  // order2 without order1 is not read
        dir.Write("char/order2.dat", "0 1 1 0 1 2 1\n");
        ScopedCwd cwd(dir.path());
        CharDrawOrder t;
        EXPECT_FALSE(AlternativeModelSet());
        EXPECT_EQ(t.Order2a(0, 1, 0, 0, 0), 0);
    }
}

TEST_F(CharOrderTest, SampleGameUsesTheAlternativeSet) {
    if (!std::filesystem::exists(std::filesystem::path(ZV_GAME_DIR) / "char/order1.dat"))
        GTEST_SKIP() << "no sample game";
    ScopedCwd cwd(ZV_GAME_DIR);
    CharDrawOrder t;
    EXPECT_TRUE(AlternativeModelSet());
    // The back views hold the weapon behind the body: value 1 for direction index 2.
    OrderList back, front;
    t.GetOrder(2, 0, 1, 1, 0, 0, 2, back.v);
    t.GetOrder(2, 0, 1, 1, 0, 0, 7, front.v);
    EXPECT_EQ(back.All(), (Order{8, 2, 9, 5, 7, 4, 6, 0, 3, 1}));
    EXPECT_EQ(front.All(), (Order{8, 2, 3, 1, 9, 5, 7, 4, 6, 0}));
}

// Lines of numbers around the tables' edges and some that are not numbers: the readers take
// exactly the lines inside the tables (clamped fields clamped), never write outside them,
// and the last line written for a cell is what it holds.
TEST_F(CharOrderTest, BoundedRandomReaders) {
    std::mt19937 rng(112);
    auto num = [&](int lo, int hi) { return static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)) + lo; };
    for (int round = 0; round < 60; ++round) {
        const int file = round % 3;
        std::string text;
        int expected = 0;
        std::map<std::vector<int>, int> cells;
        const int lines = num(0, 200);
        for (int i = 0; i < lines; ++i) {
            const int kind = num(0, 9);
            if (kind == 0) {  // not numbers, or too few
                static const char* junk[] = {"x y z", "1 2", "-", "\xff\xfe", "1 2 3 4", "  "};
                text += junk[num(0, 5)];
                text += num(0, 1) ? "\n" : "\r\n";
                continue;
            }
            if (file == 0) {
                static const int parts[] = {10000, 10100, 80100, 10001, 0, 99999};
                const int part = parts[num(0, 5)], k = num(-2, 21) == 21 ? 99 : num(-2, 21), a = num(-1, 13),
                          frame = num(-2, 41), d = num(-1, 10);
                text += std::to_string(part) + " " + std::to_string(k) + " " + std::to_string(a) + " " +
                        std::to_string(frame) + " " + std::to_string(d) + "\n";
                const int index = part == 10000 ? 0 : part == 10100 ? 1 : part == 80100 ? 17 : -1;
                const int cls = k == 99 ? 19 : k;
                if (index >= 0 && cls >= 0 && cls <= 19 && a >= 1 && a <= 11 && frame >= 0 && frame <= 39 && d >= 1 &&
                    d <= 8) {
                    ++expected;
                    cells[{index, cls, a - 1, frame, d - 1}] = 1;
                }
            } else {
                const int g = num(-1, 2), row = num(-1, 7), a = num(-1, 81), frame = num(-5, 45), d = num(-1, 10),
                          x = num(-1, 3), value = num(0, 300);
                text += std::to_string(g) + " " + std::to_string(row) + " " + std::to_string(a) + " " +
                        std::to_string(frame) + " " + std::to_string(d) + " " + std::to_string(x) + " " +
                        std::to_string(value) + "\n";
                const int f = frame < 0 ? 0 : frame > 39 ? 39 : frame;
                const int dd = d > 8 ? 8 : d;
                const bool ok = g >= 0 && g <= 1 && row >= 0 && row <= 6 && a >= 1 && a <= 11 && dd >= 1 &&
                                (file == 2 || (x >= 0 && x <= 2));
                if (ok) {
                    ++expected;
                    if (file == 1)
                        cells[{g, x, row, a - 1, f, dd - 1}] = value & 0xFF;
                    else
                        cells[{g, row, a - 1, f, dd - 1, 0}] = x & 0xFF, cells[{g, row, a - 1, f, dd - 1, 1}] = value & 0xFF;
                }
            }
        }
        CharDrawOrder t{CharDrawOrder::Empty{}};
        EXPECT_EQ(ReadText(t, file, text), expected) << round;
        for (const auto& [k, v] : cells) {
            const int got = file == 0   ? t.PartFlag(k[0], k[1], k[2], k[3], k[4])
                            : file == 1 ? t.Order1(k[0], k[1], k[2], k[3], k[4], k[5])
                            : k[5] == 0 ? t.Order2a(k[0], k[1], k[2], k[3], k[4])
                                        : t.Order2b(k[0], k[1], k[2], k[3], k[4]);
            EXPECT_EQ(got, v) << round;
        }
        // Raw bytes: whatever they hold, the readers return and the tables stay in bounds.
        std::string raw(static_cast<size_t>(num(0, 400)), '\0');
        for (char& ch : raw) ch = static_cast<char>(rng() % 3 == 0 ? ' ' : rng() % 4 == 0 ? '\n' : '0' + rng() % 12);
        ReadText(t, file, raw);
        OrderList o;
        t.GetOrder(num(-5, 2005), num(0, 1010), num(-5, 1200), num(0, 14), num(0, 8), num(-1, 41), num(-1, 9), o.v);
        t.GetOrderByPart(10000, num(40, 100), num(0, 14), num(0, 8), num(-1, 41), num(-1, 9), o.v);
    }
}
