/*
 * Defines the shared configuration and keeps a launch argument copy, cut at 299 bytes.
 */
#include "app/core/clientconfig.h"

#include <cstdio>

ClientConfig g_ClientConfig;

namespace {
char g_argument[300] = {};
}

const char* LaunchArgument() { return g_argument; }
void SetLaunchArgument(const char* argument) {
    std::snprintf(g_argument, sizeof g_argument, "%s", argument != nullptr ? argument : "");
}
