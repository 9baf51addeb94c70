// The chat line as command line: which exact command each typed line sends (channels,
// slash commands, whispers by number and by name, mail, the VIP prefix, the cuts), the
// local words in and out of check-map mode, the block file of "save", and random lines.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/appsound.h"
#include "core/branding.h"
#include "core/clientconfig.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "core/wordfilter.h"
#include "engine/wmsg.h"
#include "engine/wsound.h"
#include "game/chatcommands.h"
#include "game/screenmessages.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "net/recordreader.h"
#include "net/trace.h"
#include "commands/gamecommands.h"
#include "ui/chatlog.h"
#include "platform/winrand.h"
#include "support/sentlines.h"
#include "support/tempdir.h"
#include "support/screenparts.h"
#include "ui/chatedit.h"
#include "ui/chatlog.h"
#include "ui/editbox.h"
#include "ui/inputfocus.h"
#include "ui/noticebox.h"
#include "world/appearance.h"
#include "world/charorder.h"
#include "world/gamemap.h"
#include "world/person.h"
#include "world/personstates.h"
#include "worldscreen.h"

namespace {

constexpr uint32_t kChatCommandsStart = 50000;

class ChatCommands : public WorldScreenTest {
protected:
    ChatCommands() : WorldScreenTest(kChatCommandsStart) {}
    void SetUp() override {
        ResetSession();
        MakeScreen();
        game_->Show(true);
        PlaceHero();
        hero_.heroNumber = 1;
        game_->chat.channel = 0;
        game_->switches.cmd = 0;
        SentCommandLines().clear();
    }
    void TearDown() override {
        MessageTraceFlag = 0;
        AppearanceDiagnostics() = FigureDiagnostics();
        MouseButtonConvention = savedConvention_;
        RemoveWorld();
        ReleaseInputFocus();
        SetChatLineFocus(false);
    }
    // Types a line with the chat line focused and returns what went to the server.
    std::vector<std::string> Type(const std::string& line) {
        SentCommandLines().clear();
        SetChatLineFocus(true);
        game_->RunChatLine(line.c_str());
        return SentCommandLines();
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> found;
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder_.path()))
            if (e.is_regular_file() && e.path().filename() != "kq.ini")
                found.push_back(std::filesystem::relative(e.path(), folder_.path()).generic_string());
        return found;
    }
    const int32_t savedConvention_ = MouseButtonConvention;
};

struct TypedCase {
    std::string typed;
    int channel;
    std::vector<std::string> sent;
};

TEST_F(ChatCommands, TypedLinesSendTheirCommands) {
    const std::string a300(300, 'a');
    const TypedCase cases[] = {
        {"/s hello", 0, {"say hello\r\n"}},
        {"/shello", 0, {"shello\r\n"}},  // no blank: a server command without its '/'
        {"/b tribe", 0, {"ot tribe\r\n"}},
        {"/t team", 0, {"tt team\r\n"}},
        {"/v job", 0, {"ft job\r\n"}},
        {"/w 小明 你好", 0, {"ww 小明 你好\r\n"}},
        {"/123 see you", 0, {"mail 123 see you\r\n"}},
        {"/123", 0, {"123\r\n"}},
        {"/who all", 0, {"who all\r\n"}},
        {"!hey", 3, {"say hey\r\n"}},
        {"!!hey", 0, {}},
        {"!！hey", 0, {}},
        {"@x", 0, {}},
        {"~x", 0, {}},
        {"～x", 0, {}},
        {"！x", 0, {}},
        {"◎x", 0, {}},
        {"hello", 0, {"say hello\r\n"}},
        {"hello", 1, {"ft hello\r\n"}},
        {"hello", 3, {"rumor hello\r\n"}},
        {"#12 hello", 4, {"chat #12 hello\r\n"}},
        {"#9lives", 4, {"chat  9lives\r\n"}},
        {"#88", 4, {}},
        {"a#90b#97", 5, {"tt ab\r\n"}},
        {"hello", -1, {}},
        {"", 0, {}},
        {"hi\r\nquit", 0, {"say hi  quit\r\n"}},
        {a300, 0, {"say " + std::string(200, 'a') + "\r\n"}},
        {"/s " + a300, 0, {"say " + std::string(237, 'a') + "\r\n"}},
        // The 200-byte cut does not split a character: "中" would straddle it.
        {std::string(199, 'a') + "中中", 0, {"say " + std::string(199, 'a') + "\r\n"}},
        {"save", 0, {}},                        // every player's word: the map's blocks
        {"findobj 1 2", 0, {"say findobj 1 2\r\n"}},  // likewise
        {"debug", 0, {}},
        {"cls", 0, {}},
        {"font big", 0, {}},
        {"/help", 0, {}},
    };
    for (const TypedCase& c : cases) {
        game_->chat.channel = c.channel;
        EXPECT_EQ(Type(c.typed), c.sent) << c.typed;
    }
}

// A typed line with a listed word goes out masked, and the player is told why.
TEST_F(ChatCommands, AMaskedLineIsSentAndThePlayerToldWhy) {
    std::string words = "badword\r\n";
    for (int i = 0; words.size() < 1200; ++i) words += "qqqqqqqqqq" + std::to_string(i) + "\r\n";
    for (auto& c : words) c = static_cast<char>(~c);  // stored complemented, as the game's list
    const std::filesystem::path list = folder_.path() / "words.txt";
    std::ofstream(list, std::ios::binary) << words;
    WordFilter filter(500);
    ASSERT_TRUE(filter.Load(list.c_str()));
    g_WordFilter = &filter;
    EXPECT_EQ(Type("/s a badword"), std::vector<std::string>{"say a *******\r\n"});
    EXPECT_EQ(ShownNotice(), kSensitiveWordNotice);
    EXPECT_EQ(game_->chat.log->Last(), kSensitiveWordNotice);
    // A clean line says nothing more.
    EXPECT_EQ(Type("/s fine"), std::vector<std::string>{"say fine\r\n"});
    EXPECT_FALSE(ShownNotice().empty());
    g_WordFilter = nullptr;
}

TEST_F(ChatCommands, NothingHappensWithoutTheChatLineFocus) {
    SetChatLineFocus(false);
    game_->RunChatLine("hello");
    EXPECT_TRUE(SentCommandLines().empty());
}

// Enter opens the chat line and types its character 13 into it: that empty line keeps
// the line open; a line that was sent closes it, and so does an empty one.
TEST_F(ChatCommands, EnterOpensTheLineAndSendingClosesIt) {
    game_->chat.edit->focus = 1;  // as entering the game leaves it
    game_->OnKey(VK_RETURN, 0);
    ASSERT_TRUE(ChatLineHasFocus());
    game_->OnChar(13, 0);
    EXPECT_TRUE(ChatLineHasFocus());
    for (char c : std::string("hi")) game_->OnChar(static_cast<uint8_t>(c), 0);
    game_->OnKey(VK_RETURN, 0);
    game_->OnChar(13, 0);
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"say hi\r\n"});
    EXPECT_FALSE(ChatLineHasFocus());
    // An empty Enter on a line already open (as the game is entered) closes it: the keys
    // go back to the game.
    game_->OnKey(VK_RETURN, 0);
    game_->OnChar(13, 0);
    ASSERT_TRUE(ChatLineHasFocus());
    game_->OnKey(VK_RETURN, 0);
    game_->OnChar(13, 0);
    EXPECT_FALSE(ChatLineHasFocus());
    EXPECT_TRUE(game_->KeysReachGame());
}

// A window letting go of the keys (the world map closing, a sign box losing them) gives
// them to the chat line only while it is open: after a sent line they stay with the game,
// and the next Enter opens the line instead of closing it.
TEST_F(ChatCommands, AWindowLettingGoOfTheKeysGivesThemToTheChatLineOnlyWhileItIsOpen) {
    EnterGameScreen(g_WinGame);
    ASSERT_TRUE(ChatLineHasFocus());  // the chat line holds the keys at first
    ReleaseInputFocus();
    EXPECT_TRUE(ChatLineHasFocus());
    for (char c : std::string("hi")) game_->OnChar(static_cast<uint8_t>(c), 0);
    game_->OnKey(VK_RETURN, 0);
    game_->OnChar(13, 0);
    ASSERT_EQ(SentCommandLines(), std::vector<std::string>{"say hi\r\n"});
    ASSERT_FALSE(ChatLineHasFocus());
    ReleaseInputFocus();
    EXPECT_FALSE(ChatLineHasFocus());
    EXPECT_TRUE(game_->KeysReachGame());
    game_->OnKey(VK_RETURN, 0);
    game_->OnChar(13, 0);
    EXPECT_TRUE(ChatLineHasFocus());
    for (char c : std::string("yo")) game_->OnChar(static_cast<uint8_t>(c), 0);
    EXPECT_STREQ(game_->chat.edit->text, "yo");
    // Open, the line gets the keys back from a window that let go of them.
    ReleaseInputFocus();
    EXPECT_TRUE(ChatLineHasFocus());
}

TEST_F(ChatCommands, CommandModeSendsEveryPlainLineUnchanged) {
    game_->switches.cmd = 1;
    EXPECT_EQ(Type("get 3 4"), std::vector<std::string>{"get 3 4\r\n"});
}

TEST_F(ChatCommands, WhisperTargetBoxMakesATellLineAndEmpties) {
    game_->chat.whisperTarget->SetText("77");
    EXPECT_EQ(Type("hi there"), std::vector<std::string>{"tell 77 hi there\r\n"});
    EXPECT_STREQ(game_->chat.whisperTarget->GetText(), "");
    EXPECT_EQ(Type("hi"), std::vector<std::string>{"say hi\r\n"});
}

TEST_F(ChatCommands, VipColourPrefixOnlyForAVipWithALetter) {
    game_->chatState.vipColour = 'R';
    EXPECT_EQ(Type("hi"), std::vector<std::string>{"say hi\r\n"});  // not a VIP
    hero_.vipFlag = 1;
    EXPECT_EQ(Type("hi"), std::vector<std::string>{"say ^vip*Rhi\r\n"});
    EXPECT_EQ(Type("*smile"), std::vector<std::string>{"say *smile\r\n"});
    game_->chat.whisperTarget->SetText("9");
    EXPECT_EQ(Type("yo"), std::vector<std::string>{"tell 9 ^vip*Ryo\r\n"});
    game_->chatState.vipColour = 0;
    EXPECT_EQ(Type("hi"), std::vector<std::string>{"say hi\r\n"});
}

TEST_F(ChatCommands, MailByNameNeedsTheRingsNameAndNumber) {
    std::snprintf(game_->chat.whisperRing[3].name, sizeof game_->chat.whisperRing[3].name, "%s", "小明");
    game_->chat.whisperRing[3].playerId = 55;
    EXPECT_EQ(Type("/小明(55)你好"), std::vector<std::string>{"mail 55 你好\r\n"});
    EXPECT_TRUE(Type("/小明(56)你好").empty());
    EXPECT_TRUE(Type("/小(55)你好").empty());
    EXPECT_EQ(Type("/小明你好"), std::vector<std::string>{"小明你好\r\n"});
    EXPECT_EQ(Type("/小明(0)你好"), std::vector<std::string>{"小明(0)你好\r\n"});
}

TEST_F(ChatCommands, TooLongItemNameSendsNothingAndSaysSo) {
    const std::string link = "\t*3," + std::string(29, 'x') + "=1,2,3\t/";
    EXPECT_TRUE(Type("look " + link).empty());
    EXPECT_STRNE(game_->chat.notice->text, "");
    const std::string fits = "\t*3," + std::string(28, 'x') + "=1,2,3\t/";
    EXPECT_EQ(Type("look " + fits), std::vector<std::string>{"say look " + fits + "\r\n"});
}

// "debug" echoes the walk lines into the chat display (and the records, through the same
// switch) until it is typed again.
TEST_F(ChatCommands, DebugEchoesWalkLinesUntilTypedAgain) {
    const int32_t local = g_ClientConfig.local_action;
    g_ClientConfig.local_action = 0;
    const size_t before = game_->chat.log->Count();
    game_->WalkToTile(104, 104);
    ASSERT_EQ(SentCommandLines().size(), 1u);
    EXPECT_EQ(game_->chat.log->Count(), before) << "no echo before the word";
    Type("debug");
    clock_.Advance(1000);
    hero_.walkPending = 0;
    game_->WalkToTile(106, 106);
    ASSERT_EQ(SentCommandLines().size(), 1u);
    ASSERT_EQ(game_->chat.log->Count(), before + 1);
    EXPECT_EQ(game_->chat.log->Last(), "go 102,102 88") << "the hero's cell and the two steps";
    Type("debug");
    clock_.Advance(1000);
    hero_.walkPending = 0;
    game_->WalkToTile(108, 108);
    EXPECT_EQ(SentCommandLines().size(), 1u);
    EXPECT_EQ(game_->chat.log->Count(), before + 1);
    g_ClientConfig.local_action = local;
    MessageTraceFlag = 0;
}

TEST_F(ChatCommands, LocalWordsSwitchTheirStateAndSendNothing) {
    EXPECT_TRUE(Type("rbconvention").empty());
    EXPECT_EQ(MouseButtonConvention, 1);
    EXPECT_TRUE(Type("lbconvention").empty());
    EXPECT_EQ(MouseButtonConvention, 0);
    EXPECT_TRUE(Type("debug").empty());
    EXPECT_EQ(MessageTraceFlag, 1);
    EXPECT_TRUE(Type("debug").empty());
    EXPECT_EQ(MessageTraceFlag, 0);
    EXPECT_TRUE(Type("trans glass 150").empty());
    EXPECT_EQ(game_->chatState.transparency, 255);
    EXPECT_TRUE(Type("trans glass 40").empty());
    EXPECT_EQ(game_->chatState.transparency, 102);
    // The name field is bounded: a long word is read only up to its width.
    EXPECT_TRUE(Type("color " + std::string(200, 'n') + " ff00").empty());
    EXPECT_EQ(std::strlen(game_->chatState.colourName), 0u);
    EXPECT_TRUE(Type("color sky ff00").empty());
    EXPECT_STREQ(game_->chatState.colourName, "sky");
    EXPECT_EQ(game_->chatState.colourValue, 0xFF00u);
}

// "debug_framecount" forces one animation and frame count on the player figures: the
// chat words and the keypad's + and - change what the figures play.
TEST_F(ChatCommands, FrameCountWordsAndKeypadDriveThePlayerFigures) {
    const FigureDiagnostics& diag = AppearanceDiagnostics();
    auto framecount = [&] {
        own_->action = 2;  // walking
        own_->ComputeAnimationSpeed();
        return own_->framecount;
    };
    const int own = framecount();
    EXPECT_TRUE(Type("setframecount= 5").empty());
    EXPECT_EQ(framecount(), own) << "only while the frame-count switch is on";
    game_->OnKey(VK_ADD, 0);
    EXPECT_EQ(diag.animation, 0) << "the keypad steps nothing while it is off";
    EXPECT_TRUE(Type("debug_framecount").empty());
    EXPECT_TRUE(Type("setframecount= 0").empty());
    EXPECT_EQ(framecount(), 1);
    EXPECT_TRUE(Type("setframecount= 5").empty());
    EXPECT_EQ(framecount(), 5);
    SetChatLineFocus(false);
    struct Step {
        int vk;
        bool shift;
        int32_t animation, frames;
    } steps[] = {{VK_ADD, false, 1, 5},      {VK_SUBTRACT, false, 11, 5}, {VK_ADD, false, 1, 5},
                 {VK_ADD, true, 1, 6},       {VK_SUBTRACT, true, 1, 5},   {VK_SUBTRACT, true, 1, 4}};
    for (const Step& s : steps) {
        SetKeyDown(VK_SHIFT, s.shift);
        game_->OnKey(s.vk, 0);
        SetKeyDown(VK_SHIFT, false);
        EXPECT_EQ(diag.animation, s.animation);
        EXPECT_EQ(framecount(), s.frames);
    }
    for (int i = 0; i < 5; ++i) {
        SetKeyDown(VK_SHIFT, true);
        game_->OnKey(VK_SUBTRACT, 0);
        SetKeyDown(VK_SHIFT, false);
    }
    EXPECT_EQ(framecount(), 1) << "not below 1";
    EXPECT_TRUE(Type("debug_framecount").empty());
    EXPECT_EQ(framecount(), own);
}

// "debug_new_char" shows the own hero in the preview model, taken from its own look.
TEST_F(ChatCommands, NewCharWordShowsTheHeroInThePreviewModel) {
    own_->cloth = 10002;
    own_->weapon = 60;
    own_->weaponlevel = 3;
    EXPECT_TRUE(Type("debug_new_char").empty());
    EXPECT_TRUE(AppearanceDiagnostics().modelPreview);
    EXPECT_EQ(AppearanceDiagnostics().model, 10002);
    AppearanceDiagnostics().model = 10102;  // the hundreds digit 1: weapon code + 10
    own_->LoadAppearance();
    EXPECT_EQ(own_->cloth, 10102);
    EXPECT_EQ(own_->weapon, 70);
    EXPECT_EQ(own_->action, 2);
    EXPECT_TRUE(Type("debug_new_char").empty());
    EXPECT_FALSE(AppearanceDiagnostics().modelPreview);
}

// "chartest N" shows the own hero as test figure 9989 + N of the sample game, playing what
// its actions are; "chartest 0" gives it its own look back. The same in both brandings and
// both model sets.
TEST_F(ChatCommands, ChartestShowsTheHeroAsATestFigureThatFollowsItsActions) {
    const ScopedCwd inGame(ZV_GAME_DIR);  // the character packs of the sample game
    const bool savedSet = AlternativeModelSet();
    auto shown = [&] { return std::string(AnimationSlotPath(own_->LayerSlot(0))); };
    for (const bool second : {false, true}) {
        for (const bool alternative : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "second " << second << " alternative " << alternative);
            SetCurrentBranding(second ? SecondBranding() : FirstBranding());
            SetAlternativeModelSet(alternative);
            own_->cloth = 10002;
            own_->weapon = 60;
            own_->action = own_->status = 1;
            own_->CountDir = -1;
            own_->LoadAppearance();
            const std::string own = shown();
            ASSERT_NE(own, "");

            EXPECT_TRUE(Type("chartest 2").empty());
            EXPECT_EQ(shown(), "char/99/9991/01");
            EXPECT_EQ(own_->framecount, 48);
            EXPECT_EQ(own_->maxframe, 3);
            EXPECT_EQ(own_->cloth, 10002) << "the hero keeps its own model";

            // An attack plays one of the figure's action animations at its pace.
            own_->QueueAction(66, 0);
            own_->TakeNextAction();
            const std::string attack = shown();
            EXPECT_TRUE(attack == "char/99/9991/03" || attack == "char/99/9991/07" || attack == "char/99/9991/08")
                << attack;
            EXPECT_EQ(own_->framecount, 18);
            EXPECT_EQ(own_->maxframe, 4);
            EXPECT_EQ(own_->CountChar, 0);

            // The combat stance ends after five seconds: the figure stands again.
            clock_.Advance(4999);
            own_->Update(nullptr, 0);
            EXPECT_EQ(shown(), attack);
            clock_.Advance(2);
            own_->Update(nullptr, 0);
            EXPECT_EQ(shown(), "char/99/9991/01");

            // A walking step walks; a turn keeps what it plays.
            own_->begin = own_->end = 0;
            own_->QueueAction(0, 0);
            own_->TakeNextAction();
            EXPECT_EQ(shown(), "char/99/9991/02");
            EXPECT_EQ(own_->framecount, 8);
            own_->begin = own_->end = 0;
            own_->QueueAction(13, 0);
            own_->TakeNextAction();
            EXPECT_EQ(shown(), "char/99/9991/02");

            // The last test figure has one action animation, at twice the slack per frame.
            EXPECT_TRUE(Type("chartest 6").empty());
            EXPECT_EQ(shown(), "char/99/9995/01");
            own_->begin = own_->end = 0;
            own_->QueueAction(66, 0);
            own_->TakeNextAction();
            EXPECT_EQ(shown(), "char/99/9995/03");
            EXPECT_EQ(own_->framecount, 2 * own_->endSlack);

            // Numbers outside 0..6 change nothing; 0 gives the hero its own look back.
            for (const char* line : {"chartest 7", "chartest -1", "chartest x"}) {
                EXPECT_TRUE(Type(line).empty());
                EXPECT_EQ(shown(), "char/99/9995/03") << line;
            }
            own_->begin = own_->end = 0;
            own_->action = own_->status = 1;
            own_->CountDir = -1;
            EXPECT_TRUE(Type("chartest 0").empty());
            EXPECT_EQ(shown(), own);
            own_->QueueAction(66, 0);
            own_->TakeNextAction();
            EXPECT_EQ(shown().rfind("char/99/", 0), std::string::npos) << shown();
            own_->begin = own_->end = 0;
        }
    }
    SetAlternativeModelSet(savedSet);
    SetCurrentBranding(FirstBranding());
}

// Each test figure's action animations have their own pace (clock units per frame).
TEST_F(ChatCommands, TestFiguresPlayTheirActionsAtTheirOwnPace) {
    const ScopedCwd inGame(ZV_GAME_DIR);
    own_->cloth = 10002;
    own_->weapon = 60;
    own_->action = own_->status = 1;
    struct Pace {
        const char* line;
        int32_t state, framecount;
    } paces[] = {{"chartest 1", 3, 19}, {"chartest 1", 8, 19}, {"chartest 2", 7, 18}, {"chartest 3", 7, 19},
                 {"chartest 4", 8, 19}, {"chartest 5", 3, 19}, {"chartest 5", 7, 20}, {"chartest 5", 8, 21},
                 {"chartest 6", 3, 16},  {"chartest 3", 1, 48}, {"chartest 3", 2, 8}};
    for (const Pace& p : paces) {
        SCOPED_TRACE(::testing::Message() << p.line << " state " << p.state);
        EXPECT_TRUE(Type(p.line).empty());
        AppearanceDiagnostics().testState = p.state;
        own_->LoadAppearance();
        EXPECT_EQ(own_->framecount, p.framecount);
        EXPECT_EQ(own_->maxframe, p.state == 1 ? 3 : 4);
    }
}

// While the preview is on, the arrow keys step its model and its weapon look 0..17.
TEST_F(ChatCommands, ArrowKeysStepTheModelPreviewOnlyWhileItIsOn) {
    own_->cloth = 10002;
    own_->weapon = 60;
    own_->weaponlevel = 16;
    SetChatLineFocus(false);
    game_->OnKey(VK_UP, 0);
    game_->OnKey(VK_RIGHT, 0);
    EXPECT_EQ(own_->cloth, 10002) << "nothing while the preview is off";
    EXPECT_EQ(own_->weaponlevel, 16);

    EXPECT_TRUE(Type("debug_new_char").empty());
    SetChatLineFocus(false);
    struct Step {
        int vk;
        int32_t model, look;
    } steps[] = {{VK_UP, 10003, 16},   {VK_UP, 10004, 16},    {VK_DOWN, 10003, 16},
                 {VK_RIGHT, 10003, 17}, {VK_RIGHT, 10003, 0}, {VK_LEFT, 10003, 17}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.vk);
        game_->OnKey(s.vk, 0);
        EXPECT_EQ(own_->cloth, s.model);
        EXPECT_EQ(own_->weaponlevel, s.look);
    }
    // Shift+Up still scrolls the chat display, not the preview.
    SetKeyDown(VK_SHIFT, true);
    game_->OnKey(VK_UP, 0);
    SetKeyDown(VK_SHIFT, false);
    EXPECT_EQ(own_->cloth, 10003);
}

TEST_F(ChatCommands, ChatFirstNeedsItsSwitchAndKeepsTheFocus) {
    EXPECT_EQ(Type("/chatfirst"), std::vector<std::string>{"chatfirst\r\n"});
    game_->switches.useChatFirst = 1;
    EXPECT_TRUE(Type("/ChatFirst").empty());
    EXPECT_EQ(game_->chatState.chatFirst, 1);
    Type("hi");
    EXPECT_TRUE(ChatLineHasFocus());
    Type("/nochatfirst");
    EXPECT_EQ(game_->chatState.chatFirst, 0);
    Type("hi");
    EXPECT_FALSE(ChatLineHasFocus());
}

TEST_F(ChatCommands, FollowWantsATeamMemberInView) {
    Person* other = Add(1001 + 7, 101, 100, 1, 1);  // player 4008
    EXPECT_TRUE(Type("follow 4008").empty());
    EXPECT_STREQ(game_->chat.notice->text, "你只能跟随队友");
    game_->roster.memberId[0] = 1;
    game_->roster.memberId[1] = 4008;
    Type("/follow 4008");
    EXPECT_EQ(game_->chat.log->Last(), std::string("你决定跟随(4008)") + other->charname);
    Type("follow 1");
    EXPECT_STREQ(game_->chat.notice->text, "你无法跟随自己");
    Type("follow 0");
    EXPECT_STREQ(game_->chat.notice->text, "你决定不跟随任何人");

}

// "user" lists every person in view; one the scene has not drawn carries "没有绘画".
TEST_F(ChatCommands, UserListsThePersonsAndMarksTheUndrawn) {
    Person* drawn = Add(0x51, 103, 102, 130);
    Person* hidden = Add(0x52, 104, 102, 130);
    drawn->lastDrawnFrame = 0;
    hidden->lastDrawnFrame = -1;
    own_->lastDrawnFrame = 0;
    EXPECT_TRUE(Type("user").empty());
    std::vector<std::string> lines;
    for (const ChatLogBox::Line& l : game_->chat.log->Lines()) lines.push_back(l.text);
    auto has = [&](const std::string& prefix) {
        for (const std::string& l : lines)
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    };
    EXPECT_TRUE(has(std::string(drawn->charname) + "(51)"));
    EXPECT_TRUE(has(std::string("没有绘画") + hidden->charname + "(52)"));
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("绘画了"), std::string::npos);
}

// The auto-fight switch: only with [LOGIN] AutoFight; the second branding tells the
// server nothing.
TEST_F(ChatCommands, AutoFightSwitchByBranding) {
    Person* creature = Add(0x50, 103, 102, 130);
    hero_.hp = hero_.maxHp = hero_.mp = hero_.maxMp = 1000;
    EXPECT_EQ(Type("/daguai"), std::vector<std::string>{"daguai\r\n"});  // a server command then
    EXPECT_EQ(own_->botRunning, 0);
    EXPECT_EQ(hero_.attackTarget, nullptr);
    g_ClientConfig.AutoFight = 1;
    EXPECT_EQ(Type("/daguai"), std::vector<std::string>{"daguai\r\n"});
    EXPECT_EQ(own_->botRunning, 1);
    EXPECT_EQ(hero_.attackTarget, creature) << "the bot takes its first target at once";
    EXPECT_EQ(SelectedTarget.Get(), creature);
    SetCurrentBranding(SecondBranding());
    EXPECT_TRUE(Type("/daguai").empty());
    SetCurrentBranding(FirstBranding());
    EXPECT_EQ(own_->botRunning, 0);
}

TEST_F(ChatCommands, CheckMapWordsOnlyInCheckMapMode) {
    g_ClientConfig.CheckMap = 1;
    EXPECT_TRUE(Type("findobj 1 2").empty());
    EXPECT_TRUE(Type("findobj " + std::string(300, 'z')).empty());
    game_->mapBlockEdited = 1;
    EXPECT_TRUE(Type("open 0104").empty());
    EXPECT_STREQ(game_->chat.notice->text, "请先输入save指令保存阻档信息");
}

TEST_F(ChatCommands, FindCharSaysWhereTheIdLiesAndStands) {
    g_ClientConfig.CheckMap = 1;
    Person* item = Add(0x2b, 103, 104, 0, 0, kPersonGroundItem);
    FilePersonInMap(item, 2);  // the cell's main occupant
    Add(0x2c, 105, 106, 0);
    const size_t before = game_->chat.log->Count();
    EXPECT_TRUE(Type("findchar 2b#").empty());
    ASSERT_EQ(game_->chat.log->Count(), before + 1);
    EXPECT_EQ(game_->chat.log->Last(), std::string("在直角系(103, 104)有此物品"));
    EXPECT_TRUE(Type("findchar 44").empty());
    EXPECT_EQ(game_->chat.log->Last(), std::string("在直角系(105, 106) 第1个，有此人物(id:44)"));
    EXPECT_TRUE(Type("findchar 999").empty());
    EXPECT_EQ(game_->chat.log->Count(), before + 2);
}

// Any player may save the map's blocks, not only a map editor.
TEST_F(ChatCommands, SaveWritesTheBlockFileOfTheMapNumberOnly) {
    game_->map->SetWalkGridSize(50, 50);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x) game_->map->SetBlock(x, y, 0);
    game_->map->SetBlock(0, 0, 2);
    game_->map->SetBlock(16, 1, 1);
    // The map name comes from the server or a typed "open": it never names the path.
    std::snprintf(hero_.mapName, sizeof hero_.mapName, "%s", "../../evil");
    hero_.mapNumber = 104;
    game_->mapBlockEdited = 1;
    EXPECT_TRUE(Type("save").empty());
    EXPECT_EQ(Files(), std::vector<std::string>{"map/0104/0104.block"});
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "../../evil"));
    EXPECT_EQ(game_->mapBlockEdited, 0);
    const std::string bytes = folder_.Read("map/0104/0104.block");
    const size_t words = 50 * 4;  // 50 rows of 4 words of 15 cells, per plane
    ASSERT_EQ(bytes.size(), 8 + 2 * words * 2);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x32\0\0\0\x32\0\0\0", 8));
    EXPECT_EQ(static_cast<uint8_t>(bytes[8 + 1]), 0x40);  // cell (0, 0): bit 14 of the first word
    // Plane of value 1, row 1, word 1 (cells 15..29): cell 16 is bit 13.
    const size_t at = 8 + words * 2 + (1 * 4 + 1) * 2;
    EXPECT_EQ(static_cast<uint8_t>(bytes[at + 1]), 0x20);

    for (int32_t bad : {-1, 10000, INT32_MIN}) {
        hero_.mapNumber = bad;
        Type("save");
    }
    EXPECT_EQ(Files().size(), 1u);
}

TEST_F(ChatCommands, OpenRefusesMapNamesThatLeaveTheMapFolder) {
    g_ClientConfig.CheckMap = 1;
    std::snprintf(hero_.mapName, sizeof hero_.mapName, "%s", "keep");
    for (const char* name : {"open ../../etc", "open a/b", "open a\\b", "open ..", "open c:x",
                             "open 01234567890123456789"}) {
        EXPECT_TRUE(Type(name).empty()) << name;
        EXPECT_STREQ(hero_.mapName, "keep") << name;
    }
}

TEST(ChatCommandHelpers, CutsKeepCharactersWhole) {
    EXPECT_EQ(GbkCutLength("ab中", 3), 2u);
    EXPECT_EQ(GbkCutLength("ab中", 4), 4u);
    EXPECT_EQ(GbkCutLength("a\xB0", 5), 1u);  // a lone lead byte at the end
    EXPECT_TRUE(IsPlainMapName("0104"));
    EXPECT_FALSE(IsPlainMapName(""));
    EXPECT_FALSE(IsPlainMapName("x..y"));
    char text[] = "#88a#12b#97#9";
    RemoveChannelPictures(text);
    EXPECT_STREQ(text, "a#12b#9");
}

// Random typed lines (GBK pairs, control bytes, long lines): the handler neither crashes
// nor sends anything but single lines ending in CR LF.
TEST_F(ChatCommands, RandomLinesSendOnlySingleLines) {
    g_ClientConfig.CheckMap = 1;
    hero_.vipFlag = 1;
    game_->chatState.vipColour = 'G';
    win::srand(2707);
    const char* starts[] = {"/", "!", "#", "/s ", "/w ", "follow ", "open ", "findobj ", "color ", "trans ", "/1", "*"};
    for (int round = 0; round < 3000; ++round) {
        std::string line = round % 3 == 0 ? starts[win::rand() % 12] : "";
        const int length = win::rand() % 300;
        while (static_cast<int>(line.size()) < length) {
            const int kind = win::rand() % 6;
            if (kind == 0) line += static_cast<char>(1 + win::rand() % 31);
            else if (kind == 1) line += static_cast<char>(0x80 + win::rand() % 0x7F);
            else if (kind == 2) line += "中";
            else line += static_cast<char>(32 + win::rand() % 95);
        }
        game_->chat.channel = win::rand() % 7 - 1;
        game_->switches.cmd = win::rand() % 4 == 0 ? 1 : 0;
        if (win::rand() % 5 == 0) game_->chat.whisperTarget->SetText("12");
        game_->mapBlockEdited = 1;  // "open" never loads, "save" is the only writer
        for (const std::string& sent : Type(line)) {
            ASSERT_GE(sent.size(), 2u);
            EXPECT_EQ(sent.substr(sent.size() - 2), "\r\n") << line;
            EXPECT_EQ(sent.find_first_of("\r\n"), sent.size() - 2) << line;
        }
    }
    for (const std::string& f : Files()) EXPECT_EQ(f.rfind("map/", 0), 0u) << f;
}

}  // namespace

namespace {

std::vector<std::vector<uint8_t>>& Routed() {
    static std::vector<std::vector<uint8_t>> routed;
    return routed;
}

RouteVerdict Capture(uint8_t* message, size_t capacity) {
    const size_t n = CheckMessageFrame(message, capacity);
    Routed().emplace_back(message, message + n);
    return RouteVerdict::kTakeMore;
}

int32_t I32At(const std::vector<uint8_t>& r, size_t at) {
    return static_cast<int32_t>(r[at] | r[at + 1] << 8 | r[at + 2] << 16 | static_cast<uint32_t>(r[at + 3]) << 24);
}
int I16At(const std::vector<uint8_t>& r, size_t at) { return static_cast<int16_t>(r[at] | r[at + 1] << 8); }

}  // namespace

// "dodge" and "throw" reach the dispatcher at the next network step as the records the
// server would send: the own person flashes; a dart flies from the own cell by the offsets.
TEST_F(ChatCommands, DodgeAndThrowFeedTheDispatcherLocalRecords) {
    Routed().clear();
    NetStopFlag.store(0);  // as once the game runs
    EXPECT_TRUE(Type("dodge").empty());
    EXPECT_TRUE(Type("throw 3,-2").empty());
    EXPECT_TRUE(Type("throw nowhere").empty());
    EXPECT_EQ(LocalRecordsWaiting(), 2u);
    ReceiveNetworkMessages(client_, &Capture);
    ASSERT_EQ(Routed().size(), 2u);
    EXPECT_EQ(LocalRecordsWaiting(), 0u);

    const std::vector<uint8_t>& dodge = Routed()[0];
    ASSERT_EQ(dodge.size(), 7u);
    EXPECT_EQ(dodge[1], 68);
    EXPECT_EQ(I32At(dodge, 2), 1001);
    OnFlashRecord(RecordReader(dodge.data(), dodge.size()));
    EXPECT_NE(own_->flash[0], 0) << "the own person flashes";

    const std::vector<uint8_t>& dart = Routed()[1];
    ASSERT_EQ(dart.size(), 27u);
    EXPECT_EQ(dart[1], 139);
    EXPECT_EQ(I32At(dart, 2), 1001);
    EXPECT_EQ(I16At(dart, 10), 100);
    EXPECT_EQ(I16At(dart, 12), 100);
    EXPECT_EQ(I16At(dart, 14), 103);
    EXPECT_EQ(I16At(dart, 16), 98);
    EXPECT_EQ(I16At(dart, 18), 16101);

    // Nothing is queued twice; a stopped network does not hold the client's own back.
    ReceiveNetworkMessages(client_, &Capture);
    EXPECT_EQ(Routed().size(), 2u);
    Type("dodge");
    NetStopFlag.store(1);
    ReceiveNetworkMessages(client_, &Capture);
    NetStopFlag.store(0);
    EXPECT_EQ(Routed().size(), 3u);
}

// "writecharstate" prints the fields of the person by server id, by a '#' hex id or by
// player number; an unknown id says so.
TEST_F(ChatCommands, WriteCharStateDumpsThePersonsFields) {
    Person* npc = Add(0x2c, 105, 106, 0);
    std::snprintf(npc->charname, sizeof npc->charname, "%s", "村长");
    auto lines = [&](const std::string& typed) {
        game_->chat.log->Clear();
        EXPECT_TRUE(Type(typed).empty());
        std::vector<std::string> out;
        for (const auto& l : game_->chat.log->Lines()) out.push_back(l.text);
        return out;
    };
    const struct {
        const char* typed;
        const char* first;
        const char* name;
    } cases[] = {{"writecharstate 44", "x= 105, y= 106", "charname= 村长"},
                 {"writecharstate 2c#", "x= 105, y= 106", "charname= 村长"},
                 {"writecharstate 1001", "x= 100, y= 100", "charname= "},
                 {"writecharstate 1", "x= 100, y= 100", "charname= "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::vector<std::string> out = lines(c.typed);
        ASSERT_GT(out.size(), 40u);
        EXPECT_EQ(out[0], c.first);
        bool named = false;
        for (const std::string& l : out) named |= l.rfind(c.name, 0) == 0;
        EXPECT_TRUE(named);
        EXPECT_EQ(out.back().rfind("dart_ex= ", 0), 0u);
    }
    const std::vector<std::string> layers = lines("writecharstate 44");
    // The ten layers run on in one message (the display wraps it).
    EXPECT_EQ(layers[8].rfind("tcp[0]= 0x", 0), 0u);
    std::string all;
    for (const std::string& l : layers) all += l;
    EXPECT_NE(all.find("tcp[8]= 0x0 tcp[9]= 0x0 order[0]= 0"), std::string::npos) << all;
    for (const char* typed : {"writecharstate 999", "writecharstate 0", "writecharstate -5"}) {
        EXPECT_EQ(lines(typed), std::vector<std::string>{"找不到角色。"}) << typed;
    }
}

// "savefile" replaces "test.txt" of the game folder with the chat display's lines.
TEST_F(ChatCommands, SaveFileWritesTheChatDisplayIntoTestTxt) {
    {
        std::ofstream old(folder_.path() / "test.txt");
        old << "an older save\n";
    }
    game_->chat.log->AddMessage("第一行", 0);
    game_->chat.log->AddMessage("second line", 0);
    EXPECT_TRUE(Type("savefile").empty());
    std::ifstream in(folder_.path() / "test.txt");
    std::vector<std::string> saved;
    for (std::string line; std::getline(in, line);) saved.push_back(line);
    ASSERT_GE(saved.size(), 2u);
    EXPECT_EQ(saved.front().find("an older save"), std::string::npos);
    EXPECT_EQ(saved[saved.size() - 2], "第一行");
    EXPECT_EQ(saved.back(), "second line");
}

// "music NAME" plays "music/NAME.mp3" of the game folder on the music player; a missing
// file or a name that leaves the folder plays nothing.
TEST_F(ChatCommands, MusicPlaysTheNamedFileOfTheMusicFolder) {
    std::filesystem::create_directories(folder_.path() / "music");
    std::filesystem::copy_file(ZV_GAME_DIR "/music/theme.mp3", folder_.path() / "music/theme.mp3");
    WSound player(nullptr, 1000000);
    g_MusicPlayer = &player;
    EXPECT_TRUE(Type("music nosuch").empty());
    EXPECT_STREQ(CurrentChatMusicPath(), "");
    EXPECT_TRUE(Type("music ../music/theme").empty());
    EXPECT_STREQ(CurrentChatMusicPath(), "");
    EXPECT_TRUE(Type("music theme").empty());
    EXPECT_STREQ(CurrentChatMusicPath(), "music/theme.mp3");
    StopAllMusic();
    EXPECT_STREQ(CurrentChatMusicPath(), "");
    g_MusicPlayer = nullptr;
}
