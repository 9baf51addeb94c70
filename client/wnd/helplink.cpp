/*
 * Keeps a non-owning pointer to the help; the last ConnectHelp wins.
 */
#include "wnd/helplink.h"

#include "core/links.h"

namespace {
HelpLink* g_help = nullptr;
}  // namespace

void ConnectHelp(HelpLink& help) { g_help = &help; }

HelpLink& WindowHelp() { return ConnectedLink(g_help, "HelpLink"); }
