// The NPC dialogue window: the dialogue text's format, the options' commands, and the
// delete confirmation the character selection shows in it.
#include <gtest/gtest.h>

#include <string>

#include "guidefixture.h"
#include "support/sentlines.h"
#include "wnd/guide/talkwnd.h"

namespace {

const std::string kEsc = "\x1b";

// The character selection's confirmation text, as it fills it in.
std::string DeleteConfirmation() {
    return "你确定要删除：\n名称：青青\n等级：12\nID：1002\n职业：法师\n" + kEsc + "删除。\n" + kEsc + "DELETE\n" + kEsc +
           "离开。\n" + kEsc + "CLOSE\n";
}

class TalkTest : public GuideTest {
protected:
    void SetUp() override {
        GuideTest::SetUp();
        talk = std::make_unique<TalkWnd>();
    }
    void TearDown() override {
        talk.reset();
        GuideTest::TearDown();
    }
    void Open(const std::string& text, int pinned = 0) {
        talk->pinned = pinned;
        talk->SetDialogue(text.c_str());
        talk->Show(true);
    }
    // The centre of option row i, and a point of the window off its controls.
    PackedPoint Option(int i) const { return MakePackedPoint(talk->x + 200, talk->y + 150 + 6 + 22 * i + 11); }
    PackedPoint Blank() const { return MakePackedPoint(talk->x + 200, talk->y + 20); }
    PackedPoint Close() const { return MakePackedPoint(talk->x + 382 + 8, talk->y + 16 + 8); }
    void Press(PackedPoint p) {
        talk->OnLButtonDown(0, p);
        talk->OnLButtonUp(0, p);
    }
    std::unique_ptr<TalkWnd> talk;
};

TEST_F(TalkTest, ReadsTheBodyAndTheOptions) {
    EXPECT_EQ(talk->x, 180);
    EXPECT_EQ(talk->y, 255);
    EXPECT_EQ(talk->width, 440);
    EXPECT_EQ(talk->height, 150);
    Open(DeleteConfirmation());
    EXPECT_STREQ(talk->Body(), "你确定要删除：\n名称：青青\n等级：12\nID：1002\n职业：法师\n");
    ASSERT_EQ(talk->OptionCount(), 2);
    EXPECT_STREQ(talk->options[0]->text, "1.删除。");
    EXPECT_STREQ(talk->options[1]->text, "2.离开。");
    // The command line starts after the label's LF: the ESC that begins it is kept.
    EXPECT_EQ(talk->Command(0), kEsc + "DELETE");
    EXPECT_EQ(talk->Command(1), kEsc + "CLOSE");
    EXPECT_EQ(talk->height, 150 + 6 + 24 + 22);
    EXPECT_EQ(talk->text.LineCount(), 5);
    EXPECT_EQ(talk->overflow, 0);
    // A new dialogue hides the window until its caller shows it.
    talk->SetDialogue(("你好\n" + kEsc + "再见\nbye\n").c_str());
    EXPECT_FALSE(talk->IsVisible());
    EXPECT_EQ(talk->OptionCount(), 1);
    // An empty text drops the options and keeps the body.
    talk->SetDialogue("");
    EXPECT_EQ(talk->OptionCount(), 0);
    EXPECT_STREQ(talk->Body(), "你好\n");
}

TEST_F(TalkTest, OnlyAnEscAfterALineFeedStartsAnOption) {
    struct Case {
        std::string text;
        std::string body;
        std::vector<std::string> labels;    // as the rows show them
        std::vector<std::string> commands;
    };
    const Case cases[] = {
        // An ESC at the very start or inside a line is a colour code of the body.
        {kEsc + "R红字\n" + kEsc + "好\nok\n", kEsc + "R红字\n", {"1.好"}, {"ok"}},
        {"a" + kEsc + "Bb\n", "a" + kEsc + "Bb\n", {}, {}},
        // A line that begins with a colour code starts the options there.
        {"text\n" + kEsc + "Ylabel\ncmd\n", "text\n", {"1.Ylabel"}, {"cmd"}},
        // A label beginning with a blank is an empty row that still has its command.
        {"q\n" + kEsc + " hidden\nsecret\n" + kEsc + "shown\nopen\n", "q\n", {"", "2.shown"}, {"secret", "open"}},
        // Between options, anything that is not an ESC after a LF is skipped.
        {"q\n" + kEsc + "a\n1\nnoise\n" + kEsc + "b\n2\n", "q\n", {"1.a", "2.b"}, {"1", "2"}},
        // A command longer than 200 bytes is cut; the rest of its line is skipped.
        {"q\n" + kEsc + "a\n" + std::string(230, 'c') + "\n" + kEsc + "b\n2\n", "q\n", {"1.a", "2.b"},
         {std::string(200, 'c'), "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        talk->SetDialogue(c.text.c_str());
        EXPECT_EQ(talk->Body(), c.body);
        ASSERT_EQ(talk->OptionCount(), static_cast<int>(c.labels.size()));
        for (size_t i = 0; i < c.labels.size(); ++i) {
            EXPECT_EQ(talk->options[i]->text, c.labels[i]);
            EXPECT_EQ(talk->Command(static_cast<int>(i)), c.commands[i]);
        }
    }
    // A 17th option is dropped.
    std::string many = "q\n";
    for (int i = 0; i < 17; ++i) many += kEsc + "o" + std::to_string(i) + "\nc" + std::to_string(i) + "\n";
    talk->SetDialogue(many.c_str());
    EXPECT_EQ(talk->OptionCount(), 16);
    EXPECT_STREQ(talk->Command(15), "c15");
    EXPECT_EQ(talk->height, 150 + 6 + 24 + 22 * 7);  // eight rows a column
}

TEST_F(TalkTest, OptionsSendTheirCommands) {
    Open("q\n" + kEsc + "buy\nbuy 3\n" + kEsc + "wait\nNONE\n" + kEsc + "bye\nCLOSE\n");
    Press(Option(1));  // NONE: nothing, the window stays
    EXPECT_TRUE(SentCommandLines().empty());
    EXPECT_TRUE(talk->IsVisible());
    Press(Option(0));
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"buy 3\r\n"});
    EXPECT_FALSE(talk->IsVisible());
    // Pinned, the window stays open after the command went out.
    Open("q\n" + kEsc + "buy\nbuy 3\n" + kEsc + "bye\nCLOSE\n", 1);
    Press(Option(0));
    EXPECT_EQ(SentCommandLines().size(), 2u);
    EXPECT_TRUE(talk->IsVisible());
    Press(Option(1));  // CLOSE sends nothing and hides it
    EXPECT_EQ(SentCommandLines().size(), 2u);
    EXPECT_FALSE(talk->IsVisible());
    EXPECT_EQ(talk->OptionCount(), 0);
}

TEST_F(TalkTest, ClicksBesideTheOptionsDependOnTheirCount) {
    // One option: a click in the window, the close button and a right click all take it.
    for (int way = 0; way < 3; ++way) {
        SentCommandLines().clear();
        Open("q\n" + kEsc + "ok\nyes\n");
        if (way == 0) Press(Blank());
        if (way == 1) Press(Close());
        if (way == 2) talk->OnRButtonDown(0, Blank());
        EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"yes\r\n"}) << way;
        EXPECT_FALSE(talk->IsVisible()) << way;
    }
    // Several: a click beside them does nothing; the close button closes without sending.
    SentCommandLines().clear();
    Open("q\n" + kEsc + "a\n1\n" + kEsc + "b\n2\n");
    Press(Blank());
    EXPECT_TRUE(talk->IsVisible());
    Press(Close());
    EXPECT_FALSE(talk->IsVisible());
    // None: a click in the window closes it.
    Open("only text\n");
    Press(Blank());
    EXPECT_FALSE(talk->IsVisible());
    EXPECT_TRUE(SentCommandLines().empty());
}

TEST_F(TalkTest, ABorrowedDialogueKeepsTheChosenCommandForItsBorrower) {
    for (int choice : {0, 1}) {
        SCOPED_TRACE(choice);
        Open(DeleteConfirmation(), 1);
        talk->borrowed = true;
        Press(Option(choice));
        // The option's command waits for the character selection instead of going to the
        // server, and the pinned confirmation closes either way.
        EXPECT_STREQ(talk->borrowedCommand, choice == 0 ? "\x1b" "DELETE" : "\x1b" "CLOSE");
        EXPECT_FALSE(talk->borrowed);
        talk->borrowedCommand[0] = '\0';
        EXPECT_TRUE(SentCommandLines().empty());
        EXPECT_FALSE(talk->IsVisible());
        EXPECT_EQ(talk->OptionCount(), 0);
    }
}

TEST_F(TalkTest, ShowingStacksTheWindowAndResetEmptiesIt) {
    Open(DeleteConfirmation());
    EXPECT_EQ(ActiveWindowStack().entries[0], talk.get());
    EXPECT_EQ(TakeSounds(), std::vector<int>{kSoundWindowOpen});
    talk->x = 10;
    talk->Reset(0);
    EXPECT_FALSE(talk->IsVisible());
    EXPECT_FALSE(ActiveWindowStack().Contains(talk.get()));
    EXPECT_EQ(talk->x, 180);
    EXPECT_STREQ(talk->Body(), "");
    EXPECT_STREQ(talk->options[3]->text, "选择项");
    EXPECT_EQ(talk->pinned, 0);
}

}  // namespace
