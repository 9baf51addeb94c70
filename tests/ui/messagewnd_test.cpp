// The message box with the server's commands and the timed notice box.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/wcanvas.h"
#include "engine/wmsg.h"
#include "support/screenparts.h"
#include "support/sentlines.h"
#include "ui/editbox.h"
#include "ui/inputfocus.h"
#include "ui/messagewnd.h"
#include "ui/noticebox.h"
#include "uifixture.h"

namespace {

// Drives a message box through dialog texts, keys, clicks and drawing, and a timed notice box
// through repeated draws, then compares what was sent, played, shown and kept with the expected
// values. A message box test starts with its own pack, an emptied window stack and a new hidden
// box. Dialog feeds the box a text, to which Block appends the commands for OK (code 1) and Cancel
// (code 2). Sent lines pile up in one shared list, which a test empties itself where it needs a
// fresh start.
class MessageTest : public ::testing::Test {
protected:
    // The pack has to exist before the box is made, because the box is given zero for its size and
    // takes 222 x 162 from the back picture.
    void SetUp() override {
        game.WritePack("menu/messagewnd.dat", {{"menu/messagewnd/back.tcb", uitest::Tcb(222, 162, 0x2104)}});
        game.Register("menu/share.dat");
        stack.Clear();
        box = std::make_unique<MessageWnd>(nullptr, 0, 0, 0, 0);
    }
    // The box goes first, while the game folder still exists; the shared stack is then emptied so
    // that no entry reaches the next test.
    void TearDown() override {
        box.reset();
        stack.Clear();
    }
    // The code goes in as a raw byte, not as a digit, and the two x bytes after it never reach the
    // command: Block(1, "team yes 5") makes OK send just "team yes 5" and a CR LF.
    static std::string Block(char code, const std::string& command) {
        return std::string("\n\x1b") + code + "xx" + command;
    }
    void Dialog(const std::string& text) { box->OnServerDialog(text); }

    uitest::GameFolder game;
    OpenWindowStack& stack = ActiveWindowStack();
    std::unique_ptr<MessageWnd> box;
};

}  // namespace

TEST_F(MessageTest, BuiltFromItsPackAndCentred) {
    EXPECT_EQ(box->width, 222);
    EXPECT_EQ(box->height, 162);
    EXPECT_EQ(box->x, (800 - 222) / 2);
    EXPECT_EQ(box->y, (600 - 162) / 2);
    EXPECT_EQ(box->okButton->rect.width, 64);
    EXPECT_STREQ(box->okButton->GetText(), "确定");
    EXPECT_FALSE(box->IsVisible());
    // Building the box must not leave its own pack open.
    EXPECT_EQ(WFile::DataFileCount("menu/messagewnd.dat"), 0);
}

TEST_F(MessageTest, ServerDialogSendsExactlyItsOkCommandOnce) {
    // Set by hand, so that the 0 expected below has to come from answering the box.
    PendingDialogFlag = 1;
    Dialog("Join the team?" + Block(1, "team yes 5") + Block(2, "team no 5"));
    EXPECT_TRUE(box->IsVisible());
    EXPECT_EQ(stack.entries[0], box.get());
    EXPECT_EQ(box->Text(), "Join the team?");
    EXPECT_EQ(TakeSounds(), std::vector<int>{kSoundMessageBox});
    box->OnKey(VK_RETURN, 0);
    box->OnKey(VK_RETURN, 0);  // hidden: nothing more goes out
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"team yes 5\r\n"});
    EXPECT_EQ(PendingDialogFlag, 0);  // the team button stops blinking
    EXPECT_FALSE(box->IsVisible());
    EXPECT_EQ(stack.count, 0);
}

TEST_F(MessageTest, OnlyACancelBlockLeavesOkSilent) {
    Dialog("Leave?" + Block(2, "leave no"));
    box->OnOk();
    EXPECT_TRUE(SentCommandLines().empty());
    // The dialog is given again because OK has already hidden the box and dropped its Cancel
    // command.
    Dialog("Leave?" + Block(2, "leave no"));
    box->OnKey(VK_ESCAPE, 0);
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"leave no\r\n"});
}

TEST_F(MessageTest, ACancelCommandDoesNotOutliveItsBox) {
    Dialog("Trade?" + Block(1, "trade ok") + Block(2, "trade refuse"));
    box->OnOk();
    // A later box made by the client has no Cancel command of its own.
    box->SetOkCommand("other");
    // Had the box kept "trade refuse", the Cancel below would add a second line to the list.
    box->Show(true);
    box->OnCancel();
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"trade ok\r\n"});
    // Hiding by a right click outside the buttons drops both commands as well.
    Dialog("Again?" + Block(1, "a") + Block(2, "b"));
    box->OnRButtonDown(0, MakePackedPoint(box->x + 5, box->y + 5));
    EXPECT_FALSE(box->IsVisible());
    EXPECT_STREQ(box->CancelCommand(), "");
    EXPECT_STREQ(box->OkCommand(), "");
}

TEST_F(MessageTest, LongCommandsStillEndInCrLf) {
    // A command keeps at most 249 bytes before CR LF is added: 246 to 249 go out whole, while 300
    // is cut to 249 and leaves as 251 bytes.
    for (int n : {246, 247, 248, 249, 300}) {
        box->SetOkCommand(std::string(static_cast<size_t>(n), 'c').c_str());
        box->Show(true);
        box->OnOk();
        EXPECT_EQ(SentCommandLines(),
                  std::vector<std::string>{std::string(static_cast<size_t>(std::min(n, 249)), 'c') + "\r\n"})
            << n;
        SentCommandLines().clear();
    }
    // A command that already ends in a line feed goes out as it is, without a CR LF.
    box->SetCancelCommand("ends\n");
    box->Show(true);
    box->OnCancel();
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"ends\n"});
}

TEST_F(MessageTest, EmptyDialogHidesAndEveryKeyCountsAsHandled) {
    Dialog("Sure?" + Block(1, "x"));
    EXPECT_TRUE(box->IsVisible());
    Dialog("");
    EXPECT_FALSE(box->IsVisible());
    box->Show(true);
    // For keys 0 means handled, unlike the 1 that a taken mouse press returns; a letter key leaves
    // the box open.
    EXPECT_EQ(box->OnKey('A', 0), 0);
    EXPECT_TRUE(box->IsVisible());
}

TEST_F(MessageTest, ClickingTheOkButtonSendsAndHides) {
    box->SetOkCommand("repair all");
    box->Show(true);
    EditBox edit(nullptr, 0, 0, 50, 12, 1);
    edit.focus = 1;
    SetInputFocus(&edit);
    // The button's rectangle is relative to the box, so the box position is added to get a screen
    // point.
    const int bx = box->x + box->okButton->rect.x + 5, by = box->y + box->okButton->rect.y + 5;
    // Drops the sounds made so far, leaving just the button's own to compare.
    TakeSounds();
    EXPECT_EQ(box->OnLButtonDown(MK_LBUTTON, MakePackedPoint(bx, by)), 1);
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"repair all\r\n"});
    EXPECT_FALSE(box->IsVisible());
    EXPECT_EQ(edit.focus, 0);  // the press took the keyboard away from the edit box
    EXPECT_EQ(TakeSounds(), std::vector<int>{kSoundButton});
    // A press elsewhere makes the box the dragged window.
    box->Show(true);
    g_WindowDrag.window = nullptr;
    box->OnLButtonDown(MK_LBUTTON, MakePackedPoint(box->x + 3, box->y + 3));
    EXPECT_EQ(g_WindowDrag.window, box.get());
    // The global must not keep pointing at the box, which TearDown destroys.
    g_WindowDrag.window = nullptr;
}

// A window's own OK handler and an OK command both run, the command first: the repair
// box's question also carries the line that the server expects.
int okRuns = 0;
// Checks the list while the handler runs: had the handler come before the command, the list would
// still be empty here.
void CountOk() {
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"repair 5\r\n"});
    ++okRuns;
}

TEST_F(MessageTest, OkRunsTheHandlerAfterSendingTheCommand) {
    okRuns = 0;
    box->SetOkAction(&CountOk);
    box->SetOkCommand("repair 5");  // keeps the handler
    box->Show(true);
    box->OnKey(VK_RETURN, 0);
    EXPECT_EQ(okRuns, 1);
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"repair 5\r\n"});
    // Hiding dropped both: a later OK does neither.
    SentCommandLines().clear();
    box->Show(true);
    box->OnOk();
    EXPECT_EQ(okRuns, 1);
    EXPECT_TRUE(SentCommandLines().empty());
}

// The text is a message log view of 171 x 100 pixels at (15, 22): lines of 16 pixels,
// and no line reaches below its hundredth row (the buttons' band starts 6 rows lower).
TEST_F(MessageTest, TextIsAClippedMessageLogView) {
    // Counts the text's pixels between two rows of the box by drawing it without and with the text
    // and comparing the canvases, so the background cancels out. Reset comes first, or the text of
    // the previous call would be on the blank canvas too and the count would be 0.
    auto inked = [&](const std::string& text, int top, int bottom) {
        WCanvas blank(800, 600), drawn(800, 600);
        box->Reset(0);
        box->Show(true);
        box->Draw(&blank);
        box->SetText(text.c_str());
        box->Draw(&drawn);
        int n = 0;
        for (int y = box->y + top; y < box->y + bottom; ++y)
            for (int x = box->x + 15; x < box->x + 15 + 171; ++x) n += blank.GetPixel(x, y) != drawn.GetPixel(x, y);
        return n;
    };
    std::string many;
    for (int i = 0; i < 12; ++i) many += "\x1bR\xba\xec\xc9\xab line " + std::to_string(i) + "\n";
    EXPECT_GT(inked(many, 22, 38), 0);    // the first line
    EXPECT_GT(inked(many, 102, 118), 0);  // the sixth
    // Line i starts at row 22 + 16 x i, so the sixth covers 102 to 117. The seventh would run from
    // 118 to 133, past the view's end at 122, and is left out whole instead of being cut through.
    EXPECT_EQ(inked(many, 118, 128), 0);  // the seventh is clipped away
    EXPECT_EQ(box->view.VisibleLineCount(), 6);
    EXPECT_EQ(box->view.FirstVisible(), box->view.RingStart());  // shown from its top
}

TEST_F(MessageTest, DialogParserSurvivesRandomRecords) {
    // The fixed seed gives the same records in each run, so a failure can be repeated.
    std::mt19937 rng(89);
    const char pieces[][4] = {"\n", "\x1b", "\x01", "\x02", "a", "\xB0\xA1", "\r", "\n\x1b\x01", "\n\x1b\x02"};
    for (int run = 0; run < 3000; ++run) {
        std::string r(1, static_cast<char>(rng() % 256));
        int n = static_cast<int>(rng() % 60);
        for (int i = 0; i < n; ++i) {
            // One draw in four adds up to 299 copies of a letter, to press on the length limits;
            // the others add line feeds, escapes and codes in random order.
            if (rng() % 4 == 0)
                r += std::string(rng() % 300, static_cast<char>('a' + rng() % 26));
            else
                r += pieces[rng() % 9];
        }
        // The view starts one byte into the string, so the random first byte lies just before the
        // text without belonging to it.
        box->OnServerDialog(std::string_view(r).substr(1));
        std::string ok = box->OkCommand(), cancel = box->CancelCommand();
        ASSERT_LE(ok.size(), static_cast<size_t>(MessageWnd::kDialogCommandChars));
        ASSERT_LE(cancel.size(), static_cast<size_t>(MessageWnd::kDialogCommandChars));
        ASSERT_LE(box->Text().size(), static_cast<size_t>(MessageWnd::kBodyBytes));
    }
    WCanvas canvas(800, 600);
    // The last record may have left the box hidden. No pixel is checked; drawing just has to cope
    // with the text that remains.
    box->Show(true);
    box->DrawAt(&canvas, 0, 0);
}

// ---- the timed notice box ----

namespace {
class NoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.WritePack("menu/notice.dat", {{"menu/notice/back.tcb", uitest::Tcb(380, 64, 0x2104)}});
    }
    uitest::GameFolder game;
};
}  // namespace

TEST_F(NoticeTest, PlacedBelowTheMiddleAndShownFor128Frames) {
    TimedNoticeBox box(nullptr, 0, 0, 0, 0);
    EXPECT_EQ(box.rect.width, 380);
    EXPECT_EQ(box.rect.x, (800 - 380) / 2);
    // The middle of the band from 64 to 570: 64 + 253 = 317.
    EXPECT_EQ(box.rect.y, 64 + (570 - 64) / 2);
    EXPECT_EQ(WFile::DataFileCount("menu/notice.dat"), 0);
    WCanvas canvas(800, 600);
    box.SetText("信息包含敏感字符!");
    int frames = 0;
    // The draws themselves run the time down. The cap of 1000 turns a box that never hides into a
    // failed count instead of an endless loop.
    while (box.IsShown() && frames < 1000) {
        box.Draw(&canvas);
        ++frames;
        if (frames == 100) box.SetText("again");  // replaces and restarts
    }
    EXPECT_EQ(frames, 100 + 128);
    EXPECT_STREQ(box.text, "again");
}

TEST_F(NoticeTest, TextIsCutTo70BytesWithoutSplittingACharacter) {
    TimedNoticeBox box(nullptr, 0, 0, 0, 0);
    box.SetText(std::string(100, 'x').c_str());
    EXPECT_EQ(std::strlen(box.text), 70u);
    std::string wide = "x";
    for (int i = 0; i < 40; ++i) wide += "字";
    box.SetText(wide.c_str());
    // One byte for the x and 34 characters of two bytes make 69; a 35th would end at byte 71, so
    // it is dropped whole.
    EXPECT_EQ(std::strlen(box.text), 69u);
    WCanvas canvas(800, 600);
    box.SetText((std::string(60, 'w') + "\x1bR").c_str());  // long: wraps once
    box.Draw(&canvas);
}

TEST_F(NoticeTest, TimedNoticeGoesToTheGameScreensBox) {
    TimedNoticeBox box(nullptr, 0, 0, 0, 0);
    TimedNotice("shared");
    // A null text is ignored and does not clear the notice already shown.
    TimedNotice(nullptr);
    EXPECT_EQ(ShownNotice(), "shared");
    EXPECT_FALSE(box.IsShown());  // a box of the toolkit's own is not the game screen's
}
