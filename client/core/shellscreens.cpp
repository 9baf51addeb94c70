#include "core/shellscreens.h"

ShellScreenSlots g_ShellScreens;
uint8_t g_DoubleClick = 0;

namespace {
WheelReceiver g_wheel;
}  // namespace

void SetWheelHandler(ShellScreen* receiver, void (*callback)(int), int minimum, int unread, int range, int step) {
    g_wheel = {receiver, callback, minimum, unread, range, step};
}

const WheelReceiver& GetWheelHandler() { return g_wheel; }
