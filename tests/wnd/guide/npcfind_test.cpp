// The NPC finder over tree files of the test's own (stored complemented, as the game ships
// them): the text search, the tab strip, opening on the hero's area and the walk a chosen
// entry starts through the game screen's navigation.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/globals.h"
#include "engine/wmsg.h"
#include "game/wingame.h"
#include "guidefixture.h"
#include "model/herodata.h"
#include "ui/chatlog.h"
#include "ui/inputfocus.h"
#include "wnd/guide/npcfindwnd.h"
#include "world/worldmap.h"

namespace {

std::string Complemented(std::string text) {
    for (char& c : text) c = static_cast<char>(~static_cast<unsigned char>(c));
    return text;
}

// NPCs: region 中原 with areas 长安 (12 shops named 商人N) and 新手村 (three more shops, a
// guard and a folder below an entry that the search does not reach); region 北疆 with 雪原.
std::string NpcFile() {
    std::string t = "NPC\r\n\t中原\r\n\t\t长安\r\n";
    for (int i = 1; i <= 12; ++i) t += "\t\t\t#商人" + std::to_string(i) + "(0001,0" + std::to_string(10 + i) + ",20)\r\n";
    t += "\t\t新手村\r\n\t\t\t#村长(0100,033,26)\r\n\t\t\t#卫兵(0100,024,18)\r\n";
    t += "\t\t\t#商人甲(0100,025,17)\r\n\t\t\t#商人乙(0100,027,21)\r\n\t\t\t#商人丙(0100,028,24)\r\n";
    t += "\t\t\t商人的家\r\n\t\t\t\t#商人丁(0100,001,01)\r\n";
    t += "\t北疆\r\n\t\t雪原\r\n\t\t\t#猎人(0401,015,30)\r\n";
    return t;
}

// Exits: region 中原 with 新手村 (ten gates, all holding 商) and 南郊.
std::string ExitFile() {
    std::string t = "跳转点\r\n\t中原\r\n\t\t南郊\r\n\t\t\t#通往新手村(0101,002,25)\r\n\t\t新手村\r\n";
    for (int i = 0; i < 10; ++i) t += "\t\t\t#商门" + std::to_string(i) + "(0100,000,1" + std::to_string(i) + ")\r\n";
    return t;
}

class FinderTest : public GuideTest {
protected:
    void SetUp() override {
        GuideTest::SetUp();
        game.WritePack("menu/NpcFind.dat", {{"menu/NpcFind/back1.tcb", uitest::Tcb(200, 400, 0x2104)},
                                            {"menu/NpcFind/back2.tcb", uitest::Tcb(200, 400, 0x2104)},
                                            {"menu/NpcFind/back3.tcb", uitest::Tcb(200, 400, 0x2104)},
                                            {"menu/NpcFind/sel.tcb", uitest::Tcb(1, 14, 0x001F)},
                                            {"menu/NpcFind/+-.tca", uitest::Tca(3, 9, 9, 0xFFFF)}});
        game.dir().Write("Find/npc.dat", Complemented(NpcFile()));
        game.dir().Write("Find/map.dat", Complemented(ExitFile()));
        screen_ = std::make_unique<WinGame>();
        if (!screen_->chat.log) screen_->chat.log = std::make_unique<ChatLogBox>();
        g_WinGame = screen_.get();
        g_HeroData = &hero_;
        guideContext.context.cursor_ = &screen_->cursor;
        guideContext.context.panels_ = &screen_->panelAnswers;
        finder_ = std::make_unique<NpcFindWnd>(guideContext.context);
    }
    void TearDown() override {
        finder_.reset();
        screen_->Navigation().CancelSearch();
        screen_->Navigation().JoinWorker();
        g_WinGame = nullptr;
        g_HeroData = nullptr;
        screen_.reset();
        GuideTest::TearDown();
    }

    // A press at a point of the window.
    void Press(int lx, int ly) { finder_->OnLButtonDown(0, MakePackedPoint(finder_->x + lx, finder_->y + ly)); }
    // A press on the nth shown row (1-based) of the shown tree.
    void PressRow(int row) {
        const int h = finder_->npcTree->rows.rowHeight;
        Press(NpcFindWnd::kTreeX + 30, NpcFindWnd::kTreeY + (row - 1) * h + h / 2);
    }
    std::vector<std::string> ChatTexts() const {
        std::vector<std::string> texts;
        for (const ChatLogBox::Line& line : screen_->chat.log->Lines()) texts.push_back(line.text);
        return texts;
    }
    std::vector<std::string> ShownTitles(const NpcFindTree& tree) const {
        std::vector<std::string> titles;
        for (int r = 1; r <= tree.rows.ShownCount(); ++r) titles.push_back(tree.rows.RowAt(r).node->title);
        return titles;
    }

    HeroData hero_;
    std::unique_ptr<WinGame> screen_;
    std::unique_ptr<NpcFindWnd> finder_;
};

TEST_F(FinderTest, TheSearchListsTheFirstTwentyHitsInTreeOrderNpcsFirst) {
    NpcFindWnd& f = *finder_;
    f.tab = NpcFindWnd::kSearchTab;
    // 26 children of areas hold 商 (16 in the NPC tree, the folder 商人的家 among them, and
    // 10 exits); 商人丁 lies a level deeper.
    f.searchBox.SetText("商");
    f.OnSearchButton();
    ASSERT_EQ(f.resultList.GetRowCount(), 20);
    EXPECT_EQ(f.resultBar.GetRange(), 20);
    for (int i = 0; i < 12; ++i)
        EXPECT_STREQ(f.resultList.GetCellText(i, 0), ("长安:商人" + std::to_string(i + 1)).c_str()) << i;
    EXPECT_STREQ(f.resultList.GetCellText(12, 0), "新手村:商人甲");
    EXPECT_STREQ(f.resultList.GetCellText(14, 0), "新手村:商人丙");
    EXPECT_STREQ(f.resultList.GetCellText(15, 0), "新手村:商人的家");
    EXPECT_STREQ(f.resultList.GetCellText(16, 0), "新手村:商门0");
    EXPECT_STREQ(f.resultList.GetCellText(19, 0), "新手村:商门3");
    EXPECT_EQ(f.results[15].map, -1);
    EXPECT_EQ(f.results[0].map, 1);
    EXPECT_EQ(f.results[0].x, 11);
    EXPECT_EQ(f.results[0].y, 20);
    EXPECT_EQ(f.results[19].map, 100);
    EXPECT_EQ(f.results[19].x, 0);
    EXPECT_EQ(f.results[19].y, 13);

    // An empty text changes nothing; a text found nowhere empties the list and the hits.
    f.searchBox.SetText("");
    f.OnSearchButton();
    EXPECT_EQ(f.resultList.GetRowCount(), 20);
    f.searchBox.SetText("龙");
    f.OnSearchButton();
    EXPECT_EQ(f.resultList.GetRowCount(), 0);
    EXPECT_EQ(f.resultBar.GetRange(), 0);
    for (const NpcFindResult& r : f.results) EXPECT_EQ(r.map, -1);
    // Region and area titles are not searched.
    f.FindMatches("中原");
    EXPECT_EQ(f.resultList.GetRowCount(), 0);
}

TEST_F(FinderTest, TheTabStripEndsBeforeX160) {
    struct Hit {
        int lx, ly, tab;
    };
    // -1: the press keeps the tab it found (set to 1 before each press).
    const Hit hits[] = {{28, 49, 0}, {71, 56, 0}, {72, 56, 1}, {115, 63, 1}, {116, 56, 2}, {159, 56, 2},
                        {160, 56, -1}, {27, 56, -1}, {100, 48, -1}, {100, 64, -1}};
    for (const Hit& h : hits) {
        finder_->tab = NpcFindWnd::kExitTab;
        Press(h.lx, h.ly);
        EXPECT_EQ(finder_->tab, h.tab < 0 ? NpcFindWnd::kExitTab : h.tab) << h.lx << "," << h.ly;
    }
}

TEST_F(FinderTest, OpeningOnTheHerosAreaExpandsItInBothTrees) {
    NpcFindWnd& f = *finder_;
    // Whatever was open before closes: 北疆 and 长安 were expanded, and 雪原 in the region
    // after the hero's.
    HelpTreeNode& north = *f.npcTree->rows.Root()->children[1];
    north.expanded = true;
    north.children[0]->expanded = true;
    f.npcTree->rows.Root()->children[0]->children[0]->expanded = true;
    std::snprintf(hero_.mapName, sizeof hero_.mapName, "%s", "新手村");
    f.OpenOnMap();
    EXPECT_TRUE(f.IsVisible());
    EXPECT_EQ(ShownTitles(*f.npcTree),
              (std::vector<std::string>{"NPC", "中原", "长安", "新手村", "村长", "卫兵", "商人甲", "商人乙", "商人丙",
                                        "商人的家", "北疆"}));
    EXPECT_EQ(ShownTitles(*f.jumpTree),
              (std::vector<std::string>{"跳转点", "中原", "南郊", "新手村", "商门0", "商门1", "商门2", "商门3", "商门4",
                                        "商门5", "商门6", "商门7", "商门8", "商门9"}));
    // 11 and 14 rows of 14 pixels fit the 290-pixel area: nothing to scroll.
    EXPECT_EQ(f.npcBar.GetRange(), 0);
    EXPECT_EQ(f.jumpBar.GetRange(), 0);
    // Opened by the player, 北疆 shows 雪原 closed.
    north.expanded = true;
    EXPECT_EQ(ShownTitles(*f.npcTree).back(), "雪原");

    // A name no area has: every region closed under the open root.
    f.Search("长安城");
    EXPECT_EQ(ShownTitles(*f.npcTree), (std::vector<std::string>{"NPC", "中原", "北疆"}));
    EXPECT_EQ(ShownTitles(*f.jumpTree), (std::vector<std::string>{"跳转点", "中原"}));
}

TEST_F(FinderTest, AChosenEntryWalksThereAndTheChatSaysSo) {
    NpcFindWnd& f = *finder_;
    std::snprintf(hero_.mapName, sizeof hero_.mapName, "%s", "新手村");
    f.OpenOnMap();
    WorldMap& nav = screen_->Navigation();
    // Rows: NPC, 中原, 长安, 新手村, 村长, 卫兵 ... A folder starts nothing.
    PressRow(2);
    EXPECT_EQ(f.npcTree->rows.selectedRow, 2);
    EXPECT_TRUE(ChatTexts().empty());
    PressRow(2);  // 中原 open again
    PressRow(6);
    EXPECT_EQ(nav.destMap, 100);
    EXPECT_EQ(nav.destX, 24);
    EXPECT_EQ(nav.destY, 18);
    EXPECT_EQ(f.npcTree->walkMap, 100);
    EXPECT_EQ(ChatTexts(), std::vector<std::string>{"\x1bY开始寻路"});
    // A press below the last row starts nothing.
    PressRow(f.npcTree->rows.ShownCount() + 3);
    EXPECT_EQ(ChatTexts().size(), 1u);

    // The exits' tab: 通往新手村 under 南郊 (rows 跳转点, 中原, 南郊 closed: open it first).
    Press(100, 56);
    ASSERT_EQ(f.tab, NpcFindWnd::kExitTab);
    PressRow(3);
    PressRow(4);
    EXPECT_EQ(nav.destMap, 101);
    EXPECT_EQ(nav.destX, 2);
    EXPECT_EQ(nav.destY, 25);
    EXPECT_EQ(ChatTexts().size(), 2u);

    // The search tab: 卫 is found once; a press below that row starts nothing, on it the walk.
    Press(140, 56);
    ASSERT_EQ(f.tab, NpcFindWnd::kSearchTab);
    f.searchBox.SetText("卫");
    f.OnSearchButton();
    ASSERT_EQ(f.resultList.GetRowCount(), 1);
    nav.destMap = -1;
    const int rowY = 127 + f.resultList.GetMargin() + f.resultList.GetRowHeight() / 2;
    Press(40, rowY + f.resultList.GetRowHeight());  // below the one row
    EXPECT_EQ(nav.destMap, -1);
    EXPECT_EQ(ChatTexts().size(), 2u);
    Press(40, rowY);
    EXPECT_EQ(nav.destMap, 100);
    EXPECT_EQ(nav.destX, 24);
    EXPECT_EQ(nav.destY, 18);
    EXPECT_EQ(ChatTexts().size(), 3u);
}

TEST_F(FinderTest, ThePointerShowsTheLinkOverAWalkableEntry) {
    NpcFindWnd& f = *finder_;
    std::snprintf(hero_.mapName, sizeof hero_.mapName, "%s", "新手村");
    f.OpenOnMap();
    const int h = f.npcTree->rows.rowHeight;
    const auto moveToRow = [&](int row) {
        f.OnMouseMove(0, MakePackedPoint(f.x + NpcFindWnd::kTreeX + 30, f.y + NpcFindWnd::kTreeY + (row - 1) * h + h / 2));
    };
    moveToRow(5);  // 村长
    EXPECT_EQ(screen_->cursor.Mode(), CursorMode::kLinkHandStart);
    moveToRow(4);  // 新手村, a folder
    EXPECT_NE(screen_->cursor.Mode(), CursorMode::kLinkHandStart);
    // A carried item keeps its pointer over an entry.
    screen_->cursor.SetMode(CursorMode::kCarryItem);
    moveToRow(5);
    EXPECT_EQ(screen_->cursor.Mode(), CursorMode::kCarryItem);
}

TEST_F(FinderTest, ATreeTallerThanItsAreaScrollsAndKeepsItsRow) {
    NpcFindWnd& f = *finder_;
    std::snprintf(hero_.mapName, sizeof hero_.mapName, "%s", "长安");
    f.OpenOnMap();
    // NPC, 中原, 长安 and its 12, 新手村, 北疆: 17 rows fit; opening 新手村 (row 16) adds 6.
    const int h = f.npcTree->rows.rowHeight;
    PressRow(16);
    const int rows = f.npcTree->rows.ShownCount();
    ASSERT_EQ(rows, 23);
    const int over = rows * h - NpcFindWnd::kTreeH;
    EXPECT_EQ(f.npcBar.GetRange(), over > 0 ? over / h + 1 : 0);
    EXPECT_EQ(f.npcTree->rows.firstRow, 0);
    // The bar moves the rows; a later click keeps the first row shown.
    ASSERT_GT(f.npcBar.GetRange(), 1);
    f.OnNpcScroll(1);
    f.npcBar.SetPos(1);
    PressRow(2);  // now row 3, 长安: closes it, the first row stays
    EXPECT_EQ(f.npcTree->rows.ShownCount(), 11);
    EXPECT_EQ(f.npcTree->rows.firstRow, 0);
    EXPECT_EQ(f.npcBar.GetRange(), 0);
    // Open again it scrolls; the bar keeps the row it stood on.
    PressRow(3);
    ASSERT_GT(f.npcBar.GetRange(), 1);
    f.OnNpcScroll(1);
    f.npcBar.SetPos(1);
    PressRow(3);  // row 4, 商人1: an entry, the rows stay
    EXPECT_EQ(f.npcTree->rows.firstRow, 1);
    EXPECT_EQ(f.npcBar.GetPos(), 1);
}

}  // namespace

TEST_F(FinderTest, TheSearchBoxGivesTheKeysBackWhenItIsNoLongerShown) {
    NpcFindWnd& f = *finder_;
    ImageButton* close = f.CloseButton();
    ASSERT_NE(close, nullptr);
    struct Way {
        const char* name;
        std::function<void()> leave;
        bool hides;
    };
    const Way ways[] = {
        {"Esc", [&] { screen_->OnKey(VK_ESCAPE, 0); }, true},
        {"right press", [&] { f.OnRButtonDown(0, MakePackedPoint(f.x + 100, f.y + 300)); }, true},
        {"close button", [&] { Click(f, f.x + close->rect.x + 4, f.y + close->rect.y + 4); }, true},
        {"reset", [&] { f.Reset(0); }, true},
        {"NPC tab", [&] { Press(30, 56); }, false},
        {"exit tab", [&] { Press(75, 56); }, false},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        f.Show(true);
        Press(120, 56);  // the search tab
        Press(40, 80);   // into the search box
        ASSERT_EQ(InputFocusTarget(), &f.searchBox);
        ASSERT_FALSE(screen_->KeysReachGame());
        way.leave();
        EXPECT_EQ(f.IsVisible(), !way.hides);
        EXPECT_EQ(InputFocusTarget(), nullptr);
        EXPECT_EQ(f.searchBox.focus, 0);
        // The letter shortcuts and the chat line take the keys again.
        EXPECT_TRUE(screen_->KeysReachGame());
    }
    // A box the finder never held stays the keyboard's target when the finder hides.
    EditBox other(nullptr, 0, 0, 100, 12, 0);
    f.Show(true);
    other.focus = 1;
    SetInputFocus(&other);
    f.Show(false);
    f.Reset(0);
    EXPECT_EQ(InputFocusTarget(), &other);
    ReleaseInputFocus();
}

TEST_F(FinderTest, TheResetHidesItWhereItWasDragged) {
    NpcFindWnd& f = *finder_;
    f.Show(true);
    f.x += 40;
    f.y -= 30;
    const int x = f.x, y = f.y;
    f.Reset(0);
    EXPECT_FALSE(f.IsVisible());
    EXPECT_EQ(f.x, x);
    EXPECT_EQ(f.y, y);
    // The trees follow it: a row pressed after the reset is the row under the point.
    f.Search("新手村");
    PressRow(2);
    EXPECT_FALSE(f.npcTree->rows.Root()->children[0]->expanded);
}
