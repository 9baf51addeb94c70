// The mall account as its records fill it: goods in the order they come, found again by
// their number, details kept when a good is re-sent, bulletins without repeats, and a
// revision that moves only when something changed.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "model/mallaccount.h"

namespace {

MallGoodRecord Good(int tab, int index, const char* name) {
    MallGoodRecord r;
    r.tab = tab;
    r.good.index = index;
    std::strncpy(r.good.name, name, sizeof r.good.name - 1);
    return r;
}

MallDetailRecord Detail(int tab, size_t index, const char* text) {
    MallDetailRecord r;
    r.tab = tab;
    r.index = index;
    std::strncpy(r.text, text, sizeof r.text - 1);
    return r;
}

MallBulletinTitleRecord Title(int number, const char* title) {
    MallBulletinTitleRecord r;
    r.number = number;
    std::strncpy(r.title, title, sizeof r.title - 1);
    return r;
}

TEST(MallAccount, GoodsTakeTheNextRowAndTheirNumberFindsThemAgain) {
    MallAccount mall;
    mall.Apply(Good(2, 3, "lamp"));
    mall.Apply(Good(2, 0, "cup"));
    ASSERT_EQ(mall.Catalogue(2).size(), 2u) << "one row a good, in the order they came";
    EXPECT_STREQ(mall.Catalogue(2)[0].name, "lamp");
    EXPECT_EQ(mall.Catalogue(2)[0].index, 3);
    EXPECT_STREQ(mall.Catalogue(2)[1].name, "cup");
    // A detail names the row it was asked for by.
    mall.Apply(Detail(2, 0, "bright"));
    mall.Apply(Detail(2, 1, ""));
    mall.Apply(Detail(2, 3, "lost"));
    EXPECT_STREQ(mall.Catalogue(2)[0].detail, "bright");
    EXPECT_STREQ(mall.Catalogue(2)[1].detail, " ") << "an empty detail still counts as answered";
    mall.Apply(Good(2, 3, "lamp2"));
    ASSERT_EQ(mall.Catalogue(2).size(), 2u);
    EXPECT_STREQ(mall.Catalogue(2)[0].name, "lamp2");
    EXPECT_STREQ(mall.Catalogue(2)[0].detail, "bright");
    // Tab 0 empties every row and keeps the lengths; a good re-sent comes back to its row.
    mall.Apply(Good(0, 0, ""));
    ASSERT_EQ(mall.Catalogue(2).size(), 2u);
    EXPECT_FALSE(mall.Catalogue(2)[0].hasIcon);
    EXPECT_STREQ(mall.Catalogue(2)[0].name, "");
    EXPECT_STREQ(mall.Catalogue(2)[0].detail, "");
    mall.Apply(Good(2, 0, "cup3"));
    mall.Apply(Good(2, 3, "lamp3"));
    ASSERT_EQ(mall.Catalogue(2).size(), 2u);
    EXPECT_STREQ(mall.Catalogue(2)[0].name, "lamp3");
    EXPECT_TRUE(mall.Catalogue(2)[0].hasIcon);
    EXPECT_STREQ(mall.Catalogue(2)[1].name, "cup3");
}

TEST(MallAccount, TheRevisionMovesOnlyWhenARecordChangedSomething) {
    MallAccount mall;
    const struct {
        const char* what;
        std::function<void()> apply;
        bool changes;
    } steps[] = {
        {"a good", [&] { mall.Apply(Good(1, 0, "a")); }, true},
        {"a good of tab 7", [&] { mall.Apply(Good(7, 0, "a")); }, false},
        {"a detail beyond the tab", [&] { mall.Apply(Detail(1, 5, "x")); }, false},
        {"a detail of tab 0", [&] { mall.Apply(Detail(0, 0, "x")); }, false},
        {"a bulletin", [&] { mall.Apply(Title(3, "news")); }, true},
        {"the same bulletin again", [&] { mall.Apply(Title(3, "other")); }, false},
        {"bulletin number 0", [&] { mall.Apply(Title(0, "zero")); }, false},
        {"its body", [&] { mall.Apply(MallBulletinBodyRecord{3, "text"}); }, true},
        {"a second body", [&] { mall.Apply(MallBulletinBodyRecord{3, "later"}); }, false},
        {"removing an unknown bulletin", [&] { mall.Apply(Title(9, "")); }, false},
        {"removing it", [&] { mall.Apply(Title(3, "")); }, true},
        {"the header", [&] { mall.Apply(MallHeaderRecord{5, 0}); }, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        const uint32_t before = mall.Revision();
        s.apply();
        EXPECT_EQ(mall.Revision() != before, s.changes);
    }
    EXPECT_TRUE(mall.Bulletins().empty());
    EXPECT_STREQ(mall.HeaderText(), "5");
}

TEST(MallAccount, TheBulletinBoardKeepsItsNewestThousand) {
    MallAccount mall;
    for (int i = 0; i < 1001; ++i) {
        // The numbers are one byte on the wire but the board does not rely on it.
        mall.Apply(Title(i + 1, ("t" + std::to_string(i)).c_str()));
    }
    ASSERT_EQ(mall.Bulletins().size(), MallAccount::kMaxBulletins);
    EXPECT_STREQ(mall.Bulletins().front().title, "t1");
    EXPECT_STREQ(mall.Bulletins().back().title, "t1000");
}

}  // namespace
