#include "protocol/serverdialog.h"

#include "game/screenmessages.h"
#include "net/recordreader.h"

void OnServerDialog(const RecordReader& r) {
    // The box reads the dialog only inside the record; a record without one hides it.
    const RecordReader dialog = r.From(2);
    ShowServerDialog(dialog.Data(), dialog.Length());
}
