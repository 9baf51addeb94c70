// The NPC dialogue window: the dialogue text's format, the options' commands, and the
// delete confirmation the character selection shows in it.
#include <gtest/gtest.h>

#include <string>

#include "core/appfonts.h"
#include "core/globals.h"
#include "engine/wcanvas.h"
#include "guidefixture.h"
#include "support/sentlines.h"
#include "support/shots.h"
#include "wnd/guide/talkwnd.h"

namespace {

const std::string kTalkEsc = "\x1b";

// The character selection's confirmation text, as it fills it in.
std::string DeleteConfirmation() {
    return "你确定要删除：\n名称：青青\n等级：12\nID：1002\n职业：法师\n" + kTalkEsc + "删除。\n" + kTalkEsc + "DELETE\n" + kTalkEsc +
           "离开。\n" + kTalkEsc + "CLOSE\n";
}

class TalkTest : public GuideTest {
protected:
    void SetUp() override {
        GuideTest::SetUp();
        // The scroll bar's thumb picture beside the buttons of the shared pack.
        game.WritePack("menu/share.dat", {{"menu/share/newbutton.tca", uitest::Tca(4, 64, 22, 0x3186)},
                                          {"menu/share/close.tca", uitest::Tca(4, 16, 16, 0xF800)},
                                          {"menu/share/scroll.tca", uitest::Tca(3, 10, 10, 0x8410)}});
        game.Register("menu/share.dat");
        talk = std::make_unique<TalkWnd>(guideContext.context);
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
    EXPECT_EQ(talk->Command(0), kTalkEsc + "DELETE");
    EXPECT_EQ(talk->Command(1), kTalkEsc + "CLOSE");
    EXPECT_EQ(talk->height, 150 + 6 + 24 + 22);
    EXPECT_EQ(talk->text.LineCount(), 5);
    EXPECT_EQ(talk->overflow, 0);
    // A new dialogue hides the window until its caller shows it.
    talk->SetDialogue(("你好\n" + kTalkEsc + "再见\nbye\n").c_str());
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
        {kTalkEsc + "R红字\n" + kTalkEsc + "好\nok\n", kTalkEsc + "R红字\n", {"1.好"}, {"ok"}},
        {"a" + kTalkEsc + "Bb\n", "a" + kTalkEsc + "Bb\n", {}, {}},
        // A line that begins with a colour code starts the options there.
        {"text\n" + kTalkEsc + "Ylabel\ncmd\n", "text\n", {"1.Ylabel"}, {"cmd"}},
        // A label beginning with a blank is an empty row that still has its command.
        {"q\n" + kTalkEsc + " hidden\nsecret\n" + kTalkEsc + "shown\nopen\n", "q\n", {"", "2.shown"}, {"secret", "open"}},
        // Between options, anything that is not an ESC after a LF is skipped.
        {"q\n" + kTalkEsc + "a\n1\nnoise\n" + kTalkEsc + "b\n2\n", "q\n", {"1.a", "2.b"}, {"1", "2"}},
        // A command longer than 200 bytes is cut; the rest of its line is skipped.
        {"q\n" + kTalkEsc + "a\n" + std::string(230, 'c') + "\n" + kTalkEsc + "b\n2\n", "q\n", {"1.a", "2.b"},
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
    for (int i = 0; i < 17; ++i) many += kTalkEsc + "o" + std::to_string(i) + "\nc" + std::to_string(i) + "\n";
    talk->SetDialogue(many.c_str());
    EXPECT_EQ(talk->OptionCount(), 16);
    EXPECT_STREQ(talk->Command(15), "c15");
    EXPECT_EQ(talk->height, 150 + 6 + 24 + 22 * 7);  // eight rows a column
}

TEST_F(TalkTest, ALongLabelIsCutAndNeverBecomesTheCommand) {
    struct Case {
        std::string label;   // as the server sends it
        std::string shown;   // the row's text
    };
    const std::string han = "\xba\xc3";  // one two-byte character
    const Case cases[] = {
        {std::string(125, 'a'), "1." + std::string(125, 'a')},
        {std::string(126, 'a'), "1." + std::string(125, 'a')},
        {std::string(300, 'b'), "1." + std::string(125, 'b')},
        // The 125th byte would be the first half of a character: the cut falls before it.
        {std::string(124, 'c') + han + "tail", "1." + std::string(124, 'c')},
        {std::string(123, 'd') + han + "tail", "1." + std::string(123, 'd') + han},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label.size());
        talk->SetDialogue(("q\n" + kTalkEsc + c.label + "\ngo\n" + kTalkEsc + "next\nsecond\n").c_str());
        ASSERT_EQ(talk->OptionCount(), 2);
        EXPECT_EQ(talk->options[0]->text, c.shown);
        EXPECT_STREQ(talk->Command(0), "go") << "the rest of the label's line is skipped";
        EXPECT_STREQ(talk->Command(1), "second");
    }
    // A command cut at 200 bytes keeps whole characters too.
    std::string command = std::string(199, 'x') + han + "y";
    talk->SetDialogue(("q\n" + kTalkEsc + "a\n" + command + "\n").c_str());
    EXPECT_EQ(talk->Command(0), std::string(199, 'x'));
    // A received label is text, never a format.
    talk->SetDialogue(("q\n" + kTalkEsc + "%s%n%x\ngo\n").c_str());
    EXPECT_STREQ(talk->options[0]->text, "1.%s%n%x");
}

TEST_F(TalkTest, ALongLabelOnATwoDigitOptionKeepsWholeCharacters) {
    // "10." and an odd byte before 62 characters come to 128 bytes: the row keeps 126.
    const std::string han = "\xba\xc3";
    std::string label = "a";
    for (int i = 0; i < 62; ++i) label += han;
    std::string text = "q\n";
    for (int i = 0; i < 9; ++i) text += kTalkEsc + "o\nc\n";
    text += kTalkEsc + label + "\nten\n";
    talk->SetDialogue(text.c_str());
    ASSERT_EQ(talk->OptionCount(), 10);
    const std::string shown = talk->options[9]->text;
    EXPECT_EQ(shown, "10." + label.substr(0, label.size() - 2));
    EXPECT_STREQ(talk->Command(9), "ten");
}

TEST_F(TalkTest, ALongBodyKeepsWholeCharactersAndItsFirstLines) {
    // The 4096-byte limit would halve the last character: the body stops before it.
    talk->SetDialogue((std::string(4095, 'a') + "\xba\xc3" + "\n").c_str());
    EXPECT_EQ(std::string(talk->Body()), std::string(4095, 'a'));
    // More lines than the view holds: the start is kept, the lines past its capacity go.
    std::string body;
    for (int i = 0; i < 400; ++i) body += "L" + std::to_string(i) + "\n";
    talk->SetDialogue(body.c_str());
    ASSERT_GT(talk->text.LineCount(), 6);
    EXPECT_STREQ(talk->text.HeldLine(0), "L0");
    EXPECT_STREQ(talk->text.HeldLine(1), "L1");
}

TEST_F(TalkTest, TheScrollBarAndTheWheelMoveALongBody) {
    std::string body;
    for (int i = 0; i < 10; ++i) body += "line " + std::to_string(i) + "\n";
    Open(body + kTalkEsc + "ok\nyes\n");
    EXPECT_EQ(talk->overflow, 1);
    EXPECT_EQ(talk->scrollBar.GetRange(), 10) << "the bar's range is the body's line count";
    EXPECT_EQ(talk->scrollBar.GetPos(), 0);
    EXPECT_EQ(talk->scrollBar.rect.x, 417);
    EXPECT_EQ(talk->scrollBar.rect.y, 47);
    // The wheel: down shows one later line, up one earlier, and the bar follows.
    EXPECT_EQ(talk->ScrollText(-120), 1);
    EXPECT_EQ(talk->ScrollText(-120), 1);
    EXPECT_EQ(talk->text.GetFirstVisibleLine(), 2);
    const int thumb = talk->scrollBar.GetThumbOffset();
    EXPECT_GT(thumb, 0) << "the thumb follows the text";
    EXPECT_EQ(talk->ScrollText(120), 1);
    EXPECT_EQ(talk->text.GetFirstVisibleLine(), 1);
    EXPECT_LT(talk->scrollBar.GetThumbOffset(), thumb);
    // A press on the bar's track below the thumb pages the text down.
    const PackedPoint track = MakePackedPoint(talk->x + 417 + 5, talk->y + 47 + 95);
    talk->OnLButtonDown(1, track);
    talk->OnLButtonUp(1, track);
    EXPECT_GT(talk->text.GetFirstVisibleLine(), 1);
    EXPECT_TRUE(talk->IsVisible()) << "the press took no option";
    EXPECT_TRUE(SentCommandLines().empty());
    // The bar's position becomes the first line.
    talk->OnScrollBar(7);
    EXPECT_EQ(talk->text.GetFirstVisibleLine(), 7);
    // A new dialogue starts at its top; a body that fits ignores the wheel.
    Open("short\n" + kTalkEsc + "ok\nyes\n");
    EXPECT_EQ(talk->text.GetFirstVisibleLine(), 0);
    EXPECT_EQ(talk->scrollBar.GetPos(), 0);
    EXPECT_EQ(talk->overflow, 0);
    EXPECT_EQ(talk->ScrollText(-120), 0);
    EXPECT_EQ(talk->text.GetFirstVisibleLine(), 0);
}

TEST_F(TalkTest, TheEleventhPortraitPushesOutTheFirst) {
    uitest::Members pictures;
    for (int n = 1; n <= 11; ++n) {
        char path[48];
        std::snprintf(path, sizeof path, "menu/talk/npcpic/%04d.tcb", 100 + n);
        pictures.push_back({path, uitest::Tcb(20 + n, 30, 0x07E0)});
    }
    pictures.push_back({"menu/talk/back.tcb", uitest::Tcb(440, 150, 0x2104)});
    game.WritePack("menu/talk.dat", pictures);
    for (int n = 1; n <= 10; ++n) talk->SetPortrait(100 + n);
    EXPECT_EQ(talk->CurrentPortrait(), 110);
    talk->SetPortrait(101);
    EXPECT_EQ(talk->CurrentPortrait(), 101) << "still cached";
    talk->SetPortrait(111);
    EXPECT_EQ(talk->CurrentPortrait(), 111);
    // 101 went with the eleventh; a picture that is not in the pack shows none and
    // leaves the cache as it was.
    talk->SetPortrait(999);
    EXPECT_EQ(talk->CurrentPortrait(), 0);
    talk->SetPortrait(102);
    EXPECT_EQ(talk->CurrentPortrait(), 102);
    talk->SetPortrait(0);
    EXPECT_EQ(talk->CurrentPortrait(), 0);
    // Taken out of the pack, a number still cached shows; the pushed-out one does not.
    game.WritePack("menu/talk.dat", {{"menu/talk/back.tcb", uitest::Tcb(440, 150, 0x2104)}});
    talk->SetPortrait(105);
    EXPECT_EQ(talk->CurrentPortrait(), 105);
    talk->SetPortrait(101);
    EXPECT_EQ(talk->CurrentPortrait(), 0);
}

TEST_F(TalkTest, OptionsSendTheirCommands) {
    Open("q\n" + kTalkEsc + "buy\nbuy 3\n" + kTalkEsc + "wait\nNONE\n" + kTalkEsc + "bye\nCLOSE\n");
    Press(Option(1));  // NONE: nothing, the window stays
    EXPECT_TRUE(SentCommandLines().empty());
    EXPECT_TRUE(talk->IsVisible());
    EXPECT_EQ(guideContext.guide.mapsClosed, 0);
    Press(Option(0));
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"buy 3\r\n"});
    EXPECT_FALSE(talk->IsVisible());
    // Pinned, the window stays open after the command went out.
    Open("q\n" + kTalkEsc + "buy\nbuy 3\n" + kTalkEsc + "bye\nCLOSE\n", 1);
    Press(Option(0));
    EXPECT_EQ(SentCommandLines().size(), 2u);
    EXPECT_TRUE(talk->IsVisible());
    Press(Option(1));  // CLOSE sends nothing and hides it
    EXPECT_EQ(SentCommandLines().size(), 2u);
    EXPECT_FALSE(talk->IsVisible());
    EXPECT_EQ(guideContext.guide.mapsClosed, 1) << "the country map it was opened over closes too";
    EXPECT_EQ(talk->OptionCount(), 0);
}

TEST_F(TalkTest, ACrLfTextSendsOneLineEndAndAnEmptyCommandABareLineEnd) {
    // The second option's command is a lone CR; the last option has no command line.
    Open("q\r\n" + kTalkEsc + "buy\r\nbuy 3\r\n" + kTalkEsc + "bye\r\n\r\n" + kTalkEsc + "end\n", 1);
    ASSERT_EQ(talk->OptionCount(), 3);
    Press(Option(0));
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"buy 3\r\n"});
    Press(Option(1));
    Press(Option(2));
    EXPECT_EQ(SentCommandLines(), (std::vector<std::string>{"buy 3\r\n", "\r\n", "\r\n"}));
}

TEST_F(TalkTest, ALongLabelIsDrawnOnlyUpToItsRowsRightEdge) {
    AppFonts fonts;
    if (fonts.Create(false)) g_AppFonts = &fonts;
    Open("q\n" + kTalkEsc + std::string(126, 'W') + "\ngo\n");
    WCanvas canvas(800, 600);
    talk->Draw(&canvas);
    EXPECT_TRUE(canvas.SaveBMP(ShotPath("talk_long_label.bmp").c_str(), true));
    // White label pixels on the row's band, left and right of the row's end at x + 410.
    const uint16_t white = Rgb888To565(0xFFFFFF);
    const int rowEnd = talk->x + 30 + 380;
    int inside = 0, outside = 0;
    for (int py = talk->y + 150 + 6; py < talk->y + 150 + 6 + 22; ++py)
        for (int px = talk->x + 30; px < 800; ++px)
            if (canvas.GetPixel(px, py) == white) ++(px < rowEnd ? inside : outside);
    EXPECT_GT(inside, 100) << "the label is drawn";
    EXPECT_EQ(outside, 0) << "nothing of it past the row's right edge";
    g_AppFonts = nullptr;
}

TEST_F(TalkTest, ClicksBesideTheOptionsDependOnTheirCount) {
    // One option: a click in the window, the close button and a right click all take it.
    for (int way = 0; way < 3; ++way) {
        SentCommandLines().clear();
        Open("q\n" + kTalkEsc + "ok\nyes\n");
        if (way == 0) Press(Blank());
        if (way == 1) Press(Close());
        if (way == 2) talk->OnRButtonDown(0, Blank());
        EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"yes\r\n"}) << way;
        EXPECT_FALSE(talk->IsVisible()) << way;
    }
    // Several: a click beside them does nothing; the close button closes without sending.
    SentCommandLines().clear();
    Open("q\n" + kTalkEsc + "a\n1\n" + kTalkEsc + "b\n2\n");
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
