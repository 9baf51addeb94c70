/*
 * Turns the text of a server list into a zero-filled table of groups, keeps a short history of
 * used servers in a private profile, and holds the server chosen for connecting. Raw text goes
 * through a line reader, then a field reader, and ends in fixed-size records whose strings are cut
 * and terminated. Small mapping functions turn status, measurement and stored 1-based choices into
 * words, icons and table indexes. The chosen server is one shared global record, so whoever sets
 * it decides the address that is formatted later.
 */
#include "screens/serverlist.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "core/clientconfig.h"
#include "core/textfile.h"
#include "platform/profile.h"

SelectedServerRecord SelectedServer = {"127.0.0.1", 8888, "", ""};

namespace {

// Compares characters directly because isspace is undefined for negative char values, which the
// bytes of Chinese names can be.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// A cursor over one line that reads fields the way "%s" and "%d" do, with bounds.
class FieldReader {
public:
    // The reader keeps only the pointer, so the text must stay alive and end in a zero byte.
    explicit FieldReader(const char* text) : p_(text) {}

    // A run of non-blank bytes, cut to size - 1; false when the line has no more.
    bool Word(char* out, size_t size) {
        SkipBlanks();
        if (*p_ == '\0') return false;
        size_t n = 0;
        // Bytes that don't fit are still consumed, so the next field starts in the right place: a
        // 25-byte name going into 20 bytes keeps 19, and the cursor passes all 25.
        while (*p_ != '\0' && !IsBlank(*p_)) {
            if (n + 1 < size) out[n++] = *p_;
            ++p_;
        }
        out[n] = '\0';
        return true;
    }

    // A decimal number with an optional sign, clamped to 32 bits; false when none stands here.
    bool Number(int32_t* out) {
        SkipBlanks();
        // Works on a copy of the cursor, so a sign without digits is not consumed and *out keeps
        // its old value on failure.
        const char* q = p_;
        bool negative = false;
        if (*q == '+' || *q == '-') negative = *q++ == '-';
        if (*q < '0' || *q > '9') return false;
        int64_t value = 0;
        while (*q >= '0' && *q <= '9') {
            // Stops growing once past 32 bits, so int64_t can't overflow while the remaining
            // digits are still skipped. "99999999999" stops at 9999999999 and is then clamped to
            // 2147483647.
            if (value < 0x80000000LL) value = value * 10 + (*q - '0');
            ++q;
        }
        if (negative) value = -value;
        if (value > INT32_MAX) value = INT32_MAX;
        if (value < INT32_MIN) value = INT32_MIN;
        *out = static_cast<int32_t>(value);
        p_ = q;
        return true;
    }

private:
    void SkipBlanks() {
        while (IsBlank(*p_)) ++p_;
    }
    const char* p_;
};

// The next line of a bounded text: cut to the destination, the CR/LF run consumed.
class LineReader {
public:
    LineReader(const char* text, size_t size) : text_(text), size_(size) {}
    bool Next(char* out, size_t outSize) {
        while (pos_ < size_ && (text_[pos_] == '\r' || text_[pos_] == '\n')) ++pos_;
        // Since the loop above skips whole runs of CR and LF, blank lines are never returned;
        // false means the text has ended.
        if (pos_ >= size_ || text_[pos_] == '\0') return false;
        size_t n = 0;
        while (pos_ < size_ && text_[pos_] != '\r' && text_[pos_] != '\n' && text_[pos_] != '\0') {
            if (n + 1 < outSize) out[n++] = text_[pos_];
            ++pos_;
        }
        out[n] = '\0';
        if (pos_ < size_ && text_[pos_] == '\0') pos_ = size_;
        return true;
    }
    // Looks at the next line without taking it.
    bool Peek(char* out, size_t outSize) {
        // The position is the reader's only changing state, so restoring it undoes the read.
        size_t saved = pos_;
        bool ok = Next(out, outSize);
        pos_ = saved;
        return ok;
    }

private:
    const char* text_;
    size_t size_;
    size_t pos_ = 0;
};

// A line that ends early keeps the fields read so far and leaves the rest zero. The caller still
// counts it as a server, and a missing status stays 0, which ServerSelectable refuses.
void ParseServerLine(const char* line, ServerGroupRecord& group, int index) {
    FieldReader fields(line);
    if (!fields.Word(group.serverNames[index], kServerTextBytes)) return;
    if (!fields.Word(group.hosts[index], kServerTextBytes)) return;
    if (!fields.Number(&group.ports[index])) return;
    if (!fields.Number(&group.fourth[index])) return;
    fields.Number(&group.statuses[index]);
}

}  // namespace

void CopyServerText(char* destination, size_t size, const char* source) {
    if (size == 0) return;
    // strnlen looks at no more than size - 1 bytes, so a longer source is cut; a null source gives
    // an empty string.
    size_t n = source != nullptr ? strnlen(source, size - 1) : 0;
    if (n != 0) std::memcpy(destination, source, n);
    destination[n] = '\0';
}

const ServerGroupRecord* ServerList::Group(int index) const {
    // The bound is the table size, not groupCount, so an index past the groups read yields a
    // zeroed record rather than null.
    if (!groups || index < 0 || index >= kMaxServerGroups) return nullptr;
    return &groups[index];
}

void ParseServerList(const char* text, size_t size, ServerList* list) {
    // The trailing parentheses zero the records; skipped fields, early-ending lines and unset
    // server counts rely on that.
    list->groups.reset(new ServerGroupRecord[kMaxServerGroups]());
    list->groupCount = kMaxServerGroups;
    list->groupsRead = 0;
    list->problems = kServerListOk;
    if (text == nullptr) size = 0;

    LineReader lines(text, size);
    char line[kServerListLineBytes] = {};
    int current = -1;     // the group being filled
    int serversRead = 0;  // in the current group
    bool ended = false;
    while (lines.Next(line, sizeof line)) {
        if (line[0] == '[') {
            if (std::strncmp(line, "[END]", 5) == 0) {
                if (current >= 0) list->groups[current].serverCount = serversRead;
                ended = true;
                break;
            }
            // A group's count is stored only when the next bracket line arrives, so this must run
            // before serversRead is reset.
            if (current >= 0) list->groups[current].serverCount = serversRead;
            if (list->groupsRead >= kMaxServerGroups) {
                current = -1;  // beyond the table: its lines are skipped
                continue;
            }
            current = list->groupsRead++;
            serversRead = 0;
            ServerGroupRecord& group = list->groups[current];
            // The name without the opening and the closing character.
            size_t length = std::strlen(line);
            // Drops the first and last characters: "[Alpha]" has length 7, so 5 bytes are copied
            // from line + 1. A lone "[" gives an empty name instead of wrapping below zero.
            size_t nameLength = length >= 2 ? length - 2 : 0;
            if (nameLength > kServerTextBytes - 1) nameLength = kServerTextBytes - 1;
            std::memcpy(group.name, line + 1, nameLength);
            group.name[nameLength] = '\0';
            // The ping host; a following group line is not taken for one.
            char host[kServerListLineBytes] = {};
            // Peeking leaves a following bracket line for the main loop, so a group without a ping
            // host doesn't swallow the next group or the end mark.
            if (lines.Peek(host, sizeof host) && host[0] != '[') {
                lines.Next(host, sizeof host);
                CopyServerText(group.pingHost, kServerTextBytes, host);
            } else {
                list->problems |= kServerListMissingPingHost;
            }
            continue;
        }
        if (current < 0) {
            // Lines skipped after the table is full also arrive here with current at -1; the
            // groupsRead test keeps them from being reported as text before the first group.
            if (list->groupsRead == 0) list->problems |= kServerListNoGroupFirst;
            continue;
        }
        // Servers past the thirtieth are dropped, and serversRead stays at 30, within the record's
        // arrays.
        if (serversRead < kMaxGroupServers) ParseServerLine(line, list->groups[current], serversRead++);
    }
    if (!ended && list->groupsRead > 0) list->problems |= kServerListNoEnd;
    if (list->groupsRead > 0) {
        list->groupCount = list->groupsRead;
    } else {
        list->problems |= kServerListNoGroups;
    }
}

bool LoadServerList(const char* fileName, ServerList* list) {
    // Cleared before opening, so a failed load doesn't leave an earlier table in place.
    list->groups.reset();
    list->groupCount = 0;
    list->groupsRead = 0;
    list->problems = kServerListOk;
    TextFile file;
    if (!file.Open(fileName, "rb")) return false;
    ParseServerList(file.Text(), file.Size(), list);
    return true;
}

const char* ServerStatusWord(int32_t status) {
    switch (status) {
    case 0: return "维护";
    case 1:
    case 2: return "正常";
    case 3: return "良好";
    case 4: return "拥挤";
    case 5: return "满员";
    default: return nullptr;
    }
}

// Full servers (5) can still be selected, as can positive values that have no status word.
bool ServerSelectable(int32_t status) { return status > 0; }

// Lower results give higher icons: 149 gives 5, 150 gives 4 and 600 gives 1. -2 is the one
// negative value that gets an icon, 0.
int SpeedIconFor(int32_t result) {
    if (result == -1) return -1;
    if (result == -2) return 0;
    if (result < 0) return -1;
    if (result < 150) return 5;
    if (result < 300) return 4;
    if (result < 450) return 3;
    if (result < 600) return 2;
    return 1;
}

int StoredGroupIndex(int stored, int groupCount) {
    if (stored <= 0) return -1;
    if (stored > groupCount) return 1;
    return stored - 1;
}

int StoredServerIndex(int stored, int groupIndex, const ServerList& list) {
    const ServerGroupRecord* group = list.Group(groupIndex);
    if (group == nullptr || stored <= 0) return -1;
    if (stored > group->serverCount) return 1;
    return stored - 1;
}

// --- recent servers ---

void RecentServerList::Add(const char* group, const char* server, const char* host, int32_t port) {
    // Names are cut before comparing because the stored ones were cut too; otherwise a long name
    // would never match its own entry.
    char g[kServerTextBytes], s[kServerTextBytes];
    CopyServerText(g, sizeof g, group);
    CopyServerText(s, sizeof s, server);
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(entries[i].group, g) != 0 || std::strcmp(entries[i].server, s) != 0) continue;
        if (i == count - 1) return;
        // Copied out first, since the shift below overwrites this position.
        RecentServer moved = entries[i];
        for (int j = i; j + 1 < count; ++j) entries[j] = entries[j + 1];
        CopyServerText(moved.host, sizeof moved.host, host);
        moved.port = port;
        entries[count - 1] = moved;
        return;
    }
    // Position stands for age, so shifting down by one discards entry 0 and frees the last place.
    if (count == kMaxRecentServers) {
        for (int j = 0; j + 1 < count; ++j) entries[j] = entries[j + 1];
        --count;
    }
    RecentServer& e = entries[count++];
    e = RecentServer{};
    std::memcpy(e.group, g, sizeof g);
    std::memcpy(e.server, s, sizeof s);
    CopyServerText(e.host, sizeof e.host, host);
    e.port = port;
    e.uses = 1;
}

bool RecentServerList::ParseEntry(const char* value, RecentServer* entry) {
    // Filled as a local, so the caller's entry is untouched when a field is missing.
    RecentServer e{};
    FieldReader fields(value);
    if (!fields.Word(e.group, sizeof e.group) || !fields.Word(e.server, sizeof e.server) ||
        !fields.Word(e.host, sizeof e.host) || !fields.Number(&e.port) || !fields.Number(&e.uses))
        return false;
    *entry = e;
    return true;
}

void RecentServerList::Load(const char* fileName) {
    count = 0;
    for (int i = 0; i < kMaxRecentServers; ++i) {
        char key[4];
        std::snprintf(key, sizeof key, "%d", i + 1);
        char value[100] = {};
        GetPrivateProfileStringA("DEFAULT SERVER", key, "", value, sizeof value, fileName);
        // count advances only after a successful parse, so a rejected value is not part of the
        // list.
        if (!ParseEntry(value, &entries[count])) break;
        ++count;
    }
}

void RecentServerList::Save(const char* fileName) const {
    for (int i = 0; i < count; ++i) {
        char key[12];
        std::snprintf(key, sizeof key, "%d", i + 1);
        // The longest entry fits: three names of 19 bytes, two numbers of up to 11 characters and
        // four spaces make 83, plus the terminator.
        char value[100];
        const RecentServer& e = entries[i];
        std::snprintf(value, sizeof value, "%s %s %s %d %d", e.group, e.server, e.host, e.port, e.uses);
        WritePrivateProfileStringA("DEFAULT SERVER", key, value, fileName);
    }
}

// Only indexes are reordered, because Add depends on the entries staying in order of age. Uses of
// 1, 5, 5 give the order 1, 2, 0.
std::vector<int> RecentServerList::SortByUse() const {
    std::vector<int> order;
    for (int i = 0; i < count; ++i) order.push_back(i);
    // Stable: equal counts keep their order.
    for (size_t pass = 0; pass < order.size(); ++pass)
        for (size_t j = 0; j + 1 < order.size(); ++j)
            if (entries[order[j]].uses < entries[order[j + 1]].uses) std::swap(order[j], order[j + 1]);
    return order;
}

// --- the selected server ---

void SetSelectedServer(const char* host, int32_t port, const char* group, const char* server) {
    CopyServerText(SelectedServer.host, sizeof SelectedServer.host, host);
    SelectedServer.port = port;
    CopyServerText(SelectedServer.group, sizeof SelectedServer.group, group);
    CopyServerText(SelectedServer.server, sizeof SelectedServer.server, server);
}

void ResetSelectedServer() { SetSelectedServer(g_ClientConfig.Host, g_ClientConfig.Port, "", ""); }

void SelectedServerAddress(char* out, size_t size) {
    // The longest result is 40 host bytes, a colon and 11 number characters, so 53 bytes hold it
    // with the terminator; a smaller buffer gets a cut address.
    std::snprintf(out, size, "%s:%d", SelectedServer.host, SelectedServer.port);
}
