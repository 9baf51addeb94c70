// The help window: folder descriptions, links in pages, the page layout, pages opened by
// name and the clicks on topics and links.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "core/appfonts.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "engine/wcanvas.h"
#include "game/wingame.h"
#include "world/worldmap.h"
#include "support/guiderequestsfake.h"
#include "support/screenparts.h"
#include "support/tempdir.h"
#include "ui/chatlog.h"
#include "ui/gamewindow.h"
#include "ui/uifixture.h"
#include "game/followpath.h"
#include "wnd/guide/helppage.h"
#include "wnd/guide/helptree.h"
#include "wnd/guide/helptopics.h"
#include "wnd/guide/helpwnd.h"

namespace {

const HelpGlyphMetrics kMetrics;  // 6 pixels a byte, 12 high: rows of 14

std::string Lines(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "line\r\n";
    return text;
}

}  // namespace

TEST(HelpKeywordFile, EntriesKeysAndTexts) {
    HelpKeywordFile file;
    file.Parse("junk # not a key?\r\n#Basics\r\nHow to start.\r\n#Combat\r\nFight well.\r\n#Last\r\nNo line end");
    ASSERT_EQ(file.Entries().size(), 3u);
    EXPECT_EQ(file.Entries()[0].key, " not a key?");
    EXPECT_EQ(file.Entries()[0].text, "#Basics");
    // Scanning goes on after the text line: "#Basics" was a text, "How to start." no key.
    EXPECT_EQ(file.Find("Combat")->text, "Fight well.");
    EXPECT_EQ(file.Find("Last")->text, "No line end");
    EXPECT_EQ(file.Find("Basics"), nullptr);
    EXPECT_EQ(file.Find("combat"), nullptr);

    // Long keys and texts are cut on a character.
    const std::string longText = std::string(498, 'a') + "\xB0\xA1";
    file.Parse("#" + std::string(120, 'k') + "\r\n" + longText + "\r\n");
    ASSERT_EQ(file.Entries().size(), 1u);
    EXPECT_EQ(file.Entries()[0].key.size(), HelpKeywordFile::kKeyBytes);
    EXPECT_EQ(file.Entries()[0].text, std::string(498, 'a'));
    file.Parse("#key at the end");
    ASSERT_EQ(file.Entries().size(), 1u);
    EXPECT_EQ(file.Entries()[0].text, "");
    file.Read("help/none.txt");
    EXPECT_TRUE(file.Entries().empty());
}

TEST(HelpLinkMarkup, ReadsColourTargetAndLabel) {
    struct Case {
        const char* page;
        bool link;
        uint32_t colour;
        const char* target;
        const char* label;
        size_t end;  // 0: the page's end
    };
    const Case cases[] = {
        {"<#00FF00,[next] more #> tail", true, 0x00FF00, "next", "more", 23},
        {"<#ff0000,[(1001,120,35)] walk #>", true, 0xFF0000, "(1001,120,35)", "walk", 0},
        {"<#FFFF00,[] plain #>", true, 0xFFFF00, "", "plain", 0},
        {"<#0000FF,[help\\0029.dat] tribe #>", true, 0x0000FF, "help\\0029.dat", "tribe", 0},
        // Missing closing characters: no link.
        {"<#00FF00 [next] more #>", false, 0, "", "", 0},
        {"<#00FF00,[next more", false, 0, "", "", 0},
        {"<#00FF00,[next] more", false, 0, "", "", 0},
        {"<#00FF00,", false, 0, "", "", 0},
        {"<#", false, 0, "", "", 0},
        {"<a", false, 0, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const std::string page = c.page;
        HelpLinkMarkup link;
        ASSERT_EQ(HelpLinkMarkup::Read(page, 0, link), c.link);
        if (!c.link) continue;
        EXPECT_EQ(link.colour, c.colour);
        EXPECT_EQ(link.target, c.target);
        EXPECT_EQ(link.label, c.label);
        EXPECT_EQ(link.end, c.end == 0 ? page.size() : c.end);
    }
    HelpLinkMarkup link;
    const std::string longLabel = "<#FF,[x] " + std::string(48, 'a') + "\xB0\xA1" + "bb #>";
    ASSERT_TRUE(HelpLinkMarkup::Read(longLabel, 0, link));
    EXPECT_EQ(link.label, std::string(48, 'a'));

    int32_t map = 0, x = 0, y = 0;
    EXPECT_TRUE(HelpLinkMarkup::ReadPlace("(1001,120,35)", map, x, y));
    EXPECT_EQ(map, 1001);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 35);
    EXPECT_TRUE(HelpLinkMarkup::ReadPlace("(100, 7, 8)", map, x, y));
    EXPECT_EQ(y, 8);
    EXPECT_FALSE(HelpLinkMarkup::ReadPlace("(100,7)", map, x, y));
    EXPECT_FALSE(HelpLinkMarkup::ReadPlace("(a,b,c)", map, x, y));
    EXPECT_FALSE(HelpLinkMarkup::ReadPlace("(99999999999,1,2)", map, x, y));
}

TEST(HelpPageFileName, ExtensionRule) {
    struct Case {
        const char* name;
        const char* extension;
        const char* file;
    };
    const Case cases[] = {
        {"help\\0029.dat", ".dat", "help\\0029.dat"},
        {"help\\0023", ".dat", "help\\0023.dat"},
        {"help\\next", ".txt", "help\\next.txt"},
        {"help\\next.txt", ".txt", "help\\next.txt"},
        // A third-last "t" counts as an extension too.
        {"help\\atxy", ".txt", "help\\atxy"},
        {"ab", ".txt", "ab.txt"},
        {"", ".dat", ".dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HelpPageFileName(c.name, c.extension), c.file);
    }
    EXPECT_EQ(HelpPageFileName(std::string(256, 'a'), ".dat"), "");
    EXPECT_EQ(HelpPageFileName(std::string(255, 'a'), ".dat").size(), 259u);
}

TEST(HelpPageView, LinesAndScrolling) {
    HelpPageView view;
    EXPECT_EQ(view.Layout(Lines(17), kMetrics), 17);
    EXPECT_EQ(view.Layout(Lines(18), kMetrics), 18);
    // A last line without LF that does not fill the width is not counted.
    EXPECT_EQ(view.Layout("one\ntwo", kMetrics), 1);
    // 34 letters of 6 pixels reach 201 after the 34th: one line, the rest counted by LF.
    EXPECT_EQ(view.Layout(std::string(34, 'a') + "b\n", kMetrics), 2);
    EXPECT_EQ(view.LineStarts()[1], 34);
    // Two-byte characters are never split.
    std::string han;
    for (int i = 0; i < 20; ++i) han += "\xD7\xD6";
    view.Layout(han, kMetrics);
    ASSERT_EQ(view.LineStarts().size(), 1u);
    EXPECT_EQ(view.Layout(std::string(1000, '\n'), kMetrics), 1000);
}

TEST(HelpPageView, ALinkThatDoesNotFitMovesWholeWithItsRecord) {
    const std::string page = std::string(30, 'a') + "<#00FF00,[next] more #>rest";
    HelpPageView view;
    // 180 pixels + the label's estimate 24 reach the width: the line ends before the link.
    EXPECT_EQ(view.Layout(page, kMetrics), 1);
    EXPECT_EQ(view.LineStarts()[0], 0);
    HelpPageLink records[HelpTopicTree::kLinkRecords];
    records[5].target = "stale";
    const auto pieces = view.Arrange(page, records, HelpTopicTree::kLinkRecords, 100, 50, kMetrics, 0xFFFFFF);
    EXPECT_EQ(records[0].x, 0);
    EXPECT_EQ(records[0].y, 14);
    EXPECT_EQ(records[0].width, 24);
    EXPECT_EQ(records[0].height, 14);
    EXPECT_EQ(records[0].target, "next");
    EXPECT_EQ(records[0].colour, 0x00FF00u);
    EXPECT_EQ(records[5].target, "");  // cleared: only the latest draw's links
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[1].text, "more");
    EXPECT_EQ(pieces[1].x, 100);
    EXPECT_EQ(pieces[1].y, 64);
    EXPECT_TRUE(pieces[1].underline);
    EXPECT_EQ(pieces[2].text, "rest");
    EXPECT_EQ(pieces[2].x, 124);

    // A link without a target is coloured text with an empty record.
    view.Arrange("<#FF0000,[] red #>", records, HelpTopicTree::kLinkRecords, 0, 0, kMetrics, 0xFFFFFF);
    EXPECT_EQ(records[0].width, 0);
    EXPECT_EQ(records[0].label, "red");
    // A broken link leaves the rest of the page plain text, a later link too.
    const auto plain = view.Arrange("<#FF0000,[p] ok #>, <#00FF00,[next] more", records,
                                    HelpTopicTree::kLinkRecords, 0, 0, kMetrics, 0xFFFFFF);
    EXPECT_EQ(records[0].label, "ok");
    EXPECT_EQ(records[1].label, "");
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[1].text, ", <#00FF00,[next] more");
}

TEST(HelpPageView, MoreThanAHundredLinksReuseTheFirstRecords) {
    std::string page;
    for (int i = 0; i < 130; ++i) page += "<#00FF00,[p" + std::to_string(i) + "] " + std::to_string(i % 10) + " #>";
    HelpPageView view;
    HelpPageLink records[HelpTopicTree::kLinkRecords];
    view.Arrange(page, records, HelpTopicTree::kLinkRecords, 0, 0, kMetrics, 0xFFFFFF);
    EXPECT_EQ(records[0].target, "p100");
    EXPECT_EQ(records[29].target, "p129");
    EXPECT_EQ(records[30].target, "p30");
    EXPECT_EQ(records[99].target, "p99");
}

TEST(HelpPageView, RandomPagesStayInsideTheirBounds) {
    std::mt19937 rng(2604);
    const char* bits[] = {"<#", "00FF00", ",", "[", "]", "#>", " ", "\n", "\r\n", "a", "\xB0\xA1", "\xB0",
                          "(1,2,3)", "next", "#", "<"};
    HelpPageView view;
    HelpPageLink records[HelpTopicTree::kLinkRecords];
    HelpKeywordFile keywords;
    for (int round = 0; round < 2000; ++round) {
        std::string page;
        const int parts = static_cast<int>(rng() % 120);
        for (int i = 0; i < parts; ++i) page += bits[rng() % (sizeof bits / sizeof bits[0])];
        if (rng() % 4 == 0) page += std::string(rng() % 400, 'x');
        const int lines = view.Layout(page, kMetrics);
        for (int32_t start : view.LineStarts()) {
            ASSERT_GE(start, 0);
            ASSERT_LE(static_cast<size_t>(start), page.size());
        }
        view.firstLine = lines > 0 ? static_cast<int>(rng() % (lines + 2)) : 0;
        for (const auto& piece : view.Arrange(page, records, HelpTopicTree::kLinkRecords, 10, 20, kMetrics, 0)) {
            ASSERT_GE(piece.y, 20);
            ASSERT_LT(piece.y - 20, HelpPageView::kHeight);
        }
        for (const HelpPageLink& r : records) ASSERT_LE(r.label.size(), HelpLinkMarkup::kLabelBytes);
        for (size_t pos = 0; pos < page.size(); ++pos) {
            HelpLinkMarkup link;
            if (HelpLinkMarkup::Read(page, pos, link)) {
                ASSERT_GT(link.end, pos);
                ASSERT_LE(link.end, page.size());
            }
        }
        keywords.Parse(page);
        for (const auto& e : keywords.Entries()) {
            ASSERT_LE(e.key.size(), HelpKeywordFile::kKeyBytes);
            ASSERT_LE(e.text.size(), HelpKeywordFile::kTextBytes);
        }
    }
}

namespace {

// The help window over test packs: a topic tree of three levels, descriptions and pages.
class HelpWindow : public ::testing::Test {
protected:
    void SetUp() override {
        game_ = std::make_unique<WinGame>();
        g_WinGame = game_.get();
        folder_ = std::make_unique<uitest::GameFolder>();
        folder_->WritePack("menu/help.dat", {{"menu/help/back.tcb", uitest::Tcb(380, 400, 0x2104)},
                                             {"menu/help/sel.tcb", uitest::Tcb(1, 14, 0x001F)},
                                             {"menu/help/+-.tca", uitest::Tca(3, 9, 9, 0xFFFF)}});
        folder_->WritePack(
            "help.dat",
            {{"help/help.rock", "Topics\r\n\tBasics\r\n\t\t#Moving(0001)\r\n\t\t#Nothing\r\n\tNo words\r\n\t\t#Links(0002)\r\n"},
             {"help/desc.txt", "#Topics\r\nWelcome to help.\r\n#Basics\r\nThe first steps.\r\n"},
             {"help/0001.txt", "Walk with a click.\r\n"},
             {"help/0002.txt", std::string(30, 'a') + "<#00FF00,[help\\next] more #>\r\n<#FF0000,[(100,30,40)] go #>\r\n"},
             {"help/next.txt", "The next page.\r\n"},
             {"help/0029.dat", "Tribe help.\r\n"},
             {"help/long.dat", Lines(18)}});
        folder_->WritePack("menu/share.dat", {{"menu/share/close.tca", uitest::Tca(4, 16, 16, 0xF800)},
                                              {"menu/share/scroll.tca", uitest::Tca(6, 12, 12, 0x8410)}});
        folder_->Register("menu/share.dat");
        ActiveWindowStack().Clear();
        context_.context.cursor_ = &game_->cursor;
        context_.context.panels_ = &game_->panelAnswers;
        window_ = std::make_unique<HelpWnd>(context_.context);
    }
    void TearDown() override {
        window_.reset();
        folder_.reset();
        ActiveWindowStack().Clear();
        g_WinGame = nullptr;
    }
    void Click(int lx, int ly) {
        const PackedPoint p = MakePackedPoint(window_->x + lx, window_->y + ly);
        window_->OnLButtonDown(0, p);
        window_->OnLButtonUp(0, p);
    }
    // A click on a tree row (1-based among the shown ones, with nothing scrolled).
    void ClickRow(int row) { Click(HelpWnd::kTreeX + 20, HelpWnd::kTreeY + (row - 1) * RowHeight() + 2); }
    int RowHeight() { return window_->Tree().rows.rowHeight; }
    void DrawWindow() {
        WCanvas canvas(800, 600);
        window_->Draw(&canvas);
    }
    bool ChatSays(const std::string& text) const {
        if (!game_->chat.log) return false;
        for (const ChatLogBox::Line& line : game_->chat.log->Lines())
            if (line.text.find(text) != std::string::npos) return true;
        return false;
    }

    ScopedCwd cwd_{ZV_GAME_DIR};
    std::unique_ptr<WinGame> game_;
    TestGuideContext context_;
    std::unique_ptr<uitest::GameFolder> folder_;
    std::unique_ptr<HelpWnd> window_;
};

}  // namespace

TEST_F(HelpWindow, OpensPagesByName) {
    struct Case {
        const char* name;
        const char* title;
        bool result;
        const char* text;
    };
    const Case cases[] = {
        {"help\\0029.dat", "帮派界面", true, "Tribe help.\r\n"},
        {"help\\0029", "帮派界面", true, "Tribe help.\r\n"},
        {"help/0001.txt", "walk", true, "Walk with a click.\r\n"},
        {"help\\0023", "一般任务", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(window_->OpenPage(c.name, c.title), c.result);
        EXPECT_EQ(window_->Tree().pageText, c.text);
        EXPECT_EQ(window_->Tree().pageTitle, c.title);
        EXPECT_FALSE(window_->IsVisible());
    }
    EXPECT_FALSE(window_->OpenPage(std::string(256, 'a'), "x"));
    EXPECT_EQ(window_->Tree().pageText, "");
    EXPECT_EQ(window_->Tree().pageTitle, "");
    EXPECT_TRUE(window_->OpenPage("help\\0029.dat", std::string(256, 't')));
    EXPECT_EQ(window_->Tree().pageTitle, "");

    // 17 lines scroll nothing, 18 give the page bar a range of 2.
    window_->OpenPage("help\\long.dat", "long");
    EXPECT_EQ(window_->PageBar().GetRange(), 2);
    window_->OpenPage("help\\0029.dat", "short");
    EXPECT_EQ(window_->PageBar().GetRange(), 0);
}

TEST_F(HelpWindow, TopicClicksExpandDescribeAndOpenPages) {
    window_->Show(true);
    DrawWindow();
    // The root: expanded, its description shown, the title follows at the next draw.
    ClickRow(1);
    EXPECT_TRUE(window_->Tree().rows.Root()->expanded);
    EXPECT_EQ(window_->Tree().pageText, "Welcome to help.");
    DrawWindow();
    EXPECT_EQ(window_->Tree().pageTitle, "帮助系统");
    ClickRow(2);  // Basics
    EXPECT_EQ(window_->Tree().pageText, "The first steps.");
    ClickRow(3);  // Moving
    EXPECT_EQ(window_->Tree().pageText, "Walk with a click.\r\n");
    DrawWindow();
    EXPECT_EQ(window_->Tree().pageTitle, "Moving");
    // A leaf without a page and a folder without words keep the page.
    ClickRow(4);
    ClickRow(5);
    DrawWindow();
    EXPECT_EQ(window_->Tree().pageText, "Walk with a click.\r\n");
    EXPECT_EQ(window_->Tree().pageTitle, "No words");
    // A second click on the root collapses it.
    ClickRow(1);
    EXPECT_FALSE(window_->Tree().rows.Root()->expanded);
    EXPECT_TRUE(window_->IsVisible());
}

TEST_F(HelpWindow, PageLinksOpenInPlaceAndPlaceLinksWalk) {
    ClickRow(1);
    ClickRow(3);  // No words
    ClickRow(4);  // Links
    ASSERT_EQ(window_->Tree().pageText.substr(0, 30), std::string(30, 'a'));
    DrawWindow();
    const HelpPageLink& next = window_->Tree().links[0];
    const HelpPageLink& go = window_->Tree().links[1];
    ASSERT_EQ(next.target, "help\\next");
    ASSERT_EQ(go.target, "(100,30,40)");
    // The map link walks, says so in the chat and leaves the page.
    const std::string before = window_->Tree().pageText;
    Click(HelpWnd::kPageX + go.x + 2, HelpWnd::kPageY + go.y + 2);
    EXPECT_EQ(game_->Navigation().destMap, 100);
    EXPECT_EQ(game_->Navigation().destX, 30);
    EXPECT_EQ(game_->Navigation().destY, 40);
    ASSERT_NE(game_->chat.log, nullptr);
    EXPECT_TRUE(ChatSays("开始寻路"));
    EXPECT_EQ(window_->Tree().pageText, before);
    // The page link replaces page and title.
    Click(HelpWnd::kPageX + next.x + 2, HelpWnd::kPageY + next.y + 2);
    EXPECT_EQ(window_->Tree().pageText, "The next page.\r\n");
    EXPECT_EQ(window_->Tree().pageTitle, "more");
    DrawWindow();
    EXPECT_EQ(window_->Tree().pageTitle, "more");
    EXPECT_EQ(window_->Tree().links[0].target, "");
}

TEST_F(HelpWindow, ClicksKeepTheShownPageLineAndRightPressRules) {
    window_->OpenPage("help\\long.dat", "long");
    // Scrolled to its last position, the page stays there after a click on it.
    window_->PageBar().ShowPosition(1);
    window_->OnPageScroll(1);
    Click(200, 200);
    EXPECT_EQ(window_->Page().firstLine, 1);
    EXPECT_EQ(window_->PageBar().GetPos(), 1);

    window_->Show(true);
    ImageButton* close = window_->CloseButton();
    ASSERT_NE(close, nullptr);
    window_->OnRButtonDown(0, MakePackedPoint(window_->x + close->rect.x + 2, window_->y + close->rect.y + 2));
    EXPECT_TRUE(window_->IsVisible());
    window_->OnRButtonDown(0, MakePackedPoint(window_->x + 200, window_->y + 200));
    EXPECT_FALSE(window_->IsVisible());
    // The reset hides it where it was dragged and keeps the page.
    window_->Show(true);
    window_->x -= 50;
    window_->y += 20;
    const int draggedX = window_->x, draggedY = window_->y;
    window_->Reset(0);
    EXPECT_FALSE(window_->IsVisible());
    EXPECT_EQ(window_->x, draggedX);
    EXPECT_EQ(window_->y, draggedY);
    EXPECT_EQ(window_->Tree().pageTitle, "long");
}

TEST_F(HelpWindow, ATreeTallerThanItsAreaKeepsItsShownRowAfterAClick) {
    // A root, a folder of 40 topics and a second folder: 43 rows when open.
    std::string text = "Topics\r\n\tMany\r\n";
    for (int i = 0; i < 40; ++i) text += "\t\t#Topic" + std::to_string(i) + "(0001)\r\n";
    text += "\tLast\r\n\t\t#End(0002)\r\n";
    window_->Tree().rows.SetTree(HelpTreeFile::Parse(text, HelpLeafKind::kPage));
    const int h = RowHeight();
    ClickRow(1);
    ClickRow(2);
    ASSERT_EQ(window_->Tree().rows.ShownCount(), 43);
    const int range = (43 * h - HelpWnd::kTreeHeight) / h + 1;
    EXPECT_EQ(window_->TreeBar().GetRange(), range);
    EXPECT_EQ(window_->Tree().rows.firstRow, 0);

    // Scrolled down by five rows, a click on the fourth shown row selects it and the tree
    // stays where it was, its thumb too.
    window_->TreeBar().ShowPosition(5);
    window_->OnTreeScroll(5);
    ClickRow(4);
    EXPECT_EQ(window_->Tree().rows.selectedRow, 5 + 4);
    EXPECT_EQ(window_->Tree().rows.firstRow, 5);
    EXPECT_EQ(window_->TreeBar().GetPos(), 5);
    EXPECT_EQ(window_->Tree().pageText, "Walk with a click.\r\n");
    // A click that closes the big folder leaves a tree that fits: back to the top with
    // nothing to scroll.
    window_->TreeBar().ShowPosition(1);
    window_->OnTreeScroll(1);
    ClickRow(1);  // Many, on the first shown row
    EXPECT_FALSE(window_->Tree().rows.Root()->children[0]->expanded);
    EXPECT_EQ(window_->Tree().rows.firstRow, 0);
    EXPECT_EQ(window_->TreeBar().GetRange(), 0);
}

TEST_F(HelpWindow, TheTraditionalDisplayShowsRowsTitleAndTheWalkLineInBig5) {
    AppFonts fonts;
    if (!fonts.Create(false)) GTEST_SKIP() << "no fonts";
    g_AppFonts = &fonts;
    std::unique_ptr<GbkBig5Table> table;
    {
        ScopedCwd game(ZV_GAME_DIR);
        table = std::make_unique<GbkBig5Table>();
    }
    g_GbkBig5Table = table.get();
    const std::string gbk = "中文";
    std::string big5 = gbk;
    table->ToBig5(big5.data());
    ASSERT_NE(big5, gbk);
    // A tree row at (10, 10) and the window's page title, both with the title given.
    auto draw = [&](const std::string& title, bool traditional) {
        HelpTreeRows rows;
        rows.SetTree(HelpTreeFile::Parse("root\r\n\t#" + title + "(0001)\r\n", HelpLeafKind::kPage));
        rows.Root()->expanded = true;
        rows.x = 10;
        rows.y = 10;
        rows.width = 106;
        rows.height = 100;
        window_->OpenPage("help\\0029.dat", title);
        SetTraditionalDisplay(traditional);
        auto canvas = std::make_unique<WCanvas>(800, 600);
        rows.Draw(canvas.get(), nullptr, nullptr, nullptr);
        window_->Draw(canvas.get());
        SetTraditionalDisplay(false);
        return canvas;
    };
    auto differing = [](WCanvas& a, WCanvas& b, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += a.GetPixel(x, y) != b.GetPixel(x, y);
        return n;
    };
    const auto shown = draw(gbk, true);
    const auto asBig5 = draw(big5, false);
    const auto asGbk = draw(gbk, false);
    const int tx = window_->x + 150, ty = window_->y + 45;
    // The title is drawn as its Big5 form would be, not as the GBK bytes.
    EXPECT_EQ(differing(*shown, *asBig5, tx, ty, tx + 150, ty + 25), 0);
    EXPECT_GT(differing(*asGbk, *asBig5, tx, ty, tx + 150, ty + 25), 0);
    // A row draws its text converted, the root's label too; the titles stay GBK.
    HelpTreeRows rows;
    rows.SetTree(HelpTreeFile::Parse("root\r\n\t#" + gbk + ".txt\r\n", HelpLeafKind::kPage));
    rows.Root()->expanded = true;
    SetTraditionalDisplay(true);
    EXPECT_EQ(rows.DrawnText(rows.RowAt(2), nullptr), big5);
    std::string label = "帮助系统";
    const std::string labelGbk = label;
    table->ToBig5(label.data());
    EXPECT_EQ(rows.DrawnText(rows.RowAt(1), labelGbk.c_str()), label);
    SetTraditionalDisplay(false);
    EXPECT_EQ(rows.DrawnText(rows.RowAt(2), nullptr), gbk);
    EXPECT_EQ(rows.RowAt(2).node->title, gbk + ".txt");
    // The stored title stays GBK.
    EXPECT_EQ(window_->Tree().pageTitle, gbk);

    // The walk's chat line too.
    std::string walking = "开始寻路";
    table->ToBig5(walking.data());
    SetTraditionalDisplay(true);
    game_->panelAnswers.NavigateTo(100, 30, 40);
    SetTraditionalDisplay(false);
    EXPECT_TRUE(ChatSays(walking));
    EXPECT_FALSE(ChatSays("开始寻路"));
    g_GbkBig5Table = nullptr;
    g_AppFonts = nullptr;
}
