/*
 * Defines the process-wide settings, the quit flag and the launch argument, which is copied into a
 * fixed buffer.
 */
#include "core/clientconfig.h"

#include <cstdio>

ClientConfig g_ClientConfig;
std::atomic<bool> QuitRequestFlag{false};

uint64_t LogFileLimitBytes() {
    int megabytes = g_ClientConfig.RecordLimit > 0 ? g_ClientConfig.RecordLimit : kDefaultRecordLimit;
    // Widened before the shift, as 2048 megabytes would already overflow an int; 64 gives
    // 67108864.
    return static_cast<uint64_t>(megabytes) << 20;
}

namespace {
char g_argument[300] = {};
}

const char* LaunchArgument() { return g_argument; }
void SetLaunchArgument(const char* argument) {
    std::snprintf(g_argument, sizeof g_argument, "%s", argument != nullptr ? argument : "");
}
