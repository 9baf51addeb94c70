#include "engine/wfile.h"

#include <physfs.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <sys/stat.h>

#include "platform/winpath.h"

namespace fs = std::filesystem;

namespace {

bool IsDbcsLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Folds a name for matching: '\' becomes '/', ASCII letters become lower case, and the
// two bytes of a double-byte character are kept as they are (a trail byte may be '\' or
// a letter, and it must not be changed).
std::string FoldName(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (IsDbcsLead(c) && i + 1 < s.size()) {
            out += s[i];
            out += s[++i];
        } else if (c == '\\') {
            out += '/';
        } else if (c >= 'A' && c <= 'Z') {
            out += static_cast<char>(c - 'A' + 'a');
        } else {
            out += s[i];
        }
    }
    return out;
}

bool IsSlash(char c) { return c == '/' || c == '\\'; }

// Drops any number of leading "./" (either slash).
std::string_view StripDotSlash(std::string_view s) {
    while (s.size() >= 2 && s[0] == '.' && IsSlash(s[1])) s.remove_prefix(2);
    return s;
}

// The key a member is found by: folded, runs of slashes made one, no slash at either end.
std::string MemberKey(std::string_view name) {
    std::string folded = FoldName(StripDotSlash(name));
    std::string out;
    out.reserve(folded.size());
    for (char c : folded) {
        if (c == '/' && (out.empty() || out.back() == '/')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == '/') out.pop_back();
    return out;
}

// A name beginning with one backslash is relative to the working directory.
bool HasSingleLeadingBackslash(std::string_view s) {
    return s.size() >= 1 && s[0] == '\\' && (s.size() == 1 || s[1] != '\\');
}

// Turns a pack name into the absolute path of the file on disk (case resolved where the
// file exists).
std::string PackFilePath(const char* packPath) {
    std::string_view s(packPath);
    if (HasSingleLeadingBackslash(s)) s.remove_prefix(1);
    s = StripDotSlash(s);
    fs::path p(ResolvePath(s));
    std::error_code ec;
    if (p.is_relative()) p = fs::current_path(ec) / p;
    return p.lexically_normal().string();
}

struct Pack {
    std::string key;    // folded absolute path of the file
    std::string file;   // the path PhysicsFS knows the archive by
    std::string mount;  // where its members appear, ending in '/'
    std::unordered_map<std::string, std::string> index;  // member key -> member name
    int count = 0;      // registrations
    bool mounted = false;

    ~Pack() {
        if (mounted) PHYSFS_unmount(file.c_str());
    }
};

// Process-wide pack registry. Every shared_ptr<Pack> is copied, reset and destroyed
// under the mutex, so a pack is unmounted only while nobody can mount it again.
struct Registry {
    std::mutex mu;
    std::vector<std::shared_ptr<Pack>> order;  // registered packs, newest first
    // Mounted packs, including unregistered ones that an open file still reads from.
    std::unordered_map<std::string, std::weak_ptr<Pack>> live;
    unsigned nextMount = 0;
    bool initTried = false;
    bool initOk = false;
    std::unordered_map<std::string, std::string> problems;  // pack key -> why it was refused
    std::unordered_map<std::string, std::string> damageSaid;  // pack key -> its damaged members, as said
};

std::atomic<uint64_t> g_openCalls{0};
std::atomic<uint64_t> g_packMounts{0};
std::atomic<uint64_t> g_packAdditions{0};

Registry& Reg() {
    static Registry* r = new Registry;  // never destroyed: files may close during exit
    return *r;
}

const char* PhysfsError() {
    PHYSFS_ErrorCode code = PHYSFS_getLastErrorCode();
    const char* text = PHYSFS_getErrorByCode(code);
    return text ? text : "unknown error";
}

uint32_t Le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

bool ReadAt(std::FILE* f, uint64_t at, size_t n, std::vector<unsigned char>& out) {
    out.resize(n);
    return fseeko(f, static_cast<off_t>(at), SEEK_SET) == 0 && std::fread(out.data(), 1, n, f) == n;
}

// Where a pack without its end record goes wrong, found by walking its records from the
// start (each member's header gives the next one's place): a record that runs past the end
// means the file was cut short; bytes that are no record where one belongs mean it was
// damaged or overwritten there, whatever its size.
std::string WalkFromStart(std::FILE* f, uint64_t size) {
    std::vector<unsigned char> rec;
    uint64_t at = 0;
    bool inDirectory = false;
    for (;;) {
        if (at == size) return "the file is cut short after its last whole record";
        if (at + 4 > size || !ReadAt(f, at, 4, rec)) return "the file is cut short";
        const uint32_t sig = Le32(rec.data());
        if (!inDirectory && sig == 0x04034b50) {
            if (at + 30 > size || !ReadAt(f, at, 30, rec)) return "the file is cut short inside a member's header";
            // A member whose size follows its data cannot be stepped over.
            if ((Le16(rec.data() + 6) & 0x08) != 0) return "it is damaged or cut short";
            const uint64_t next = at + 30u + Le16(rec.data() + 26) + Le16(rec.data() + 28) + Le32(rec.data() + 18);
            if (next > size) return "the file is cut short inside a member";
            at = next;
        } else if (sig == 0x02014b50) {
            inDirectory = true;
            if (at + 46 > size || !ReadAt(f, at, 46, rec)) return "the file is cut short inside its directory";
            const uint64_t next = at + 46u + Le16(rec.data() + 28) + Le16(rec.data() + 30) + Le16(rec.data() + 32);
            if (next > size) return "the file is cut short inside its directory";
            at = next;
        } else if (inDirectory && sig == 0x06054b50) {
            return "the file is cut short inside its end record";
        } else {
            return "the archive is damaged from byte " + std::to_string(at) + " on (no record stands where one belongs)";
        }
    }
}

// What is wrong with a pack the archive reader refused, read from its own structure: the
// reader's last error often names something unrelated. Empty when nothing is found.
std::string ZipDamage(const std::string& file) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return "the file cannot be opened";
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(f, std::fclose);
    std::error_code ec;
    const uint64_t size = fs::file_size(file, ec);
    if (ec) return "the file cannot be read";
    if (size == 0) return "the file is empty";
    constexpr size_t kEndRecord = 22;
    std::vector<unsigned char> head, tail;
    const bool zipStart = ReadAt(f, 0, 4, head) && Le32(head.data()) == 0x04034b50;
    if (size < kEndRecord) return zipStart ? "the file is cut short" : "it is not a zip archive";
    const size_t tailSize = static_cast<size_t>(std::min<uint64_t>(size, kEndRecord + 65535));
    if (!ReadAt(f, size - tailSize, tailSize, tail)) return "the file cannot be read";
    long end = -1;
    for (long i = static_cast<long>(tailSize - kEndRecord); i >= 0; --i)
        if (Le32(&tail[static_cast<size_t>(i)]) == 0x06054b50) {
            end = i;
            break;
        }
    if (end < 0) {
        if (!zipStart) return "it is not a zip archive";
        // A directory entry that ends just where the end record belongs: the file kept its
        // size and the record itself was damaged.
        for (long i = static_cast<long>(tailSize) - 46 - static_cast<long>(kEndRecord); i >= 0; --i) {
            const unsigned char* d = &tail[static_cast<size_t>(i)];
            if (Le32(d) != 0x02014b50) continue;
            const uint64_t entryEnd = static_cast<uint64_t>(i) + 46u + Le16(d + 28) + Le16(d + 30) + Le16(d + 32);
            if (entryEnd + kEndRecord == tailSize) return "the archive's end record is damaged";
            break;
        }
        return "the archive's end record is missing; " + WalkFromStart(f, size);
    }
    const unsigned char* rec = &tail[static_cast<size_t>(end)];
    const uint64_t endAt = size - tailSize + static_cast<uint64_t>(end);
    if (endAt + kEndRecord + Le16(rec + 20) > size) return "the archive's end record runs past the file: it is cut short";
    const uint32_t entries = Le16(rec + 10), dirSize = Le32(rec + 12), dirAt = Le32(rec + 16);
    if (dirAt == 0xFFFFFFFFu || dirSize == 0xFFFFFFFFu || entries == 0xFFFF) return "";  // large-archive form
    if (static_cast<uint64_t>(dirAt) + dirSize > endAt)
        return "the archive's directory lies past its end: the file is cut short or damaged";
    std::vector<unsigned char> dir;
    if (dirSize > (64u << 20) || !ReadAt(f, dirAt, dirSize, dir)) return "";
    size_t pos = 0;
    std::vector<unsigned char> local;
    for (uint32_t n = 0; n < entries; ++n) {
        if (pos + 46 > dir.size() || Le32(&dir[pos]) != 0x02014b50) return "the archive's directory is damaged";
        const uint32_t localAt = Le32(&dir[pos + 42]);
        if (localAt >= dirAt || !ReadAt(f, localAt, 4, local) || Le32(local.data()) != 0x04034b50)
            return "the header of a member is damaged";
        pos += 46u + Le16(&dir[pos + 28]) + Le16(&dir[pos + 30]) + Le16(&dir[pos + 32]);
    }
    if (pos != dir.size()) return "the archive's directory is damaged";
    return "";
}

// Called with the registry locked.
bool EnsureInit(Registry& r) {
    if (r.initTried) return r.initOk;
    r.initTried = true;
    if (!PHYSFS_isInit() && !PHYSFS_init(nullptr)) {
        std::fprintf(stderr, "zv: cannot start the pack reader: %s\n", PhysfsError());
        return false;
    }
    // Our packs are zip archives only; the other archive readers would accept files
    // that merely look like their formats.
    std::vector<std::string> others;
    for (const PHYSFS_ArchiveInfo** i = PHYSFS_supportedArchiveTypes(); i && *i; ++i) {
        if ((*i)->extension && std::strcmp((*i)->extension, "ZIP") != 0) others.push_back((*i)->extension);
    }
    for (const std::string& ext : others) PHYSFS_deregisterArchiver(ext.c_str());
    // Without this the reader's folder listing asks each entry whether it is a link, and
    // one damaged member fails the whole listing. The index takes regular members and
    // folders only, so a link member stays out all the same.
    PHYSFS_permitSymbolicLinks(1);
    r.initOk = true;
    return true;
}

// Fills the index of a mounted pack by walking its folders. A member the reader cannot
// resolve (its header damaged) is left out and named in damaged; the rest are indexed.
void IndexFolder(Pack& pack, const std::string& rel, int depth, std::vector<std::string>& damaged) {
    if (depth > 64) return;
    std::string dir = pack.mount + rel;
    char** list = PHYSFS_enumerateFiles(dir.c_str());
    if (!list) return;
    std::vector<std::string> names;
    for (char** i = list; *i; ++i) names.emplace_back(*i);
    PHYSFS_freeList(list);
    for (const std::string& name : names) {
        std::string member = rel.empty() ? name : rel + "/" + name;
        PHYSFS_Stat st;
        if (!PHYSFS_stat((pack.mount + member).c_str(), &st)) {
            damaged.push_back(member);
            continue;
        }
        if (st.filetype == PHYSFS_FILETYPE_DIRECTORY) {
            IndexFolder(pack, member, depth + 1, damaged);
        } else if (st.filetype == PHYSFS_FILETYPE_REGULAR) {
            // Two members differing only in case: the first in name order wins.
            pack.index.emplace(MemberKey(member), member);
        }
    }
}

// "member "a" is damaged ..." or "N members are damaged ... ("a", "b", "c" and M more)";
// empty when none is.
std::string DamagedMembersText(const std::vector<std::string>& damaged) {
    if (damaged.empty()) return "";
    constexpr size_t kNamed = 3;
    if (damaged.size() == 1)
        return "member \"" + damaged[0] + "\" is damaged and cannot be read; its other members are used";
    std::string names;
    for (size_t i = 0; i < damaged.size() && i < kNamed; ++i) names += (i == 0 ? "\"" : ", \"") + damaged[i] + "\"";
    if (damaged.size() > kNamed) names += " and " + std::to_string(damaged.size() - kNamed) + " more";
    return std::to_string(damaged.size()) + " members are damaged and cannot be read (" + names +
           "); its other members are used";
}

std::shared_ptr<Pack> FindRegistered(Registry& r, const std::string& key) {
    for (const auto& p : r.order)
        if (p->key == key) return p;
    return nullptr;
}

}  // namespace

struct WFile::Impl {
    PHYSFS_File* pf = nullptr;
    std::shared_ptr<Pack> pack;
    std::FILE* fp = nullptr;
    uint64_t size = 0;
    uint64_t pos = 0;

    bool open() const { return pf || fp; }

    bool SeekTo(uint64_t to) {
        if (pf) return PHYSFS_seek(pf, to) != 0;
        return fp && fseeko(fp, static_cast<off_t>(to), SEEK_SET) == 0;
    }

    void CloseHandles() {
        if (fp) std::fclose(fp);
        fp = nullptr;
        if (pf || pack) {
            Registry& r = Reg();
            std::lock_guard<std::mutex> lock(r.mu);
            if (pf) PHYSFS_close(pf);
            pf = nullptr;
            pack.reset();  // may unmount an unregistered pack, hence under the lock
        }
        size = pos = 0;
    }
};

WFile::WFile() : impl_(new Impl) {}

WFile::~WFile() {
    Close();
    delete impl_;
}

int WFile::OpenDataFile(const char* packPath) {
    if (!packPath || !*packPath) {
        std::fprintf(stderr, "zv: data pack with an empty name\n");
        return 1;
    }
    std::string file = PackFilePath(packPath);
    std::string key = FoldName(file);
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mu);
    if (auto p = FindRegistered(r, key)) {
        ++p->count;
        return 0;
    }
    // Unregistered but still read from: take it back instead of mounting it twice.
    auto it = r.live.find(key);
    if (it != r.live.end()) {
        if (auto p = it->second.lock()) {
            p->count = 1;
            r.order.insert(r.order.begin(), p);
            g_packAdditions.fetch_add(1, std::memory_order_relaxed);
            return 0;
        }
        r.live.erase(it);
    }
    if (!EnsureInit(r)) return 1;
    // A pack refused again for the same reason is not reported again: the start opens the
    // shared pack many times.
    const std::string known = r.problems.count(key) != 0 ? r.problems[key] : std::string();
    r.problems.erase(key);
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (!fs::is_regular_file(status)) {
        const char* why = fs::is_directory(status) ? "is a folder, not a pack"
                          : fs::exists(status)     ? "is not a file"
                                                   : "not found";
        if (known != why) std::fprintf(stderr, "zv: data pack \"%s\" %s (%s)\n", packPath, why, file.c_str());
        r.problems[key] = why;
        return 1;
    }
    auto pack = std::make_shared<Pack>();
    pack->key = key;
    pack->file = file;
    std::string mountPoint = "/zvpack/" + std::to_string(r.nextMount++);
    if (!PHYSFS_mount(file.c_str(), mountPoint.c_str(), 1)) {
        const std::string damage = ZipDamage(file);
        const std::string why = damage.empty() ? PhysfsError() : damage;
        if (known != "cannot be read: " + why)
            std::fprintf(stderr, "zv: data pack \"%s\" cannot be read: %s\n", packPath, why.c_str());
        r.problems[key] = "cannot be read: " + why;
        return 1;
    }
    pack->mounted = true;
    g_packMounts.fetch_add(1, std::memory_order_relaxed);
    const char* actual = PHYSFS_getMountPoint(file.c_str());
    pack->mount = actual ? actual : mountPoint;
    if (pack->mount.empty() || pack->mount.back() != '/') pack->mount += '/';
    std::vector<std::string> damaged;
    IndexFolder(*pack, "", 0, damaged);
    const std::string damage = DamagedMembersText(damaged);
    // A window's pack is registered at every load: its damage is said once.
    if (r.damageSaid[key] != damage && !damage.empty())
        std::fprintf(stderr, "zv: data pack \"%s\": %s\n", packPath, damage.c_str());
    r.damageSaid[key] = damage;
    pack->count = 1;
    r.order.insert(r.order.begin(), pack);
    r.live[key] = pack;
    g_packAdditions.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

int WFile::OpenOptionalDataFile(const char* packPath) {
    if (packPath != nullptr && *packPath != '\0' && DataFileCount(packPath) == 0) {
        std::error_code ec;
        if (!fs::exists(PackFilePath(packPath), ec)) return 1;
    }
    return OpenDataFile(packPath);
}

int WFile::CloseDataFile(const char* packPath) {
    if (!packPath || !*packPath) return 1;
    std::string key = FoldName(PackFilePath(packPath));
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mu);
    for (auto it = r.order.begin(); it != r.order.end(); ++it) {
        if ((*it)->key != key) continue;
        if (--(*it)->count <= 0) r.order.erase(it);  // unmounted once no file reads from it
        return 0;
    }
    return 1;
}

int WFile::DataFileCount(const char* packPath) {
    if (!packPath || !*packPath) return 0;
    std::string key = FoldName(PackFilePath(packPath));
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mu);
    auto p = FindRegistered(r, key);
    return p ? p->count : 0;
}

std::string WFile::PackProblem(const char* packPath) {
    if (!packPath || !*packPath) return "";
    const std::string key = FoldName(PackFilePath(packPath));
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mu);
    auto it = r.problems.find(key);
    return it != r.problems.end() ? it->second : std::string();
}

uint64_t WFile::OpenCalls() { return g_openCalls.load(std::memory_order_relaxed); }
uint64_t WFile::PackMounts() { return g_packMounts.load(std::memory_order_relaxed); }
uint64_t WFile::PackAdditions() { return g_packAdditions.load(std::memory_order_relaxed); }

int WFile::Open(const char* path) {
    g_openCalls.fetch_add(1, std::memory_order_relaxed);
    Close();
    if (!path || !*path) return 1;
    std::string_view s(path);

    // The name inside the working directory, when it has one: relative names, names
    // with one leading backslash, and absolute names below the working directory.
    std::string rel;
    bool hasRel = false;
    if (HasSingleLeadingBackslash(s)) {
        rel = s.substr(1);
        hasRel = true;
    } else if (s[0] == '/') {
        std::error_code ec;
        std::string cwd = fs::current_path(ec).string();
        if (!ec && !cwd.empty()) {
            if (cwd == "/") {
                rel = s.substr(1);
                hasRel = true;
            } else if (s.size() > cwd.size() + 1 && s.compare(0, cwd.size(), cwd) == 0 && IsSlash(s[cwd.size()])) {
                rel = s.substr(cwd.size() + 1);
                hasRel = true;
            }
        }
    } else if (!IsSlash(s[0])) {
        rel = s;
        hasRel = true;
    }

    if (hasRel) {
        std::string key = MemberKey(rel);
        if (!key.empty()) {
            Registry& r = Reg();
            std::lock_guard<std::mutex> lock(r.mu);
            for (const auto& p : r.order) {
                auto hit = p->index.find(key);
                if (hit == p->index.end()) continue;
                PHYSFS_File* f = PHYSFS_openRead((p->mount + hit->second).c_str());
                if (!f) continue;  // a member the reader cannot open: try the next pack
                PHYSFS_sint64 len = PHYSFS_fileLength(f);
                impl_->pf = f;
                impl_->pack = p;
                impl_->size = len > 0 ? static_cast<uint64_t>(len) : 0;
                impl_->pos = 0;
                return 0;
            }
        }
    }

    // A loose file.
    std::string name = hasRel ? ResolvePath(StripDotSlash(rel)) : ResolvePath(s);
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) return 1;
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        return 1;
    }
    impl_->fp = f;
    impl_->size = static_cast<uint64_t>(st.st_size);
    impl_->pos = 0;
    return 0;
}

bool WFile::IsOpen() const { return impl_->open(); }

uint32_t WFile::GetSize() const {
    return static_cast<uint32_t>(std::min<uint64_t>(impl_->size, UINT32_MAX));
}

int WFile::Read(void* buffer, uint32_t count, uint32_t* outCount) {
    if (outCount) *outCount = 0;
    if (!impl_->open()) return 1;
    if (count == 0) return 0;
    if (!buffer) return 1;
    uint64_t left = impl_->size > impl_->pos ? impl_->size - impl_->pos : 0;
    uint64_t want = std::min<uint64_t>(count, left);
    if (want == 0) return 0;
    int64_t got;
    if (impl_->pf) {
        got = PHYSFS_readBytes(impl_->pf, buffer, want);
    } else {
        size_t n = std::fread(buffer, 1, want, impl_->fp);
        got = (n == 0 && std::ferror(impl_->fp)) ? -1 : static_cast<int64_t>(n);
    }
    if (got < 0) return 1;
    impl_->pos += static_cast<uint64_t>(got);
    if (outCount) *outCount = static_cast<uint32_t>(got);
    return 0;
}

int WFile::Skip(int32_t bytes) {
    if (!impl_->open()) return 1;
    int64_t to = static_cast<int64_t>(impl_->pos) + bytes;
    bool clamped = false;
    if (to < 0) {
        to = 0;
        clamped = true;
    } else if (static_cast<uint64_t>(to) > impl_->size) {
        to = static_cast<int64_t>(impl_->size);
        clamped = true;
    }
    if (!impl_->SeekTo(static_cast<uint64_t>(to))) {
        // A damaged member may not seek; the position stays where the reader is.
        int64_t at = impl_->pf ? PHYSFS_tell(impl_->pf) : static_cast<int64_t>(ftello(impl_->fp));
        if (at >= 0) impl_->pos = std::min<uint64_t>(static_cast<uint64_t>(at), impl_->size);
        return 1;
    }
    impl_->pos = static_cast<uint64_t>(to);
    return clamped ? 1 : 0;
}

uint32_t WFile::Tell() const {
    return static_cast<uint32_t>(std::min<uint64_t>(impl_->pos, UINT32_MAX));
}

void WFile::Close() { impl_->CloseHandles(); }

int WFile::ReadUpTo(std::vector<uint8_t>* out, uint64_t count) {
    out->clear();
    if (!impl_->open()) return 1;
    // Pieces grow as bytes really come (64 KiB, then twice what was read so far): a large
    // member takes a few reads, and a claimed length past the member's end costs at most
    // about twice what it holds.
    constexpr uint64_t kFirst = 64 * 1024, kMost = uint64_t{1} << 30;
    while (out->size() < count) {
        const size_t have = out->size();
        const uint64_t piece = std::min<uint64_t>(std::max<uint64_t>(kFirst, have), kMost);
        const uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(piece, count - have));
        out->resize(have + want);
        uint32_t got = 0;
        const int rc = Read(out->data() + have, want, &got);
        out->resize(have + got);
        if (rc != 0) return 1;
        if (got == 0) break;
    }
    return 0;
}

int WFile::Load(const char* path) {
    data_.clear();
    if (Open(path) != 0) return 1;
    const uint64_t size = impl_->size;
    int rc = ReadUpTo(&data_, size);
    if (data_.size() != size) rc = 1;
    Close();
    if (rc != 0) std::vector<uint8_t>().swap(data_);
    return rc;
}
