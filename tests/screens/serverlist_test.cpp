// The server list file, the recent servers of "kq.ini" and the selected server.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "platform/profile.h"
#include "screens/serverlist.h"
#include "support/tempdir.h"

namespace {

// Pins down how server list text becomes groups of servers, how statuses, speeds and stored
// choices are looked up, how the recent servers are kept in an ini file, and how the selected
// server's address is formatted. Parsing cases build their text in memory and go through Parse;
// the file and ini cases first move to a temporary folder, where names with a leading backslash
// are then found. The same limits recur: 19 bytes for a name or host, 30 servers in a group, 100
// groups.
ServerList Parse(const std::string& text) {
    ServerList list;
    ParseServerList(text.data(), text.size(), &list);
    return list;
}

TEST(ServerListParse, GroupsHostsAndServers) {
    // The line after a group name is its ping host. Both line endings and blank lines are
    // accepted, and the server after "[END]" must not be counted to West.
    ServerList list = Parse(
        "[东部一区]\r\nping.example\r\n"
        "青龙 10.0.0.1 8888 7 1\r\n白虎 10.0.0.2 8889 0 0\r\n\r\n\r\n"
        "[West]\nwest.example\nAlpha 10.0.1.1 7000 1 5\n[END]\nignored 1.1.1.1 1 1 1\n");
    ASSERT_TRUE(list.Loaded());
    EXPECT_EQ(list.groupCount, 2);
    EXPECT_EQ(list.problems, kServerListOk);
    const ServerGroupRecord* g0 = list.Group(0);
    EXPECT_STREQ(g0->name, "东部一区");
    EXPECT_STREQ(g0->pingHost, "ping.example");
    ASSERT_EQ(g0->serverCount, 2);
    EXPECT_STREQ(g0->serverNames[0], "青龙");
    EXPECT_STREQ(g0->hosts[0], "10.0.0.1");
    EXPECT_EQ(g0->ports[0], 8888);
    EXPECT_EQ(g0->fourth[0], 7);
    EXPECT_EQ(g0->statuses[0], 1);
    EXPECT_EQ(g0->statuses[1], 0);
    const ServerGroupRecord* g1 = list.Group(1);
    EXPECT_STREQ(g1->name, "West");
    EXPECT_EQ(g1->serverCount, 1);
    EXPECT_EQ(g1->statuses[0], 5);
}

TEST(ServerListParse, EdgeCasesOfTheFormat) {
    // A group line followed directly by "[END]": a group without servers.
    ServerList a = Parse("[A]\n[END]\n");
    EXPECT_EQ(a.groupCount, 1);
    EXPECT_EQ(a.Group(0)->serverCount, 0);
    // "[END]" stands where the ping host is expected, yet it ends the list and is not stored as a
    // host.
    EXPECT_EQ(a.Group(0)->pingHost[0], '\0');

    // 31 server lines: the first 30 are kept.
    std::string many = "[A]\nhost\n";
    for (int i = 0; i < 31; ++i) many += "s" + std::to_string(i) + " 1.2.3.4 " + std::to_string(1000 + i) + " 0 1\n";
    ServerList b = Parse(many + "[END]\n");
    EXPECT_EQ(b.Group(0)->serverCount, 30);
    // Ports count up from 1000, so 1029 at index 29 shows that the server left out is the last
    // one, s30.
    EXPECT_EQ(b.Group(0)->ports[29], 1029);

    // No "[END]": the last group keeps no servers, the earlier ones do; flagged.
    ServerList c = Parse("[A]\nh\nx 1.1.1.1 1 0 1\n[B]\nh\ny 2.2.2.2 2 0 1\n");
    EXPECT_EQ(c.groupCount, 2);
    EXPECT_EQ(c.Group(0)->serverCount, 1);
    EXPECT_EQ(c.Group(1)->serverCount, 0);
    EXPECT_TRUE(c.problems & kServerListNoEnd);

    // No group line: ten (all 100) empty groups, flagged.
    ServerList d = Parse("x 1.1.1.1 1 0 1\n");
    EXPECT_EQ(d.groupCount, kMaxServerGroups);
    // The count of 100 looks the same as for a full list; groupsRead and the problem bits tell the
    // two apart.
    EXPECT_EQ(d.groupsRead, 0);
    EXPECT_TRUE(d.problems & kServerListNoGroups);
    EXPECT_TRUE(d.problems & kServerListNoGroupFirst);
    EXPECT_EQ(d.Group(0)->serverCount, 0);

    // Fields that do not parse stay 0; a bad number stops the rest of the line.
    ServerList e = Parse("[A]\nh\nonly\nname host x 5 5\nn2 h2 10 abc 3\n[END]\n");
    const ServerGroupRecord* g = e.Group(0);
    ASSERT_EQ(g->serverCount, 3);
    EXPECT_STREQ(g->serverNames[0], "only");
    EXPECT_EQ(g->hosts[0][0], '\0');
    // In "name host x 5 5" the x fails as the port, so the valid numbers after it are not read
    // either.
    EXPECT_EQ(g->ports[1], 0);
    EXPECT_EQ(g->statuses[1], 0);
    // In "n2 h2 10 abc 3" the 10 is stored before abc stops the line, so the 3 never reaches the
    // status.
    EXPECT_EQ(g->ports[2], 10);
    EXPECT_EQ(g->statuses[2], 0);
}

TEST(ServerListParse, LongFieldsAreCutNotSpilled) {
    std::string longName(25, 'n');
    std::string longHost(40, 'h');
    ServerList list = Parse("[" + std::string(50, 'G') + "]\n" + longHost + "\n" + longName + " " + longHost +
                            " 99999999999 -99999999999 2\n[END]");
    const ServerGroupRecord* g = list.Group(0);
    EXPECT_EQ(std::strlen(g->name), 19u);
    EXPECT_EQ(std::strlen(g->pingHost), 19u);
    EXPECT_EQ(std::strlen(g->serverNames[0]), 19u);
    EXPECT_EQ(std::strlen(g->hosts[0]), 19u);
    // Numbers beyond 32 bits are clamped to the nearest limit. Unlike a word in a number's place
    // they do not stop the line: the 2 behind them still becomes the status.
    EXPECT_EQ(g->ports[0], INT32_MAX);
    EXPECT_EQ(g->fourth[0], INT32_MIN);
    EXPECT_EQ(g->statuses[0], 2);
    // A line over 98 bytes is cut, and the bytes past the cut do not make another line.
    std::string line(150, 'x');
    // The cut falls inside the 150 x's, so the address is lost with the tail and the server counts
    // by its name alone. A count of 2 would mean the tail was read as another line.
    ServerList two = Parse("[A]\nh\n" + line + " 1.1.1.1 1 1 1\n[END]\n");
    EXPECT_EQ(two.Group(0)->serverCount, 1);
}

TEST(ServerListParse, MoreThanAHundredGroupsKeepTheFirstHundred) {
    std::string text;
    for (int i = 0; i < 120; ++i) text += "[g" + std::to_string(i) + "]\nh\ns 1.1.1.1 1 0 1\n";
    ServerList list = Parse(text + "[END]\n");
    EXPECT_EQ(list.groupCount, 100);
    EXPECT_STREQ(list.Group(99)->name, "g99");
    // Groups g100 to g119 are dropped together with their servers, which must not be added to the
    // last group kept.
    EXPECT_EQ(list.Group(99)->serverCount, 1);
    EXPECT_EQ(list.Group(100), nullptr);
}

TEST(ServerListParse, BoundedRandomInput) {
    std::mt19937 rng(1234);
    // Brackets, the letters of "[END]", line ends and digits are favoured so that random text
    // often comes close to real list lines. The fixed seed repeats the same texts on every run.
    const std::string alphabet = "[]END \r\n0123456789-+.abc\t\x80\xff";
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        size_t n = rng() % 400;
        for (size_t i = 0; i < n; ++i) {
            text += (rng() % 4 == 0) ? static_cast<char>(rng() & 0xFF) : alphabet[rng() % alphabet.size()];
        }
        ServerList list;
        ParseServerList(text.data(), text.size(), &list);
        ASSERT_TRUE(list.Loaded());
        // Even empty text passes, because a text without group lines yields the full table of
        // empty groups.
        ASSERT_GE(list.groupCount, 1);
        ASSERT_LE(list.groupCount, kMaxServerGroups);
        // Records past groupCount are checked too, since Group hands out the whole table.
        for (int g = 0; g < kMaxServerGroups; ++g) {
            const ServerGroupRecord* r = list.Group(g);
            ASSERT_GE(r->serverCount, 0);
            ASSERT_LE(r->serverCount, kMaxGroupServers);
            ASSERT_LT(strnlen(r->name, sizeof r->name), sizeof r->name);
        }
        RecentServer entry;
        // ParseServerList was given a length and so saw zero bytes inside the text; this call sees
        // the text only up to the first one.
        RecentServerList::ParseEntry(text.c_str(), &entry);
    }
}

TEST(ServerListFile, MissingFileGivesNoTable) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    ServerList list;
    EXPECT_FALSE(LoadServerList("\\server.lst", &list));
    EXPECT_FALSE(list.Loaded());
    dir.Write("server.lst", "[A]\nh\ns 1.2.3.4 5 0 1\n[END]\n");
    EXPECT_TRUE(LoadServerList("\\server.lst", &list));
    EXPECT_EQ(list.Group(0)->ports[0], 5);
}

TEST(ServerStatus, WordsSelectionAndIcons) {
    struct Case { int status; const char* word; bool selectable; };
    const Case cases[] = {{0, "维护", false}, {1, "正常", true}, {2, "正常", true}, {3, "良好", true},
                          {4, "拥挤", true},  {5, "满员", true}, {6, nullptr, true}, {-1, nullptr, false}};
    for (const Case& c : cases) {
        const char* w = ServerStatusWord(c.status);
        if (c.word == nullptr) EXPECT_EQ(w, nullptr) << c.status;
        else EXPECT_STREQ(w, c.word) << c.status;
        // A status above the known words can still be chosen, while 0 and below cannot: 6 has no
        // word but is selectable, -1 has neither.
        EXPECT_EQ(ServerSelectable(c.status), c.selectable) << c.status;
    }
    // Results fall into steps of 150 and smaller ones give higher icons: 0 to 149 gives 5, 150 to
    // 299 gives 4, and 600 or more gives 1. Of the negative results, -1 stays -1 and -2 gives icon
    // 0.
    struct Icon { int result, icon; };
    for (Icon i : {Icon{-1, -1}, Icon{-2, 0}, Icon{0, 5}, Icon{149, 5}, Icon{150, 4}, Icon{299, 4}, Icon{300, 3},
                   Icon{449, 3}, Icon{450, 2}, Icon{599, 2}, Icon{600, 1}, Icon{100000, 1}})
        EXPECT_EQ(SpeedIconFor(i.result), i.icon) << i.result;
}

TEST(ServerStatus, StoredChoice) {
    ServerList list = Parse("[A]\nh\na 1.1.1.1 1 0 1\n[B]\nh\nb 1.1.1.1 1 0 1\nc 1.1.1.1 1 0 1\n[END]\n");
    // Stored numbers count from 1 and indexes from 0, so 2 becomes 1, and a stored 0 becomes -1.
    EXPECT_EQ(StoredGroupIndex(1, 2), 0);
    EXPECT_EQ(StoredGroupIndex(2, 2), 1);
    EXPECT_EQ(StoredGroupIndex(3, 2), 1);  // beyond the count: the second group
    EXPECT_EQ(StoredGroupIndex(0, 2), -1);
    EXPECT_EQ(StoredServerIndex(2, 1, list), 1);
    EXPECT_EQ(StoredServerIndex(9, 1, list), 1);  // beyond the count: the second server
    EXPECT_EQ(StoredServerIndex(1, -1, list), -1);
}

TEST(RecentServers, AddMovesDropsAndKeepsCounts) {
    RecentServerList r;
    r.Add("G", "A", "1.1.1.1", 1);
    r.Add("G", "B", "1.1.1.2", 2);
    // A count unlike the starting value of 1, so that it can be followed when A moves from index 0
    // to index 1.
    r.entries[0].uses = 7;
    r.Add("G", "B", "9.9.9.9", 9);  // already the newest: nothing changes
    EXPECT_EQ(r.count, 2);
    EXPECT_STREQ(r.entries[1].host, "1.1.1.2");
    r.Add("G", "A", "5.5.5.5", 55);  // moves to the end with the new address and its count
    ASSERT_EQ(r.count, 2);
    EXPECT_STREQ(r.entries[0].server, "B");
    EXPECT_STREQ(r.entries[1].server, "A");
    EXPECT_STREQ(r.entries[1].host, "5.5.5.5");
    EXPECT_EQ(r.entries[1].port, 55);
    EXPECT_EQ(r.entries[1].uses, 7);
    // The list holds ten: s0 to s7 raise the count from 2 to 10, then s8 pushes out B and s9
    // pushes out A.
    for (int i = 0; i < 10; ++i) r.Add("H", ("s" + std::to_string(i)).c_str(), "2.2.2.2", i);
    EXPECT_EQ(r.count, 10);
    EXPECT_STREQ(r.entries[0].group, "H");  // B and A were dropped, oldest first
    EXPECT_STREQ(r.entries[9].server, "s9");
    EXPECT_EQ(r.entries[9].uses, 1);
}

TEST(RecentServers, SaveAndLoadThroughTheConfigFile) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    // Key 5 lies beyond the two entries saved below, so it shows whether Save leaves other keys of
    // the section alone.
    dir.Write("kq.ini", "[DEFAULT SERVER]\n5=old entry kept 1 1\n");
    RecentServerList r;
    r.Add("东区", "青龙", "10.0.0.1", 8888);
    r.Add("West", "Alpha", "10.0.0.2", 7000);
    r.Save("\\kq.ini");
    char value[100];
    GetPrivateProfileStringA("DEFAULT SERVER", "1", "", value, sizeof value, "\\kq.ini");
    EXPECT_STREQ(value, "东区 青龙 10.0.0.1 8888 1");
    GetPrivateProfileStringA("DEFAULT SERVER", "5", "", value, sizeof value, "\\kq.ini");
    EXPECT_STREQ(value, "old entry kept 1 1");

    RecentServerList loaded;
    loaded.Load("\\kq.ini");
    ASSERT_EQ(loaded.count, 2);  // stops at the first key that is missing ("3")
    EXPECT_STREQ(loaded.entries[1].server, "Alpha");
    EXPECT_EQ(loaded.entries[1].port, 7000);

    // A value without all five fields ends the list.
    WritePrivateProfileStringA("DEFAULT SERVER", "2", "West Alpha 10.0.0.2 7000", "\\kq.ini");
    loaded.Load("\\kq.ini");
    // Load replaces what the list held, so the count falls from 2 to 1 and does not grow.
    EXPECT_EQ(loaded.count, 1);
    // Over-long stored names are cut to 19 bytes.
    WritePrivateProfileStringA("DEFAULT SERVER", "1", (std::string(40, 'g') + " s h 1 2").c_str(), "\\kq.ini");
    loaded.Load("\\kq.ini");
    ASSERT_EQ(loaded.count, 1);
    EXPECT_EQ(std::strlen(loaded.entries[0].group), 19u);
}

TEST(RecentServers, SortByUseIsStable) {
    RecentServerList r;
    for (const char* s : {"a", "b", "c", "d"}) r.Add("G", s, "h", 1);
    r.entries[1].uses = 5;
    r.entries[3].uses = 5;
    r.entries[2].uses = 2;
    // The result holds indexes: 1 and 3 tie at five uses and keep their order, then comes 2 with
    // two uses and 0 with its first one.
    EXPECT_EQ(r.SortByUse(), (std::vector<int>{1, 3, 2, 0}));
}

TEST(SelectedServerRecord, TakesAndFormatsTheAddress) {
    SetSelectedServer("10.1.2.3", 7777, "G", std::string(30, 's').c_str());
    char address[64];
    SelectedServerAddress(address, sizeof address);
    EXPECT_STREQ(address, "10.1.2.3:7777");
    EXPECT_EQ(std::strlen(SelectedServer.server), 19u);
    // SelectedServer is global, so it is reset to keep this address out of later tests.
    ResetSelectedServer();
}

}  // namespace
