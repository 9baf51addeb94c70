// The level dictionary: message 166, its pages split at "&&", paging, the level box and its
// commits, the congratulation line, the HUD indicator and place links.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "questfixture.h"
#include "wnd/guide/bookwnd.h"

namespace {

using Pages = std::vector<std::string>;

// Fixture that drives the window from both sides: server records go through Send, mouse presses
// through the Press helpers. The helpers take points relative to the window and add its x and y,
// so they hold wherever the window stands.
class Dictionary : public GuideScreenTest {
protected:
    BookWnd& Book() { return game_->windows.Get<BookWnd>(); }
    void Send(Bytes b) {
        // A record that Read refuses never reaches OnServerData, so a test that sends one sees the
        // window unchanged.
        if (const auto record = DictionaryRecord::Read(b.Reader())) Book().OnServerData(*record);
    }
    // The first byte, 8, marks a record of pages; the tab's number follows, then the text with its
    // "&&" marks.
    void SendPages(int tab, const std::string& text) { Send(Bytes().u8(8).u8(tab).text(text)); }
    // A press at a point of the window.
    void PressAt(int lx, int ly) { Click(Book(), Book().x + lx, Book().y + ly); }
    // The level box's inside, a blank part of the window, the query button.
    void PressBox() { PressAt(219 + 10, 310 + 6); }
    void PressBlank() { PressAt(200, 40); }
    void PressQuery() { PressAt(353 + 10, 306 + 8); }
    void PressNext() { PressAt(353 + 10, 271 + 8); }
    void PressPrev() { PressAt(353 + 10, 249 + 8); }
    void PressClose() { PressAt(385 + 6, 16 + 6); }
};

TEST(DictionaryPages, SplitAtEveryDoubleAmpersand) {
    const std::string p299(299, 'a'), p300(300, 'b');
    struct Case {
        std::string text;
        Pages pages;
    };
    const std::vector<Case> cases = {
        {"一&&二&&三", {"一", "二"}},  // the text after the last "&&" is no page
        {"一&&二&&", {"一", "二"}},
        {"no marks", {}},
        {"", {}},
        {"&&&&", {"", ""}},
        {p299 + "&&x&&", {p299, "x"}},
        {"x&&" + p300 + "&&y&&", {"x"}},  // a page of 300 bytes ends the pages
        {"a&&&b&&", {"a", "&b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitDictionaryPages(c.text), c.pages) << c.text;
    // Only the first 5119 bytes count.
    std::string many;
    while (many.size() < 6000) many += "0123456789&&";
    // The text is 500 pieces of 12 bytes, ten digits and the marks, so it runs well past the
    // limit.
    const Pages pages = SplitDictionaryPages(many);
    // 426 whole pieces take 5112 bytes. The 7 bytes left before the limit hold no "&&" and give no
    // page.
    EXPECT_EQ(pages.size(), 5119u / 12);
}

TEST(DictionaryPages, RandomTextsGivePagesOfAtMost299Bytes) {
    std::mt19937 rng(166);
    for (int round = 0; round < 20000; ++round) {
        // Lengths run from 0 to 5999, so some texts go past the 5119 bytes that count.
        std::string text(rng() % 6000, '\0');
        // About one byte in six is forced to '&', otherwise pairs would be too rare to split much;
        // the others can be any byte, zero included.
        for (char& c : text) c = rng() % 6 == 0 ? '&' : static_cast<char>(rng());
        const Pages pages = SplitDictionaryPages(text);
        size_t used = 0;
        for (const std::string& p : pages) {
            ASSERT_LE(p.size(), 299u);
            // A page uses up its own bytes and the two of its "&&", so the sum is bounded by the
            // part of the text that counts.
            used += p.size() + 2;
        }
        ASSERT_LE(used, 5119u);
    }
}

TEST_F(Dictionary, PagesOfAHiddenTabReplaceItsOwnAndTheShownTabStartsAgain) {
    SendPages(0, "零一&&零二&&零三&&");
    Book().OnNextPage();
    Book().OnNextPage();
    EXPECT_EQ(Book().PageIndex(0), 2);
    EXPECT_EQ(Book().ShownText(), "零三");
    // Tab 0 is on view at its third page. Pages arriving for tab 2 still send tab 0 back to index
    // 0.
    SendPages(2, "练级&&");
    EXPECT_EQ(Book().PageCount(2), 1);
    EXPECT_EQ(Book().ShownText(), "零一") << "the shown tab's first page";
    EXPECT_EQ(Book().PageIndex(0), 0);
    Book().OnNextPage();
    EXPECT_EQ(Book().ShownText(), "零二") << "the next page after the one shown";
    // Tab 4 is not taken: not even the restart of the shown tab happens, so the second page stays.
    SendPages(4, "ignored&&");
    EXPECT_EQ(Book().ShownText(), "零二");
    Book().SelectTab(2);
    EXPECT_EQ(Book().ShownText(), "练级");
}

TEST_F(Dictionary, APageTooLongKeepsThePagesBeforeItAndTheViewAsItWas) {
    SendPages(0, "零一&&零二&&");
    Book().OnNextPage();
    ASSERT_EQ(Book().ShownText(), "零二");
    for (int tab : {0, 1}) {
        SCOPED_TRACE(tab);
        // The 300-byte page ends the list, so only the first page is stored and the third is lost.
        // Tab 0 is the shown tab and tab 1 a hidden one; neither case restarts the view.
        SendPages(tab, "新一&&" + std::string(300, 'x') + "&&新三&&");
        EXPECT_EQ(Book().PageCount(tab), 1);
        EXPECT_EQ(Book().Page(tab, 0), "新一");
        EXPECT_EQ(Book().ShownText(), "零二") << "the view keeps what it showed";
        // For tab 0 the index now lies past its single stored page, so the shown text cannot be
        // looked up again from the index here.
        EXPECT_EQ(Book().PageIndex(0), 1);
    }
}

TEST_F(Dictionary, PagingStopsAtBothEnds) {
    SendPages(1, "a&&b&&");
    PressAt(86 + 68 + 5, 110);  // the second tab
    ASSERT_EQ(Book().currentTab, 1);
    Book().OnPrevPage();
    EXPECT_EQ(Book().PageIndex(1), 0);
    EXPECT_EQ(Book().ShownText(), "a");
    Book().OnNextPage();
    Book().OnNextPage();
    EXPECT_EQ(Book().PageIndex(1), 1);
    EXPECT_EQ(Book().ShownText(), "b");
    // The fourth tab has received no pages: paging on leaves its index at 0 and its text empty.
    Book().SelectTab(3);
    Book().OnNextPage();
    EXPECT_EQ(Book().PageIndex(3), 0);
    EXPECT_EQ(Book().ShownText(), "");
}

TEST_F(Dictionary, TheLevelBoxTakesDigitsUpTo150AndEachCommitSetsTheLevel) {
    // After the kind byte 1, the third byte is the level-up flag and the fourth the level; this
    // record shows the window without a congratulation.
    Send(Bytes().u8(1).u8(0).u8(0).u8(11));
    ASSERT_TRUE(Book().IsVisible());
    EXPECT_EQ(Book().level, 11);
    enum class Commit { kEnter, kBlank, kQuery };
    for (Commit commit : {Commit::kEnter, Commit::kBlank, Commit::kQuery}) {
        SentCommandLines().clear();
        Book().levelBox.SetText("9");
        PressBox();
        EXPECT_STREQ(Book().levelBox.GetText(), "") << "a press empties the box";
        EXPECT_EQ(InputFocusTarget(), &Book().levelBox);
        // The letter is dropped and the digits make 200, which the box lowers to 150.
        Book().levelBox.TypeText("2a00");
        EXPECT_STREQ(Book().levelBox.GetText(), "150");
        switch (commit) {
        case Commit::kEnter: Book().levelBox.OnChar(13, 0); break;
        case Commit::kBlank: PressBlank(); break;
        case Commit::kQuery: PressQuery(); break;
        }
        EXPECT_EQ(Book().level, 150);
        EXPECT_EQ(InputFocusTarget(), nullptr);
        // Enter and a press on a blank part only take the number over; the query button also sends
        // the command.
        EXPECT_EQ(SentCommandLines(), commit == Commit::kQuery ? std::vector<std::string>{"zgdict lv 150\r\n"}
                                                               : std::vector<std::string>{});
        // Back to 11, so that the next way of committing has to set 150 itself.
        Book().level = 11;
    }
    // Without the box the query asks for the level shown.
    SentCommandLines().clear();
    PressQuery();
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"zgdict lv 11\r\n"});
}

// The page buttons leave the keyboard with the level box: the typing goes on after them and
// "查询" asks for the whole number; the close button's hiding lets the keyboard go.
TEST_F(Dictionary, PagingKeepsTheLevelBoxTyping) {
    Send(Bytes().u8(1).u8(0).u8(0).u8(11));
    SendPages(0, "a&&b&&");
    PressBox();
    Book().levelBox.TypeText("1");
    PressNext();
    EXPECT_EQ(Book().ShownText(), "b");
    EXPECT_EQ(InputFocusTarget(), &Book().levelBox);
    Book().levelBox.TypeText("2");
    PressPrev();
    EXPECT_EQ(Book().ShownText(), "a");
    EXPECT_EQ(InputFocusTarget(), &Book().levelBox);
    Book().levelBox.TypeText("5");
    SentCommandLines().clear();
    PressQuery();
    // The digits 1, 2 and 5 were typed around two page presses, and one query sends them as one
    // number.
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"zgdict lv 125\r\n"});
    EXPECT_EQ(InputFocusTarget(), nullptr);

    PressBox();
    Book().levelBox.TypeText("7");
    PressClose();
    EXPECT_FALSE(Book().IsVisible());
    EXPECT_EQ(InputFocusTarget(), nullptr);
    EXPECT_EQ(Book().level, 125) << "hiding takes no number";
}

TEST_F(Dictionary, TheCongratulationLastsUntilTheWindowHidesOrShowsAgain) {
    Send(Bytes().u8(1).u8(0).u8(1).u8(12));
    EXPECT_TRUE(Book().IsVisible());
    EXPECT_EQ(Book().levelUp, 1);
    EXPECT_EQ(Book().level, 12);
    // Showing a window that is already visible still clears the flag.
    Book().Show(true);
    EXPECT_EQ(Book().levelUp, 0);
    Send(Bytes().u8(1).u8(0).u8(1).u8(12));
    // A record of the single byte 0 hides the window, and the flag set just before goes with it.
    Send(Bytes().u8(0));
    EXPECT_FALSE(Book().IsVisible());
    EXPECT_EQ(Book().levelUp, 0);
    Send(Bytes().u8(1).u8(0).u8(1));  // short of its level: refused
    EXPECT_FALSE(Book().IsVisible());
}

TEST_F(Dictionary, TheIndicatorRisesOnSixAndShowingClearsIt) {
    Send(Bytes().u8(6).u32(0).u32(0));
    EXPECT_TRUE(guide_.dictionaryNews);
    EXPECT_FALSE(Book().IsVisible());
    Book().Show(true);
    EXPECT_FALSE(guide_.dictionaryNews);
}

TEST_F(Dictionary, APlaceLinkWalksThere) {
    SendPages(0, "去\t#65280,[城中]=100,33,25\t/看看&&");
    Book().Show(true);
    // 24 + 6 * 3 + 3 is the middle of the fourth 6-pixel column. The two-byte character before the
    // link fills the first two, so the press lands on the link.
    PressAt(24 + 6 * 3 + 3, 157 + 5);
    ASSERT_NE(game_->navigation, nullptr);
    // The link's three numbers 100,33,25 become the map, x and y of the walk.
    EXPECT_EQ(game_->Navigation().destMap, 100);
    EXPECT_EQ(game_->Navigation().destX, 33);
    EXPECT_EQ(game_->Navigation().destY, 25);
    EXPECT_EQ(ChatLines(), std::vector<std::string>{"\x1bY开始寻路"});
}

}  // namespace
