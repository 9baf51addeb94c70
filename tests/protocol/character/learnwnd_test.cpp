// The skill learning window: a teacher's opening (message 115), its family rows and their
// skills (message 80), the texts (53, 54, 55), the costs by level and the hero's means,
// the study line and the list's clicks.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/wcanvas.h"

#include "core/formulas.h"
#include "charfixture.h"
#include "wnd/character/charactermessages.h"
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
    EXPECT_STREQ(w.number, "25");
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
    EXPECT_EQ(w.scrollRange, 35);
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

TEST_F(LearnWndTest, CostsClampTheLevelAndPreferTheGameTable) {
    EXPECT_EQ(charwnd::ExperienceCost(-5), SkillExpCost(0));
    EXPECT_EQ(charwnd::ExperienceCost(999), SkillExpCost(150));
    EXPECT_EQ(charwnd::MoneyCost(-1), SkillMoneyCost(0));
    EXPECT_EQ(charwnd::MoneyCost(151), SkillMoneyCost(150));
    const uint8_t table[] = "111,7\r\n222,8\r\n";
    game_->skillCosts.Parse(table, sizeof table - 1);
    EXPECT_EQ(charwnd::ExperienceCost(1), 222);
    EXPECT_EQ(charwnd::MoneyCost(0), 7);
    EXPECT_EQ(charwnd::ExperienceCost(2), SkillExpCost(2)) << "a level the table lacks";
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
    EXPECT_EQ(w.selected, 0);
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
    EXPECT_EQ(w.selected, 1);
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
