/*
 * Checks a URL and hands it to an external opener program. OpenUrl copies the opener name and the
 * spawn hook under the mutex and then works on the copies, so the lock is not held during a
 * launch. A hook that is set replaces the process launch and supplies the result; otherwise true
 * means only that the process was started.
 */
#include "platform/openurl.h"

#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {
std::mutex g_openerMutex;
std::string g_opener = "xdg-open";
UrlSpawnFn g_spawn;
constexpr size_t kMaxUrl = 2048;
}  // namespace

bool IsOpenableUrl(const char* url) {
    if (url == nullptr) return false;
    // The scan stops at 2048 bytes, so the longest accepted URL has 2047.
    size_t length = strnlen(url, kMaxUrl);
    if (length >= kMaxUrl) return false;
    size_t scheme = 0;
    if (strncasecmp(url, "http://", 7) == 0) scheme = 7;
    else if (strncasecmp(url, "https://", 8) == 0) scheme = 8;
    else return false;
    if (length <= scheme) return false;
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (c <= 0x20 || c == 0x7F) return false;
    }
    return true;
}

bool OpenUrl(const char* url) {
    if (!IsOpenableUrl(url)) return false;
    std::string program;
    UrlSpawnFn spawn;
    {
        std::lock_guard<std::mutex> lock(g_openerMutex);
        program = g_opener;
        spawn = g_spawn;
    }
    if (spawn) return spawn({program, std::string(url)});
    std::string argument(url);
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    // Reaps the child so that it does not stay a zombie; the thread is detached so the caller need
    // not wait for the opener to exit.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

void SetUrlOpenerForTests(const char* program) {
    std::lock_guard<std::mutex> lock(g_openerMutex);
    g_opener = program != nullptr ? program : "xdg-open";
}

void SetUrlSpawnerForTests(UrlSpawnFn spawn) {
    std::lock_guard<std::mutex> lock(g_openerMutex);
    g_spawn = std::move(spawn);
}
