// Message 185 through the dispatcher: 185/0 opens the order window on a craft or the
// compounding window, other values open nothing; 185/1 gives the forging window its
// recipe with at most five pairs and no more than the record holds. Random records of
// the type and random product tables stay in their bounds.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "protocol/dispatchfixture.h"
#include "protocol/router.h"
#include "wnd/trade/lifecswnd.h"
#include "wnd/trade/lifemakewnd.h"
#include "wnd/trade/metcompwnd.h"
#include "wnd/producttable.h"

namespace {

using M = MessageType;

// 185/1 with the recipe's head and the given (material, count) pairs.
Payload Recipe(int pairs, int32_t recipe = 7001) {
    // The head is 13 bytes: sub-type, recipe id, picture id, an unchecked zero byte, stamina cost
    // and the two-byte advanced material. Each pair adds 4 bytes, so Recipe(2) is 21 bytes long.
    Payload p;
    p.u8(1).i32(recipe).i32(213).u8(0).u8(5).u16(401);
    // Pair i is material 101 + i with count i + 1, for instance (101, 1) and (102, 2). The values
    // all differ, so a read shifted by a field shows up.
    for (int i = 0; i < pairs; ++i) p.u16(101 + i).u16(i + 1);
    return p;
}

class LifeCraftDispatch : public GameScreenDispatchTest {
protected:
    // W appears in no parameter, so callers name the window type themselves. A window that was
    // never made counts as not shown.
    template <class W>
    bool Shown() {
        W* w = game_->windows.Find<W>();
        return w != nullptr && w->IsVisible();
    }
};

}  // namespace

// Values 1 to 3 open the order window on craft 0 to 2, one less than the value, and 5 opens the
// compounding window. The values between and around them, 0, 4 and 6, must leave both hidden.
TEST_F(LifeCraftDispatch, OpenValuesChooseTheWindow) {
    const struct {
        int value;
        bool order, compounding;
        int craft;
    } cases[] = {
        {1, true, false, 0}, {2, true, false, 1}, {3, true, false, 2},
        {5, false, true, 0}, {0, false, false, -1}, {4, false, false, -1}, {6, false, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        if (LifeCsWnd* w = game_->windows.Find<LifeCsWnd>()) {
            w->Show(false);
            // A known craft is set before each record, so the check below can tell a record that
            // left it alone from one that reset it to 0.
            w->craft = 1;
        }
        if (MetCompWnd* w = game_->windows.Find<MetCompWnd>()) w->Show(false);
        Route(Short(M::kLifeSkillWindow, Payload().u8(0).u8(c.value)));
        EXPECT_EQ(Shown<LifeCsWnd>(), c.order);
        EXPECT_EQ(Shown<MetCompWnd>(), c.compounding);
        LifeCsWnd* order = game_->windows.Find<LifeCsWnd>();
        if (order != nullptr) {
            // The table's craft counts only where the order window opens; in the other rows 1, the
            // value set before the record, is expected.
            EXPECT_EQ(order->craft, c.order ? c.craft : 1) << "another value leaves the craft";
        }
    }
}

// The record has no pair count of its own: the number of pairs follows from the bytes after the
// head. Recipe(2) with one more u16 is 23 bytes, and the 2 left over are not enough for a third
// pair.
TEST_F(LifeCraftDispatch, RecipePairsAreClampedToFiveAndToTheRecord) {
    const struct {
        const char* what;
        Payload record;
        int pairs;
    } cases[] = {
        {"no pair", Recipe(0), 0},
        {"two pairs", Recipe(2), 2},
        {"five pairs", Recipe(5), 5},
        {"seven pairs keep five", Recipe(7), 5},
        {"a half pair is not read", Recipe(2).u16(999), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Route(Short(M::kLifeSkillWindow, c.record));
        ASSERT_TRUE(Shown<LifeMakeWnd>());
        const LifeMakeWnd& w = *game_->windows.Find<LifeMakeWnd>();
        EXPECT_EQ(w.recipeId, 7001);
        EXPECT_EQ(w.recipePictureId, 213);
        EXPECT_EQ(w.staminaCost, 5);
        EXPECT_EQ(w.advancedId, 401);
        ASSERT_EQ(w.materialCount, c.pairs);
        // Slots past the count must read 0. The same window serves all cases, so when two pairs
        // follow seven, the last three slots must have been emptied of the earlier recipe.
        for (int i = 0; i < LifeMakeWnd::kMaterials; ++i) {
            EXPECT_EQ(w.materials[i].id, i < c.pairs ? 101 + i : 0);
            EXPECT_EQ(w.materials[i].count, i < c.pairs ? i + 1 : 0);
        }
    }
}

// The first record has 10 of the head's 13 bytes and stops before the stamina cost; the second has
// not even a sub-type. Neither may show a window.
TEST_F(LifeCraftDispatch, ARecipeCutBeforeTheAdvancedMaterialIsRefused) {
    Route(Short(M::kLifeSkillWindow, Payload().u8(1).i32(7001).i32(213).u8(0)));
    EXPECT_FALSE(Shown<LifeMakeWnd>());
    Route(Short(M::kLifeSkillWindow, Payload()));
    EXPECT_FALSE(Shown<LifeMakeWnd>());
    EXPECT_FALSE(Shown<LifeCsWnd>());
}

TEST_F(LifeCraftDispatch, RandomLifeCraftRecordsStayInBounds) {
    RandomRouting run;
    std::mt19937& rng = run.rng;
    for (int round = 0; round < 20000; ++round) {
        FramedRecord r = FrameRecord(static_cast<uint8_t>(M::kLifeSkillWindow), static_cast<size_t>(run.Pick(60)), false);
        for (size_t i = r.bodyAt; i < r.end; ++i) r.bytes[i] = static_cast<uint8_t>(rng());
        // Sub-types 0 and 1 are the two tested above, and 2 is one that neither test uses.
        if (r.end > r.bodyAt) r.bytes[r.bodyAt] = static_cast<uint8_t>(run.Pick(3));
        // Under sub-type 0 the open value is drawn from 0 to 6, the same range as in the table
        // test, so both windows open often. The length check makes sure that the body has this
        // second byte.
        if (r.end > r.bodyAt + 1 && r.bytes[r.bodyAt] == 0) r.bytes[r.bodyAt + 1] = static_cast<uint8_t>(run.Pick(7));
        RouteWholeOrCut(r.bytes, rng);
        if (LifeMakeWnd* w = game_->windows.Find<LifeMakeWnd>()) {
            ASSERT_GE(w->materialCount, 0);
            ASSERT_LE(w->materialCount, LifeMakeWnd::kMaterials);
            ASSERT_GE(w->piecesPlaced, 0);
            ASSERT_LE(w->piecesPlaced, LifeMakeWnd::kMaxPieces);
            // Run after every routed record, so it works on whatever recipe the random bytes left.
            // What it or the click below changes is checked against the limits in the next round.
            w->FollowBag();
            if (run.Pick(10) == 0) w->OnOkClick();
        }
        if (LifeCsWnd* w = game_->windows.Find<LifeCsWnd>()) {
            // The craft must stay in 0 to kCrafts - 1, also after records with an open value that
            // names no craft.
            ASSERT_GE(w->craft, 0);
            ASSERT_LT(w->craft, LifeCsWnd::kCrafts);
            if (run.Pick(10) == 0) w->OnOkClick();
        }
        run.DropSent();
    }
}

// Needs no game screen, only the parser. The seed is a constant, so a failing table can be
// produced again.
TEST(LifeProductTableFuzz, RandomTablesKeepTheirLimits) {
    std::mt19937 rng(20261214);
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        const int lines = static_cast<int>(rng() % 130);
        for (int l = 0; l < lines; ++l) {
            switch (rng() % 8) {
            case 0: text += "x y z"; break;
            // Up to 30 equal digits: most such numbers do not fit in 32 bits, and the line has
            // neither a second number nor a name.
            case 1: text += std::string(1 + rng() % 30, static_cast<char>('0' + rng() % 10)); break;
            case 2: text += "\t \r"; break;
            default:
                // The first number covers the whole signed 32-bit range, negative values included.
                text += std::to_string(static_cast<int32_t>(rng())) + " " + std::to_string(rng() % 200000) + " ";
                // 0 to 39 characters of one or two bytes, so a name can be missing or take up to
                // 78 bytes.
                for (size_t n = rng() % 40; n > 0; --n) {
                    if (rng() % 3 == 0) {
                        text.push_back(static_cast<char>(0x81 + rng() % 0x7E));
                        text.push_back(static_cast<char>(0x40 + rng() % 0xBF));
                    } else {
                        text.push_back(static_cast<char>('a' + rng() % 26));
                    }
                }
            }
            // One line in ten gets no line feed and runs into the next; the text can also end
            // without one.
            if (rng() % 10 != 0) text.push_back('\n');
        }
        // A buffer of exactly the text's size: a read past it is caught.
        std::unique_ptr<char[]> bytes(new char[text.size()]);
        // The copy has no terminating zero, so the parser has only the view's length to stop at.
        std::memcpy(bytes.get(), text.data(), text.size());
        const auto table = ParseProductTable(std::string_view(bytes.get(), text.size()),
                                             ProductFieldOrder::kIdPictureName, kLifeProductLimit);
        ASSERT_LE(table.size(), kLifeProductLimit);
        for (const ProductTableEntry& entry : table) {
            // strnlen stops at the array's end and returns its full size if there is no zero byte.
            // This check therefore has to come before strlen, which has no such limit.
            ASSERT_LT(strnlen(entry.name, sizeof entry.name), sizeof entry.name);
            // Lines without a name do occur in the text, but none of them may become an entry.
            ASSERT_GT(std::strlen(entry.name), 0u);
            ASSERT_TRUE(WholeCharacters(entry.name));
        }
    }
}
