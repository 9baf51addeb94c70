/*
 * Keeps one mutex-guarded count per entry name, shared by all three functions, and logs only the
 * use that brings a count to 1, so after a reset the next use can log again.
 */
#include "net/laterhandlers.h"

#include <map>
#include <mutex>
#include <string>

#include "core/clientconfig.h"
#include "core/logprintf.h"

namespace {
std::mutex g_countMutex;
std::map<std::string, int>& Counts() {
    static std::map<std::string, int> counts;
    return counts;
}
}  // namespace

void NoteHandledLater(const char* entry) {
    // Copied out under the lock so that the log write below runs without holding it.
    int count;
    {
        std::lock_guard<std::mutex> lock(g_countMutex);
        count = ++Counts()[entry];
    }
    if (count == 1 && g_ClientConfig.WriteLog) {
        LogPrintf("\\log.txt", "not handled by this client yet: %s (logged and ignored)\n", entry);
    }
}

int HandledLaterCount(const char* entry) {
    std::lock_guard<std::mutex> lock(g_countMutex);
    auto it = Counts().find(entry);
    return it == Counts().end() ? 0 : it->second;
}

void ResetHandledLaterCounts() {
    std::lock_guard<std::mutex> lock(g_countMutex);
    Counts().clear();
}
