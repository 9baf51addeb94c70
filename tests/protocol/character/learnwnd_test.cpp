// The skill learning window: a teacher's opening (message 115), its family rows and their
// skills (message 80), the texts (53, 54, 55), the costs by level and the hero's means,
// the study line and the list's clicks.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/wcanvas.h"
#include "engine/wfile.h"

#include "core/appfonts.h"
#include "core/clientconfig.h"
#include "core/formulas.h"
#include "ui/inputfocus.h"
#include "charfixture.h"
#include "protocol/charactermsg.h"
#include "support/sentlines.h"
#include "wnd/character/learnwnd.h"
#include "wnd/character/windowkit.h"

using charfix::At;
using charfix::Rec;

namespace {

class LearnWndTest : public charfix::CharWindowTest {
protected:
    LearnWnd& Learn() { return game_->windows.Get<LearnWnd>(); }
    void Open(int32_t teacher, int16_t number = 10) { Feed(Rec(MessageType::kLearnText).I32(0).I32(teacher).I16(number).I16(0).Short()); }
    void Family(int32_t id, int16_t level, int16_t max, const std::string& name) {
        Feed(Rec(MessageType::kLearnText).I32(id).I16(level).I16(max).Text(name).Short());
    }
    void Skill(int32_t id, int32_t mode, int32_t cooldown = 0, int32_t extra = 0) {
        FeedSkill(Rec(MessageType::kSkillData).I32(id).I32(mode).I32(cooldown).I32(extra).Text("s", 20).Short());
    }
    void ClickRow(int row) { Learn().OnLButtonDown(0, At(Learn().x + 40, Learn().y + 80 + 20 * row + 5)); }
    void PressStudy() {
        const WidgetRect& r = Learn().study->rect;
        Learn().OnLButtonDown(0, At(Learn().x + r.x + r.width / 2, Learn().y + r.y + r.height / 2));
    }
};

}  // namespace

TEST_F(LearnWndTest, ATeacherOpensAnEmptyListThatFamiliesFill) {
    Open(0xbbc, 25);
    LearnWnd& w = Learn();
    EXPECT_TRUE(w.IsVisible());
    EXPECT_EQ(w.teacher, 0xbbc);
    EXPECT_STREQ(w.number.GetText(), "25");
    Family(5100, 3, 150, "剑术");
    Family(510000, 1, 150, "武技");
    Family(5100, 4, 150, "剑术二");
    EXPECT_EQ(w.UsedRows(), 2);
    EXPECT_EQ(w.rows[0].level, 4);
    EXPECT_STREQ(w.rows[0].name, "剑术二");
    EXPECT_EQ(w.rows[1].maxLevel, 150);
    // A second teacher starts from an empty list.
    Open(0xbbd);
    EXPECT_EQ(w.UsedRows(), 0);
    EXPECT_EQ(w.teacher, 0xbbd);
    // Forty rows at most; the scroll range follows the rows.
    for (int i = 1; i <= 41; ++i) Family(i * 100, 1, 10, "f");
    EXPECT_EQ(w.UsedRows(), 40);
    EXPECT_EQ(w.scroll.GetRange(), 35);
    // A 240-byte name keeps 199 bytes.
    Open(1);
    Family(100, 1, 10, std::string(240, 'n'));
    EXPECT_EQ(std::string(w.rows[0].name).size(), 199u);
}

TEST_F(LearnWndTest, SkillRecordsFillTheFamiliesOnlyWhileATeacherOpenedIt) {
    LearnWnd& w = Learn();
    w.Show(true);
    Skill(5101, 3);
    EXPECT_FALSE(w.IsVisible()) << "message 80 without a teacher hides the window";
    Open(0xbbc);
    Family(5100, 3, 150, "剑术");
    Skill(5101, 3, 3);
    Skill(5102, 0, 10, 4);
    Skill(9901, 1);  // no family row: dropped
    EXPECT_EQ(w.entries[0][0].id, 5101);
    EXPECT_EQ(w.entries[0][0].targetMode, 3);
    EXPECT_EQ(w.entries[0][1].id, 5102);
    EXPECT_EQ(w.entries[0][1].pendingCooldown, 14000u);
    EXPECT_NE(w.entries[0][0].icon, 0);
    // Removal (id -1) closes the gap.
    FeedSkill(Rec(MessageType::kSkillData).I32(-1).I32(5101).I32(0).I32(0).Text("", 20).Short());
    EXPECT_EQ(w.entries[0][0].id, 5102);
    EXPECT_EQ(w.entries[0][1].id, 0);
    // The texts of messages 54, 53 and 55 reach the window.
    Feed(Rec(MessageType::kLearnSecondText).I32(5100).Text("学习剑术").Short());
    EXPECT_STREQ(w.rows[0].learnText, "学习剑术");
    SetSkillDescriptionText(5100, "剑术描述");
    EXPECT_STREQ(w.rows[0].description, "剑术描述");
    SetSkillLevelDescriptionText(5102, "护体描述");
    EXPECT_STREQ(w.entries[0][0].description, "护体描述");
    // The skill window's level of the family follows message 83.
    FeedSkill(Rec(MessageType::kSkillUpdate).I32(5100).I32(7).I32(0).Text("剑术", 40).Short());
    EXPECT_EQ(w.rows[0].level, 7);
}

// Message 83 keeps the teacher's rows at the skill window's levels; a removal (65535)
// names the family in its level field and that row shows level 0, whether or not the
// skill window had the family.
TEST_F(LearnWndTest, FamilyLevelsFollowTheSkillRecords) {
    struct Case {
        const char* what;
        int32_t id, level;
        int32_t rows[3];  // the levels of 5100, 5200, 5300 after it
    } cases[] = {
        {"a level", 5200, 9, {3, 9, 5}},
        {"a removal of a known family", 65535, 5100, {0, 9, 5}},
        {"a removal of a family the skill window lacks", 65535, 5300, {0, 9, 0}},
        {"the clearing record leaves the rows", 0, 0, {0, 9, 0}},
        {"a removal naming no row", 65535, 7700, {0, 9, 0}},
    };
    Open(0xbbc);
    Family(5100, 3, 150, "剑术");
    Family(5200, 4, 150, "内功");
    Family(5300, 5, 150, "身法");
    FeedSkill(Rec(MessageType::kSkillUpdate).I32(5100).I32(3).I32(0).Text("剑术", 40).Short());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FeedSkill(Rec(MessageType::kSkillUpdate).I32(c.id).I32(c.level).I32(0).Text("x", 40).Short());
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Learn().rows[i].level, c.rows[i]) << i;
        EXPECT_EQ(Learn().UsedRows(), 3);
    }
}

TEST_F(LearnWndTest, CostsClampTheLevelAndPreferTheGameTable) {
    const SkillCostTable* costs = &game_->stores.skillCosts;
    EXPECT_EQ(charwnd::ExperienceCost(costs, -5), SkillExpCost(0));
    EXPECT_EQ(charwnd::ExperienceCost(costs, 999), SkillExpCost(150));
    EXPECT_EQ(charwnd::MoneyCost(costs, -1), SkillMoneyCost(0));
    EXPECT_EQ(charwnd::MoneyCost(costs, 151), SkillMoneyCost(150));
    const uint8_t table[] = "111,7\r\n222,8\r\n";
    game_->stores.skillCosts.Parse(table, sizeof table - 1);
    EXPECT_EQ(charwnd::ExperienceCost(costs, 1), 222);
    EXPECT_EQ(charwnd::MoneyCost(costs, 0), 7);
    EXPECT_EQ(charwnd::ExperienceCost(costs, 2), SkillExpCost(2)) << "a level the table lacks";
    EXPECT_EQ(charwnd::ExperienceCost(nullptr, 1), SkillExpCost(1)) << "without the screen's table";
}

TEST_F(LearnWndTest, StudySendsTheLineOnlyWhenTheHeroCanPay) {
    Open(0xbbc);
    Family(5100, 3, 150, "剑术");
    Family(5200, 150, 150, "内功");
    LearnWnd& w = Learn();
    ASSERT_GT(w.study->rect.width, 0) << "the sample game's button loads";
    PressStudy();
    EXPECT_TRUE(Sent().empty()) << "no row chosen";

    ClickRow(0);
    EXPECT_EQ(w.families.Selected(), 0);
    EXPECT_EQ(Sent(), std::vector<std::string>{"desc skill 5100\r\n"});
    ForgetShown();
    SentCommandLines().clear();
    hero_.experience = SkillExpCost(3) - 1;
    hero_.money = SkillMoneyCost(3);
    PressStudy();
    EXPECT_TRUE(Sent().empty()) << "too little experience";
    hero_.experience = SkillExpCost(3);
    hero_.money = SkillMoneyCost(3) - 1;
    PressStudy();
    EXPECT_TRUE(Sent().empty()) << "too little silver";
    hero_.money = SkillMoneyCost(3);
    PressStudy();
    EXPECT_EQ(Sent(), std::vector<std::string>{"learn bbc# !! 5100\r\n"});

    // A family at the full level studies nothing, whatever the hero has.
    ForgetShown();
    SentCommandLines().clear();
    hero_.experience = hero_.money = 2000000000;
    ClickRow(1);
    ForgetShown();
    SentCommandLines().clear();
    PressStudy();
    EXPECT_TRUE(Sent().empty());
    // Rows past the used ones and the list's gaps select nothing.
    ClickRow(5);
    EXPECT_EQ(w.families.Selected(), 1);
}

TEST_F(LearnWndTest, ResetingTheMouseOnAnIconAsksItsDescriptionOnce) {
    Open(0xbbc);
    Family(5100, 3, 150, "剑术");
    Skill(5101, 3);
    LearnWnd& w = Learn();
    ClickRow(0);
    ForgetShown();
    SentCommandLines().clear();
    const int px = w.x + 24 + 5, py = w.y + 388 + 5;
    EXPECT_EQ(w.OnHover(px, py), 1);
    EXPECT_EQ(w.OnHover(px, py), 1);
    EXPECT_EQ(Sent(), std::vector<std::string>{"desc pf 5101\r\n"});
    // A right press off the buttons hides the window.
    EXPECT_EQ(w.OnRButtonDown(0, At(w.x + 100, w.y + 150)), 0);
    EXPECT_FALSE(w.IsVisible());
}

// A family at its top level fills its gauge's frame; one at level 1 leaves the frame's
// strip showing; neither reaches the scroll bar.
TEST_F(LearnWndTest, AFullFamilyFillsItsGaugeFrame) {
    if (!std::filesystem::exists("menu/share.dat")) GTEST_SKIP() << "no sample game";
    Open(0xbbc);
    Family(5100, 150, 150, "剑术");
    Family(5200, 1, 150, "武技");
    LearnWnd& w = Learn();
    WCanvas canvas(800, 600);
    w.Draw(&canvas);
    const uint16_t strip = 0x0010;  // 0x000084 in RGB565
    // The strip's pixels by row band, counted where no text stands (right of x 170).
    auto stripPixels = [&](int row, int x0, int x1, int y0, int y1) {
        int n = 0;
        const int ry = w.y + 80 + 20 * row;
        for (int y = ry + y0; y < ry + y1; ++y)
            for (int x = w.x + x0; x < w.x + x1; ++x) n += canvas.GetPixel(x, y) == strip;
        return n;
    };
    EXPECT_EQ(stripPixels(0, 170, 197, 3, 12), 0) << "150/150: the gauge covers the frame's inside";
    EXPECT_GT(stripPixels(0, 170, 199, 1, 14), 0) << "the frame around it";
    EXPECT_GT(stripPixels(1, 170, 197, 3, 12), 150) << "1/150: the frame's inside shows";
    EXPECT_EQ(stripPixels(0, 199, 260, 0, 18) + stripPixels(1, 199, 260, 0, 18), 0) << "nothing beyond the frame";
}

// The list's scroll bar: dragging its thumb brings later families into the seven rows, and
// a click then selects the row shown there.
TEST_F(LearnWndTest, TheScrollBarMovesTheList) {
    if (!std::filesystem::exists("menu/share.dat")) GTEST_SKIP() << "no sample game";
    Open(0xbbc);
    for (int i = 1; i <= 12; ++i) Family(i * 100, 1, 150, "f" + std::to_string(i));
    LearnWnd& w = Learn();
    ASSERT_EQ(w.scroll.GetRange(), 7);
    const int bx = w.x + 245, thumb = w.y + 74 + w.scroll.GetThumbOffset() + 2;
    EXPECT_EQ(w.OnLButtonDown(1, At(bx, thumb)), 1);
    EXPECT_EQ(w.families.Top(), 0) << "a press on the thumb only takes it";
    w.OnMouseMove(1, At(bx, thumb + 200));
    w.OnLButtonUp(0, At(bx, thumb + 200));
    EXPECT_EQ(w.families.Top(), 6) << "dragged to the end: the last seven rows";
    ClickRow(0);
    EXPECT_EQ(w.families.Selected(), 6);
    EXPECT_EQ(w.rows[w.families.Selected()].id, 700);
    // Dragged back up; the thumb's release leaves it there.
    w.OnLButtonDown(1, At(bx, w.y + 74 + w.scroll.GetThumbOffset() + 2));
    w.OnMouseMove(1, At(bx, w.y + 40));
    w.OnLButtonUp(0, At(bx, w.y + 40));
    EXPECT_EQ(w.families.Top(), 0);
    // A second teacher starts at the top again.
    Open(0xbbd);
    EXPECT_EQ(w.families.Top(), 0);
    EXPECT_EQ(w.scroll.GetPos(), 0);
}

// The teacher's number shows in the number box, which takes the keys until the window
// hides.
TEST_F(LearnWndTest, TheNumberBoxTakesTheKeysWhileOpen) {
    LearnWnd& w = Learn();
    EXPECT_STREQ(w.number.GetText(), "10");
    Open(0xbbc, 25);
    EXPECT_EQ(InputFocusTarget(), static_cast<void*>(&w.number));
    w.number.OnChar('7', 0);
    EXPECT_STREQ(w.number.GetText(), "257");
    w.number.OnChar('x', 0);
    EXPECT_STREQ(w.number.GetText(), "257") << "digits only";
    w.Show(false);
    EXPECT_NE(InputFocusTarget(), static_cast<void*>(&w.number));
    EXPECT_EQ(w.number.focus, 0);
    w.number.OnChar('1', 0);
    EXPECT_STREQ(w.number.GetText(), "257") << "no keys without the focus";
}

// With [LOGIN] debug set, each icon of the chosen family has its skill id below it.
TEST_F(LearnWndTest, TheDebugSwitchWritesTheIdsUnderTheIcons) {
    if (!std::filesystem::exists("menu/share.dat")) GTEST_SKIP() << "no sample game";
    AppFonts fonts;
    if (!fonts.Create(false)) GTEST_SKIP() << "no fonts";
    g_AppFonts = &fonts;
    // The skill pictures, as the application keeps their pack open.
    WFile::OpenDataFile("menu/pic.dat");
    TheSkillIconCache().Clear();
    Open(0xbbc);
    Family(5100, 3, 150, "剑术");
    Skill(5101, 3);
    ClickRow(0);
    LearnWnd& w = Learn();
    const int32_t debug = g_ClientConfig.debug;
    auto magenta = [&](int on) {
        g_ClientConfig.debug = on;
        WCanvas canvas(800, 600);
        w.Draw(&canvas);
        int n = 0;
        for (int y = w.y + 388 + 40; y < w.y + 388 + 54; ++y)
            for (int x = w.x + 24; x < w.x + 24 + 38; ++x) n += canvas.GetPixel(x, y) == 0xF81F;
        return n;
    };
    const int off = magenta(0), on = magenta(1);
    g_ClientConfig.debug = debug;
    g_AppFonts = nullptr;
    TheSkillIconCache().Clear();
    WFile::CloseDataFile("menu/pic.dat");
    EXPECT_EQ(off, 0);
    EXPECT_GT(on, 5);
}
