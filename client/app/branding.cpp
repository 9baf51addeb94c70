/*
 * Holds two fixed brandings and a pointer to the current one, at first kFirst; SetCurrentBranding
 * keeps only the address, so its argument must outlive that use.
 */
#include "app/branding.h"

namespace {

const Branding kFirst = {
    "zvmain", "1.01.40", false,
    true, false, false,
    {"刀客", "剑客", "法师", "巫师", "幻师"},
};

const Branding kSecond = {
    "vorlek", "1.01.25", true,
    false, true, true,
    {"武士", "剑客", "术士", "天师", "祭师"},
};

const Branding* g_current = &kFirst;

}  // namespace

const Branding& FirstBranding() { return kFirst; }
const Branding& SecondBranding() { return kSecond; }
const Branding& CurrentBranding() { return *g_current; }
void SetCurrentBranding(const Branding& branding) { g_current = &branding; }
