/*
 * Holds the process-wide links: one wheel receiver, replaced by each registration, and the
 * application object, kept by address and not owned, so it must outlive its use.
 */
#include "core/shellscreens.h"

#include <utility>

#include "core/links.h"

ShellScreenSlots g_ShellScreens;
uint8_t g_DoubleClick = 0;

namespace {
WheelReceiver g_wheel;
ShellLink* g_shell = nullptr;
}  // namespace

void SetWheelHandler(ShellScreen* receiver, std::function<void(int)> callback, int minimum, int unread, int range, int step) {
    g_wheel = {receiver, std::move(callback), minimum, unread, range, step};
}

const WheelReceiver& GetWheelHandler() { return g_wheel; }

void ConnectShell(ShellLink& shell) { g_shell = &shell; }

ShellLink& AppShell() { return ConnectedLink(g_shell, "ShellLink"); }
