/*
 * Builds the scripted input for visits to the demo town's people and checks what such a run leaves
 * behind. The server's own scripts supply the people's names, cells and ids, and that one map
 * drives the waits, the clicks and the check of the sent lines. The waits belong before the
 * clicks, and the click points hold only while the hero stands on the arrival cell. The remaining
 * functions cover the trip to the field and the chat in a program's output.
 */
#include "e2e/demotown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>

#include "platform/charset.h"
#include "support/demoscript.h"

namespace {

// The scripts a line plays ("play NAME").
std::vector<std::string> TownPlayedBy(const std::string& line) {
    std::vector<std::string> names;
    // A name at the very end of the line has no delimiter; the huge count that results is clamped
    // by substr to the rest of the line.
    for (size_t at = line.find("play "); at != std::string::npos; at = line.find("play ", at + 5))
        names.push_back(line.substr(at + 5, line.find_first_of(" \n", at + 5) - at - 5));
    return names;
}

bool TownNpcTeaches(const TownNpcsCell& npc) { return npc.id == 3004 || npc.id == 3100; }

constexpr int kTownGuardId = 3206;
// The dialogue's close button.
constexpr char kTownDialogueClose[] = "568,277";

}  // namespace

std::map<std::string, TownNpcsCell> DemoTownNpcs() {
    const std::string login = ReadServerScript("login.script");
    // The backslashes are matched literally, because the script itself holds this text as a
    // pattern.
    const size_t entry = login.find("match \"LOGIN 1\\.01\\.\\d+ demo ");
    std::map<std::string, TownNpcsCell> npcs;
    if (entry == std::string::npos) return npcs;
    std::vector<std::string> pending = TownPlayedBy(login.substr(entry, login.find('\n', entry) - entry));
    // Walked by index because the loop appends to pending. A name already in it is not added
    // again, so scripts that play each other still come to an end.
    for (size_t k = 0; k < pending.size(); ++k) {
        const std::string script = ReadServerScript(pending[k]);
        std::istringstream scriptLines(script);
        for (std::string l; std::getline(scriptLines, l);)
            if (l.rfind("play ", 0) == 0)
                for (const std::string& more : TownPlayedBy(l))
                    if (std::find(pending.begin(), pending.end(), more) == pending.end()) pending.push_back(more);
        const std::string person = "short 105 128 i32:";
        for (size_t p = script.find(person); p != std::string::npos; p = script.find(person, p + 1)) {
            // The id follows the tag directly, while xs and ys keep their "i16:", which is checked
            // and then skipped by the + 4 below.
            std::istringstream fields(script.substr(p + person.size(), 80));
            std::string id, xs, ys, direction, kind;
            fields >> id >> xs >> ys >> direction >> kind;
            if (kind != "128" || xs.rfind("i16:", 0) != 0 || ys.rfind("i16:", 0) != 0) continue;
            const size_t text = script.find("\"text:", p);
            const size_t end = script.find_first_of("|\"", text + 6);
            if (text == std::string::npos || end == std::string::npos) continue;
            // Keyed by the name in GBK; a later person of the same name replaces the earlier one.
            npcs[Utf8ToGbk(script.substr(text + 6, end - text - 6))] = {
                std::atoi(xs.c_str() + 4), std::atoi(ys.c_str() + 4), std::atoi(id.c_str())};
        }
    }
    return npcs;
}

ScreenPoint NpcClickFromArrival(int cellX, int cellY) {
    // A cell is 48 pixels wide and 32 high, and a larger cellY lies higher on the screen. The 40
    // lifts the point above the feet: one cell right and two up gives (478, 198).
    return {430 + 48 * (cellX - kArrivalX), 302 - 32 * (cellY - kArrivalY) - 40};
}

std::string WaitForTownNpcs(const std::map<std::string, TownNpcsCell>& npcs) {
    std::string input;
    for (const auto& [name, npc] : npcs) input += "wait person " + std::to_string(npc.id) + ";";
    return input;
}

std::string ClickEachTownNpc(const std::map<std::string, TownNpcsCell>& npcs) {
    std::vector<std::pair<std::string, TownNpcsCell>> order(npcs.begin(), npcs.end());
    // The teachers go last, since nothing here closes LearnWnd once it is shown.
    std::stable_partition(order.begin(), order.end(), [](const auto& n) { return !TownNpcTeaches(n.second); });
    std::string input;
    for (const auto& [name, npc] : order) {
        const ScreenPoint at = NpcClickFromArrival(npc.x, npc.y);
        EXPECT_TRUE(at.OnScreen()) << name << " out of sight";
        input += "20:click " + at.Text() + ";";
        if (TownNpcTeaches(npc)) input += "wait shown LearnWnd;";
        else input += std::string("wait shown TalkWnd;20:click ") + kTownDialogueClose + ";";
        // This person's dialogue is awaited and closed a second time.
        if (npc.id == kTownGuardId) input += std::string("wait shown TalkWnd;20:click ") + kTownDialogueClose + ";";
    }
    return input;
}

void ExpectEachTownNpcLookedAt(const std::vector<std::string>& sentLines,
                               const std::map<std::string, TownNpcsCell>& npcs) {
    for (const auto& [name, npc] : npcs) {
        char look[32];
        // The id goes out in hexadecimal: 3100 becomes "look c1c#".
        std::snprintf(look, sizeof look, "look %x#", npc.id);
        EXPECT_TRUE(SentLine(sentLines, look)) << name;
    }
}

const char kFieldGateClicked[] = "62:click 46,302;";

std::string FieldTripAndBack(const std::string& fieldShot, const std::string& wayBack) {
    // wayBack has to end with its own semicolon, as the next wait is appended directly.
    return "wait map 101;wait person 3205;60:shot " + fieldShot + ";" + wayBack + "wait map 100;";
}

void ExpectTripToTheFieldAndBack(const ScriptedServer& server) {
    const std::string log = server.Log();
    EXPECT_TRUE(server.WaitLine("E map 100 -> 101 at 10,25", 0)) << log;
    EXPECT_TRUE(server.WaitLine("E map 101 -> 100 at 4,25", 0)) << log;
    EXPECT_TRUE(server.WaitLine("E placed again 100", 0)) << log;
    EXPECT_EQ(log.find("E walk refused"), std::string::npos) << log;
}

std::vector<std::string> ChatShown(const std::string& output) {
    // A link shrinks to the name between its comma and equals sign: "\t+1,sword=5\t-" becomes
    // "sword".
    static const std::regex link("\t[+*#][^,\t]*,([^=\t]*)=[^\t]*\t[-/$]");
    static const std::regex picture("^#[0-9][0-9]");
    std::vector<std::string> shown;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("chat: ", 0) != 0) continue;
        shown.push_back(std::regex_replace(std::regex_replace(line.substr(6), link, "$1"), picture, ""));
    }
    return shown;
}
