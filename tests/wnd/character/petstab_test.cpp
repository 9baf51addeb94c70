// The pets tab over the pet store, with what it asks of the screen recorded.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/gamestores.h"
#include "support/characterrequestsfake.h"
#include "support/tempdir.h"
#include "support/windowcontext.h"
#include "wnd/character/petqualitywnd.h"
#include "wnd/character/petstab.h"

namespace {

using Effect = PetBook::Effect;
using Strings = std::vector<std::string>;

// The tab works on a real pet store, while its requests to the screen go to a fake that records
// them as text, in order.
class PetsTabTest : public ::testing::Test {
protected:
    PetsTabTest() { ctx_.context.character_ = &requests_; }

    PetBook& Book() { return ctx_.stores.pets; }
    // The result says what changed and is in the form OnPetChange takes. Tests that drop it only
    // fill the store, and the tab is not told.
    PetBook::Result Keep(int32_t id, int32_t sortKey, const char* name) {
        PetRecord p;
        p.id = id;
        p.sortKey = sortKey;
        std::snprintf(p.name, sizeof p.name, "%s", name);
        return Book().KeepOwn(p);
    }
    Strings TakeCalls() {
        Strings out = requests_.calls;
        requests_.calls.clear();
        return out;
    }

    // The order of these members matters: the game directory is entered before the context is
    // built, and requests_ is built from that context.
    ScopedCwd cwd_{ZV_GAME_DIR};
    TestWindowContext ctx_;
    FakeCharacterRequests requests_{ctx_.context};
};

TEST_F(PetsTabTest, OwnPetChangesReachTheTradeAndStallThroughTheScreen) {
    PetsTab tab(ctx_.context);
    tab.OnPetChange(Keep(101, 5, "小白"));
    EXPECT_EQ(TakeCalls(), Strings{"own pet changed 0 小白"});
    // Key 1 sorts before key 5, so the new pet takes row 0 and 小白 moves to row 1, where the rename
    // below finds it.
    tab.OnPetChange(Keep(102, 1, "小黑"));
    EXPECT_EQ(TakeCalls(), Strings{"own pet changed 0 小黑"}) << "the lower sort key goes first";
    tab.OnPetChange({Effect::kRenamed, 1});
    EXPECT_EQ(TakeCalls(), Strings{"own pet renamed 1 小白"});
    tab.selected = 1;
    // The row above the selected one goes, so the same pet is now at row 0.
    tab.OnPetChange(Book().Remove(0));
    EXPECT_EQ(TakeCalls(), (Strings{"shop forgets its pet", "own pet removed 0 "}));
    EXPECT_EQ(tab.selected, 0) << "the selection follows its pet up";
    EXPECT_EQ(Book().OwnCount(), 1);
}

// One index range covers the player's own pets and other people's: the trade partner's start at
// kTradeBase and the shop's at kBuyBase. The offset is the row, so kBuyBase + 2 is reported as
// shop row 2.
TEST_F(PetsTabTest, OtherPlayersPetsMarkTheTradeOrNameTheShopRow) {
    PetsTab tab(ctx_.context);
    PetRecord& traded = Book().At(PetBook::kTradeBase + 1);
    traded.id = 77;
    traded.marked = 1;
    Book().At(PetBook::kBuyBase + 2).id = 88;
    tab.OnPetChange({Effect::kOtherPet, PetBook::kTradeBase + 1});
    tab.OnPetChange({Effect::kOtherPet, PetBook::kBuyBase + 2});
    EXPECT_EQ(TakeCalls(), (Strings{"trade marks 77 on", "shop row 2 is 88"}));
}

TEST_F(PetsTabTest, TheCommandBarAndTheCatchFollowTheRecords) {
    PetsTab tab(ctx_.context);
    Keep(101, 1, "甲");
    // The record is changed first and the tab told afterwards; the tab reads the flag from the
    // record to set summoned.
    Book().At(0).out = 1;
    tab.OnPetChange({Effect::kOutChanged, 0});
    EXPECT_EQ(Book().summoned, 0);
    tab.OnPetChange({Effect::kAutoCast, 0, 0, 1});
    tab.OnPetChange({Effect::kVerdict, -1, 0, 1});
    EXPECT_EQ(TakeCalls(), (Strings{"command bar skills", "auto cast 1", "verdict 1"}));
    Book().At(0).out = 0;
    tab.OnPetChange({Effect::kOutChanged, 0});
    EXPECT_EQ(Book().summoned, -1);
}

// Each case takes away the source that won the case before, so the table shows the order of
// preference. The summoned pet, row 1 throughout, is used only when nothing is chosen.
TEST_F(PetsTabTest, ADescriptionGoesToTheShopsPetThenTheTradesThenTheSheets) {
    PetsTab tab(ctx_.context);
    Keep(101, 1, "甲");
    Keep(102, 2, "乙");
    Book().summoned = 1;
    struct Case {
        const char* what;
        int shopPet, tradePet, selected, target;
    };
    const Case cases[] = {
        {"the shop's chosen pet", 3, 2, 0, PetBook::kBuyBase + 3},
        {"the partner's chosen pet", -1, 2, 0, PetBook::kTradeBase + 2},
        {"the sheet's selected pet", -1, -1, 0, 0},
        {"the summoned pet", -1, -1, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        requests_.shopPet = c.shopPet;
        requests_.tradePet = c.tradePet;
        tab.selected = c.selected;
        EXPECT_EQ(tab.DescriptionTarget(), c.target);
    }
    tab.selected = 1;
    // Finding the target also opens the aptitude window, whose record points into the store and is
    // not a copy.
    tab.DescriptionTarget();
    ASSERT_NE(requests_.aptitudes, nullptr) << "the aptitude window is made for the text";
    EXPECT_EQ(requests_.aptitudes->record, &Book().At(1));
}

TEST_F(PetsTabTest, ReleasingAsksTheScreenFirstAndTamingShowsTheBelongings) {
    PetsTab tab(ctx_.context);
    Keep(0x4d2, 1, "阿福");
    tab.selected = 0;
    tab.Press(PetsTab::kRelease);
    EXPECT_NE(ctx_.screen.confirmQuestion.find("阿福"), std::string::npos) << ctx_.screen.confirmQuestion;
    // Only the start of the line is compared. The id 0x4d2 is written in hexadecimal, and the line
    // is held with the question instead of being sent at once.
    EXPECT_EQ(ctx_.screen.confirmLine.rfind("pet 4d2# free", 0), 0u) << ctx_.screen.confirmLine;
    tab.Press(PetsTab::kTame);
    EXPECT_EQ(TakeCalls(), Strings{"belongings of 阿福"});
}

}  // namespace
