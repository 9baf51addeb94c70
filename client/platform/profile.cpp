#include "platform/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/nocase.h"
#include "platform/replacefile.h"
#include "platform/winpath.h"

namespace {

// One mutex for every profile file: reads never see our own half-made model, and two
// threads writing the same file do not lose each other's change.
std::mutex& ProfileMutex() {
    static std::mutex m;
    return m;
}

enum class ProfileKind { Other, Section, Entry };

struct Line {
    std::string text;  // without its terminator
    std::string eol;   // "\r\n", "\n" or "" (last line without one)
    ProfileKind kind = ProfileKind::Other;
    std::string name;   // section or key name, trimmed
    std::string value;  // entry value, trimmed (raw bytes)
};

struct Profile {
    std::vector<Line> lines;
    std::string eol = "\r\n";  // for lines we add: the file's own ending
    bool exists = false;
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view UpToNul(std::string_view s) {
    size_t z = s.find('\0');
    return z == std::string_view::npos ? s : s.substr(0, z);
}

void Classify(Line& line, bool first) {
    std::string_view t = line.text;
    if (first && t.substr(0, 3) == "\xEF\xBB\xBF") t.remove_prefix(3);
    t = Trim(t);
    line.kind = ProfileKind::Other;
    if (t.empty() || t.front() == ';') return;
    if (t.front() == '[') {
        size_t close = t.rfind(']');
        if (close != std::string_view::npos) {
            line.kind = ProfileKind::Section;
            line.name = std::string(Trim(t.substr(1, close - 1)));
            return;
        }
    }
    size_t eq = t.find('=');
    if (eq == std::string_view::npos) return;
    line.kind = ProfileKind::Entry;
    line.name = std::string(Trim(t.substr(0, eq)));
    line.value = std::string(Trim(t.substr(eq + 1)));
}

Profile Parse(const std::string& bytes) {
    Profile p;
    bool eolChosen = false;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t nl = bytes.find('\n', pos);
        Line line;
        if (nl == std::string::npos) {
            line.text = bytes.substr(pos);
            pos = bytes.size();
        } else {
            bool crlf = nl > pos && bytes[nl - 1] == '\r';
            line.text = bytes.substr(pos, nl - pos - (crlf ? 1 : 0));
            line.eol = crlf ? "\r\n" : "\n";
            if (!eolChosen) {
                p.eol = line.eol;
                eolChosen = true;
            }
            pos = nl + 1;
        }
        Classify(line, p.lines.empty());
        p.lines.push_back(std::move(line));
    }
    return p;
}

// What tells one version of a file from another without reading it: a replaced file is
// a new inode, a file written in place changes its size or its time.
struct FileIdentity {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    long long mtimeSec = 0, mtimeNsec = 0;
    bool operator==(const FileIdentity& o) const {
        return dev == o.dev && ino == o.ino && size == o.size && mtimeSec == o.mtimeSec && mtimeNsec == o.mtimeNsec;
    }
};

FileIdentity IdentityOf(const struct stat& st) {
    return {st.st_dev, st.st_ino, st.st_size, static_cast<long long>(st.st_mtim.tv_sec),
            static_cast<long long>(st.st_mtim.tv_nsec)};
}

std::optional<std::string> ReadAll(const std::string& path, FileIdentity* identity) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st;
    if (::fstat(fd, &st) == 0) *identity = IdentityOf(st);
    std::string data;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        data.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return data;
}

struct CachedProfile {
    FileIdentity identity;
    Profile profile;
    std::string bytes;  // the content it was parsed from, kept for small files only
    // Changed by a batch and not yet written: the file's text before the batch's first
    // change (the file on disk still holds it).
    bool pending = false;
    std::string before;
};

// The depth of the batches open on this thread.
thread_local int t_batchDepth = 0;
// The files the thread's open batches changed.
thread_local std::vector<std::string> t_batchFiles;

// File times tick in steps of milliseconds, so a small file rewritten in place within one
// step may keep its identity: such files are read again and compared, which costs little.
// A large one is trusted to its identity.
constexpr off_t kCompareBytesUpTo = 256 * 1024;

// The parsed files, parsed again only when they changed on disk (another program may write
// them); our own writes go through. Guarded by ProfileMutex.
std::unordered_map<std::string, CachedProfile>& Cache() {
    static std::unordered_map<std::string, CachedProfile> cache;
    return cache;
}

const Profile& Load(const std::string& path) {
    static const Profile kMissing;
    static std::unordered_set<std::string> cleaned;
    if (cleaned.insert(path).second) RemoveStaleTemporaries(path);
    auto& cache = Cache();
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        auto pendingNew = cache.find(path);
        if (pendingNew != cache.end() && pendingNew->second.pending) return pendingNew->second.profile;
        cache.erase(path);
        return kMissing;
    }
    auto it = cache.find(path);
    // A batch's changes are newer than the file until the batch writes them.
    if (it != cache.end() && it->second.pending) return it->second.profile;
    if (it != cache.end() && it->second.identity == IdentityOf(st) && st.st_size > kCompareBytesUpTo)
        return it->second.profile;
    FileIdentity identity;
    std::optional<std::string> data = ReadAll(path, &identity);
    if (!data) {
        cache.erase(path);
        return kMissing;
    }
    CachedProfile& entry = cache[path];
    if (it != cache.end() && entry.identity.size <= kCompareBytesUpTo && entry.bytes == *data) {
        entry.identity = identity;
        return entry.profile;
    }
    entry.identity = identity;
    entry.profile = Parse(*data);
    entry.profile.exists = true;
    entry.bytes = data->size() <= static_cast<size_t>(kCompareBytesUpTo) ? std::move(*data) : std::string();
    return entry.profile;
}

// Index of the first section header with this name, or -1.
long FindSection(const Profile& p, std::string_view name, size_t from = 0) {
    for (size_t i = from; i < p.lines.size(); ++i)
        if (p.lines[i].kind == ProfileKind::Section && EqualsNoCaseGbk(p.lines[i].name, name))
            return static_cast<long>(i);
    return -1;
}

// One past the last line of the section whose header is at `header`.
size_t SectionEnd(const Profile& p, size_t header) {
    size_t i = header + 1;
    while (i < p.lines.size() && p.lines[i].kind != ProfileKind::Section) ++i;
    return i;
}

long FindEntry(const Profile& p, size_t header, std::string_view key) {
    size_t end = SectionEnd(p, header);
    for (size_t i = header + 1; i < end; ++i)
        if (p.lines[i].kind == ProfileKind::Entry && EqualsNoCaseGbk(p.lines[i].name, key))
            return static_cast<long>(i);
    return -1;
}

// A quoted value loses its quotes, as the Windows reader does.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

uint32_t CopyOut(std::string_view text, char* out, uint32_t size) {
    if (!out || size == 0) return 0;
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    if (n) std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return static_cast<uint32_t>(n);
}

// Names, each zero-terminated, then one more zero. A list that does not fit is cut and
// still ends with two zeros; the answer is then size - 2, as Windows reports it.
uint32_t CopyList(const std::vector<std::string>& names, char* out, uint32_t size) {
    if (!out || size == 0) return 0;
    std::string list;
    for (const std::string& n : names) {
        list += UpToNul(n);
        list += '\0';
    }
    if (list.size() + 1 <= size) {
        std::memcpy(out, list.data(), list.size());
        out[list.size()] = '\0';
        return static_cast<uint32_t>(list.size());
    }
    if (size == 1) {
        out[0] = '\0';
        return 0;
    }
    std::memcpy(out, list.data(), size - 2);
    out[size - 2] = '\0';
    out[size - 1] = '\0';
    return size - 2;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

std::string Serialize(const Profile& p) {
    std::string out;
    for (const Line& l : p.lines) {
        out += l.text;
        out += l.eol;
    }
    return out;
}

void EnsureTerminated(Profile& p, size_t index) {
    if (index < p.lines.size() && p.lines[index].eol.empty()) p.lines[index].eol = p.eol;
}

Line MakeLine(std::string text, const std::string& eol) {
    Line l;
    l.text = std::move(text);
    l.eol = eol;
    Classify(l, false);
    return l;
}

}  // namespace

uint32_t GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue,
                                  char* out, uint32_t size, const char* fileName) {
    if (!out || size == 0) return 0;
    std::lock_guard<std::mutex> lock(ProfileMutex());
    static const Profile kNone;
    const Profile& p = fileName && *fileName ? Load(ResolvePath(fileName)) : kNone;

    if (!section) {
        std::vector<std::string> names;
        for (const Line& l : p.lines)
            if (l.kind == ProfileKind::Section) names.push_back(l.name);
        return CopyList(names, out, size);
    }
    long header = FindSection(p, Trim(section));
    if (!key) {
        std::vector<std::string> names;
        if (header >= 0) {
            size_t end = SectionEnd(p, static_cast<size_t>(header));
            for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i)
                if (p.lines[i].kind == ProfileKind::Entry) names.push_back(p.lines[i].name);
        }
        return CopyList(names, out, size);
    }
    long entry = header >= 0 ? FindEntry(p, static_cast<size_t>(header), Trim(key)) : -1;
    if (entry < 0) {
        // Windows drops trailing blanks of the default.
        std::string_view def = defaultValue ? defaultValue : "";
        while (!def.empty() && (def.back() == ' ' || def.back() == '\t')) def.remove_suffix(1);
        return CopyOut(def, out, size);
    }
    return CopyOut(UpToNul(Unquote(p.lines[static_cast<size_t>(entry)].value)), out, size);
}

uint32_t GetPrivateProfileIntA(const char* section, const char* key, int defaultValue,
                               const char* fileName) {
    char buf[64];
    uint32_t n = GetPrivateProfileStringA(section, key, "", buf, sizeof buf, fileName);
    if (n == 0 || !section || !key) return static_cast<uint32_t>(defaultValue);
    const char* s = buf;
    while (*s == ' ' || *s == '\t') ++s;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    uint32_t v = 0;  // wraps like the Windows reader instead of overflowing
    while (*s >= '0' && *s <= '9') v = v * 10u + static_cast<uint32_t>(*s++ - '0');
    return negative ? 0u - v : v;
}

bool WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* fileName) {
    if (!section || !fileName || !*fileName) return false;
    std::string_view sec = Trim(section);
    // Names that would read back as other lines (a break, '=', a comment or header start)
    // are refused.
    if (HasLineBreak(sec)) return false;
    std::string_view k;
    if (key) {
        k = Trim(key);
        if (HasLineBreak(k) || k.find('=') != std::string_view::npos) return false;
        if (!k.empty() && (k.front() == ';' || k.front() == '[')) return false;
    }
    // A value is one line: whatever follows a line break would become lines of its own.
    std::string_view v;
    if (value) {
        v = value;
        v = v.substr(0, std::min(v.find_first_of("\r\n"), v.size()));
    }

    std::lock_guard<std::mutex> lock(ProfileMutex());
    std::string path = ResolvePath(fileName);
    Profile p = Load(path);  // a copy: the cache keeps the file's content until it is replaced
    bool changed = false;

    if (!key || !value) {
        // Delete the section or the key everywhere it appears, so no later copy shows up.
        long h = FindSection(p, sec);
        while (h >= 0) {
            size_t header = static_cast<size_t>(h);
            if (!key) {
                p.lines.erase(p.lines.begin() + h, p.lines.begin() + static_cast<long>(SectionEnd(p, header)));
                changed = true;
                h = FindSection(p, sec, header);
                continue;
            }
            for (long e = FindEntry(p, header, k); e >= 0; e = FindEntry(p, header, k)) {
                p.lines.erase(p.lines.begin() + e);
                changed = true;
            }
            h = FindSection(p, sec, header + 1);
        }
    } else {
        std::string line = std::string(k) + "=" + std::string(v);
        long h = FindSection(p, sec);
        if (h >= 0) {
            size_t header = static_cast<size_t>(h);
            long e = FindEntry(p, header, k);
            if (e >= 0) {
                Line& old = p.lines[static_cast<size_t>(e)];
                if (old.value != Trim(v)) {
                    // Keep the key as the file spells it.
                    std::string eol = old.eol;
                    old = MakeLine(old.name + "=" + std::string(v), eol);
                    changed = true;
                }
            } else {
                // After the section's last non-blank line, so a blank separator stays below.
                size_t at = SectionEnd(p, header);
                while (at > header + 1 && Trim(p.lines[at - 1].text).empty()) --at;
                EnsureTerminated(p, at - 1);
                p.lines.insert(p.lines.begin() + static_cast<long>(at), MakeLine(line, p.eol));
                changed = true;
            }
        } else {
            if (!p.lines.empty()) {
                EnsureTerminated(p, p.lines.size() - 1);
                if (!Trim(p.lines.back().text).empty()) p.lines.push_back(MakeLine("", p.eol));
            }
            p.lines.push_back(MakeLine("[" + std::string(sec) + "]", p.eol));
            p.lines.push_back(MakeLine(line, p.eol));
            changed = true;
        }
    }
    if (!changed) return true;
    if (t_batchDepth > 0) {
        auto found = Cache().find(path);
        std::string before;
        const bool first = found == Cache().end() || !found->second.pending;
        if (first) {
            const Profile& onDisk = Load(path);
            if (onDisk.exists) before = Serialize(onDisk);
            if (std::find(t_batchFiles.begin(), t_batchFiles.end(), path) == t_batchFiles.end())
                t_batchFiles.push_back(path);
        }
        CachedProfile& entry = Cache()[path];
        if (first) {
            entry.before = std::move(before);
            entry.pending = true;
        }
        p.exists = true;
        entry.profile = std::move(p);
        return true;
    }
    struct stat writtenStatus;
    std::string bytes = Serialize(p);
    if (!ReplaceFile(path, bytes, &writtenStatus)) return false;
    const FileIdentity written = IdentityOf(writtenStatus);
    // Keyed by the name the readers use, though ReplaceFile may have followed a link.
    p.exists = true;
    if (written.size > kCompareBytesUpTo) bytes.clear();
    Cache()[path] = CachedProfile{written, std::move(p), std::move(bytes), false, std::string()};
    return true;
}

ProfileWriteBatch::ProfileWriteBatch() {
    std::lock_guard<std::mutex> lock(ProfileMutex());
    ++t_batchDepth;
}

ProfileWriteBatch::~ProfileWriteBatch() {
    std::lock_guard<std::mutex> lock(ProfileMutex());
    if (--t_batchDepth > 0) return;
    for (const std::string& path : t_batchFiles) {
        auto it = Cache().find(path);
        if (it == Cache().end() || !it->second.pending) continue;  // written since by another thread
        CachedProfile& entry = it->second;
        entry.pending = false;
        std::string bytes = Serialize(entry.profile);
        const bool same = bytes == entry.before;
        entry.before = std::string();
        struct stat writtenStatus;
        if (same || !ReplaceFile(path, bytes, &writtenStatus)) {
            // Read again from the file: unchanged, or what could not be written is not kept.
            Cache().erase(it);
            continue;
        }
        entry.identity = IdentityOf(writtenStatus);
        if (entry.identity.size > kCompareBytesUpTo) bytes.clear();
        entry.bytes = std::move(bytes);
    }
    t_batchFiles.clear();
}
