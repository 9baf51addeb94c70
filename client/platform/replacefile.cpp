/*
 * Replaces a file whole through a temporary in the same folder, and deletes temporaries whose
 * writing process is gone. ReplaceFile resolves the path, takes a descriptor from
 * CreateTemporaryBeside, fills and syncs it, then renames it over the target and syncs the folder.
 * The temporary's name carries the writer's process id, which the cleanup functions parse back to
 * decide what to delete, so the name's form and its parsers must change together. Cleanup of a
 * path belongs before this process's first write beside it, because names with our own id count as
 * stale.
 */
#include "platform/replacefile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

std::string BaseOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool AllDigits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// A temporary's owner is gone (or is this process, whose writes have not begun).
bool OwnerGone(std::string_view digits) {
    const pid_t pid = static_cast<pid_t>(std::strtol(std::string(digits).c_str(), nullptr, 10));
    // Signal 0 only probes. A failure other than ESRCH, such as EPERM, means the process exists,
    // so its file stays.
    return pid == ::getpid() || (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH);
}

// "PID_N", the part after ".tmp" of the names CreateTemporaryBeside makes.
bool OwnForm(std::string_view rest) {
    const size_t underscore = rest.find('_');
    // The underscore's index is also the number of pid digits: 1 to 9 of them fit a 32-bit pid_t.
    if (underscore == 0 || underscore == std::string_view::npos || underscore > 9) return false;
    const std::string_view pid = rest.substr(0, underscore), serial = rest.substr(underscore + 1);
    return AllDigits(pid) && !serial.empty() && AllDigits(serial);
}

bool StaleOwnName(std::string_view rest) { return OwnForm(rest) && OwnerGone(rest.substr(0, rest.find('_'))); }

// A temporary of a temporary (a settings write into a copy being built): "PID_N.tmpPID_M",
// stale with the copy's owner.
bool StaleInnerName(std::string_view rest) {
    const size_t inner = rest.find(".tmp");
    // For "12_0.tmp34_1", "34_1" need only have the right form; process 12 decides.
    return inner != std::string_view::npos && OwnForm(rest.substr(inner + 4)) && StaleOwnName(rest.substr(0, inner));
}

// Nothing or "PID", the part after ".tmp" of the earlier plain names.
bool StalePlainName(std::string_view rest) {
    if (rest.empty()) return true;
    return rest.size() <= 9 && AllDigits(rest) && OwnerGone(rest);
}

bool WriteFully(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as failure, or the loop might never end.
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

int CreateTemporaryBeside(const std::string& path, std::string* temporary) {
    static std::atomic<unsigned> counter{0};
    const size_t slash = path.rfind('/');
    const std::string prefix =
        (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "." + BaseOf(path) + ".tmp";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        // O_EXCL makes a taken name fail with EEXIST, and the next serial is tried; any other
        // error would repeat, so it ends the search.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            if (temporary != nullptr) *temporary = std::move(name);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

bool ReplaceFile(std::string path, const std::string& data, struct stat* written) {
    // Fails when the file does not exist yet; the path then stays as given and the file is
    // created.
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        path = real;
        std::free(real);
    }
    struct stat old;
    const bool hadOld = ::stat(path.c_str(), &old) == 0;
    std::string tmp;
    const int fd = CreateTemporaryBeside(path, &tmp);
    if (fd < 0) return false;
    bool ok = WriteFully(fd, data);
    if (ok && hadOld) ::fchmod(fd, old.st_mode & 07777);
    // Synced before the rename, or a crash could leave the new name on content that never reached
    // the disk.
    if (ok) ok = ::fsync(fd) == 0;
    struct stat st;
    // The rename keeps inode, size and modification time, so a caller can compare this status with
    // a later stat of the path.
    if (ok && written != nullptr && ::fstat(fd, &st) == 0) *written = st;
    if (::close(fd) != 0) ok = false;
    if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    const int dfd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The file is already replaced here, so a failed folder sync does not change the answer.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

void RemoveStaleTemporaries(const std::string& path, OlderTemporaries older) {
    const std::string base = BaseOf(path);
    // For "a.ini" these are ".a.ini.tmp", "a.ini.tmp" and "..a.ini.tmp".
    const std::string own = "." + base + ".tmp", plain = base + ".tmp", inner = "." + own;
    DIR* d = ::opendir(FolderOf(path).c_str());
    if (d == nullptr) return;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        bool stale = false;
        if (name.substr(0, own.size()) == own)
            stale = StaleOwnName(name.substr(own.size()));
        else if (name.substr(0, inner.size()) == inner)
            stale = StaleInnerName(name.substr(inner.size()));
        else if (older == OlderTemporaries::kPlainNamesToo && name.substr(0, plain.size()) == plain)
            stale = StalePlainName(name.substr(plain.size()));
        if (stale) ::unlinkat(::dirfd(d), e->d_name, 0);
    }
    ::closedir(d);
}

void RemoveStaleTemporariesIn(const std::string& folder, bool (*owns)(std::string_view name), OlderTemporaries older) {
    // The file each temporary belongs to: ".NAME.tmp...", "..NAME.tmp..." (a temporary's
    // own) or, of earlier versions, "NAME.tmp...".
    std::vector<std::string> names;
    DIR* d = ::opendir(folder.c_str());
    if (d == nullptr) return;
    while (const dirent* e = ::readdir(d)) {
        std::string_view name = e->d_name;
        size_t from = 0;
        while (from < 2 && from < name.size() && name[from] == '.') ++from;
        // "..a.ini.tmp12_0.tmp34_1" gives from 2 and tmp 7, hence the base "a.ini".
        const size_t tmp = name.find(".tmp", from);
        if (tmp == std::string_view::npos || tmp == from) continue;
        const std::string_view base = name.substr(from, tmp - from);
        if (owns(base) && std::find(names.begin(), names.end(), base) == names.end()) names.emplace_back(base);
    }
    ::closedir(d);
    // Each base is listed once, as every call scans the whole folder again.
    for (const std::string& base : names) RemoveStaleTemporaries(folder + "/" + base, older);
}
