#pragma once
#include <cstdint>

// The mail button's state on the game screen.
struct MailState {
    uint8_t flag = 0;  // the mail button shows
    // The server may still hold mail for the player: a bare mail notice then shows the mail
    // button (flag); set again when the screen starts over, cleared once "mail" went out.
    uint8_t waiting = 1;
    // A bare mail notice forced the mail button up; the next system message sets it right.
    uint8_t forced = 0;
};
