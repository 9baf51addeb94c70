#include "platform/winpath.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/nocase.h"

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The folder entry that equals `name` without case; empty when none does. Several
// candidates (a case-sensitive file system allows "a.txt" next to "A.TXT") resolve to the
// smallest by byte order so the answer does not depend on the directory's order.
std::string FindNoCase(const std::string& dir, std::string_view name) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return {};
    std::string best;
    while (dirent* e = ::readdir(d)) {
        std::string_view entry(e->d_name);
        if (entry == "." || entry == "..") continue;
        if (!EqualsNoCaseGbk(entry, name)) continue;
        if (best.empty() || entry < best) best.assign(entry);
    }
    ::closedir(d);
    return best;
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
