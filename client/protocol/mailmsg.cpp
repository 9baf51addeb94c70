#include "protocol/mailmsg.h"

#include "core/globals.h"
#include "core/unhandled.h"
#include "game/wingame.h"
#include "net/recordreader.h"

void HandleMailMessage(uint8_t* message, size_t capacity) {
    const RecordReader r = RecordReader::ForRecord(message, capacity);
    if (r.U8(0) > 4) {
        NoteUnhandled("ShowIncomingMail");
        return;
    }
    // The mail button blinks from now until its press fetches the mail.
    if (g_WinGame != nullptr && g_WinGame->mailWaiting != 0) g_WinGame->mailFlag = 1;
}
