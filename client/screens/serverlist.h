#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/globals.h"

// The server list of the first screen: "\server.lst" (groups, their ping hosts and their
// servers), the recently used servers in "kq.ini" [DEFAULT SERVER], and the server the
// player took (SelectedServer).

constexpr int kMaxServerGroups = 100;
constexpr int kMaxGroupServers = 30;
constexpr int kMaxRecentServers = 10;
constexpr int kServerTextBytes = 20;   // names and hosts: 19 bytes and the terminator
constexpr size_t kServerListLineBytes = 99;

struct ServerGroupRecord {
    char name[kServerTextBytes];
    char pingHost[kServerTextBytes];
    char serverNames[kMaxGroupServers][kServerTextBytes];
    int32_t serverCount;
    int32_t statuses[kMaxGroupServers];
    int32_t fourth[kMaxGroupServers];  // kept with the server, not used
    char hosts[kMaxGroupServers][kServerTextBytes];
    int32_t ports[kMaxGroupServers];
};

// What was wrong with a list that could still be read in part.
enum ServerListProblem : uint32_t {
    kServerListOk = 0,
    kServerListNoGroupFirst = 1,     // lines before the first group line (ignored)
    kServerListNoEnd = 2,            // no "[END]": the last group keeps no servers
    kServerListNoGroups = 4,         // no group line at all
    kServerListMissingPingHost = 8,  // a group line without its ping-host line
};

struct ServerList {
    // The table of 100 groups, zero-filled; null when the file could not be read.
    std::unique_ptr<ServerGroupRecord[]> groups;
    // Groups read; 100 (all empty) when the file held none.
    int groupCount = 0;
    int groupsRead = 0;
    uint32_t problems = kServerListOk;

    bool Loaded() const { return groups != nullptr; }
    // The group, or null outside 0..99 or without a table.
    const ServerGroupRecord* Group(int index) const;
};

// Parses the text of a list (size bytes; a zero byte ends it early). Never reads past
// size or writes past a field. Lines are cut to 98 bytes, names and hosts to 19.
void ParseServerList(const char* text, size_t size, ServerList* list);
// Reads the working directory's file (a Windows-style name such as "\\server.lst");
// false, with no table, when it cannot be opened.
bool LoadServerList(const char* fileName, ServerList* list);

// The word drawn beside a server of that status (null for none).
const char* ServerStatusWord(int32_t status);
// Whether the player can select a server of that status from the list.
bool ServerSelectable(int32_t status);
// The speed icon (0..5) for a measurement result; -1: no icon (not measured).
int SpeedIconFor(int32_t result);

// The stored choice of "kq.ini" [LOGIN] ServerGroup / SelServer (counted from 1) turned
// into indexes: a value beyond the count selects index 1; 0 or less selects none (-1).
int StoredGroupIndex(int stored, int groupCount);
int StoredServerIndex(int stored, int groupIndex, const ServerList& list);

struct RecentServer {
    char group[kServerTextBytes];
    char server[kServerTextBytes];
    char host[kServerTextBytes];
    int32_t port;
    int32_t uses;
};

// The recently used servers, oldest first, newest at the end.
class RecentServerList {
public:
    // Moves a known server (same group and server name) to the end with the new host and
    // port, its use count kept (nothing when it is already the newest); a new one is
    // appended with use count 1, the oldest dropped when ten are held.
    void Add(const char* group, const char* server, const char* host, int32_t port);
    // Reads [DEFAULT SERVER] "1".."10", stopping at the first value without all five fields.
    void Load(const char* fileName);
    // Writes [DEFAULT SERVER] "1".."n" ("%s %s %s %d %d"); keys beyond n are left.
    void Save(const char* fileName) const;
    // Parses one stored value; false when it does not yield all five fields.
    static bool ParseEntry(const char* value, RecentServer* entry);
    // Indexes ordered by use count, highest first; equal counts keep their order.
    std::vector<int> SortByUse() const;
    void Clear() { count = 0; }

    RecentServer entries[kMaxRecentServers] = {};
    int count = 0;
};

// The server the player took; every step of the login phase connects to it.
struct SelectedServerRecord {
    char host[41];
    int32_t port;
    char group[kServerTextBytes];
    char server[kServerTextBytes];
};
// Host and port from "kq.ini" [LOGIN] Host and Port (g_ClientConfig); names emptied.
void ResetSelectedServer();
void SetSelectedServer(const char* host, int32_t port, const char* group, const char* server);
// "host:port" of SelectedServer.
void SelectedServerAddress(char* out, size_t size);

// Copies at most size - 1 bytes and terminates (never splits nothing: plain bytes).
void CopyServerText(char* destination, size_t size, const char* source);
