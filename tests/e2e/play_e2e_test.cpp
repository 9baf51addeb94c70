// Playing the demo world with the real programs: the login flow of tools/server/login.script
// with its played files (world.script, field.script and the rest) and a small scene of its
// own instead of scene.script's crowd, so that clicks land where the test means them: the
// hero in the town at (5, 25), five cells east of the west gate, and for the first run a
// slime (2001) on (6, 26). One run of zvmain walks by click, casts from the shortcut bar on
// the slime and fights it until it dies, uses a potion, opens and closes the character
// sheet, the skill window and the world map by key and by HUD button, chats and whispers,
// and quits with "/exit"; one run of vorlek walks through the gate to the field map and
// loses the connection there; one run of zvmain picks a place on the field map in the world
// map and is walked there through the town's west gate.
// What the client sent is read from the server's log, what it drew from saved pictures
// (ShotPath, to be looked at too).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <signal.h>
#include <unistd.h>

#include "e2e/programrun.h"
#include "support/shots.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

std::string PlayScript(bool slime) {
    std::ifstream in(std::string(ZV_SOURCE_DIR) + "/tools/server/login.script");
    std::stringstream text;
    text << in.rdbuf();
    std::string script = text.str();
    const std::string play = "play scene.script";
    const std::string scene =
        U8(u8"short 60 i16:100 i16:5 i16:25 \"text:新手村\" ; short 7 i16:5 i16:25 ; ") +
        (slime ? U8(u8"short 105 128 i32:2001 i16:6 i16:26 5 130 1 i32:1201 0 0 i32:0 \"text:史莱姆|||| 怪物\" zero:41 ; ")
               : "") +
        "event scene placed";
    for (size_t at = script.find(play); at != std::string::npos; at = script.find(play, at + scene.size()))
        script.replace(at, play.size(), scene);
    return script;
}

const std::string kPlayLogin = std::string(kDemoLoginInput);

struct PlayCell {
    int x, y;
    bool operator==(const PlayCell&) const = default;
};

// Into the world, on to the hero standing on its cell of the scene: frames count from there.
std::string LoginAndStandOn(PlayCell c) {
    return kPlayLogin + "wait at " + std::to_string(c.x) + "," + std::to_string(c.y) + ";";
}

// The grid search's digits: the step each one makes.
PlayCell PlayStep(PlayCell c, char digit) {
    static const std::map<char, PlayCell> kSteps = {{'1', {1, 0}},  {'2', {1, -1}}, {'3', {0, -1}}, {'4', {-1, -1}},
                                                {'5', {-1, 0}}, {'6', {-1, 1}}, {'7', {0, 1}},  {'8', {1, 1}}};
    const PlayCell d = kSteps.at(digit);
    return {c.x + d.x, c.y + d.y};
}

struct PlayWalk {
    PlayCell from, to;
    std::string digits;
};

// The client's walk lines ("go2 X,Y DIGITS CLOCK") with where their digits lead.
std::vector<PlayWalk> PlayWalks(const std::vector<std::string>& lines) {
    static const std::regex re("go2 (-?\\d+),(-?\\d+) ([1-8]+) -?\\d+");
    std::vector<PlayWalk> walks;
    std::smatch m;
    for (const std::string& l : lines) {
        if (!std::regex_match(l, m, re)) continue;
        PlayWalk w{{std::stoi(m[1]), std::stoi(m[2])}, {}, m[3]};
        w.to = w.from;
        for (char d : w.digits) w.to = PlayStep(w.to, d);
        walks.push_back(w);
    }
    return walks;
}

// A walk in parts to the town's west gate (0, 25), each part from where the one before
// led: the index of the part that ends on the gate, or the number of walks when none does.
size_t WalksToTheWestGate(const std::vector<PlayWalk>& walks) {
    for (size_t i = 0; i < walks.size(); ++i) {
        if (i > 0) {
            EXPECT_EQ(walks[i].from, walks[i - 1].to) << i << ": " << walks[i].digits;
        }
        if (walks[i].to == PlayCell{0, 25}) return i;
    }
    return walks.size();
}

int PlayCount(const std::vector<std::string>& lines, const std::string& pattern) {
    const std::regex re(pattern);
    int n = 0;
    for (const std::string& l : lines) n += std::regex_match(l, re) ? 1 : 0;
    return n;
}

int Colour(const BmpPicture& p, Rect r, uint32_t rgb) {
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) n += p.At(x, y) == rgb ? 1 : 0;
    return n;
}

BmpPicture PlayLoad(const std::string& name) {
    BmpPicture p;
    EXPECT_TRUE(p.Load(ShotPath(name))) << name;
    return p;
}

// The pictures of a run, removed before it.
constexpr Rect kSheet = {520, 100, 760, 500};   // the character sheet at the right
constexpr Rect kSkills = {170, 140, 430, 480};  // the skill window at the left
constexpr Rect kMap = {20, 110, 780, 480};      // the world map over the whole screen
constexpr Rect kWorld = {160, 70, 760, 440};    // the world right of the party rows
constexpr uint32_t kSlimeBody = 0x42BE52;       // the slime figure's green

TEST(PlayE2E, WalkFightCastUseItemWindowsChatAndQuitFromTheWorld) {
    ScriptedServer server(PlayScript(true));
    GameCopy game;
    ASSERT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, false);
    // Frames count from the hero's placing in the scene, then from its arrival on the clicked
    // cell (the next walk must start where the server holds the hero). A line sent from the chat line hands the keys to
    // the game (letters reach it as characters, digits as keys); a click on the chat input
    // takes them back for typing. The hero's cell is drawn
    // at (430, 302), a cell is 48 x 32 pixels and y grows upwards. The hero walks to the
    // cell one west and two north (clear of both figures); the view stays where it was, so
    // the hero is then drawn at (382, 238) and the slime still at (478, 270). Tab selects
    // the slime first (a selected creature wanders no more than back home), then a click on
    // the top of its figure (over the cell north of it) attacks it; Tab and key 1 cast the stroke on it, three times a cooldown
    // apart, which the server's damage numbers make enough to kill it.
    const std::string input =
        LoginAndStandOn({5, 25}) + "60:shot " + FreshShotPath("play_entered.bmp") + ";62:chars hello;64:key 13;140:move 382,238;150:click 382,238;" +
        "wait at 4,27;2:shot " + FreshShotPath("play_walked.bmp") + ";4:key 9;100:move 478,250;110:click 478,250;140:key 9;150:key 49;300:shot " +
        FreshShotPath("play_attack.bmp") + ";700:key 9;710:key 49;1320:key 9;1330:key 49;1700:key 52;1720:chars c;1750:shot " +
        FreshShotPath("play_sheet_key.bmp") + ";1752:chars c;1790:chars t;1820:shot " + FreshShotPath("play_skills_key.bmp") +
        ";1822:chars t;1830:chars d;1860:shot " + FreshShotPath("play_map_key.bmp") + ";1862:chars d;1890:shot " +
        FreshShotPath("play_closed_keys.bmp") + ";1900:click 787,253;1930:shot " + FreshShotPath("play_sheet_button.bmp") +
        ";1932:click 761,70;1960:click 787,314;1990:shot " + FreshShotPath("play_skills_button.bmp") +
        ";1992:click 378,125;2000:click 791,33;2030:shot " + FreshShotPath("play_map_button.bmp") +
        ";2032:click 781,17;2060:shot " + FreshShotPath("play_closed_buttons.bmp") + ";2070:click 200,577;2075:" +
        U8(u8"chars /w 路人16 hi") + ";2080:key 13;2100:shot " + FreshShotPath("play_chat.bmp") +
        ";2110:click 200,577;2115:chars /exit;2120:key 13";
    ProgramRun run("zvmain", {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "8000"}});
    const RunResult& r = run.Wait(120000);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
    ASSERT_TRUE(server.WaitLine("E scene placed", 0)) << server.Log();
    const std::vector<std::string> lines = server.ClientLines();
    const std::string log = server.Log();

    // The click one cell west and two north of the hero: a walk from the hero's cell whose digits lead
    // to the clicked cell, and the server, reading them with the same table, agrees.
    const std::vector<PlayWalk> walks = PlayWalks(lines);
    ASSERT_FALSE(walks.empty()) << log;
    EXPECT_EQ(walks[0].from, (PlayCell{5, 25}));
    EXPECT_EQ(walks[0].to, (PlayCell{4, 27})) << walks[0].digits;
    EXPECT_TRUE(server.WaitLine("E walk 5,25 " + walks[0].digits + " -> 4,27", 0)) << log;
    for (size_t i = 1; i < walks.size(); ++i) EXPECT_EQ(walks[i].from, walks[i - 1].to) << walks[i].digits;
    EXPECT_EQ(log.find("E walk refused"), std::string::npos) << log;

    // The click on the slime attacked it: the hero walked up to the slime (to its own cell,
    // or beside it when the client's idle wandering had taken it a step from home on a slow
    // machine; the point-by-point press on a walking creature is proven in the game
    // library's tests) and the local action mode's attacks on it followed. It was hit by
    // the stroke cast from the shortcut's first key too, died and came back.
    ASSERT_GE(walks.size(), 2u) << log;
    EXPECT_EQ(walks[1].from, (PlayCell{4, 27}));
    EXPECT_LE(std::max(std::abs(walks[1].to.x - 6), std::abs(walks[1].to.y - 26)), 1) << walks[1].digits;
    EXPECT_GE(PlayCount(lines, "kill2 -?\\d+ 7d1#"), 1) << log;
    EXPECT_GE(PlayCount(lines, "pf6 -?\\d+ 5101 7d1#"), 2) << log;
    EXPECT_EQ(PlayCount(lines, "kill2? .*"), PlayCount(lines, "kill2 -?\\d+ 7d1#")) << log;
    EXPECT_TRUE(server.WaitLine("E killed 7d1", 0)) << log;
    EXPECT_TRUE(server.WaitLine("E respawned 7d1", 0)) << log;
    // The potion bound to key 4 is used from the bag (its last stack of under 30).
    EXPECT_EQ(PlayCount(lines, "use 138d#"), 1) << log;
    // The typed line and the whisper by name (GBK bytes of 路人16).
    EXPECT_EQ(PlayCount(lines, "say hello"), 1) << log;
    EXPECT_EQ(PlayCount(lines, "ww \xC2\xB7\xC8\xCB" "16 hi"), 1) << log;
    // "/exit" quits from the world: the quit line, then the program ends by itself.
    EXPECT_EQ(lines.back(), "quit") << log;

    // The three windows, opened by key and by HUD button, then closed again.
    const BmpPicture sheetKey = PlayLoad("play_sheet_key.bmp"), skillsKey = PlayLoad("play_skills_key.bmp"),
                     mapKey = PlayLoad("play_map_key.bmp"), closedKeys = PlayLoad("play_closed_keys.bmp"),
                     sheetButton = PlayLoad("play_sheet_button.bmp"), skillsButton = PlayLoad("play_skills_button.bmp"),
                     mapButton = PlayLoad("play_map_button.bmp"), closedButtons = PlayLoad("play_closed_buttons.bmp"),
                     walked = PlayLoad("play_walked.bmp");
    const struct {
        const char* name;
        const BmpPicture& open;
        const BmpPicture& closed;
        Rect rect;
    } windows[] = {{"sheet by C", sheetKey, closedKeys, kSheet},         {"skills by T", skillsKey, closedKeys, kSkills},
                   {"world map by D", mapKey, closedKeys, kMap},         {"sheet by button", sheetButton, closedButtons, kSheet},
                   {"skills by button", skillsButton, closedButtons, kSkills}, {"map by button", mapButton, closedButtons, kMap}};
    for (const auto& w : windows)
        EXPECT_GT(Differing(w.open, w.closed, w.rect), w.rect.Area() / 3) << w.name;
    EXPECT_GT(Colour(walked, kWorld, kSlimeBody), 100) << "the slime beside the hero";
}

TEST(PlayE2E, SecondProgramWalksThroughTheGateAndLosesTheConnectionOnTheField) {
    ScriptedServer server(PlayScript(false));
    GameCopy game;
    ASSERT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, false);
    // The gate cell (0, 25) lies five cells west of the hero; on the field (the server's map
    // change once the hero has walked onto the gate) the hero enters on (10, 25) among the
    // field's creatures (its played file: 3200..3205) and walks two cells east; "drop" said
    // in the chat line, once that walk is answered, makes the server close the connection.
    // The name of the area that walk entered stays in the notice box, over everything, for
    // its 128 frames: the server list is shot once it is gone.
    const std::string input = "3:shot " + FreshShotPath("play_server_list.bmp") + ";" + LoginAndStandOn({5, 25}) +
                              "60:shot " + FreshShotPath("play_town.bmp") + ";62:click 190,302;wait map 101;wait person 3205;" +
                              "60:shot " + FreshShotPath("play_field.bmp") + ";62:click 526,302;wait at 12,25;chars drop;" +
                              "2:key 13;wait server;130:shot " + FreshShotPath("play_dropped.bmp") + ";30:quit";
    ProgramRun run("vorlek", {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "8000"}});
    const RunResult& r = run.Wait(120000);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
    const std::vector<std::string> lines = server.ClientLines();
    const std::string log = server.Log();

    // The walk to the gate in parts, each from where the one before led; the last step onto
    // the gate changes the map, and the field's walk starts on its entry cell.
    const std::vector<PlayWalk> walks = PlayWalks(lines);
    ASSERT_GE(walks.size(), 2u) << log;
    EXPECT_EQ(walks[0].from, (PlayCell{5, 25}));
    const size_t gate = WalksToTheWestGate(walks);
    ASSERT_LT(gate, walks.size()) << log;
    EXPECT_TRUE(server.WaitLine("E map 100 -> 101 at 10,25", 0)) << log;
    ASSERT_EQ(walks.size(), gate + 2) << log;
    EXPECT_EQ(walks.back().from, (PlayCell{10, 25}));
    EXPECT_EQ(walks.back().to, (PlayCell{12, 25}));
    EXPECT_EQ(log.find("E walk refused"), std::string::npos) << log;
    // The connection ended by the server, and the client did not come back by itself.
    EXPECT_TRUE(server.WaitLine("E dropped", 0)) << log;
    EXPECT_EQ(log.find("E connected 3"), std::string::npos) << log;

    // The town of this run has no slime; the field shows its slimes about the entry.
    const BmpPicture town = PlayLoad("play_town.bmp"), field = PlayLoad("play_field.bmp");
    EXPECT_EQ(Colour(town, kWorld, kSlimeBody), 0);
    EXPECT_GT(Colour(field, kWorld, kSlimeBody), 500);
    // Back at the server list, drawn as at the start.
    const BmpPicture start = PlayLoad("play_server_list.bmp"), dropped = PlayLoad("play_dropped.bmp");
    const Rect screen = {0, 0, 800, 600};
    EXPECT_LT(Differing(start, dropped, screen), screen.Area() / 20);
}

TEST(PlayE2E, WorldMapPlaceOnTheFieldWalksThroughTheWestGateAndOnToIt) {
    ScriptedServer server(LoginScriptWithScene());
    GameCopy game;
    ASSERT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, false);
    // Enter on the empty chat line hands the keys to the game and D opens the world map on
    // the town; a double click on the west gate's marker (cell 0, 25 at the map picture's
    // left edge) shows the field 南郊, and a click on its cell (29, 21) sets out. The map's
    // close button gives the screen back while the hero walks; the walk takes its time on
    // the server's clock, so the run goes on until the server saw the hero arrive. The hero's
    // first step names the town's area in the notice box, which lies over the map and the
    // flag for its 128 frames: the flag is shot once the notice is gone.
    const std::string input = LoginAndStandOn({24, 22}) + "60:key 13;80:chars d;110:shot " + FreshShotPath("route_map_town.bmp") +
                              ";115:click 5,303;123:click 5,303;150:shot " + FreshShotPath("route_map_field.bmp") +
                              ";155:click 358,343;wait notice;130:shot " + FreshShotPath("route_map_flag.bmp") + ";10:click 781,17";
    ProgramRun run("zvmain", {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "1000000"}});
    const auto arrived = [&] { return server.Log().find("-> 29,21\n") != std::string::npos; };
    for (uint64_t deadline = NowMs() + HarnessMs(150000); NowMs() < deadline && run.Running() && !arrived();
         usleep(50000)) {
    }
    EXPECT_TRUE(arrived()) << server.Log();
    run.Signal(SIGTERM);
    const RunResult& r = run.Wait(30000);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
    const std::vector<std::string> lines = server.ClientLines();
    const std::string log = server.Log();

    // PlayWalks in parts, each from where the one before led: from the hero's cell to the gate,
    // the map change, then from the field's entry cell to the chosen place.
    const std::vector<PlayWalk> walks = PlayWalks(lines);
    ASSERT_GE(walks.size(), 3u) << log;
    EXPECT_EQ(walks[0].from, (PlayCell{24, 22}));
    const size_t gate = WalksToTheWestGate(walks);
    ASSERT_LT(gate + 1, walks.size()) << "the gate reached, then a walk on the field\n" << log;
    for (size_t i = gate + 2; i < walks.size(); ++i) EXPECT_EQ(walks[i].from, walks[i - 1].to) << i << ": " << walks[i].digits;
    EXPECT_TRUE(server.WaitLine("E map 100 -> 101 at 10,25", 0)) << log;
    EXPECT_EQ(walks[gate + 1].from, (PlayCell{10, 25}));
    EXPECT_EQ(walks.back().to, (PlayCell{29, 21})) << log;
    EXPECT_EQ(log.find("E walk refused"), std::string::npos) << log;

    // The world map showed the town, then the field's own picture, then the target's flag.
    const BmpPicture town = PlayLoad("route_map_town.bmp"), field = PlayLoad("route_map_field.bmp"),
                     flag = PlayLoad("route_map_flag.bmp");
    EXPECT_GT(Differing(town, field, kMap), kMap.Area() / 2);
    const Rect flagArea = {330, 300, 380, 350};
    const auto red = [&](const BmpPicture& p) {
        int n = 0;
        for (int y = flagArea.y0; y < flagArea.y1; ++y)
            for (int x = flagArea.x0; x < flagArea.x1; ++x) {
                const uint32_t c = p.At(x, y);
                n += (c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) < 80 && (c & 0xFF) < 80 ? 1 : 0;
            }
        return n;
    };
    EXPECT_GT(red(flag), 40) << "the red flag at the click";
    EXPECT_EQ(red(field), 0);
}

}  // namespace

// Escape in the world with nothing open and no target shows the quit window in the middle
// of the view; Escape again closes it, and nothing of it goes to the server.
TEST(PlayE2E, EscapeInTheWorldShowsTheQuitWindowAndEscapeClosesIt) {
    ScriptedServer server(LoginScriptWithScene());
    GameCopy game;
    ASSERT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, false);
    // Once the hero stands in the scene (the view changes until then), Enter on the empty
    // chat line gives the keys to the game.
    const std::string input = LoginAndStandOn({24, 22}) + "60:key 13;80:shot " + FreshShotPath("quit_before.bmp") + ";82:key 27;110:shot " +
                              FreshShotPath("quit_open.bmp") + ";112:key 27;140:shot " + FreshShotPath("quit_closed.bmp") + ";142:quit";
    ProgramRun run("zvmain", {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "4000"}});
    const RunResult& r = run.Wait(120000);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log();
    const BmpPicture before = PlayLoad("quit_before.bmp"), open = PlayLoad("quit_open.bmp"), closed = PlayLoad("quit_closed.bmp");
    // The dialog stands centred on the view above the chat ((800 - w) / 2, (550 - h) / 2).
    constexpr Rect kQuit = {360, 235, 440, 315};
    EXPECT_GT(Differing(before, open, kQuit), kQuit.Area() / 3) << "the quit window is drawn";
    // The scene under it keeps moving (the hero's idle figure, the area name's fade), so the
    // closed picture is compared with the open one: the window's pixels are gone.
    EXPECT_GT(Differing(open, closed, kQuit), kQuit.Area() / 3) << "and gone again";
    EXPECT_EQ(PlayCount(server.ClientLines(), "quit"), 0) << server.Log();
}
