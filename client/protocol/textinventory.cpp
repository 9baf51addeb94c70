/*
 * Unpacks text, item and hotkey records and hands their values to the screen, bag, skill and state
 * functions. Texts pass through one helper that cuts them to the caller's buffer and converts them
 * for display. Handlers with numbers check the record's length before reading them; a missing text
 * simply becomes empty.
 */
#include "protocol/textinventory.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "commands/gamecommands.h"
#include "core/textconv.h"
#include "game/inventorylinks.h"
#include "game/screenmessages.h"
#include "game/wingame.h"
#include "gamescreen/screeninventory.h"
#include "model/itemrecord.h"
#include "net/recordreader.h"
#include "protocol/charactermsg.h"
#include "protocol/itemtextcalls.h"
#include "protocol/socialnotices.h"
#include "wnd/social/orgwnd.h"
#include "world/personupdates.h"

namespace {

// A received text from offset, at most capacity - 1 bytes on a character boundary,
// display-converted in place.
template <size_t N>
void TextInventoryReadText(const RecordReader& r, size_t offset, char (&out)[N], size_t maxBytes = N - 1) {
    out[0] = 0;
    if (offset < r.Length()) {
        // The limit includes the terminator: 2046 text bytes in a 2048-byte buffer give 2047, and
        // the default gives N.
        const size_t limit = maxBytes + 1 < N ? maxBytes + 1 : N;
        const std::string text = r.TextString(offset);
        CopyGbkText(out, limit, text.data(), text.size());
    }
    // Converted after the cut, so the limit counts bytes as received.
    ToDisplayTextInPlace(out);
}

}  // namespace

void OnSkillText(const RecordReader& r) {
    if (!r.Has(2, 4)) return;
    const int32_t id = r.I32(2);
    char text[500];
    TextInventoryReadText(r, 6, text);
    // An empty text means the server had none ready: it is asked for again.
    if (text[0] == 0) SendDescribeSkill(id);
    // An empty text is stored too, until the answer to the new request replaces it.
    SetSkillDescriptionText(id, text);
    if (g_WinGame != nullptr)
        if (OrgWnd* org = g_WinGame->windows.Find<OrgWnd>()) org->SetSkillText(id, text);
}

void OnSystemNotice(const RecordReader& r) {
    char text[2048];
    TextInventoryReadText(r, 2, text, 2046);
    SetScreenSystemNotice(g_WinGame, text);
    AddSystemNotice(text);
}

void OnAnnouncement(const RecordReader& r) {
    char text[2048];
    TextInventoryReadText(r, 2, text, 2047);
    SetScreenAnnouncement(g_WinGame, text);
}

void OnChatLogText(const RecordReader& r) {
    char text[2048];
    TextInventoryReadText(r, 2, text);
    if (text[0] != 'I') AddChatLogMessage(g_WinGame, text, 0);
}

void OnSecondTextDisplay(const RecordReader& r) {
    char text[2048];
    TextInventoryReadText(r, 2, text);
    AddSecondDisplayText(g_WinGame, text);
    AddSystemNotice(text);
}

void OnBagItem(const RecordReader& r) {
    // The id, the server slot and at least the fixed part of the item record.
    if (!r.Has(2, 4 + 1 + 10)) return;
    SetBagItem(g_WinGame, r.I32(2), r.U8(6), ItemRecord::Read(r, 7));
}

void OnBagItemUsedUp(const RecordReader& r) {
    // Byte 0 is the record's length: above 5 means the id in bytes 2 to 5 is included.
    if (r.U8(0) > 5 && r.Has(2, 4)) ScreenBagItemUsedUp(r.I32(2));
}

void OnItemCooldown(const RecordReader& r) {
    if (r.Has(2, 6)) StartItemCooldown(g_WinGame, r.I8(2), r.U8(3), r.I32(4));
}

void OnBagSwap(const RecordReader& r) {
    // Both slots lie in bytes 2 and 3, so the length must be at least 4.
    if (r.U8(0) > 3 && r.Has(2, 2)) SwapBagSlots(g_WinGame, r.U8(2), r.U8(3));
}

void OnBagItemCount(const RecordReader& r) {
    if (r.Has(2, 6)) SetBagItemCount(g_WinGame, r.I32(2), r.I16(6));
}

namespace {

void ItemText(const RecordReader& r, bool shortForm) {
    if (!r.Has(2, 4)) return;
    char text[500];
    TextInventoryReadText(r, 6, text);
    SetTradeItemText(r.I32(2), text);
    // The trade side gets every text; other holders are tried only when SetItemDescription returns
    // false.
    if (!SetItemDescription(g_WinGame, r.I32(2), text)) SetOtherItemText(r.I32(2), text, shortForm);
}

}  // namespace

void OnItemText(const RecordReader& r) { ItemText(r, true); }

void OnLongItemText(const RecordReader& r) { ItemText(r, false); }

void OnSkillLevelText(const RecordReader& r) {
    if (!r.Has(2, 4)) return;
    char text[500];
    TextInventoryReadText(r, 6, text);
    SetSkillLevelDescriptionText(r.I32(2), text);
}

void OnOwnStateText(const RecordReader& r) {
    if (!r.Has(2, 4)) return;
    char text[300];
    TextInventoryReadText(r, 6, text);
    // The same call as for other persons, with 0 in place of the id they carry in bytes 2 to 5.
    SetStateText(0, r.I32(2), text);
}

void OnPersonStateText(const RecordReader& r) {
    if (!r.Has(2, 8)) return;
    char text[300];
    TextInventoryReadText(r, 10, text);
    SetStateText(r.I32(2), r.I32(6), text);
}

void OnHotkeyBinding(const RecordReader& r) {
    // The key number and the text, cut to 199 bytes (on a character boundary).
    if (!r.Has(2, 1) || r.U8(2) == 0) return;
    char text[200];
    TextInventoryReadText(r, 3, text);
    // An empty text is passed on as well; only key number 0 is refused.
    ApplyHotkeyBinding(g_WinGame, r.U8(2), text);
}
