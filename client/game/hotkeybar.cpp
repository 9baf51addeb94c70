#include "game/hotkeybar.h"

void HotkeyBar::Reset() {
    for (Slot& s : slots) s = Slot();
}

int HotkeyBar::Bound() const {
    int n = 0;
    for (const Slot& s : slots) n += s.kind != kEmpty ? 1 : 0;
    return n;
}
