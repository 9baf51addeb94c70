// Message 144 through the dispatcher: the server opens the give window on an NPC or a
// player with the bag beside it, a closed flag or a short record opens nothing, and random
// records of the type stay in their buffers and the window's fields.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "protocol/dispatchfixture.h"
#include "protocol/router.h"
#include "support/tempdir.h"
#include "wnd/trade/givewnd.h"
#include "wnd/trade/itemwnd.h"

namespace {

using M = MessageType;

// The body is one open byte, one target byte, a four-byte id and a 12-byte name field, 18 bytes in
// all. Tests that need a shorter record build their own Payload.
Payload GiveOpen(int open, int targetFlag, int32_t target, const std::string& name) {
    return Payload().u8(open).u8(targetFlag).i32(target).field(name, 12);
}

class GiveDispatch : public GameScreenDispatchTest {
protected:
    GiveWnd* Give() { return game_->windows.Find<GiveWnd>(); }
    // A window that was never made counts as not shown, so tests can ask before the first record.
    bool GiveShown() { return Give() != nullptr && Give()->IsVisible(); }
    bool BagShown() {
        ItemWnd* items = game_->windows.Find<ItemWnd>();
        return items != nullptr && items->IsVisible();
    }
};

}  // namespace

TEST_F(GiveDispatch, TheServerOpensTheWindowOnAnNpcOrAPlayer) {
    const struct {
        const char* what;
        Payload record;
        int32_t isPlayer;
        int32_t target;
        const char* name;
    } cases[] = {
        {"target flag 0: the NPC's object id and its 12-byte name", GiveOpen(1, 0, 0xC8B, "老婆婆"), 0, 0xC8B, "老婆婆"},
        {"any flag but 1 is an NPC", GiveOpen(1, 7, 42, "树精"), 0, 42, "树精"},
        {"target flag 1: the player's number", GiveOpen(1, 1, 4016, "路人16"), 1, 4016, "路人16"},
        {"a name filling its field is cut on a character", GiveOpen(1, 0, 9, "a一二三四五六"), 0, 9, "a一二三四五"},
        {"a record ending after the id has no name", Payload().u8(1).u8(0).i32(77), 0, 77, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The window outlives a case, so it is hidden first; otherwise a record that opened
        // nothing would still pass on the previous case's window.
        if (GiveWnd* give = Give()) give->Show(false);
        game_->cursor.SetMode(CursorMode::kGive);
        Route(Short(M::kGiveOpen, c.record));
        ASSERT_TRUE(GiveShown());
        // The stored flag is 0 or 1, not the byte sent: the case with flag 7 expects 0.
        EXPECT_EQ(Give()->targetIsPlayer, c.isPlayer);
        EXPECT_EQ(Give()->target, c.target);
        EXPECT_STREQ(Give()->targetName, c.name);
        EXPECT_TRUE(BagShown());
        EXPECT_NE(game_->cursor.Mode(), CursorMode::kGive) << "the cursor's mode is over";
    }
}

// Only the value 1 opens the window: 0 and 2 are both refused, although the rest of their records
// is complete.
TEST_F(GiveDispatch, AClosedFlagOrAShortRecordOpensNothing) {
    Route(Short(M::kGiveOpen, GiveOpen(0, 0, 0xC8B, "老婆婆")));
    Route(Short(M::kGiveOpen, GiveOpen(2, 1, 4016, "路人16")));
    Route(Short(M::kGiveOpen, Payload().u8(1).u8(0).u8(0x8B).u8(0x0C).u8(0)));  // the id cut short
    Route(Short(M::kGiveOpen, Payload().u8(1)));
    EXPECT_FALSE(GiveShown());
    EXPECT_FALSE(BagShown());
}

TEST_F(GiveDispatch, RandomGiveRecordsStayInBoundsAndInTheirFields) {
    RandomRouting run;
    std::mt19937& rng = run.rng;
    auto pick = [&run](int bound) { return run.Pick(bound); };
    int opened = 0;
    for (int round = 0; round < 20000; ++round) {
        FramedRecord r = FrameRecord(static_cast<uint8_t>(M::kGiveOpen), static_cast<size_t>(pick(40)), false);
        // About two bytes in three get their high bit set, so the name is full of halves of
        // two-byte characters and its field often ends inside one.
        for (size_t i = r.bodyAt; i < r.end; ++i) r.bytes[i] = static_cast<uint8_t>(rng()) | (pick(3) ? 0x80 : 0);
        // Mostly open, with either target flag.
        if (r.end > 2 && pick(4) != 0) r.bytes[2] = 1;
        // Half the records get a target flag of 0 or 1, the rest keep a random byte. The length
        // check keeps this write inside the body.
        if (r.end > 3 && pick(2) == 0) r.bytes[3] = static_cast<uint8_t>(pick(2));
        if (pick(3) == 0) r.bytes[r.end] = 0xA1;
        RouteWholeOrCut(r.bytes, rng);
        run.DropSent();
        GiveWnd* give = Give();
        if (give == nullptr || !give->IsVisible()) continue;
        ++opened;
        // The limit is inclusive because a name may use all 12 bytes of its field.
        ASSERT_LE(std::strlen(give->targetName), 12u);
        ASSERT_TRUE(WholeCharacters(give->targetName));
        ASSERT_TRUE(give->targetIsPlayer == 0 || give->targetIsPlayer == 1);
        // No step here puts an item in the window, so an id other than 0 would mean that a
        // record's bytes had reached the slots.
        for (const GiveWnd::GiveSlot& s : give->slots) ASSERT_EQ(s.itemId, 0);
        if (pick(3) == 0) give->Show(false);
    }
    // Counts rounds that ended with the window visible, so that the checks above cannot pass by
    // being skipped.
    EXPECT_GT(opened, 1000);
}
