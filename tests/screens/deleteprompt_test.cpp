// The character selection's delete step with the sample game's art: the name prompt, the
// confirmation dialogue, and the ways out of both.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/appfonts.h"
#include "core/textconv.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "game/cursor.h"
#include "game/wingame.h"
#include "net/netclient.h"
#include "screens/loginscreens.h"
#include "screens/screenstest.h"
#include "screens/selpersonwnd.h"
#include "support/guiderequestsfake.h"
#include "support/shots.h"
#include "support/tempdir.h"
#include "ui/inputfocus.h"
#include "ui/noticebox.h"
#include "wnd/guide/answerwnd.h"
#include "wnd/guide/talkwnd.h"

namespace fs = std::filesystem;

namespace {

// Slot numbers here start at 1, while SelectSlot and SlotFilled take an index from 0: the
// character put in slot 2 is the one chosen by SelectSlot(1). The fixed 12 and the id return as
// the level and ID lines of the confirmation text.
CharacterSlot DeletePromptSlot(int slot, int32_t id, const std::string& name, const std::string& occupation) {
    return SlotOf(slot, id, name, occupation, 12, 11004);
}

// Runs the selection screen in a scratch folder holding a copy of the sample game's menu files.
// Member order matters: cwd is declared after dir, so it is destroyed first and the process leaves
// the folder before the folder's own object goes.
class DeletePrompt : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path game = ZV_GAME_DIR;
        // A skip returns before cwd is set, and gtest still calls TearDown, which takes the null
        // cwd as the sign that nothing was set up.
        if (!fs::exists(game / "menu/talk.dat")) GTEST_SKIP() << "no sample game";
        fs::copy(game / "menu", dir.path() / "menu", fs::copy_options::recursive);
        // Must follow the copy and precede OpenDataFile, whose relative path is looked up in the
        // scratch folder.
        cwd = std::make_unique<ScopedCwd>(dir.path());
        WFile::OpenDataFile("menu/share.dat");
        if (fonts.Create(false)) g_AppFonts = &fonts;
        g_WinGame = new WinGame();
        // The game keeps a pointer to a fixture member, so TearDown has to delete the game while
        // the fixture still exists.
        g_WinGame->windowContext.guide_ = &guide;
        ConnectScreenLinks();
        NetStopFlag.store(0);
        ClearLastLoginNotice();
        InstallLoginScreens();
        CreateLoginScreen(StartScreens::kCharacterSelection);
        for (const auto& r : {DeletePromptSlot(1, 1001, "小龙", "刀客"), DeletePromptSlot(2, 1002, "青青", "法师")})
            Sel().SetSlot(r);
        Sel().Show(true);
        // Index 1 is the second character, 青青; the tests below type or pass that name.
        Sel().SelectSlot(1);
    }
    void TearDown() override {
        if (cwd == nullptr) return;
        // The focus may still point at the edit box of a window held by g_WinGame, so it is
        // released before the game is deleted.
        ReleaseInputFocus();
        DeleteLoginScreens();
        delete g_WinGame;
        g_WinGame = nullptr;
        g_AppFonts = nullptr;
        ActiveWindowStack().Clear();
        NetStopFlag.store(0);
        WFile::CloseDataFile("menu/share.dat");
    }
    SelPersonWnd& Sel() { return *g_LoginScreens.selPerson; }
    AnswerWnd& Answer() { return g_WinGame->windows.Get<AnswerWnd>(); }
    TalkWnd& Talk() { return g_WinGame->windows.Get<TalkWnd>(); }
    // A press and release on the selection, as the application routes them.
    void Click(int px, int py) {
        Sel().OnLButtonDown(0, MakePackedPoint(px, py));
        Sel().OnLButtonUp(0, MakePackedPoint(px, py));
    }
    // dx and dy are the origin of the window that holds r. The screen's own buttons need none; a
    // dialogue option's rect is relative to its window, so its callers pass talk.x and talk.y.
    void ClickCentre(const WidgetRect& r, int dx = 0, int dy = 0) {
        Click(dx + r.x + r.width / 2, dy + r.y + r.height / 2);
    }
    // Typed text and Enter: the screen passes characters on while its prompt is up, and
    // they reach the box that has the keyboard.
    void Type(const std::string& text) {
        // Sends single bytes, so one Chinese character takes several calls; unsigned char keeps
        // bytes above 127 from turning negative. A result of -1 from OnChar stops the byte from
        // going on to the focused box.
        for (unsigned char c : text)
            if (Sel().OnChar(c, 0) != -1) RouteCharToInputFocus(c, 0);
    }
    CursorMode PointerMode() const { return g_WinGame->cursor.Mode(); }

    TempDir dir;
    std::unique_ptr<ScopedCwd> cwd;
    AppFonts fonts;
    FakeGuideRequests guide;
};

TEST_F(DeletePrompt, NameThenConfirmationThenTheDeleteConnection) {
    ClickCentre(Sel().deleteButton->rect);
    ASSERT_EQ(Sel().DeletePrompt(), SelPersonWnd::kAskName);
    EXPECT_STREQ(Answer().Prompt(), "请输入删除人物名称");
    EXPECT_EQ(InputFocusTarget(), &Answer().edit);
    // A part of the name, or the name followed by more, is refused with a notice; nothing
    // is deleted.
    for (const char* typed : {"青\r", "青青abc\r"}) {
        SCOPED_TRACE(typed);
        ClearLastLoginNotice();
        // A refusal closes the prompt. The first name finds it open from the click above; the
        // second has to press the delete button again.
        if (Sel().DeletePrompt() == SelPersonWnd::kNoPrompt) ClickCentre(Sel().deleteButton->rect);
        ASSERT_EQ(Sel().DeletePrompt(), SelPersonWnd::kAskName);
        Type(typed);
        EXPECT_STREQ(LastLoginNotice(), "输入名称不符，请重新输入！");
        EXPECT_TRUE(g_WinGame->chat.notice->IsShown());
        EXPECT_EQ(Sel().DeletePrompt(), SelPersonWnd::kNoPrompt);
        EXPECT_TRUE(Sel().SlotFilled(1));
    }

    // The whole name: the dialogue asks, with the numbered options.
    ClickCentre(Sel().deleteButton->rect);
    Type("青青\r");
    ASSERT_EQ(Sel().DeletePrompt(), SelPersonWnd::kConfirm);
    TalkWnd& talk = Talk();
    EXPECT_STREQ(talk.Body(), "你确定要删除：\n名称：青青\n等级：12\nID：1002\n职业：法师\n");
    ASSERT_EQ(talk.OptionCount(), 2);
    EXPECT_STREQ(talk.options[0]->text, "1.删除。");
    EXPECT_STREQ(talk.options[1]->text, "2.离开。");
    EXPECT_EQ(talk.pinned, 1);

    // Both windows draw in front of the screen; the picture is kept to be looked at.
    WCanvas canvas(800, 600);
    Sel().Draw(&canvas);
    EXPECT_TRUE(canvas.SaveBMP(ShotPath("delete_confirmation.bmp").c_str(), true));
    WCanvas plain(800, 600);
    // Draws the same screen without the dialogue as a reference. A pixel 10 in from the window's
    // corner must differ between the two pictures, and the dialogue is shown again because its
    // first option is clicked next.
    talk.Show(false);
    Sel().Draw(&plain);
    talk.Show(true);
    EXPECT_NE(canvas.GetPixel(talk.x + 10, talk.y + 10), plain.GetPixel(talk.x + 10, talk.y + 10));

    ClickCentre(talk.options[0]->rect, talk.x, talk.y);
    EXPECT_EQ(Sel().DeletePrompt(), SelPersonWnd::kNoPrompt);
    // Confirming leaves the deletion pending: the purpose is set, the pointer waits and the delete
    // button is grey, so it can't be started twice.
    EXPECT_EQ(Sel().deletePurpose, 1);
    EXPECT_EQ(PointerMode(), Cursor::kWaitingMode);
    EXPECT_EQ(Sel().deleteButton->state, kButtonDisabled);
}

// In the traditional display the name and occupation, held converted, and the fixed words
// around them each read converted once.
TEST_F(DeletePrompt, TheConfirmationReadsConvertedOnceInTheTraditionalDisplay) {
    std::unique_ptr<GbkBig5Table> table;
    {
        // The table is built with the game folder as working directory; the block's end returns to
        // the scratch folder.
        ScopedCwd game(ZV_GAME_DIR);
        table = std::make_unique<GbkBig5Table>();
    }
    g_GbkBig5Table = table.get();
    // Works on its own copy of the text and converts it in place; times = 2 gives what a doubly
    // converted text would look like.
    const auto converted = [&](std::string text, int times = 1) {
        for (int i = 0; i < times; ++i) table->ToBig5(text.data());
        return text;
    };
    // If a second conversion changed nothing, the comparisons below could not tell one pass from
    // two, so the sample words are checked first.
    for (const char* text : {"木材", "兽皮", "你确定要删除：\n名称："})
        ASSERT_NE(converted(text), converted(text, 2)) << "the sample game's conversion table";
    // Switched on before SetSlot, so that the slot takes its name and occupation in the converted
    // form; the name given to ConfirmDelete must then be converted as well.
    SetTraditionalDisplay(true);
    Sel().SetSlot(DeletePromptSlot(2, 1002, "木材", "兽皮"));
    Sel().SelectSlot(1);
    Sel().AskDelete();
    Sel().ConfirmDelete(converted("木材").c_str());
    const std::string body = Talk().Body();
    // A missing option becomes an empty string, so the test fails at the comparison instead of
    // reading past the options.
    const std::string options[] = {Talk().OptionCount() > 0 ? Talk().options[0]->text : "",
                                   Talk().OptionCount() > 1 ? Talk().options[1]->text : ""};
    // The texts are copied out first, then both globals are reset before any check. The table
    // belongs to this test, and the pointer to it must not outlive it.
    SetTraditionalDisplay(false);
    g_GbkBig5Table = nullptr;
    EXPECT_EQ(body, converted("你确定要删除：\n名称：") + converted("木材") + converted("\n等级：12\nID：1002\n职业：") +
                        converted("兽皮") + "\n");
    EXPECT_EQ(options[0], converted("1.删除。"));
    EXPECT_EQ(options[1], converted("2.离开。"));
}

TEST_F(DeletePrompt, EscapeAndAClickBesideCloseItWithoutDeleting) {
    const WidgetRect& enter = Sel().enterButton->rect;
    for (int stage : {SelPersonWnd::kAskName, SelPersonWnd::kConfirm}) {
        for (bool escape : {true, false}) {
            SCOPED_TRACE(std::to_string(stage) + (escape ? " escape" : " click"));
            Sel().AskDelete();
            // Passes the name straight to the screen, which moves from the name prompt to the
            // confirmation without typing.
            if (stage == SelPersonWnd::kConfirm) Sel().ConfirmDelete("青青");
            ASSERT_EQ(Sel().DeletePrompt(), stage);
            if (escape) Sel().OnKey(27, 0);
            else ClickCentre(enter);  // beside the windows: the enter button is not pressed
            EXPECT_EQ(Sel().DeletePrompt(), SelPersonWnd::kNoPrompt);
            // The click lands on the enter button's centre, yet must only close the window: a busy
            // screen would mean the button had acted too.
            EXPECT_EQ(Sel().busy, 0);
            EXPECT_EQ(Sel().deletePurpose, 0);
            EXPECT_NE(PointerMode(), Cursor::kWaitingMode);
            EXPECT_TRUE(Sel().SlotFilled(1));
            // Backing out is not a refusal, so the notice cleared in SetUp is still empty.
            EXPECT_STREQ(LastLoginNotice(), "");
            EXPECT_EQ(InputFocusTarget(), nullptr);
        }
    }
    // "离开。" closes the confirmation the same way.
    Sel().AskDelete();
    Sel().ConfirmDelete("青青");
    ClickCentre(Talk().options[1]->rect, Talk().x, Talk().y);
    EXPECT_EQ(Sel().DeletePrompt(), SelPersonWnd::kNoPrompt);
    EXPECT_EQ(Sel().deletePurpose, 0);
}

// The prompt and the dialogue are held by g_WinGame, not by the screen, so hiding the screen has
// to close them itself. Each stage is tried in turn, and neither window may stay on the active
// stack.
TEST_F(DeletePrompt, HidingTheScreenClosesTheBorrowedWindows) {
    Sel().AskDelete();
    Sel().Show(false);
    EXPECT_FALSE(Answer().IsVisible());
    Sel().Show(true);
    Sel().SelectSlot(1);
    Sel().AskDelete();
    Sel().ConfirmDelete("青青");
    Sel().Show(false);
    EXPECT_FALSE(Talk().IsVisible());
    EXPECT_FALSE(ActiveWindowStack().Contains(&Talk()));
    EXPECT_FALSE(ActiveWindowStack().Contains(&Answer()));
}

}  // namespace
