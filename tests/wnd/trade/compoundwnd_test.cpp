// The recipe book over the game screen's bag: the tree message 96 builds and takes apart,
// the scroll range a recipe's materials give, the current recipe when its node goes, the
// gender mark, what the bag holds against the need and how often a product can be made,
// the description requests a resting mouse sends (one clock for both intervals) and the
// texts 96/11 brings; random records never overrun a field.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bagitems.h"
#include "core/appfonts.h"
#include "core/colortext.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "engine/wcanvas.h"
#include "game/bag.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "net/recordreader.h"
#include "protocol/recipemsg.h"
#include "platform/clock.h"
#include "support/payload.h"
#include "support/traderequestsfake.h"
#include "support/sentlines.h"
#include "support/shots.h"
#include "support/tempdir.h"
#include "wnd/trade/compoundwnd.h"

namespace {

using Lines = std::vector<std::string>;
constexpr int32_t kSmith = 7001, kTailor = 7002;
// Ids of the sample game's product table.
constexpr int kCompoundSword = 1, kArmour = 3, kCompoundWood = 11, kCompoundGem = 12, kCompoundOre = 13, kHide = 14, kThread = 15, kCopper = 16,
              kHammer = 21;

class RecipeBook : public ::testing::Test {
protected:
    void SetUp() override {
        ActiveWindowStack().Clear();
        g_HeroData = &hero_;
        game_ = std::make_unique<WinGame>();
        g_WinGame = game_.get();
        trade_.useBag = game_->bag.get();
        game_->windowContext.trade_ = &trade_;
        Put(0, 0x1391, 50, 208, "木材");
        Put(1, 0x1392, 1, 209, "宝石");
        Put(2, 0x1393, 1, 209, "宝石");
        SentCommandLines().clear();
    }
    void TearDown() override {
        SetTraditionalDisplay(false);
        g_AppFonts = nullptr;
        g_GbkBig5Table = nullptr;
        ActiveWindowStack().Clear();
        game_.reset();
        g_WinGame = nullptr;
        g_HeroData = nullptr;
        g_WindowDrag = WindowDragState();
        SentCommandLines().clear();
    }

    void Put(int position, int32_t id, int count, int32_t picture, const char* name) {
        PutBagItem(*game_->bag, position, id, count, picture, name);
    }
    CompoundWnd& Book() { return game_->windows.Get<CompoundWnd>(); }

    // A record of message 96 from its type byte, as the handler gives it to the window.
    LifeSkillChange Send(const Payload& p) {
        std::vector<uint8_t> bytes{96};
        bytes.insert(bytes.end(), p.bytes.begin(), p.bytes.end());
        CompoundRecord record;
        if (!ReadCompoundRecord(RecordReader(bytes.data(), bytes.size()), &record)) return LifeSkillChange();
        return Book().Apply(record);
    }
    LifeSkillChange Profession(int32_t id, int level, int32_t value, const char* name) {
        return Send(Payload().u8(1).i32(id).u16(level).i32(value).text(name));
    }
    void Category(int32_t profession, int id, const char* name) {
        Send(Payload().u8(4).i32(profession).u16(id).text(name));
    }
    void Product(int32_t profession, int category, int32_t id, const char* name) {
        Send(Payload().u8(6).i32(profession).u16(category).i32(id).text(name));
    }
    // 96/8 with (material, count) pairs.
    void Recipe(int32_t profession, int category, int32_t id, int result, int gender, int aux,
                const std::vector<std::pair<int, int>>& materials) {
        Payload p;
        p.u8(8).i32(profession).u16(category).i32(id).u16(result).u8(gender).u8(0).u16(aux);
        for (auto [m, n] : materials) p.u16(m).u16(n);
        Send(p);
    }
    // The smith with weapons (sword 1001, two materials) and armour (1003, six).
    void SmithBook() {
        Profession(kSmith, 10, 1200, "铁匠");
        Category(kSmith, 1, "兵器");
        Category(kSmith, 2, "铠甲");
        Product(kSmith, 1, 1001, "铁剑");
        Recipe(kSmith, 1, 1001, kCompoundSword, 0, kHammer, {{kCompoundWood, 5}, {kCompoundGem, 1}});
        Product(kSmith, 2, 1003, "战甲");
        Recipe(kSmith, 2, 1003, kArmour, 1, kHammer,
               {{kCompoundOre, 3}, {kHide, 4}, {kCompoundWood, 5}, {kCopper, 2}, {kThread, 1}, {kCompoundGem, 1}});
    }
    TreeNode* Node(const char* name) { return Book().tree.FindNodeByName(name); }
    void Choose(const char* name) { Book().SetProduct(Node(name)); }
    PackedPoint At(int lx, int ly) { return MakePackedPoint(Book().x + lx, Book().y + ly); }

    ScopedCwd cwd_{ZV_GAME_DIR};
    HeroData hero_;
    std::unique_ptr<WinGame> game_;
    FakeTradeRequests trade_;
};

TEST_F(RecipeBook, MessagesBuildTheThreeLevelsAndTellTheProfessions) {
    const LifeSkillChange added = Profession(kSmith, 10, 1200, "铁匠");
    EXPECT_EQ(added.kind, LifeSkillChange::kSet);
    EXPECT_EQ(added.id, kSmith);
    EXPECT_EQ(added.level, 10);
    EXPECT_EQ(added.value, 1200);
    EXPECT_STREQ(added.name, "铁匠");
    // The profession's text is kept by the book and told to nobody else.
    EXPECT_EQ(Send(Payload().u8(2).i32(kSmith).text("打造兵器")).kind, LifeSkillChange::kNone);
    SmithBook();
    TreeNode* smith = Book().FindProfession(kSmith);
    ASSERT_NE(smith, nullptr);
    EXPECT_EQ(smith->ChildCount(), 2);
    TreeNode* weapons = Book().FindCategory(smith, 1);
    ASSERT_NE(weapons, nullptr);
    EXPECT_STREQ(weapons->GetName(), "兵器");
    TreeNode* sword = Book().FindRecipe(weapons, 1001);
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(sword->depth, 3);
    const RecipeRecord* r = CompoundWnd::RecipeOf(sword);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->resultId, kCompoundSword);
    EXPECT_EQ(r->auxiliaryId, kHammer);
    EXPECT_EQ(r->materialCount, 2);
    EXPECT_EQ(r->materialCounts[0], 5);

    // A second 96/1 updates the profession in place; 96/4 and 96/6 rename.
    Profession(kSmith, 11, 1300, "铁匠");
    Category(kSmith, 1, "刀剑");
    Product(kSmith, 1, 1001, "精铁剑");
    EXPECT_EQ(Book().tree.GetRoot()->ChildCount(), 1);
    EXPECT_STREQ(weapons->GetName(), "刀剑");
    EXPECT_STREQ(sword->GetName(), "精铁剑");
    // Records for what is missing change nothing.
    Category(kTailor, 1, "衣服");
    Product(kSmith, 9, 1005, "没有");
    EXPECT_EQ(Book().FindProfession(kTailor), nullptr);
    EXPECT_EQ(Node("没有"), nullptr);
    // 96/7 makes the product it names when only the category exists.
    Send(Payload().u8(7).i32(kSmith).u16(1).i32(1009).u16(3).u16(4));
    ASSERT_NE(Book().FindRecipe(weapons, 1009), nullptr);
    EXPECT_EQ(CompoundWnd::RecipeOf(Book().FindRecipe(weapons, 1009))->values[1], 4);
}

TEST_F(RecipeBook, TheMaterialScrollRangeFollowsTheMaterialCount) {
    Profession(kSmith, 10, 0, "铁匠");
    Category(kSmith, 1, "兵器");
    struct Case {
        int pairs;
        int kept;
        int range;
    } cases[] = {{0, 0, 0}, {2, 2, 0}, {3, 3, 0}, {4, 4, 1}, {6, 6, 2}, {9, 6, 2}};
    int32_t id = 2000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pairs);
        std::vector<std::pair<int, int>> materials;
        for (int i = 0; i < c.pairs; ++i) materials.push_back({kCompoundWood, i + 1});
        const std::string name = "品" + std::to_string(++id);
        Product(kSmith, 1, id, name.c_str());
        Recipe(kSmith, 1, id, kCompoundSword, 0, 0, materials);
        Choose(name.c_str());
        ASSERT_NE(Book().CurrentRecipe(), nullptr);
        EXPECT_EQ(Book().CurrentRecipe()->materialCount, c.kept);
        EXPECT_EQ(Book().materialBar.GetRange(), c.range);
        EXPECT_EQ(Book().firstMaterial, 0);
    }
}

TEST_F(RecipeBook, RemovalsClearTheCurrentRecipeAndTellTheSkillWindow) {
    SmithBook();
    // A category removed while a profession is remembered: it is selected again.
    Book().SelectCategoryByName("铁匠");
    Choose("战甲");
    ASSERT_NE(Book().CurrentRecipe(), nullptr);
    Send(Payload().u8(0).i32(kSmith).u16(2));
    EXPECT_EQ(Book().CurrentRecipe(), nullptr);
    EXPECT_EQ(Book().tree.GetSelected(), Node("铁匠"));
    EXPECT_EQ(Node("铠甲"), nullptr);

    // A product removed while nothing is remembered: the book lets go of it all the same.
    Book().SelectCategoryByName("厨子");
    Choose("铁剑");
    Send(Payload().u8(0).i32(kSmith).u16(1).i32(1001));
    EXPECT_EQ(Book().CurrentRecipe(), nullptr);
    EXPECT_EQ(Book().MakeableCount(), 0);
    WCanvas canvas(800, 600);
    Book().Show(true);
    Book().Draw(&canvas);  // under ASan: no freed record is read

    // Removals of what is not there change nothing; the profession's own goes to the skills.
    EXPECT_EQ(Send(Payload().u8(0).i32(kTailor)).kind, LifeSkillChange::kNone);
    const LifeSkillChange gone = Send(Payload().u8(0).i32(kSmith));
    EXPECT_EQ(gone.kind, LifeSkillChange::kRemoved);
    EXPECT_EQ(gone.id, kSmith);
    EXPECT_EQ(Book().tree.GetRoot()->ChildCount(), 0);
}

TEST_F(RecipeBook, TheGenderMarkStaysWhenAProductWithoutOneFollows) {
    SmithBook();
    EXPECT_EQ(Book().genderLabel, -1);
    Choose("战甲");
    EXPECT_EQ(Book().genderLabel, 1);
    Choose("铁剑");
    EXPECT_EQ(Book().genderLabel, 1);
    Book().SelectNode("兵器");
    EXPECT_EQ(Book().genderLabel, -1);
}

TEST_F(RecipeBook, TheMakeableCountIsTheScarcestMaterial) {
    Profession(kSmith, 10, 0, "铁匠");
    Category(kSmith, 1, "兵器");
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> materials;
        int32_t makeable;
    } cases[] = {
        {"wood 50/5, two gems 2/1", {{kCompoundWood, 5}, {kCompoundGem, 1}}, 2},
        {"a material the bag lacks", {{kCompoundWood, 5}, {kCompoundOre, 1}}, 0},
        {"a need of zero is passed over", {{kCompoundWood, 20}, {kCompoundGem, 0}}, 2},
        {"a material not in the table is passed over", {{kCompoundWood, 10}, {999, 1}}, 5},
        {"no materials", {}, CompoundWnd::kNoLimit},
    };
    int32_t id = 3000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "件" + std::to_string(++id);
        Product(kSmith, 1, id, name.c_str());
        Recipe(kSmith, 1, id, kCompoundSword, 0, 0, c.materials);
        Choose(name.c_str());
        EXPECT_EQ(Book().MakeableCount(), c.makeable);
    }
    // Shown, the make count starts high and a draw lowers it to what can be made; the
    // make button never takes a press.
    Choose("件3001");
    Book().Show(true);
    EXPECT_EQ(Book().makeCount, 999999);
    WCanvas canvas(800, 600);
    Book().Draw(&canvas);
    EXPECT_EQ(Book().makeCount, 2);
    ASSERT_NE(Book().MakeButton(), nullptr);
    EXPECT_EQ(Book().MakeButton()->state, kButtonDisabled);
    Book().OnLButtonDown(0, At(190, 320));
    EXPECT_EQ(Book().MakeButton()->state, kButtonDisabled);
    EXPECT_TRUE(SentCommandLines().empty());
}

// The book with the armour's six materials, drawn over the sample game and saved for people
// to look at (ShotPath).
TEST_F(RecipeBook, TheArmourIsDrawnWithItsMaterials) {
    SmithBook();
    Book().SelectNode("铁匠");
    Book().Show(true);
    Choose("战甲");
    WCanvas canvas(800, 600);
    Book().Draw(&canvas);
    EXPECT_TRUE(canvas.SaveBMP(ShotPath("recipe_book_armour.bmp").c_str(), true));
    EXPECT_EQ(Book().makeCount, 0);  // no 铁矿 in the bag
}

// In the traditional display the product table's names are matched against the bag's
// names as the server gave them, and read converted once where drawn: the result, the
// auxiliary item and a material short in the bag (drawn red).
TEST_F(RecipeBook, ProductNamesCountTheBagAndReadConvertedOnceInTheTraditionalDisplay) {
    GbkBig5Table table;
    g_GbkBig5Table = &table;
    AppFonts fonts;
    ASSERT_TRUE(fonts.Create(false));
    g_AppFonts = &fonts;
    const auto converted = [&](std::string text, int times) {
        for (int i = 0; i < times; ++i) table.ToBig5(text.data());
        return text;
    };
    for (const char* name : {"木材", "兽皮", "宝石"})
        ASSERT_NE(converted(name, 1), converted(name, 2)) << "the sample game's conversion table";
    SetTraditionalDisplay(true);
    Profession(kSmith, 10, 1200, "铁匠");
    Category(kSmith, 1, "兵器");
    // The bag holds 50 木材 and two 宝石.
    Product(kSmith, 1, 1008, "木剑");
    Recipe(kSmith, 1, 1008, kCompoundSword, 0, 0, {{kCompoundWood, 5}, {kCompoundGem, 1}});
    Book().Show(true);
    Choose(converted("木剑", 1).c_str());
    WCanvas first(800, 600);
    Book().Draw(&first);
    EXPECT_EQ(Book().MakeableCount(), 2);
    EXPECT_EQ(Book().makeCount, 2);

    Product(kSmith, 1, 1009, "木器");
    Recipe(kSmith, 1, 1009, kCompoundWood, 0, kHide, {{kCompoundGem, 3}});
    Choose(converted("木器", 1).c_str());
    WCanvas drawn(800, 600);
    Book().Draw(&drawn);
    EXPECT_EQ(Book().makeCount, 0);
    const struct {
        const char* what;
        int lx, ly;
        const char* name;
        uint32_t colour;
    } texts[] = {
        {"result", 63, 149, "木材", 0xFFFFFF},
        {"auxiliary", 96, 168, "兽皮", 0xFFFFFF},
        {"short material", 54, 202, "宝石", 0xFF0000},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.what);
        WCanvas once(800, 600);
        DrawColorText12(&once, fonts, Book().x + t.lx, Book().y + t.ly, converted(t.name, 1).c_str(), t.colour, 0,
                        false);
        // Twelve rows: the material's counts are drawn twelve below its name.
        const int x0 = Book().x + t.lx - 1, y0 = Book().y + t.ly - 1, x1 = x0 + 40, y1 = y0 + 13;
        uint16_t ink = 0;
        for (int py = y0; py < y1 && ink == 0; ++py)
            for (int px = x0; px < x1 && ink == 0; ++px) ink = once.GetPixel(px, py);
        ASSERT_NE(ink, 0);
        const auto inked = [&](WCanvas& canvas) {
            std::vector<int> at;
            for (int py = y0; py < y1; ++py)
                for (int px = x0; px < x1; ++px)
                    if (canvas.GetPixel(px, py) == ink) at.push_back(py * 800 + px);
            return at;
        };
        const auto expected = inked(once);
        EXPECT_GT(expected.size(), 10u);
        EXPECT_EQ(inked(drawn), expected);
    }
}

TEST_F(RecipeBook, DescriptionRequestsShareOneClock) {
    TestClock clock(10000);
    SmithBook();
    Choose("铁剑");
    const PackedPoint result = At(30, 165), wood = At(30, 210), gem = At(130, 210);
    struct Step {
        uint32_t advance;
        PackedPoint point;
        const char* sent;  // null: nothing
    } steps[] = {
        {0, wood, "desc product 11\r\n"},
        {500, gem, nullptr},                    // within a second of the last
        {501, gem, "desc product 12\r\n"},     // 1001 ms on
        {1000, result, nullptr},                // 1000 ms: the result waits two seconds
        {1001, result, "desc product 1\r\n"},  // 2001 ms
        {1001, wood, "desc product 11\r\n"},
    };
    for (const Step& s : steps) {
        clock.Advance(s.advance);
        SentCommandLines().clear();
        Book().OnMouseMove(0, s.point);
        if (s.sent == nullptr) EXPECT_TRUE(SentCommandLines().empty());
        else EXPECT_EQ(SentCommandLines(), Lines{s.sent});
    }
    // 96/11 fills the text: no more requests, the tooltip shows it; an unknown id is dropped.
    Send(Payload().u8(11).u16(kCompoundWood).text("打造用的木材"));
    Send(Payload().u8(11).u16(4444).text("没有"));
    clock.Advance(5000);
    SentCommandLines().clear();
    Book().OnMouseMove(0, wood);
    EXPECT_TRUE(SentCommandLines().empty());
    TooltipContent content;
    EXPECT_EQ(Book().TooltipFor(Book().hoverSubject, &content), TooltipAnswer::Show);
    EXPECT_STREQ(content.text, "打造用的木材");
}

TEST_F(RecipeBook, ResetEmptiesTheTreeAndKeepsTheTableAndTheRememberedProfession) {
    SmithBook();
    ASSERT_FALSE(Book().products.empty());
    const size_t products = Book().products.size();
    Book().SelectCategoryByName("铁匠");
    Choose("铁剑");
    Book().Reset(0);
    EXPECT_EQ(Book().CurrentRecipe(), nullptr);
    EXPECT_EQ(Book().tree.GetRoot()->ChildCount(), 0);
    EXPECT_EQ(Book().products.size(), products);
    EXPECT_EQ(Book().rememberedProfession, 6);
}

TEST_F(RecipeBook, RandomRecordsStayInBounds) {
    std::mt19937 rng(96);
    WCanvas canvas(800, 600);
    Book().Show(true);
    for (int round = 0; round < 20000; ++round) {
        Payload p;
        const int sub = rng() % 13;
        p.u8(sub).i32(kSmith + static_cast<int>(rng() % 2)).u16(rng() % 3).i32(1000 + static_cast<int>(rng() % 3));
        const size_t extra = rng() % 60;
        for (size_t i = 0; i < extra; ++i) p.u8(static_cast<int>(rng() % 4 == 0 ? 0xB0 + rng() % 16 : rng() % 256));
        p.bytes.resize(rng() % (p.bytes.size() + 1));
        Send(p);
        if (rng() % 50 == 0) {
            TreeNode* root = Book().tree.GetRoot();
            TreeNode* pick = root->ChildCount() > 0 ? root->GetChild(0) : nullptr;
            while (pick != nullptr && pick->ChildCount() > 0 && rng() % 3 != 0) pick = pick->GetChild(rng() % pick->ChildCount());
            Book().SetProduct(pick);
        }
        if (rng() % 100 == 0) Book().Draw(&canvas);
        if (const RecipeRecord* r = Book().CurrentRecipe()) {
            ASSERT_GE(r->materialCount, 0);
            ASSERT_LE(r->materialCount, RecipeRecord::kMaterials);
            ASSERT_LT(strnlen(r->name, sizeof r->name), sizeof r->name);
        }
    }
}

}  // namespace
