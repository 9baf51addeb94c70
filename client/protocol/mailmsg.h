#pragma once
#include <cstddef>
#include <cstdint>

// Message 77, the mail. Short form (byte 0 the length, byte 1 the type):
//  - length 4 or less, a bare notice: while the server may hold mail the mail button is
//    forced up;
//  - sub-type 255, an online notice (sender id at byte 3, text from byte 7): announced
//    with a sound and the corner notice, answered by the auto-reply, then "mail" fetches
//    the message; the settings' refusals and the black list only update the mail button;
//  - sender id 0 at byte 3, a system message: the system message window's GM tab and the
//    corner notice;
//  - otherwise a private message whose record starts at byte 2 (ShowIncomingMail).
// The long form carries a private message's record right after its type.
void HandleMailMessage(uint8_t* message, size_t capacity);
void HandleLongMailMessage(uint8_t* message, size_t capacity);
