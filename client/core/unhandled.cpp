/*
 * Counts calls per entry name under one mutex and logs a name when its count reaches 1.
 */
#include "core/unhandled.h"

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

void NoteUnhandled(const char* entry) {
    int count;
    {
        std::lock_guard<std::mutex> lock(g_countMutex);
        count = ++Counts()[entry];
    }
    // The copied count lets the log be written outside the lock. If WriteLog is off at the first
    // call, the name stays unlogged until the counts are reset.
    if (count == 1 && g_ClientConfig.WriteLog) {
        LogPrintf("\\log.txt", "not handled by this client: %s (logged and ignored)\n", entry);
    }
}

int UnhandledCount(const char* entry) {
    std::lock_guard<std::mutex> lock(g_countMutex);
    // find, unlike [], adds no entry for a name merely asked about.
    auto it = Counts().find(entry);
    return it == Counts().end() ? 0 : it->second;
}

void ResetUnhandledCounts() {
    std::lock_guard<std::mutex> lock(g_countMutex);
    Counts().clear();
}
