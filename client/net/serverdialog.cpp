#include "net/serverdialog.h"

#include "net/netlinks.h"
#include "net/recordreader.h"

namespace {
constexpr uint8_t kServerDialogType = 89;
}  // namespace

bool HandleServerDialog(const RecordReader& r) {
    if (r.U8(1) != kServerDialogType) return false;
    // The box reads the dialog only inside the record; a record without one hides it.
    const RecordReader dialog = r.From(2);
    NetGame().ShowServerDialog(dialog.Data(), dialog.Length());
    return true;
}
