/*
 * Holds the two constant brandings, a pointer to the one in use, and a version text that takes
 * precedence over that branding's own while it is not empty.
 */
#include "core/branding.h"

#include <cstdio>

namespace {

const Branding kFirst = {
    "zvmain", "1.01.40", false,
    true, false, false,
    {"刀客", "剑客", "法师", "巫师", "幻师"},
    false,
    true,
    nullptr,
};

const Branding kSecond = {
    "vorlek", "1.01.25", true,
    false, true, true,
    {"武士", "剑客", "术士", "天师", "祭师"},
    true,
    false,
    "您要寻路的地图是:%d,x:%d,y:%d",
};

const Branding* g_current = &kFirst;

}  // namespace

const Branding& FirstBranding() { return kFirst; }
const Branding& SecondBranding() { return kSecond; }
const Branding& CurrentBranding() { return *g_current; }
// Only the address is kept, so the object passed must outlive every later use of CurrentBranding.
void SetCurrentBranding(const Branding& branding) { g_current = &branding; }

namespace {
char g_version[100] = "";
}

const char* ClientVersionString() { return g_version[0] != 0 ? g_version : CurrentBranding().clientVersion; }
// Null or an empty text brings the branding's version back.
void SetClientVersionString(const char* version) {
    std::snprintf(g_version, sizeof g_version, "%s", version != nullptr ? version : "");
}
