// The start screens of the real programs driven by an input script against the test
// server's login flow: every notice a player can meet there shows in the notice box, a
// click beside the new-character screen's controls never reaches the server list behind
// it, and a character is deleted through the name prompt and the confirmation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/programrun.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// The project's login flow with the test's own rules in front of it.
std::string LoginLoginScript(const std::string& rules) {
    std::ifstream in(std::string(ZV_SOURCE_DIR) + "/tools/server/login.script");
    std::stringstream text;
    text << in.rdbuf();
    return rules + text.str();
}

// The slot list of the "demo" account (slots 1 and 2 filled) as login.script sends it.
const char8_t kDemoSlots[] =
    u8"short 73 2 ; short 73 11 1 i32:1001 30 i32:10002 u16:0 i16:1 u16:32999 i16:1 u16:0 i16:0 u16:0 i16:0 "
    u8"u16:0 60 0 u16:0 u16:0 \"text:小龙\" zero:8 \"text:刀客\" zero:2 ; short 73 11 2 i32:1002 12 i32:11004 "
    u8"u16:0 i16:1 u16:14823 i16:1 u16:0 i16:0 u16:0 i16:0 u16:0 70 0 u16:0 u16:0 \"text:青青\" zero:8 "
    u8"\"text:法师\" zero:2 ; short 73 11 3 i32:0 ; short 73 11 4 i32:0 ; short 73 11 5 i32:0 ; "
    u8"short 73 11 6 i32:0";

std::vector<std::string> Notices(const std::string& output) {
    std::vector<std::string> notices;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("notice: ", 0) == 0) notices.push_back(line.substr(8));
    return notices;
}

// The notice box of the sample game: 380 x 64 at (210, 317); its text runs across the middle.
constexpr Rect kNoticeRim = {214, 320, 586, 326};
constexpr Rect kNoticeText = {214, 334, 586, 366};

// Colours this close count as the same.
constexpr int kNear = 8;

bool Differs(uint32_t a, uint32_t b, int tolerance = kNear) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > tolerance) return true;
    return false;
}

// The same rectangle of one picture at two places: pixels that differ.
int DifferingPixels(const BmpPicture& p, Rect r, int dx, int dy) {
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) n += Differs(p.At(x, y), p.At(x + dx, y + dy)) ? 1 : 0;
    return n;
}

// The white pixels of the notice's text: white where the screen without the notice is not
// (nothing under the darkening box stays this bright).
std::set<int> WhiteText(const BmpPicture& p, const BmpPicture& plain) {
    std::set<int> white;
    for (int y = kNoticeText.y0; y < kNoticeText.y1; ++y)
        for (int x = kNoticeText.x0; x < kNoticeText.x1; ++x)
            if (!Differs(p.At(x, y), 0xFFFFFF, 30) && Differs(plain.At(x, y), 0xFFFFFF, 30)) white.insert(y * 800 + x);
    return white;
}

size_t SymmetricDifference(const std::set<int>& a, const std::set<int>& b) {
    size_t n = 0;
    for (int v : a) n += b.count(v) == 0 ? 1 : 0;
    for (int v : b) n += a.count(v) == 0 ? 1 : 0;
    return n;
}

class Scripted {
public:
    explicit Scripted(const std::string& rules) : server(LoginLoginScript(rules)) {}
    bool Ready() const { return server.Started() && game.Copied(); }
    std::string Shot(const std::string& name) const { return (game.dir().path() / (name + ".bmp")).string(); }
    // Runs the program to the script's end (or the harness's limit).
    RunResult Run(const char* program, const std::vector<std::string>& args, int noUpdate, const std::string& input) {
        game.WriteServerList(server.Port());
        game.WriteConfig(server.Port(), noUpdate, false);
        ProgramRun run(program, args, game.Folder(),
                       Env{{"ZV_INPUT_AT_START", input}, {"ZV_PRINT_NOTICES", "1"}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
        return run.Wait(30000);
    }
    BmpPicture Load(const std::string& name) const {
        BmpPicture p;
        EXPECT_TRUE(p.Load(Shot(name))) << "no picture " << name;
        return p;
    }

    ScriptedServer server;
    GameCopy game;
};

// Input entries from frame `at` on: a click into the login window's account field, Escape
// to empty it, the account, Tab, the password and Enter, as a player types them.
std::string TypeLogin(int at, const char* account, const char* password) {
    auto f = [&](int k) { return std::to_string(at + k) + ":"; };
    return f(0) + "click 448,266;" + f(1) + "key 27;" + f(2) + "chars " + account + ";" + f(3) + "key 9;" + f(4) +
           "chars " + password + ";" + f(5) + "key 13";
}

// zvmain: the login window's and the new-character screen's notices, one run. The wrong
// password and the taken name are the server's answers (message 33, then it closes), the
// unknown account its status record.
TEST(LoginNotices, EveryNoticeShowsInTheBoxAndTheLostConnectionKeepsTheNewCharacterScreen) {
    Scripted s("");
    ASSERT_TRUE(s.Ready());
    auto shot = [&](const char* name) { return std::string("shot ") + s.Shot(name); };
    const std::string create = "click 705,480", nameField = "click 400,480";
    std::string input = "5:key 13;wait login;5:" + shot("login") +
                        // An account of two letters: refused before connecting.
                        ";" + TypeLogin(6, "ab", "x") + ";14:" + shot("short") +
                        // A wrong password: the server's notice. The login window takes input
                        // again once the connection is over (the cursor waits until then).
                        ";" + TypeLogin(16, "demo", "wrong") + ";wait notice;2:" + shot("wrong") + ";wait ready" +
                        // An account the server does not know: its status record.
                        ";" + TypeLogin(4, "nobody", "secret") + ";wait notice;2:" + shot("invalid") + ";wait ready" +
                        // No character: the new-character screen and its name checks.
                        ";" + TypeLogin(4, "guest", "guest123") + ";wait newchar;200:" + shot("newchar") +
                        ";202:" + create + ";205:" + shot("empty") +
                        ";207:" + nameField + ";208:chars abcdefghijklm;209:" + create + ";212:" + shot("long") +
                        ";214:" + nameField + ";215:key 27;216:chars ab cd;217:" + create + ";220:" + shot("blank") +
                        ";222:" + nameField + ";223:key 27;224:chars badname;225:" + create + ";228:" + shot("banned") +
                        // A name the client lets through, in a line it then refuses to send.
                        ";230:" + nameField + ";231:key 27;232:chars badword01;233:" + create + ";wait notice;2:" +
                        shot("sensitive") +
                        ";4:" + nameField + ";5:key 27;6:" + U8(u8"chars 小龙") + ";7:" + create +
                        ";wait notice;2:" + shot("taken") +
                        // The server closed the connection: a click on empty space where the
                        // server list's exit button lies behind the screen.
                        ";wait newchar;200:" + shot("before_click") + ";202:click 500,495;240:" +
                        shot("after_click") + ";242:quit";
    RunResult r = s.Run("zvmain", {}, 1, input);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << s.server.Log();

    const std::vector<std::string> expected = {
        U8(u8"您的帐号必须是3至20位"),   U8(u8"帐号或密码错误"),   U8(u8"无效连接"),
        U8(u8"请输入角色的名字"),        U8(u8"你设定的角色名字太长了。"), U8(u8"名字不能有空格！"),
        U8(u8"名字包含敏感词汇!"),       U8(u8"信息包含敏感字符!"), U8(u8"该名字已经存在")};
    EXPECT_EQ(Notices(r.output), expected) << r.output;
    EXPECT_TRUE(s.server.WaitLine("E wrong password", 0)) << s.server.Log();
    EXPECT_TRUE(s.server.WaitLine("E name taken", 0)) << s.server.Log();

    // Each notice's picture: the box over the screen it was given on, and white text that
    // differs from every other notice's.
    struct Shot {
        const char* name;
        const char* screen;  // the same screen without a notice
    };
    const Shot shots[] = {{"short", "login"},   {"wrong", "login"},     {"invalid", "login"},
                          {"empty", "newchar"}, {"long", "newchar"},    {"blank", "newchar"},
                          {"banned", "newchar"}, {"sensitive", "newchar"}, {"taken", "newchar"}};
    std::vector<std::set<int>> texts;
    for (const Shot& sh : shots) {
        SCOPED_TRACE(sh.name);
        BmpPicture p = s.Load(sh.name), plain = s.Load(sh.screen);
        EXPECT_GT(Differing(p, plain, kNoticeRim, kNear), kNoticeRim.Area() * 3 / 4) << "no box over the screen";
        texts.push_back(WhiteText(p, plain));
        EXPECT_GT(texts.back().size(), 60u) << "white text pixels";
    }
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_GT(SymmetricDifference(texts[i], texts[j]), 40u) << shots[i].name << " / " << shots[j].name;

    // The lost connection left the new-character screen in front, and the click beside its
    // controls did nothing: the program ran on, showing the same screen.
    BmpPicture newchar = s.Load("newchar"), before = s.Load("before_click"), after = s.Load("after_click");
    constexpr Rect kTop = {0, 0, 800, 120};
    EXPECT_LT(Differing(before, newchar, kTop, kNear), kTop.Area() / 100);
    EXPECT_GT(Differing(s.Load("login"), newchar, kTop, kNear), kTop.Area() / 10) << "the screens look alike";
    constexpr Rect kAboveName = {0, 0, 800, 460}, kBelowName = {0, 500, 800, 600};
    EXPECT_LT(Differing(before, after, kAboveName, kNear), kAboveName.Area() / 200);
    EXPECT_LT(Differing(before, after, kBelowName, kNear), kBelowName.Area() / 200);
    // It made no new connection for it either: the five it made are the logins and creates.
    EXPECT_TRUE(s.server.WaitLine("E connected 5", 0)) << s.server.Log();
    EXPECT_FALSE(s.server.WaitLine("E connected 6", 0)) << s.server.Log();
}

// The slot of a character: its upper part holds the figure, the lower part the slot's
// number, which differs from slot to slot.
constexpr Rect kSlot2Figure = {405, 140, 540, 228};
constexpr int kToSlot3 = 160;

// vorlek: the delete step through the name prompt and the confirmation, with the ways out.
TEST(DeleteCharacter, PromptConfirmationAndTheDeleteLine) {
    Scripted s("");
    ASSERT_TRUE(s.Ready());
    auto shot = [&](const char* name) { return std::string("shot ") + s.Shot(name); };
    const std::string del = "click 100,352";
    std::string input = "5:key 13;wait login;" + TypeLogin(4, "demo", "demo123") +
                        ";wait slots 2;3:click 520,200;10:" + shot("selected") +
                        // The prompt, closed with Escape.
                        ";12:" + del + ";18:" + shot("prompt") + ";20:key 27;26:" + shot("prompt_escaped") +
                        // The name followed by more: the notice, nothing deleted.
                        ";28:" + del + ";32:" + U8(u8"chars 青青abc") + ";33:key 13;wait notice;2:" + shot("wrong_name") +
                        // The confirmation, closed with a click beside it.
                        ";150:" + del + ";154:" + U8(u8"chars 青青") + ";155:key 13;160:" + shot("confirm") +
                        ";162:click 700,100;168:" + shot("confirm_closed") +
                        // Confirmed: the delete line, and the slot is empty.
                        ";170:" + del + ";174:" + U8(u8"chars 青青") + ";175:key 13;180:click 300,422;182:wait ready;10:" +
                        shot("deleted") + ";12:quit";
    RunResult r = s.Run("vorlek", {}, 1, input);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << s.server.Log();
    EXPECT_EQ(Notices(r.output), std::vector<std::string>{U8(u8"输入名称不符，请重新输入！")}) << r.output;
    int deletes = 0;
    for (const std::string& line : s.server.ClientLines()) deletes += line.rfind("DELETE_USER", 0) == 0 ? 1 : 0;
    EXPECT_EQ(deletes, 1) << s.server.Log();
    EXPECT_TRUE(s.server.WaitLine("C DELETE_USER 1.01.25 demo 9BC2088078C07D6B7985516F44B7A82D 1002 1", 0))
        << s.server.Log();

    BmpPicture selected = s.Load("selected");
    // The prompt stands over the slots with its frame, and goes with Escape.
    constexpr Rect kPrompt = {300, 144, 480, 306};
    EXPECT_GT(Differing(s.Load("prompt"), selected, kPrompt, kNear), kPrompt.Area() / 2);
    EXPECT_LT(Differing(s.Load("prompt_escaped"), selected, kPrompt, kNear), kPrompt.Area() / 100);
    // The notice box and its text over the selection.
    BmpPicture wrong = s.Load("wrong_name");
    EXPECT_GT(Differing(wrong, selected, kNoticeRim, kNear), kNoticeRim.Area() * 3 / 4);
    EXPECT_GT(WhiteText(wrong, selected).size(), 60u);
    // The confirmation: its text in white lines (name, level, id, occupation) and its two
    // options; a click beside it closes it.
    constexpr Rect kDialogue = {185, 305, 615, 475};  // below the selected slot's marks
    BmpPicture confirm = s.Load("confirm");
    EXPECT_GT(Differing(confirm, selected, kDialogue, kNear), kDialogue.Area() / 2);
    int white = 0;
    for (int y = 300; y < 400; ++y)
        for (int x = 210; x < 570; ++x) white += Differs(confirm.At(x, y), 0xFFFFFF, 30) ? 0 : 1;
    EXPECT_GT(white, 150) << "the confirmation's text";
    EXPECT_LT(Differing(s.Load("confirm_closed"), selected, kDialogue, kNear), kDialogue.Area() / 100);
    // Deleted: the second slot looks like the empty third one; before, it showed the figure.
    EXPECT_GT(DifferingPixels(selected, kSlot2Figure, kToSlot3, 0), kSlot2Figure.Area() / 50);
    EXPECT_LT(DifferingPixels(s.Load("deleted"), kSlot2Figure, kToSlot3, 0), kSlot2Figure.Area() / 200);
}

// zvmain started by the launcher (mode 2): a confirmed delete sends no line, and the slot
// is empty at once.
TEST(DeleteCharacter, LauncherModeEmptiesTheSlotWithoutALine) {
    Scripted s("match \"LOGIN2 1\\.01\\.\\d+ ticket-42\": " + U8(kDemoSlots) + " ; event logged in\n");
    ASSERT_TRUE(s.Ready());
    auto shot = [&](const char* name) { return std::string("shot ") + s.Shot(name); };
    std::string input = "5:key 13;wait slots 2;3:click 520,200;10:" + shot("selected") + ";12:click 100,352;16:" +
                        U8(u8"chars 青青") + ";17:key 13;22:click 300,422;24:wait ready;10:" + shot("deleted") +
                        ";12:quit";
    RunResult r = s.Run("zvmain", {"run", "ticket-42"}, 0, input);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << s.server.Log();
    EXPECT_TRUE(s.server.WaitLine("E connected 2", 0)) << "no connection for the delete\n" << s.server.Log();
    EXPECT_EQ(s.server.ClientLines(), std::vector<std::string>{"LOGIN2 1.01.40 ticket-42"}) << s.server.Log();
    EXPECT_GT(DifferingPixels(s.Load("selected"), kSlot2Figure, kToSlot3, 0), kSlot2Figure.Area() / 50);
    EXPECT_LT(DifferingPixels(s.Load("deleted"), kSlot2Figure, kToSlot3, 0), kSlot2Figure.Area() / 200);
}

// Both programs: a character created on the new-character screen (in the first slot, the one
// the screen chose) and then entered binds the two starter items on its first map, telling
// the server once (the run ends once the first map came).
TEST(NewCharacter, TheFirstMapSendsTheStarterKeys) {
    for (const char* program : {"zvmain", "vorlek"}) {
        SCOPED_TRACE(program);
        Scripted s("");
        ASSERT_TRUE(s.Ready());
        const std::string input = "5:key 13;wait login;" + TypeLogin(4, "guest", "guest123") +
                                  ";wait newchar;4:click 400,480;5:key 27;6:" + U8(u8"chars 阿福") +
                                  ";7:click 705,480;wait selection;3:click 330,200;10:key 13;wait game;wait map 100;" +
                                  "wait person 3099;wait person 3274;40:quit";
        RunResult r = s.Run(program, {}, 1, input);
        ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << s.server.Log();
        ASSERT_TRUE(s.server.WaitLine("E entered", 0)) << s.server.Log();
        std::vector<std::string> keys;
        for (const std::string& line : s.server.ClientLines())
            if (line.rfind("key ", 0) == 0) keys.push_back(line);
        EXPECT_EQ(keys, (std::vector<std::string>{"key 1 行军散", "key 2 回城符"})) << s.server.Log();
        // The new character enters the demo heroes' town: its crowd and its NPCs, the last
        // of them placed after a pause.
        EXPECT_TRUE(s.server.WaitLine("E gourd keeper placed", 0)) << s.server.Log();
        EXPECT_TRUE(s.server.WaitLine("E repairer placed", 0)) << s.server.Log();
    }
}

// Both programs: a character made on the new-character screen enters with a newcomer's
// sheet (C): life, mana and the five talents the server gave him, none of them 0; and with
// that mana the steal skill on key 8, cast on the trader 阿福 (clicked as the target), goes
// to the server, whose answer shows his items.
TEST(NewCharacter, TheSheetShowsANewcomersLifeAndTalentsAndTheStealSkillCasts) {
    for (const char* program : {"zvmain", "vorlek"}) {
        SCOPED_TRACE(program);
        Scripted s("");
        ASSERT_TRUE(s.Ready());
        const std::string sheet = FreshShotPath(std::string(program) + "_newcomer_sheet.bmp");
        const std::string steal = FreshShotPath(std::string(program) + "_newcomer_steal.bmp");
        const std::string input = "5:key 13;wait login;" + TypeLogin(4, "guest", "guest123") +
                                  ";wait newchar;4:click 400,480;5:key 27;6:" + U8(u8"chars 阿雷") +
                                  ";7:click 705,480;wait selection;3:click 330,200;10:key 13;wait game;wait map 100;" +
                                  "wait person 3300;wait ready;30:key 13;35:chars c;wait shown PersonWnd;30:move 790,590;" +
                                  "40:shot " + sheet + ";42:chars c;50:click 526,300;60:key 56;wait shown StealWnd;30:shot " +
                                  steal + ";32:quit";
        s.game.WriteServerList(s.server.Port());
        s.game.WriteConfig(s.server.Port(), 1, false);
        ProgramRun run(program, {}, s.game.Folder(),
                       Env{{"ZV_INPUT_AT_START", input}, {"ZV_PRINT_CHAT", "1"}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
        const RunResult& r = run.Wait(60000);
        EXPECT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << s.server.Log();
        EXPECT_EQ(r.output.find(U8(u8"法力不够")), std::string::npos) << r.output;
        EXPECT_TRUE(SentLine(s.server.ClientLines(), "pf6? (-?\\d+ )?3632 .*")) << s.server.Log();
        EXPECT_TRUE(s.server.WaitLine("E steal shown", 0)) << s.server.Log();
        // The sheet (300 x 480) stands at the right edge, (500, 48). Its numbers are white
        // text of 6 pixels a digit, and each of the newcomer's has two digits or more: a 0
        // would leave the place of a talent's second digit empty, and of a life, mana or
        // range right-aligned in five places the fourth.
        BmpPicture p;
        ASSERT_TRUE(p.Load(sheet));
        constexpr int kSheetX = 500, kSheetY = 48;
        auto drawn = [&](int x, int y) {
            int white = 0;
            for (int py = kSheetY + y; py < kSheetY + y + 16; ++py)
                for (int px = kSheetX + x; px < kSheetX + x + 6; ++px) white += Differs(p.At(px, py), 0xFFFFFF, 40) ? 0 : 1;
            return white;
        };
        const char* const talents[] = {"体质", "精神", "智力", "力量", "耐力"};
        const int talentRows[] = {105, 129, 153, 177, 200};
        for (int i = 0; i < 5; ++i) EXPECT_GT(drawn(192 + 42, talentRows[i]), 3) << talents[i];
        EXPECT_GT(drawn(78 + 18, 274), 3) << "life";
        EXPECT_GT(drawn(78 + 18, 293), 3) << "mana";
        for (int i = 0; i < 4; ++i) EXPECT_GT(drawn(78 + 18, 312 + 19 * i), 3) << "attack and defence row " << i;
        // The trader's items in the steal window (250 x 390, centred over the upper 550 rows).
        BmpPicture stolen;
        ASSERT_TRUE(stolen.Load(steal));
        EXPECT_GT(Differing(p, stolen, {(800 - 250) / 2, (550 - 390) / 2, (800 + 250) / 2, (550 + 390) / 2}, kNear),
                  250 * 390 / 2);
    }
}

}  // namespace
