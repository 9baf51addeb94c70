/*
 * Turns the records of four message types into changes of the item mall, the reward lottery, the
 * point-card consignment and the bag. Mall records go first into the account kept in the game's
 * stores, and the mall window is then told which tab changed, while lottery and consignment values
 * go straight to their windows. The handlers check that the fixed part of a layout is present
 * before they read it, so a truncated record changes none of the values it should have carried. A
 * bag item record goes to the lottery while that is holding, and otherwise to the bag's own
 * handler.
 */
#include "protocol/mallmsg.h"

#include <cstring>
#include <vector>

#include "core/textconv.h"

#include "game/wingame.h"
#include "model/itemrecord.h"
#include "model/mallaccount.h"
#include "net/recordreader.h"
#include "protocol/messagetable.h"
#include "protocol/textinventory.h"
#include "wnd/trade/consignwnd.h"
#include "wnd/trade/itemmallwnd.h"
#include "wnd/trade/lotterywnd.h"

namespace {

// Twenty received bytes with the trailing blanks gone.
void TrimmedName(char* out, size_t size, const RecordReader& r, size_t at) {
    r.Text(at, out, size, 20);
    // The scan from the end stops at n == 0, so a name of blanks only becomes empty. "Ring   "
    // becomes "Ring", and blanks inside a name stay.
    size_t n = std::strlen(out);
    while (n > 0 && out[n - 1] == ' ') out[--n] = '\0';
}

// A received text without its CR and LF bytes.
void WithoutLineEnds(char* text) {
    // w never gets ahead of p, so the text can be packed within its own buffer: "ab", CR, LF, "cd"
    // becomes "abcd".
    char* w = text;
    for (char* p = text; *p != '\0'; ++p)
        if (*p != '\r' && *p != '\n') *w++ = *p;
    *w = '\0';
}

// 69/3: tab 0 alone empties the catalogues; a good of tab 1..6 needs its 39 bytes.
bool ReadMallGood(const RecordReader& r, MallGoodRecord* out) {
    if (!r.Has(3, 1)) return false;
    out->tab = r.U8(3);
    if (out->tab == 0) return true;
    // The 39 bytes from 4 to 42 are the place (1), three prices (12), the picture id (2), the
    // value (2), two single bytes (2) and the name (20). The short text from 43 on is not part of
    // the check.
    if (out->tab > MallAccount::kTabs || !r.Has(4, 39)) return false;
    MallGood& good = out->good;
    good.index = r.U8(4);
    for (int k = 0; k < 3; ++k) good.price[k] = r.I32(5 + 4 * k);
    good.pictureId = r.U16(17);
    good.value = r.I16(19);
    good.bytes[0] = r.U8(21);
    good.bytes[1] = r.U8(22);
    TrimmedName(good.name, sizeof good.name, r, 23);
    ToDisplayTextInPlace(good.name);
    r.Text(43, good.shortText, sizeof good.shortText, 499);
    WithoutLineEnds(good.shortText);
    ToDisplayTextInPlace(good.shortText);
    return true;
}

// 69/4: the detail of a tab's good by its place.
bool ReadMallDetail(const RecordReader& r, MallDetailRecord* out) {
    if (!r.Has(3, 2)) return false;
    out->tab = r.U8(3);
    // A detail has no tab 0 form as a good has, so 0 is refused here.
    if (out->tab < 1 || out->tab > MallAccount::kTabs) return false;
    out->index = r.U8(4);
    r.Text(5, out->text, sizeof out->text, 499);
    ToDisplayTextInPlace(out->text);
    return true;
}

void Lottery(const RecordReader& r) {
    if (g_WinGame == nullptr || !r.Has(2, 1)) return;
    const uint8_t sub = r.U8(2);
    // Checked before Get, so a sub-type out of range does not make the window.
    if (sub < static_cast<uint8_t>(LotteryMessage::kPrize) || sub > static_cast<uint8_t>(LotteryMessage::kShown)) return;
    LotteryWnd& lottery = g_WinGame->windows.Get<LotteryWnd>();
    switch (static_cast<LotteryMessage>(sub)) {
    case LotteryMessage::kPrize:
        // Bytes 3 to 17 are the fixed part, and the name starts at 18. A shorter record places no
        // prize but still reaches SetMode below.
        if (r.Has(3, 15)) {
            LotteryPrize prize;
            prize.key = r.U8(3);
            prize.itemId = r.I32(4);
            prize.pictureId = r.I32(8);
            prize.value = r.I16(12);
            for (int k = 0; k < 4; ++k) prize.bytes[k] = r.U8(14 + k);
            r.Text(18, prize.name, sizeof prize.name, 19);
            lottery.PlacePrize(prize);
        }
        break;
    case LotteryMessage::kPrizeText:
        if (r.Has(3, 4)) {
            char text[500];
            r.Text(7, text, sizeof text, 499);
            ToDisplayTextInPlace(text);
            lottery.SetPrizeText(r.I32(3), text);
        }
        break;
    case LotteryMessage::kRollStart:
        lottery.OnRollStart();
        break;
    case LotteryMessage::kResult:
        if (r.Has(3, 1)) lottery.OnResult(r.U8(3));
        break;
    case LotteryMessage::kOpen:
    case LotteryMessage::kShown:
        lottery.OnOpened();
        break;
    }
    lottery.SetMode(false);
}

}  // namespace

void OnItemMallRecord(const RecordReader& r) {
    if (g_WinGame == nullptr || !r.Has(2, 1)) return;
    const uint8_t sub = r.U8(2);
    if (sub < static_cast<uint8_t>(ItemMallMessage::kShow) || sub > static_cast<uint8_t>(ItemMallMessage::kBulletinBody))
        return;
    // The header needs both its numbers.
    if (sub == static_cast<uint8_t>(ItemMallMessage::kHeader) && !r.Has(3, 8)) return;
    ItemMallWnd& mall = g_WinGame->windows.Get<ItemMallWnd>();
    MallAccount& account = g_WinGame->stores.mall;
    // Stays 0 unless a good or a detail is read, so OnAccountChanged gets 0 after a header, a
    // bulletin or a refused good.
    int tab = 0;
    switch (static_cast<ItemMallMessage>(sub)) {
    case ItemMallMessage::kShow:
        mall.Show(true);
        break;
    case ItemMallMessage::kHeader:
        account.Apply(MallHeaderRecord{r.I32(3), r.I32(7)});
        break;
    case ItemMallMessage::kItem:
        if (MallGoodRecord good; ReadMallGood(r, &good)) {
            account.Apply(good);
            // The account has taken the tab 0 record before the window hears of it.
            if (good.tab == 0) mall.OnGoodsEmptied();
            tab = good.tab;
        }
        break;
    case ItemMallMessage::kItemDetail:
        if (MallDetailRecord detail; ReadMallDetail(r, &detail)) {
            account.Apply(detail);
            tab = detail.tab;
        }
        break;
    case ItemMallMessage::kBulletinTitle:
        if (!r.Has(3, 1)) break;
        {
            MallBulletinTitleRecord title;
            title.number = r.U8(3);
            r.Text(4, title.title, sizeof title.title, 99);
            ToDisplayTextInPlace(title.title);
            account.Apply(title);
        }
        break;
    case ItemMallMessage::kBulletinBody:
        if (!r.Has(3, 1)) break;
        {
            MallBulletinBodyRecord body;
            body.number = r.U8(3);
            r.Text(4, body.body, sizeof body.body, 499);
            ToDisplayTextInPlace(body.body);
            account.Apply(body);
        }
        break;
    default:
        return;
    }
    mall.OnAccountChanged(tab);
    // Find does not make a consignment window for this. The number at byte 3 is known to be there,
    // because a header without its 8 bytes was refused at the top.
    if (sub == static_cast<uint8_t>(ItemMallMessage::kHeader))
        if (ConsignWnd* consign = g_WinGame->windows.Find<ConsignWnd>(); consign != nullptr && consign->IsVisible()) {
            consign->currentValue = r.I32(3);
            consign->dirty = 1;
        }
}

void OnLotteryRecord(uint8_t* message, size_t capacity) { Lottery(RecordReader::ForRecord(message, capacity)); }

void OnLongLotteryRecord(uint8_t* message, size_t capacity) {
    Lottery(RecordReader::ForRecord(message, capacity).From(3));
}

void OnConsignRecord(const RecordReader& r) {
    if (g_WinGame == nullptr || !r.Has(2, 1)) return;
    ConsignWnd& consign = g_WinGame->windows.Get<ConsignWnd>();
    switch (static_cast<ConsignMessage>(r.U8(2))) {
    case ConsignMessage::kHide:
    case ConsignMessage::kShow:
        if (!r.Has(3, 1)) return;
        // Both sub-types share one layout, and the second argument is true for kShow alone.
        consign.OpenPanel(r.U8(3), r.U8(2) == static_cast<uint8_t>(ConsignMessage::kShow));
        return;
    case ConsignMessage::kMarketEntry:
        if (!r.Has(3, 16)) return;
        // Four numbers of 4 bytes fill bytes 3 to 18. The last field, which an own entry reads
        // from byte 19, is 0 here.
        consign.ApplyMarketEntry({r.I32(3), r.I32(7), r.I32(11), r.I32(15), 0});
        return;
    case ConsignMessage::kOwnEntry:
        if (!r.Has(3, 17)) return;
        consign.ApplyOwnEntry({r.I32(3), r.I32(7), r.I32(11), r.I32(15), r.U8(19)});
        return;
    default: return;
    }
}

void OnBagItemOrHeld(const RecordReader& r) {
    // Find and not Get, so a bag item does not make the lottery window.
    LotteryWnd* lottery = g_WinGame != nullptr ? g_WinGame->windows.Find<LotteryWnd>() : nullptr;
    if (lottery != nullptr && lottery->IsHolding()) {
        // The id, the server slot and at least the fixed part of the item record.
        HeldBagItem held;
        // These are bytes 2 to 16. A shorter record is queued all the same, but without valid
        // being set here.
        if (r.Has(2, 4 + 1 + 10)) {
            held.valid = true;
            held.itemId = r.I32(2);
            held.serverSlot = r.U8(6);
            held.item = ItemRecord::Read(r, 7);
        }
        lottery->QueueResult(held);
        return;
    }
    OnBagItem(r);
}
