#include "protocol/serverdialog.h"

#include "game/screenmessages.h"
#include "net/recordreader.h"

void OnServerDialog(const RecordReader& r) {
    // Byte 2 is not read; the dialog is the text from byte 3 inside the record, and a
    // record without one hides the box.
    ShowServerDialog(g_WinGame, r.TextString(3));
}
