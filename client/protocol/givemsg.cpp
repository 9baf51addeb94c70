/*
 * Opens the give window on a person built from the server's record, so the player can hand
 * something over.
 */
#include "protocol/givemsg.h"

#include "core/textconv.h"
#include "game/wingame.h"
#include "net/recordreader.h"
#include "wnd/trade/givewnd.h"
#include "wnd/trade/itemwnd.h"
#include "world/person.h"

namespace {

constexpr size_t kFlagsAt = 2, kTargetAt = 4, kNameAt = 8, kNameBytes = 12;

}  // namespace

void OnGiveOpen(const RecordReader& r) {
    WinGame* game = g_WinGame;
    // Bytes 2 to 7 must be present (8 - 2 = 6): both flags and the whole id, but not the name.
    if (game == nullptr || !r.Has(kFlagsAt, kNameAt - kFlagsAt) || r.U8(kFlagsAt) != 1) return;
    Person person;
    // The same four bytes fill real_id for a player and id for anyone else.
    if (r.U8(kFlagsAt + 1) == 1) {
        person.is_player = 1;
        person.real_id = r.I32(kTargetAt);
    } else {
        person.is_player = 0;
        person.id = r.I32(kTargetAt);
    }
    r.Text(kNameAt, person.charname, kNameBytes + 1, kNameBytes);
    ToDisplayTextInPlace(person.charname);
    game->windows.Get<GiveWnd>().OpenFor(person);
    game->windows.Get<ItemWnd>().Show(true);
    game->cursor.CancelMode();
}
