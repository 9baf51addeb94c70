// The recipe book's and the refining windows' records through the dispatcher: message 96
// builds the book without showing it and tells the skill window's life entries and the
// learning window's levels; 96/10 opens the dismantling window on its NPC; message 37's rate
// reaches the hidden refining window, 37/2 and 37/3 open the spar and refining windows with
// the bag. Random records of both types stay in their buffers and fields.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "protocol/dispatchfixture.h"
#include "protocol/router.h"
#include "support/tempdir.h"
#include "wnd/character/learnwnd.h"
#include "wnd/social/orgwnd.h"
#include "wnd/trade/compoundwnd.h"
#include "wnd/trade/decompoundwnd.h"
#include "wnd/trade/equiprefinewnd.h"
#include "wnd/trade/itemwnd.h"
#include "wnd/trade/sparcompoundwnd.h"

namespace {

using M = MessageType;
// The random test at the end writes this same id as the raw bytes 59 1b 00 00, which is 0x1b59 =
// 7001 with the low byte first, and then looks up 7001, so a new value has to go into all three
// places.
constexpr int32_t kSmith = 7001;

class RecipeDispatch : public GameScreenDispatchTest {
protected:
    // Takes null, so the result of Find can be passed straight in and a window that was never made
    // counts as not shown.
    bool Shown(GameWindowBase* w) { return w != nullptr && w->IsVisible(); }
    const SkillRowTable& Life() { return game_->skills.life; }
};

}  // namespace

TEST_F(RecipeDispatch, TheBookFeedsTheSkillAndLearningWindows) {
    LearnWnd& learn = game_->windows.Get<LearnWnd>();
    // Row 3 gets the profession's id and the level 2 before the record comes, so the 12 read back
    // below shows that the record found the row by its id and replaced the level.
    learn.rows[3].id = kSmith;
    learn.rows[3].level = 2;
    // After the id come the level in 16 bits and a 32-bit value: 12 ends up in levels and in the
    // learning row, 1500 in values.
    Route(Short(M::kCompound, Payload().u8(CompoundMessage::kProfession).i32(kSmith).u16(12).i32(1500).text("铁匠")));
    CompoundWnd* book = game_->windows.Find<CompoundWnd>();
    ASSERT_NE(book, nullptr);
    EXPECT_FALSE(book->IsVisible());
    // RowOf is negative for an id it does not know, so the result is checked before it indexes the
    // table's arrays.
    const int row = Life().RowOf(kSmith);
    ASSERT_GE(row, 0);
    EXPECT_STREQ(Life().names[row], "铁匠");
    EXPECT_EQ(Life().levels[row], 12);
    EXPECT_EQ(Life().values[row], 1500);
    EXPECT_EQ(Life().craftLinks[row], 1);
    EXPECT_EQ(learn.rows[3].level, 12);
    // The profession's text stays in the book.
    Route(Short(M::kCompound, Payload().u8(2).i32(kSmith).text("打造兵器")));
    EXPECT_STREQ(Life().descriptions[row], "");
    // The profession removed: the entry goes, the learning level drops to 0.
    Route(Short(M::kCompound, Payload().u8(CompoundMessage::kRemove).i32(kSmith)));
    // The entry is looked up by id again, because after the removal the old row number no longer
    // stands for this profession.
    EXPECT_LT(Life().RowOf(kSmith), 0);
    EXPECT_EQ(learn.rows[3].level, 0);
    EXPECT_EQ(UnhandledCount("CompoundWnd"), 0);
}

TEST_F(RecipeDispatch, AProfessionTextReachesTheTribeSkillTab) {
    // The tab's first row holds the first known tribe skill.
    const int32_t rowId = game_->stores.tribe.Skills()[0].id;
    // Each case plants 旧的 in the first row of the tribe tab, sends one text record and reads that
    // row back; expected is 旧的 where the record must leave the row alone.
    struct Case {
        const char* what;
        bool bookKnowsIt;
        int32_t professionId;
        const char* text;  // null: the record ends inside the profession id
        const char* expected;
    };
    const Case cases[] = {
        {"known profession", true, rowId, "打造兵器", "打造兵器"},
        {"profession not yet in the book", false, rowId, "打造兵器", "打造兵器"},
        {"another tribe skill", true, kSmith, "打造兵器", "旧的"},
        {"record cut inside the id", true, rowId, nullptr, "旧的"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The book outlives a case. Without the reset the second case would still find the
        // profession that the first one put in.
        game_->windows.Get<CompoundWnd>().Reset(0);
        if (c.bookKnowsIt)
            Route(Short(M::kCompound,
                        Payload().u8(CompoundMessage::kProfession).i32(c.professionId).u16(3).i32(10).text("铁匠")));
        OrgWnd& org = game_->windows.Get<OrgWnd>();
        // Planted after the profession record, so the final check depends on the text record
        // alone.
        org.SetSkillText(rowId, "旧的");
        // A whole record has the four bytes of the id and then the text. The cut one ends after
        // the low two bytes of the id, which must not pass for a match with the row.
        Payload text = Payload().u8(CompoundMessage::kProfessionText);
        if (c.text != nullptr)
            text.i32(c.professionId).text(c.text);
        else
            text.u16(static_cast<uint16_t>(c.professionId));
        Route(Short(M::kCompound, text));
        EXPECT_STREQ(org.SkillDescription(0).Raw(), c.expected);
    }
}

TEST_F(RecipeDispatch, AProfessionTextMakesNoTribeWindow) {
    Route(Short(M::kCompound, Payload().u8(CompoundMessage::kProfession).i32(kSmith).u16(3).i32(10).text("铁匠")));
    Route(Short(M::kCompound, Payload().u8(CompoundMessage::kProfessionText).i32(kSmith).text("打造兵器")));
    // Find only looks; Get would make the window itself and spoil the check.
    EXPECT_EQ(game_->windows.Find<OrgWnd>(), nullptr);
}

TEST_F(RecipeDispatch, ServerRecordsOpenTheDismantlingRefiningAndSparWindows) {
    Route(Short(M::kCompound, Payload().u8(CompoundMessage::kDismantle).i32(0xca0)));
    DecompoundWnd* dismantle = game_->windows.Find<DecompoundWnd>();
    ASSERT_TRUE(Shown(dismantle));
    EXPECT_EQ(dismantle->npcId, 0xca0);
    // The dismantling record travels under the recipe book's message type, so handling it makes
    // the book as well.
    ASSERT_NE(game_->windows.Find<CompoundWnd>(), nullptr);

    Route(Short(M::kRefineState, Payload().u8(RefineMessage::kRate).u8(45)));
    EquipRefineWnd* refine = game_->windows.Find<EquipRefineWnd>();
    ASSERT_NE(refine, nullptr);
    EXPECT_FALSE(refine->IsVisible());
    EXPECT_EQ(refine->successRate, 45);
    Route(Short(M::kRefineState, Payload().u8(RefineMessage::kRate)));  // no rate: refused
    EXPECT_EQ(refine->successRate, 45);
    Route(Short(M::kRefineState, Payload().u8(RefineMessage::kOpenRefine)));
    EXPECT_TRUE(refine->IsVisible());
    EXPECT_EQ(refine->successRate, 45) << "showing keeps the rate";
    EXPECT_TRUE(Shown(game_->windows.Find<ItemWnd>()));
    // The refining record has already shown the bag. It is hidden here so that the check after the
    // spar record proves that this record shows it too.
    game_->windows.Get<ItemWnd>().Show(false);
    Route(Short(M::kRefineState, Payload().u8(RefineMessage::kOpenSpar)));
    EXPECT_TRUE(Shown(game_->windows.Find<SparCompoundWnd>()));
    EXPECT_TRUE(Shown(game_->windows.Find<ItemWnd>()));
    EXPECT_EQ(UnhandledCount("EquipRefineWnd"), 0);
}

TEST_F(RecipeDispatch, ADismantleRecordCutInsideItsNpcIdIsRefused) {
    // The NPC id takes four bytes and the cases give 0, 1 or 2. A refused record must neither show
    // the window nor change the npcId that an earlier record left.
    struct Case {
        const char* what;
        bool openedBefore;  // an earlier record opened the window on NPC 0xca0, then it was hidden
        size_t idBytes;
    };
    const Case cases[] = {
        {"no id, no window yet", false, 0},
        {"no id", true, 0},
        {"one byte of the id", true, 1},
        {"two bytes of the id", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The window also outlives a case, so its id and visibility are cleared; an 0xca0 left
        // from the case before could otherwise hide a failure.
        if (DecompoundWnd* old = game_->windows.Find<DecompoundWnd>()) {
            old->npcId = 0;
            old->Show(false);
        }
        if (c.openedBefore) {
            Route(Short(M::kCompound, Payload().u8(CompoundMessage::kDismantle).i32(0xca0)));
            game_->windows.Get<DecompoundWnd>().Show(false);
        }
        Payload cut = Payload().u8(CompoundMessage::kDismantle);
        // The filler makes a half-read id visible: it would come out as 0x11 or 0x1111, neither of
        // them the expected 0xca0 or 0.
        for (size_t i = 0; i < c.idBytes; ++i) cut.u8(0x11);
        Route(Short(M::kCompound, cut));
        DecompoundWnd* dismantle = game_->windows.Find<DecompoundWnd>();
        EXPECT_FALSE(Shown(dismantle));
        if (dismantle != nullptr) {
            EXPECT_EQ(dismantle->npcId, c.openedBefore ? 0xca0 : 0);
        }
    }
}

TEST_F(RecipeDispatch, RandomRecipeAndRefineRecordsStayInBounds) {
    RandomRouting run;
    std::mt19937& rng = run.rng;
    auto pick = [&run](int bound) { return run.Pick(bound); };
    for (int round = 0; round < 20000; ++round) {
        // Pick gives 0 to bound - 1, so about one record in three is of type 37 and the rest are
        // of type 96.
        const uint8_t type = pick(3) == 0 ? 37 : 96;
        FramedRecord r = FrameRecord(type, static_cast<size_t>(pick(80)), false);
        // About one byte in three has its top bit forced on, which mixes plain letters with pieces
        // of multi-byte characters.
        for (size_t i = r.bodyAt; i < r.end; ++i) r.bytes[i] = static_cast<uint8_t>(rng()) | (pick(3) ? 0 : 0x80);
        // Mostly known sub-types, one profession and a few categories and products.
        if (r.end > r.bodyAt) r.bytes[r.bodyAt] = static_cast<uint8_t>(pick(13));
        // Bytes 1 to 4 become 7001, low byte first. With one shared profession the records build
        // on each other's state instead of each naming an unknown id.
        if (r.end > r.bodyAt + 4) std::memcpy(&r.bytes[r.bodyAt + 1], "\x59\x1b\0\0", 4);
        if (r.end > r.bodyAt + 6 && pick(2)) r.bytes[r.bodyAt + 5] = static_cast<uint8_t>(pick(3));
        // Bytes 5 and 6 follow the id. A zero in the high one keeps a 16-bit number there below
        // 256, and below 3 when the line before has set the low one.
        if (r.end > r.bodyAt + 7) r.bytes[r.bodyAt + 6] = 0;
        // Overwrites the byte just past the body in about a third of the rounds, so a text reader
        // has to stop at the record's end and not at a terminator.
        if (pick(3) == 0) r.bytes[r.end] = 0xA1;
        RouteWholeOrCut(r.bytes, rng);
        run.DropSent();
        if (CompoundWnd* book = game_->windows.Find<CompoundWnd>()) {
            if (pick(20) == 0) {
                // Walks down from the root by random children until a node has none. An empty tree
                // hands over the root itself, and a missing root hands over null.
                TreeNode* node = book->tree.GetRoot();
                while (node != nullptr && node->ChildCount() > 0) node = node->GetChild(pick(node->ChildCount()));
                book->SetProduct(node);
            }
            if (const RecipeRecord* recipe = book->CurrentRecipe()) {
                ASSERT_GE(recipe->materialCount, 0);
                ASSERT_LE(recipe->materialCount, RecipeRecord::kMaterials);
                ASSERT_GE(book->MakeableCount(), 0);
            }
            // strnlen returns the full size when it meets no zero byte, so a smaller result proves
            // that the description ends inside its array.
            for (const CompoundWnd::Product& p : book->products)
                ASSERT_LT(strnlen(p.description, sizeof p.description), sizeof p.description);
        }
        if (EquipRefineWnd* refine = game_->windows.Find<EquipRefineWnd>()) {
            ASSERT_GE(refine->successRate, 0);
            ASSERT_LE(refine->successRate, 255);
        }
    }
    // The row may be gone by now, since removal records are among the random ones, so its name is
    // checked only if it is found.
    const int row = game_->skills.life.RowOf(7001);
    if (row >= 0) {
        ASSERT_LT(strnlen(game_->skills.life.names[row], 200), 200u);
    }
}
