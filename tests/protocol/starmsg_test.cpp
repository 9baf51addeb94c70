// Message 169's records for a master's own windows through the dispatcher: the star
// window, the declaration editor and the separation list are made by their first record
// and fed by theirs only; random records of the type keep every window in its limits.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "protocol/dispatchfixture.h"
#include "protocol/router.h"
#include "wnd/social/declarationwnd.h"
#include "wnd/social/starpromotewnd.h"
#include "wnd/social/unchainrelationwnd.h"

namespace {

using M = MessageType;
using S = MasterStarMessage;

// Sends sub-typed kRelations records through the router and checks which of three windows is made,
// shown and filled. Send puts the sub-type before the body; the three lookups return null until
// their window exists, so visibility checks test the pointer first. The star level is also read
// from the tribe store, which shows whether a refused record left it alone. The random test adds
// clicks, scrolling and saving between records, so that player actions meet whatever state the
// records left.
class StarDispatch : public GameScreenDispatchTest {
protected:
    void Send(S sub, const Payload& body) {
        Payload p = Payload().u8(sub);
        p.bytes.insert(p.bytes.end(), body.bytes.begin(), body.bytes.end());
        Route(Short(M::kRelations, p));
    }
    StarPromoteWnd* Star() { return game_->windows.Find<StarPromoteWnd>(); }
    DeclarationWnd* Declaration() { return game_->windows.Find<DeclarationWnd>(); }
    UnchainRelationWnd* Unchain() { return game_->windows.Find<UnchainRelationWnd>(); }
};

}  // namespace

TEST_F(StarDispatch, EachSubTypeReachesItsWindow) {
    struct Case {
        const char* what;
        S sub;
        Payload body;
        bool star, declaration, unchain;  // which windows are shown afterwards
    };
    // The cases share one screen and their order matters: the fourth puts a relation in the list
    // without showing it, the fifth shows the list, and the checks after the loop read what the
    // earlier records left.
    const std::vector<Case> cases = {
        {"the star level", S::kStarLevel, Payload().u8(4), true, false, false},
        {"an editor record with a zero byte", S::kDeclaration, Payload().u8(0), false, false, false},
        {"an editor record", S::kDeclaration, Payload().u8(1), false, true, false},
        {"a relation", S::kRelation, Payload().i32(5101).i32(1).field("阿青", 12).field("小龙", 12), false, false, false},
        {"the show action", S::kRelationAction, Payload().u8(1), false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Windows are hidden before each record, so one that is visible afterwards was shown by
        // this record. The casts give the three pointers one type for the list, and a null pointer
        // stays null through them.
        for (GameWindowBase* w : {static_cast<GameWindowBase*>(Star()), static_cast<GameWindowBase*>(Declaration()),
                                  static_cast<GameWindowBase*>(Unchain())})
            if (w != nullptr) w->Show(false);
        Send(c.sub, c.body);
        EXPECT_EQ(Star() != nullptr && Star()->IsVisible(), c.star);
        EXPECT_EQ(Declaration() != nullptr && Declaration()->IsVisible(), c.declaration);
        EXPECT_EQ(Unchain() != nullptr && Unchain()->IsVisible(), c.unchain);
    }
    ASSERT_NE(Star(), nullptr);
    // The level byte was 4, so the next star is 5; the random test holds both to at most 7.
    EXPECT_EQ(Star()->CurrentStar(), 4);
    EXPECT_EQ(Star()->NextStar(), 5);
    ASSERT_NE(Unchain(), nullptr);
    // The record's first number is the apprentice's id, and the second of its two name fields is
    // the master's.
    EXPECT_EQ(Unchain()->RelationAt(0).apprenticeId, 5101);
    EXPECT_STREQ(Unchain()->RelationAt(0).masterName, "小龙");
}

TEST_F(StarDispatch, TheStarLevelGoesToTheStoreAndAShortRecordLeavesIt) {
    Send(S::kStarLevel, Payload().u8(5));
    EXPECT_EQ(game_->stores.tribe.StarLevel(), 5);
    // Hidden by hand, so that the last check can tell that the empty record does not show the
    // window again.
    Star()->Show(false);
    Send(S::kStarLevel, Payload());
    EXPECT_EQ(game_->stores.tribe.StarLevel(), 5);
    EXPECT_FALSE(Star()->IsVisible());
}

TEST_F(StarDispatch, ShortRecordsAreRefusedAndOtherSubTypesMakeNoWindow) {
    Send(S::kStarLevel, Payload());
    Send(S::kDeclaration, Payload());
    // The last name field is 11 bytes wide instead of 12, so the fields come to 4 + 4 + 12 + 11 =
    // 31 bytes, one short of a whole relation.
    Send(S::kRelation, Payload().i32(5101).i32(1).field("阿青", 12).field("小龙", 11));
    // A missing window and a hidden one both pass: what counts is that a short record shows and
    // fills nothing.
    EXPECT_TRUE(Star() == nullptr || !Star()->IsVisible());
    EXPECT_TRUE(Declaration() == nullptr || !Declaration()->IsVisible());
    EXPECT_TRUE(Unchain() == nullptr || Unchain()->FilledCount() == 0);
    // The loop runs at most once, as an if with its own pointer. With no relation in the list the
    // leave button has to be disabled.
    for (UnchainRelationWnd* u = Unchain(); u != nullptr; u = nullptr)
        EXPECT_EQ(u->leaveButton->state, kButtonDisabled);
    // The master lists' and the rewards' sub-types are not these windows' records.
    game_->windows.Get<StarPromoteWnd>().Show(false);
    // The body is long enough to hold a whole relation, so these records are not turned away
    // merely for being short. Star() needs no null test here, because the window was made just
    // above.
    for (int sub : {7, 8, 10, 11, 16}) {
        Route(Short(M::kRelations, Payload().u8(sub).u8(3).i32(5101).i32(1).field("阿青", 12).field("小龙", 12)));
        EXPECT_FALSE(Star()->IsVisible()) << sub;
        EXPECT_TRUE(Declaration() == nullptr || !Declaration()->IsVisible()) << sub;
        EXPECT_TRUE(Unchain() == nullptr || Unchain()->FilledCount() == 0) << sub;
    }
}

TEST_F(GameScreenDispatchTest, RandomMasterStarRecordsStayInBounds) {
    RandomRouting run;
    std::mt19937& rng = run.rng;
    auto pick = [&run](int bound) { return run.Pick(bound); };
    for (int round = 0; round < 20000; ++round) {
        FramedRecord r =
            FrameRecord(static_cast<uint8_t>(MessageType::kRelations), static_cast<size_t>(pick(60)), pick(8) == 0);
        const size_t body = r.end - r.bodyAt;
        for (size_t i = r.bodyAt; i < r.end; ++i) r.bytes[i] = static_cast<uint8_t>(rng());
        // Mostly this window's sub-types, 12 to 15, and small actions and levels.
        if (body > 0 && pick(4) != 0) r.bytes[r.bodyAt] = static_cast<uint8_t>(12 + pick(4));
        // Levels and actions of 0 to 9 go beyond the highest star, 7, so the limit checked below
        // is really tried.
        if (body > 1 && pick(2) == 0) r.bytes[r.bodyAt + 1] = static_cast<uint8_t>(pick(10));
        if (pick(3) == 0) r.bytes[r.end] = 0xA1;  // no terminator
        RouteWholeOrCut(r.bytes, rng);
        if (StarPromoteWnd* w = game_->windows.Find<StarPromoteWnd>()) {
            ASSERT_GE(w->CurrentStar(), 0);
            ASSERT_LE(w->CurrentStar(), 7);
            ASSERT_LE(w->NextStar(), 7);
            if (pick(16) == 0) w->OnPromote();
        }
        if (UnchainRelationWnd* w = game_->windows.Find<UnchainRelationWnd>()) {
            ASSERT_LE(w->FilledCount(), UnchainRelationWnd::kRelations);
            // The selection is either -1 or a valid row index.
            ASSERT_GE(w->selected, -1);
            ASSERT_LT(w->selected, UnchainRelationWnd::kRelations);
            for (int i = 0; i < UnchainRelationWnd::kRelations; ++i) {
                const RelationEntry& e = w->RelationAt(i);
                // Twelve bytes is the width of a name field in the record, so a name may fill its
                // field completely.
                ASSERT_LE(std::strlen(e.apprenticeName), 12u);
                ASSERT_LE(std::strlen(e.masterName), 12u);
            }
            // Now and then the player acts: a row, a scroll, both buttons.
            if (pick(8) == 0) {
                // The click falls 100 to 199 pixels below the window's top, and both sends follow
                // whether or not it hit a filled row.
                w->OnLButtonDown(0, MakePackedPoint(w->x + 60, w->y + 100 + pick(100)));
                w->OnScroll(pick(7));
                w->SendTeacher3();
                w->SendTeacher4();
            }
        }
        if (DeclarationWnd* w = game_->windows.Find<DeclarationWnd>(); w != nullptr && pick(32) == 0) {
            std::string text(static_cast<size_t>(pick(400)), '\0');
            // Bytes run from 1 to 255: a zero would end the text early, since SetText is given a C
            // string.
            for (char& c : text) c = static_cast<char>(1 + rng() % 255);
            w->titleBox.SetText(text.substr(0, 40).c_str());
            w->textBox.SetText(text.c_str());
            w->OnSave();
        }
        run.DropSent();
    }
}
