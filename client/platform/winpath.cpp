#include "platform/winpath.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/nocase.h"

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The name with its ASCII letters folded, the bytes of double-byte characters as they
// are: two names fold alike exactly when EqualsNoCaseGbk finds them equal.
std::string FoldGbk(std::string_view name) {
    std::string out(name);
    for (size_t i = 0; i < out.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(out[i]);
        if (c >= 0x81 && c <= 0xFE) {
            ++i;  // the trail byte stays
        } else if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

// A folder's entries by their folded names, each the smallest entry by byte order that
// folds so. Kept while the folder's modification time stays as read: a missing file or
// one asked for in another case read the whole folder on every lookup (the persons'
// optional pictures, as their actions change). A folder changed less than two seconds
// before it was read is read again next time: a change within the clock's step would
// leave its time the same.
struct FolderListing {
    struct timespec mtime {};
    bool settled = false;
    std::unordered_map<std::string, std::string> byFolded;
};

std::mutex g_foldersLock;
std::map<std::pair<dev_t, ino_t>, FolderListing> g_folders;
constexpr size_t kFoldersKept = 512;
constexpr time_t kSettledSeconds = 2;

bool ReadFolder(const std::string& dir, FolderListing* listing) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return false;
    listing->byFolded.clear();
    while (dirent* e = ::readdir(d)) {
        std::string_view entry(e->d_name);
        if (entry == "." || entry == "..") continue;
        auto [at, added] = listing->byFolded.try_emplace(FoldGbk(entry), entry);
        if (!added && entry < at->second) at->second.assign(entry);
    }
    ::closedir(d);
    return true;
}

// The folder entry that equals `name` without case; empty when none does. Several
// candidates (a case-sensitive file system allows "a.txt" next to "A.TXT") resolve to the
// smallest by byte order so the answer does not depend on the directory's order.
std::string FindNoCase(const std::string& dir, std::string_view name) {
    const std::string folder = dir.empty() ? "." : dir;
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0) return {};
    std::lock_guard<std::mutex> lock(g_foldersLock);
    const std::pair<dev_t, ino_t> key{st.st_dev, st.st_ino};
    auto it = g_folders.find(key);
    const bool same = it != g_folders.end() && it->second.settled && it->second.mtime.tv_sec == st.st_mtim.tv_sec &&
                      it->second.mtime.tv_nsec == st.st_mtim.tv_nsec;
    if (!same) {
        if (it == g_folders.end()) {
            if (g_folders.size() >= kFoldersKept) g_folders.clear();
            it = g_folders.emplace(key, FolderListing{}).first;
        }
        FolderListing& listing = it->second;
        struct timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        if (!ReadFolder(folder, &listing)) {
            g_folders.erase(it);
            return {};
        }
        listing.mtime = st.st_mtim;
        listing.settled = now.tv_sec - st.st_mtim.tv_sec >= kSettledSeconds;
    }
    const auto found = it->second.byFolded.find(FoldGbk(name));
    return found == it->second.byFolded.end() ? std::string() : found->second;
}

}  // namespace

std::string ResolvePath(std::string_view windowsName) {
    if (windowsName.empty()) return {};
    // "\kq.ini" is relative to the working directory; "/tmp/x\kq.ini" is absolute.
    bool absolute = windowsName.front() == '/';
    bool trailingSlash = windowsName.back() == '/' || windowsName.back() == '\\';

    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= windowsName.size(); ++i) {
        if (i == windowsName.size() || windowsName[i] == '/' || windowsName[i] == '\\') {
            std::string_view part = windowsName.substr(start, i - start);
            if (!part.empty() && part != ".") parts.push_back(part);
            start = i + 1;
        }
    }

    std::string out = absolute ? "/" : "";
    bool matching = true;  // stops once a component does not exist: nothing below it can
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string_view part = parts[i];
        std::string candidate = out + std::string(part);
        if (matching && part != ".." && !Exists(candidate)) {
            std::string found = FindNoCase(out, part);
            if (found.empty()) {
                matching = false;
            } else {
                candidate = out + found;
            }
        }
        out = std::move(candidate);
        if (i + 1 < parts.size()) out += '/';
    }
    if (out.empty()) out = absolute ? "/" : ".";
    if (trailingSlash && out.back() != '/') out += '/';
    return out;
}

std::string GetWorkingDirectory() {
    std::vector<char> buf(256);
    for (;;) {
        if (::getcwd(buf.data(), buf.size())) break;
        if (errno != ERANGE || buf.size() > (1u << 20)) return ".";
        buf.resize(buf.size() * 2);
    }
    std::string dir(buf.data());
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

bool SetWorkingDirectory(const std::string& dir) {
    return ::chdir(ResolvePath(dir).c_str()) == 0;
}

bool FileExists(const char* windowsName) {
    if (!windowsName || !*windowsName) return false;
    struct stat st;
    return ::stat(ResolvePath(windowsName).c_str(), &st) == 0;
}

bool RemoveFile(const char* windowsName) {
    if (!windowsName || !*windowsName) return false;
    return ::unlink(ResolvePath(windowsName).c_str()) == 0;
}

// Unlike MoveFile, an existing target is replaced (that is what rename gives us atomically).
bool RenameFile(const char* fromName, const char* toName) {
    if (!fromName || !toName || !*fromName || !*toName) return false;
    return ::rename(ResolvePath(fromName).c_str(), ResolvePath(toName).c_str()) == 0;
}

bool MakeDirectory(const char* windowsName) {
    if (!windowsName || !*windowsName) return false;
    std::string path = ResolvePath(windowsName);
    ::mkdir(path.c_str(), 0777);
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::FILE* OpenFile(const char* windowsName, const char* mode) {
    if (!windowsName || !*windowsName || !mode) return nullptr;
    return std::fopen(ResolvePath(windowsName).c_str(), mode);
}
