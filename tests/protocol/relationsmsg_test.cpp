// Message 169 through the dispatcher: the list records make their windows and reach them
// (the dispatcher shows nothing itself), the other sub-types are dropped, and random
// records of the type keep both lists in their limits.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "protocol/dispatchfixture.h"
#include "protocol/router.h"
#include "support/tempdir.h"
#include "wnd/social/masterlistwnd.h"
#include "wnd/social/partnerinfownd.h"
#include "wnd/social/rookielistwnd.h"

namespace {

using M = MessageType;
using R = RelationsMessage;

// The arguments are id and then attack, but the record carries the attack first. The numbers given
// to field are the widths 6, 12, 20 and 149; the last three are the length limits that the random
// test checks.
Payload MasterFields(int32_t id, int32_t attack, const std::string& name) {
    Payload p;
    p.u8(1).i32(attack).i32(2).i32(id).i32(60).field("刀客", 6).field(name, 12).field("收徒", 20).field("包教", 149);
    return p;
}

class RelationsDispatch : public GameScreenDispatchTest {
protected:
    // Puts the sub-type byte ahead of the fields, so callers build only what follows it.
    void Send(R sub, const Payload& fields) {
        Payload p = Payload().u8(sub);
        p.bytes.insert(p.bytes.end(), fields.bytes.begin(), fields.bytes.end());
        Route(Short(M::kRelations, p));
    }
    // Both getters use Find, so asking for a window does not make it and null means that no record
    // has made it yet.
    MasterListWnd* Masters() { return game_->windows.Find<MasterListWnd>(); }
    RookieListWnd* Rookies() { return game_->windows.Find<RookieListWnd>(); }
};

}  // namespace

TEST_F(RelationsDispatch, ListRecordsMakeTheirWindowsWhichShowOnlyWhenAsked) {
    Send(R::kMasterList, Payload().u8(2));
    ASSERT_NE(Masters(), nullptr) << "the first record makes the window";
    EXPECT_FALSE(Masters()->IsVisible());
    Send(R::kMasterEntry, MasterFields(5301, 30, "张师傅"));
    Send(R::kMasterEntry, MasterFields(5302, 50, "李师傅"));
    // The list runs from the highest attack down, and a newcomer goes ahead of an equal one: 50
    // comes first, then 5303 and 5301, both with 30, in the reverse of their arrival.
    Send(R::kMasterEntry, MasterFields(5303, 30, "王师傅"));
    EXPECT_FALSE(Masters()->IsVisible());
    Send(R::kMasterList, Payload().u8(static_cast<uint8_t>(RelationsListAction::kShow)));
    EXPECT_TRUE(Masters()->IsVisible());
    ASSERT_EQ(Masters()->Entries().size(), 3u);
    EXPECT_STREQ(Masters()->Entries()[0].name, "李师傅");
    EXPECT_STREQ(Masters()->Entries()[1].name, "王师傅");
    EXPECT_STREQ(Masters()->Entries()[2].name, "张师傅");
    EXPECT_EQ(Masters()->Entries()[2].id, 5301);
    EXPECT_EQ(Masters()->Entries()[2].level, 60);
    EXPECT_STREQ(Masters()->Entries()[2].profession, "刀客");

    // The rookie record has its own order: level 12, sex 2, id 5312, then the profession and the
    // name.
    Send(R::kRookieEntry, Payload().i32(12).u8(2).i32(5312).field("法师", 6).field("小燕", 19));
    ASSERT_NE(Rookies(), nullptr);
    EXPECT_FALSE(Rookies()->IsVisible());
    Send(R::kRookieList, Payload().u8(1));
    EXPECT_TRUE(Rookies()->IsVisible());
    ASSERT_EQ(Rookies()->Entries().size(), 1u);
    EXPECT_EQ(Rookies()->Entries()[0].id, 5312);
    EXPECT_EQ(Rookies()->Entries()[0].level, 12);
    EXPECT_EQ(Rookies()->Entries()[0].sex, 2);
    EXPECT_STREQ(Rookies()->Entries()[0].name, "小燕");
    // Action 1 showed the list above; action 2 empties it.
    Send(R::kRookieList, Payload().u8(2));
    EXPECT_TRUE(Rookies()->Entries().empty());
}

TEST_F(RelationsDispatch, OtherSubTypesAreDroppedWithoutAWindow) {
    for (int sub : {0, 1, 6, 9, 17, 200, 255}) {
        SCOPED_TRACE(sub);
        // The bytes after the sub-type stay the same in each pass, so the sub-type alone decides
        // that the record is dropped.
        Route(Short(M::kRelations, Payload().u8(sub).u8(1).i32(5301)));
    }
    EXPECT_EQ(Masters(), nullptr);
    EXPECT_EQ(Rookies(), nullptr);
    // A master record cut before its declaration's end is refused.
    Payload cut = MasterFields(7, 1, "短");
    // One byte short is enough for a refusal. The window is still made, since that happens whether
    // or not the entry is accepted.
    cut.bytes.resize(cut.bytes.size() - 1);
    Send(R::kMasterEntry, cut);
    ASSERT_NE(Masters(), nullptr);
    EXPECT_TRUE(Masters()->Entries().empty());
}

TEST_F(GameScreenDispatchTest, RandomRelationsRecordsStayInBounds) {
    RandomRouting run;
    std::mt19937& rng = run.rng;
    auto pick = [&run](int bound) { return run.Pick(bound); };
    // Repeats act as weights: 7 comes up in 3 of 11 draws and 10 in 2 of 11, so the lists fill
    // faster than the other sub-types can disturb them.
    static constexpr uint8_t kSubs[] = {7, 7, 7, 8, 9, 10, 10, 11, 12, 16, 0};
    for (int round = 0; round < 20000; ++round) {
        FramedRecord r = FrameRecord(static_cast<uint8_t>(MessageType::kRelations), static_cast<size_t>(pick(254)),
                                     false);
        const size_t body = r.end - r.bodyAt;
        for (size_t i = r.bodyAt; i < r.end; ++i) r.bytes[i] = static_cast<uint8_t>(rng());
        if (body > 0) r.bytes[r.bodyAt] = kSubs[pick(sizeof kSubs)];
        // Sub-types 8 and 11 get a second byte from 0 to 3, which covers the list actions 1 and 2
        // used above. A fully random byte would fall in that range only once in 64 times.
        if (body > 1 && (r.bytes[r.bodyAt] == 8 || r.bytes[r.bodyAt] == 11)) r.bytes[r.bodyAt + 1] = uint8_t(pick(4));
        if (pick(3) == 0) r.bytes[r.end] = 0xA1;  // no terminator
        RouteWholeOrCut(r.bytes, rng);
        if (MasterListWnd* w = game_->windows.Find<MasterListWnd>()) {
            ASSERT_LE(w->Entries().size(), size_t(MasterListWnd::kMaxEntries));
            // Starts at 1 to compare each entry with the one before it, so an empty list and a
            // list of one pass without a comparison.
            for (size_t i = 1; i < w->Entries().size(); ++i)
                ASSERT_GE(w->Entries()[i - 1].attack, w->Entries()[i].attack);
            ASSERT_GE(w->topRow, 0);
            // Either the list stands at its top or the rows from topRow on fill the whole page, so
            // no blank rows show below the last entry.
            ASSERT_TRUE(w->topRow == 0 || w->topRow + MasterListWnd::kShownRows <= int(w->Entries().size()));
            for (const MasterEntry& e : w->Entries()) {
                ASSERT_TRUE(WholeCharacters(e.name) && WholeCharacters(e.title) && WholeCharacters(e.text));
                ASSERT_LE(std::strlen(e.name), 12u);
                ASSERT_LE(std::strlen(e.title), 20u);
                ASSERT_LE(std::strlen(e.text), 149u);
            }
            // Now and then the player acts on a row: every line goes out whole.
            if (pick(8) == 0) {
                // Gives -2 to 17, so the handlers also meet negative selections and ones past the
                // end of a short list.
                w->selected = pick(20) - 2;
                w->OnApply();
                w->OnDescribe();
                w->OnDetails();
            }
            // Scrolls to -5 up to 34, beyond both ends of a short list. The topRow checks stand
            // above, so the result is tested in the next round.
            if (pick(16) == 0) w->OnScroll(pick(40) - 5);
        }
        if (RookieListWnd* w = game_->windows.Find<RookieListWnd>()) {
            ASSERT_LE(w->Entries().size(), 1000u);
            for (const RookieEntry& e : w->Entries()) {
                ASSERT_TRUE(WholeCharacters(e.name) && WholeCharacters(e.profession));
                ASSERT_LE(std::strlen(e.name), 19u);
            }
            if (pick(8) == 0) {
                // The same -2 to 17 as for the masters, so accepting has to cope with a selection
                // that has no entry.
                w->selected = pick(20) - 2;
                w->OnAccept();
            }
        }
        run.DropSent();
    }
}
