/*
 * Runs a trade between two players: items, pets and money are laid out, offered with the tick and
 * settled with the trade button. The shared TradeSession holds what both sides offer, while the
 * window keeps the typed counts, the item texts, the selections and the scroll positions. Clicks
 * change the session and send commands; the server's records arrive in Apply. The trade button
 * comes alive when both sides have ticked, whichever was first. Unticking takes the own offer
 * back, but only until the trade is confirmed. Each way of leaving should tell the server once,
 * which leaveSent_ keeps track of.
 */
#include "wnd/trade/exchangewnd.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "commands/gamecommands.h"
#include "core/appsound.h"
#include "core/globals.h"
#include "core/itemicons.h"
#include "core/textconv.h"
#include "game/bag.h"
#include "game/screenrequests.h"
#include "game/offeredcounts.h"
#include "game/trademoves.h"
#include "model/gamestores.h"
#include "model/herodata.h"
#include "model/traderecord.h"
#include "model/tradesession.h"
#include "platform/clock.h"
#include "ui/cursorstate.h"
#include "ui/inputfocus.h"
#include "wnd/itemgrid.h"
#include "wnd/slotgrid.h"
#include "wnd/windowkit.h"
#include "wnd/wndcolours.h"
#include "wnd/trade/traderequests.h"
#include "wnd/itemtext.h"

namespace {

const char kExchangeTitle[] = "交  易";

constexpr uint32_t kExchangeRed = 0xFF0000, kTickLabel = 0xFFB63C;
constexpr int kExchangeMoneyX = 22, kExchangeMoneyY = 150, kExchangeMoneyW = 99, kExchangeMoneyH = 18;
constexpr int kItemsRight = 131, kOwnItemsBottom = 140, kTakenBottom = 253, kCancelBottom = 295;
constexpr int kPetMenuW = 84, kPetMenuH = 18;

WindowLook ExchangeLook() {
    WindowLook look;
    look.pack = "exchange";
    look.background = "menu/exchange/exchangeback.tcb";
    look.width = 240;
    look.height = 340;
    look.home = {50, WindowHome::kCentred, GameWindowBase::kAboveHudHeight};
    return look;
}

// Makes a plain callback from a member function: each Action gives a function of its own that fits
// the buttons' void* signature. The cast is unchecked, so user has to be the ExchangeWnd itself.
template <void (ExchangeWnd::*Action)()>
void Clicked(void* user) {
    (static_cast<ExchangeWnd*>(user)->*Action)();
}

int32_t BoxNumber(const EditBox& box) {
    return static_cast<int32_t>(TypedNumber(box.GetText(), 0, INT32_MAX));
}

// Where the cells, the lists and the money box stand (window coordinates).
constexpr int kExchangeCellsX = 18, kExchangeOwnCellsY = 65, kExchangePartnerCellsY = 220, kExchangePitch = 38;
constexpr int kExchangeTickW = 45, kExchangeTickH = 19, kExchangePartnerTickY = 311;
constexpr int kExchangeOwnListX = 138, kExchangeOwnListY = 62, kExchangePartnerListY = 215, kExchangeListW = 72,
              kExchangeRowH = 16;
constexpr int kExchangeCloseSound = 2038;

// The twelve cells, own at (18 + 38c, 65 + 38r), the partner's 155 pixels lower; a cell
// takes the mouse over its column's whole pitch and 34 pixels down.
const ItemGrid& ExchangeCells() {
    // Built on first use and kept, since the layout never changes. Slot 4 is own column 1, row 1,
    // at (56, 103); slot 7 is the partner's second cell, at (56, 220).
    static const ItemGrid grid = [] {
        std::vector<ItemGrid::Corner> corners;
        for (int slot = 0; slot < 2 * ExchangeWnd::kOwnSlots; ++slot) {
            const int k = slot % ExchangeWnd::kOwnSlots;
            ItemGrid::Corner c;
            c.x = kExchangeCellsX + kExchangePitch * (k % 3);
            c.y = (slot < ExchangeWnd::kOwnSlots ? kExchangeOwnCellsY : kExchangePartnerCellsY) + kExchangePitch * (k / 3);
            corners.push_back(c);
        }
        return ItemGrid(std::move(corners), kExchangePitch, 34);
    }();
    return grid;
}

// The own cells as a press or a right click finds them: the whole pitch both ways.
constexpr SlotGrid kExchangeOwnPressGrid{kExchangeCellsX, kExchangeOwnCellsY, 3, 2,
                                         kExchangePitch, kExchangePitch, kExchangePitch, kExchangePitch};

}  // namespace


ExchangeWnd::ExchangeWnd(const WindowContext& context)
    : PackWindow(0, 0, 0, 0, ExchangeLook()),
      moneyBox(this, kExchangeMoneyX, kExchangeMoneyY, kExchangeMoneyW, kExchangeMoneyH, 1),
      tradeButton(this, 20, 179, 0, 0, "交易", nullptr, 700, 12, 6, 0, 0),
      cancelButton(this, 84, 179, 0, 0, "取消", nullptr, 700, 12, 6, 0, 0),
      ownPetList(this, kExchangeOwnListX, kExchangeOwnListY, kExchangeListW, 83, nullptr, 0),
      partnerPetList(this, kExchangeOwnListX, kExchangePartnerListY, kExchangeListW, 83, nullptr, 0),
      context_(context) {
    {
        WindowPackScope pack("exchange");
        tradeButton.SetImage("menu/share/newbutton.tca");
        tradeButton.CentreText();
        cancelButton.SetImage("menu/share/newbutton.tca");
        cancelButton.CentreText();
        placePet_ = wndkit::MakeButton(this, 153, 156, "menu/share/newbutton.tca", "摆放", nullptr,
                                       Clicked<&ExchangeWnd::OnPlacePetClick>, this);
        // Stands exactly where the placing button stands; withdrawLive_ decides which of the two
        // is drawn and takes the mouse.
        withdrawPet_ = wndkit::MakeButton(this, 153, 156, "menu/share/newbutton.tca", "取消", nullptr,
                                          Clicked<&ExchangeWnd::OnWithdrawPetClick>, this);
        ownUp_ = wndkit::MakeButton(this, 222, 112, "menu/share/newup.tca", nullptr, nullptr,
                                    Clicked<&ExchangeWnd::ScrollOwnPetsUp>, this);
        ownDown_ = wndkit::MakeButton(this, 222, 136, "menu/share/newdown.tca", nullptr, nullptr,
                                      Clicked<&ExchangeWnd::ScrollOwnPetsDown>, this);
        partnerUp_ = wndkit::MakeButton(this, 222, 266, "menu/share/newup.tca", nullptr, nullptr,
                                        Clicked<&ExchangeWnd::ScrollPartnerPetsUp>, this);
        partnerDown_ = wndkit::MakeButton(this, 222, 289, "menu/share/newdown.tca", nullptr, nullptr,
                                          Clicked<&ExchangeWnd::ScrollPartnerPetsDown>, this);
        tick_.Load("menu/exchange/tick.tcb");
        tickOn_.Load("menu/exchange/tick2.tcb");
    }
    tradeButton.SetClick(Clicked<&ExchangeWnd::OnTradeClick>, this);
    cancelButton.SetClick(Clicked<&ExchangeWnd::Cancel>, this);
    tooltipSource = this;
    moneyBox.SetNumeric(1);
    for (int k = 0; k < kOwnSlots; ++k) {
        // Each box lies over the lower part of its own cell: slot 4 has it at (59, 125).
        countBoxes[k] = std::make_unique<EditBox>(this, 21 + 38 * (k % 3), 87 + 38 * (k / 3), 34, 15, 1);
        countBoxes[k]->SetNumeric(1);
        countBoxes[k]->colour = 0xFF0000;
    }
    // Needs the buttons, lists and boxes made above, so it stays last.
    Reset(0);
}

// Show gave the session a callback that holds this window, so the trade side is closed before the
// window goes. The boxes are members, so the keyboard target must not keep pointing at one of
// them.
ExchangeWnd::~ExchangeWnd() {
    Session().Close(TradeSession::Side::kTrade);
    ForgetInputFocus(&moneyBox);
    for (auto& box : countBoxes) ForgetInputFocus(box.get());
}

TradeSession& ExchangeWnd::Session() const { return context_.stores().trade; }

int ExchangeWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    Session().Reset();
    ClearBoxes();
    for (ItemDescText& text : descriptions_) text.Clear();
    for (int32_t& id : describedIds_) id = 0;
    SetTradeEnabled(false);
    partnerPetShown = 0;
    selectedPartnerPet = -1;
    selectedOwnRow = -1;
    selectedOwnPetId = 0;
    ownTop = partnerTop = 0;
    ownPetList.Clear();
    partnerPetList.Clear();
    withdrawLive_ = false;
    leaveSent_ = false;
    escKeyTaken_ = false;
    petMenuShown_ = false;
    return 1;
}

void ExchangeWnd::ClearBoxes() {
    moneyBox.Clear();
    for (auto& box : countBoxes) box->Clear();
}

// Ties each slot's text to the item it was stored for: when the slot holds another id, the old
// text is cleared and the new id noted. Call it before writing to descriptions_; otherwise the
// next call would see a changed id and wipe the fresh text. A slot out of range gets a shared
// empty text.
const ItemDescText& ExchangeWnd::Description(int slot) {
    static const ItemDescText kNone;
    if (slot < 0 || slot >= kSlots) return kNone;
    const int32_t id = Session().At(slot).itemId;
    if (describedIds_[slot] != id) {
        descriptions_[slot].Clear();
        describedIds_[slot] = id;
    }
    return descriptions_[slot];
}

void ExchangeWnd::SetItemText(int32_t itemId, const char* text) {
    if (itemId == 0 || text == nullptr) return;
    // The first slot with this id takes the text and the search ends.
    for (int k = 0; k < kItemTextSlots; ++k)
        if (Session().At(k).itemId == itemId) {
            Description(k);
            descriptions_[k].Set(text);
            return;
        }
}

// ---- showing and leaving ----

void ExchangeWnd::ReleaseBoxes() {
    // The target is compared by address because a count box can hold the keyboard while its focus
    // byte is 0, as DropBagItem leaves it.
    const void* target = InputFocusTarget();
    bool had = target == &moneyBox;
    moneyBox.focus = 0;
    for (auto& box : countBoxes) {
        had = had || target == box.get();
        box->focus = 0;
    }
    // Released only if one of these boxes had the keyboard, so typing elsewhere, such as in the
    // chat line, goes on.
    if (had) ReleaseInputFocus();
}

void ExchangeWnd::Show(bool on) {
    // Read before the base class changes it: the leave message and the placing of the bag depend
    // on the state before this call.
    const bool wasShown = shown != 0;
    escKeyTaken_ = false;
    if (!on) {
        // Hidden while the trade runs and nobody told the server (the quit window hides
        // every window, and its cancel leaves the player in the game): it hears it now, or
        // the trade would stay open there with no window left to end it.
        if (wasShown && Session().IsOpen() && !leaveSent_) LeaveTrade();
        ResetPets();
        ReleaseBoxes();
        petMenuShown_ = false;
        PackWindow::Show(false);
        Session().Close(TradeSession::Side::kTrade);
        context_.trade().HideBag();
        context_.trade().CloseNumberPrompt();
        return;
    }
    // Only on the change from hidden to shown; a repeated Show(true) does not place the bag again.
    if (!wasShown) context_.trade().PlaceBagAside();
    ResetPets();
    PackWindow::Show(true);
    // The session can ask for the current offer through this callback whenever it needs the typed
    // counts.
    Session().Open(TradeSession::Side::kTrade, [this] { return Offer(); });
}

// Takes the pet part and the agreement back to the start: nothing selected or offered, both lists
// at the top, the trade button off and the confirmation withdrawn. It runs on hiding as well as on
// showing, so nothing carries over into the next trade.
void ExchangeWnd::ResetPets() {
    ownPetList.SetSelectedRow(-1);
    partnerPetList.SetSelectedRow(-1);
    selectedOwnRow = selectedPartnerPet = -1;
    selectedOwnPetId = 0;
    ownTop = partnerTop = 0;
    partnerPetShown = 0;
    Session().DropPartnerPets();
    Session().WithdrawAllPets();
    ownPetList.Clear();
    partnerPetList.Clear();
    // Follows WithdrawAllPets because the row colours are taken from what the session reports as
    // offered.
    FillOwnPets();
    SetPetButtons(true);
    withdrawLive_ = false;
    SetTradeEnabled(false);
    Session().SetConfirmed(false);
    petMenuShown_ = false;
    dirty = 1;
}

// Sets the flag that keeps Show(false) from sending a second leave.
void ExchangeWnd::LeaveTrade() {
    leaveSent_ = true;
    SendExchangeLeave(Session().PartnerNumber());
}

void ExchangeWnd::Cancel() {
    // Comes before the hide: the partner's number is read while the session is still open, and
    // Show(false) finds the leave already sent.
    LeaveTrade();
    Show(false);
    context_.trade().HideBag();
    context_.trade().HideTradePetViews();
    Session().SetConfirmed(false);
    SetTradeEnabled(false);
}

int ExchangeWnd::OnChar(uint32_t code, uint32_t lparam) {
    // The Esc key's own character follows its key: that press has been told already.
    const bool escPressed = std::exchange(escKeyTaken_, false);
    // Esc arrives as a key and then as a character. OnKey sends the leave and sets the flag, so
    // the character that follows sends nothing; a character 27 without its key sends the leave
    // itself.
    if (code == 27) {
        if (!escPressed) LeaveTrade();
        return 0;
    }
    // Money can be typed only while the own offer is not ticked, so what was sent and what is
    // shown stay the same.
    if (moneyBox.focus != 0 && !Session().OwnPlaced()) {
        moneyBox.OnChar(code, lparam);
        dirty = 1;
        return 0;
    }
    return 1;
}

int ExchangeWnd::OnKey(uint32_t key, uint32_t) {
    if (key != 27) return 1;
    // Esc tells the server but does not hide the window; Apply does that on a kClosed record.
    LeaveTrade();
    escKeyTaken_ = true;
    return 0;
}

// ---- the server's records ----

void ExchangeWnd::Apply(const TradeRecord& r) {
    // The session must already hold the record's data: the pet rows and the slots' ids are read
    // from it, not from r.
    const TradeSession& session = Session();
    switch (r.sub) {
    case TradeRecord::kClosed:
        PlaySoundEffect(kExchangeCloseSound);
        Show(false);
        context_.trade().HideBag();
        context_.trade().HideTradePetViews();
        break;
    case TradeRecord::kOpened:
        // The boxes are emptied and leaveSent_ is cleared before showing; a flag left from the
        // last trade would keep this one's leave from being sent when the window is hidden.
        ClearBoxes();
        leaveSent_ = false;
        Show(true);
        context_.trade().OpenBagAside();
        break;
    case TradeRecord::kPartnerOffer:
    case TradeRecord::kPartnerOfferWithPets:
        if (r.sub == TradeRecord::kPartnerOfferWithPets) {
            // Cleared first, so a record whose pet text is empty or does not begin with '|' leaves
            // the list empty.
            partnerPetList.Clear();
            if (!r.petText.empty() && r.petText[0] == '|') FillPartnerPetRows();
        }
        // The other half of this condition is in OnTickClick: if the partner ticks first, the own
        // tick enables the button.
        if (session.OwnPlaced()) SetTradeEnabled(true);
        break;
    case TradeRecord::kPartnerWithdrew:
        // The partner's pets, their selection and the open pet views go with the offer they
        // belonged to.
        DropPartnerPets();
        SetTradeEnabled(false);
        break;
    case TradeRecord::kOwnUnplaced:
        // No trade without an own offer; the pet buttons stay as the tick left them.
        SetTradeEnabled(false);
        break;
    case TradeRecord::kTradeOff:
        SetTradeEnabled(false);
        break;
    case TradeRecord::kPartnerItemText:
        if (r.id == 0) break;
        // Unlike SetItemText, this goes on after a match: two partner slots with the same id both
        // get the text.
        for (int k = kOwnSlots; k < kSlots; ++k)
            if (session.At(k).itemId == r.id) {
                Description(k);
                descriptions_[k].Set(r.text);
            }
        break;
    default:
        break;
    }
    // A slot whose item changed forgets the text of the one before.
    for (int k = 0; k < kSlots; ++k) Description(k);
    dirty = 1;
}

// ---- pets ----

void ExchangeWnd::DropPartnerPets() {
    partnerPetList.Clear();
    partnerPetList.SetSelectedRow(-1);
    partnerTop = 0;
    selectedPartnerPet = -1;
    partnerPetShown = 0;
    petMenuShown_ = false;
    context_.trade().HideTradePetViews();
}

void ExchangeWnd::FillOwnPets() {
    TradeSession& session = Session();
    session.ListOwnPets(context_.stores().pets);
    // Only the first page of rows is filled, which fits because ownTop is 0 when ResetPets calls
    // this.
    for (int k = 0; k < session.OwnPetCount() && k < kPetRows; ++k) ownPetList.AddRow(session.OwnPet(k).name);
    RecolourOwnPetRows();
}

void ExchangeWnd::FillPartnerPetRows() {
    partnerPetList.Clear();
    partnerPetList.SetSelectedRow(-1);
    selectedPartnerPet = -1;
    partnerTop = 0;
    const TradeSession& session = Session();
    for (int k = 0; k < session.PartnerPetCount() && k < kPetRows; ++k)
        partnerPetList.AddRow(session.PartnerPet(k).name);
    dirty = 1;
}

void ExchangeWnd::RecolourOwnPetRows() {
    const TradeSession& session = Session();
    // Row r shows pet ownTop + r: with ownTop 2, row 1 is pet 3.
    for (int r = 0; r < kPetRows && r < ownPetList.GetRowCount(); ++r) {
        const int k = ownTop + r;
        if (k >= session.OwnPetCount()) break;
        ownPetList.SetRowColor(r, session.OwnPet(k).onSale != 0 ? kOnSaleColour : kPetColour);
        // Set after the colour for sale, so a pet that is both shows as offered.
        if (session.PetOffered(session.OwnPet(k).petId)) ownPetList.SetRowColor(r, kOfferedPetColour);
    }
    dirty = 1;
}

void ExchangeWnd::OnOwnPetListClick(int kind, int row) {
    if (row < 0 || row >= kPetRows) return;
    // Kept as an index into the whole pet list, so the choice survives scrolling; the list control
    // gets the visible row.
    selectedOwnRow = ownTop + row;
    ownPetList.SetSelectedRow(row < ownPetList.GetRowCount() ? row : -1);
    // Only a left press, kind 0, picks the pet that placing and withdrawing act on, and shows the
    // button that fits its state.
    if (kind == 0 && selectedOwnRow < Session().OwnPetCount()) {
        selectedOwnPetId = Session().OwnPet(selectedOwnRow).petId;
        withdrawLive_ = Session().PetOffered(selectedOwnPetId);
    }
    dirty = 1;
}

void ExchangeWnd::OnPlacePetClick() {
    // A refusal by the session leaves colour and button as they are.
    if (!Session().OfferPet(selectedOwnPetId)) return;
    // From the whole list to the visible rows: pet 6 with ownTop 4 is row 2. A pet scrolled out of
    // view gives a row the next test rejects.
    const int row = selectedOwnRow - ownTop;
    if (row >= 0 && row < ownPetList.GetRowCount()) ownPetList.SetRowColor(row, kOfferedPetColour);
    withdrawLive_ = true;
    dirty = 1;
}

void ExchangeWnd::OnWithdrawPetClick() {
    withdrawLive_ = false;
    const int row = selectedOwnRow - ownTop;
    if (row >= 0 && row < ownPetList.GetRowCount()) ownPetList.SetRowColor(row, kPetColour);
    Session().WithdrawPet(selectedOwnPetId);
    // Runs after WithdrawPet, so the session no longer counts the pet as offered and the row gets
    // its ordinary or its sale colour.
    RecolourOwnPetRows();
}

void ExchangeWnd::ScrollOwnPetsDown() {
    // Stops when the last pet is in view.
    if (ownTop + kPetRows >= Session().OwnPetCount()) return;
    ownPetList.RemoveRow(0);
    // Uses ownTop before it is raised: with ownTop 2 the row that comes in is pet 2 + kPetRows.
    ownPetList.AddRow(Session().OwnPet(ownTop + kPetRows).name);
    ++ownTop;
    RecolourOwnPetRows();
}

void ExchangeWnd::ScrollOwnPetsUp() {
    if (ownTop <= 0) return;
    // Lowered first, so the refill below starts with the pet that comes into view; the page is
    // rebuilt from there.
    --ownTop;
    ownPetList.Clear();
    for (int k = ownTop; k < ownTop + kPetRows && k < Session().OwnPetCount(); ++k)
        ownPetList.AddRow(Session().OwnPet(k).name);
    RecolourOwnPetRows();
}

void ExchangeWnd::ScrollPartnerPetsDown() {
    // The same stepping as in the own list, but without recolouring, as the own offer says nothing
    // about these pets.
    if (partnerTop + kPetRows >= Session().PartnerPetCount()) return;
    partnerPetList.RemoveRow(0);
    partnerPetList.AddRow(Session().PartnerPet(partnerTop + kPetRows).name);
    ++partnerTop;
    dirty = 1;
}

void ExchangeWnd::ScrollPartnerPetsUp() {
    if (partnerTop <= 0) return;
    --partnerTop;
    partnerPetList.Clear();
    for (int k = partnerTop; k < partnerTop + kPetRows && k < Session().PartnerPetCount(); ++k)
        partnerPetList.AddRow(Session().PartnerPet(k).name);
    dirty = 1;
}

void ExchangeWnd::OnPartnerPetListClick(int kind, int row) {
    if (row < 0 || row >= kPetRows) return;
    selectedPartnerPet = partnerTop + row;
    partnerPetList.SetSelectedRow(row < partnerPetList.GetRowCount() ? row : -1);
    // A left press on an empty row changes the selection and goes no further; for a right click
    // ShowPetQuality and AskPartnerPet do their own range checks.
    if (kind == 0 && selectedPartnerPet >= Session().PartnerPetCount()) return;
    context_.trade().HideShopPets();
    ShowPetQuality(selectedPartnerPet);
    partnerPetShown = selectedPartnerPet;
    petMenuShown_ = kind != 0;
    // The one-line menu opens just below the clicked row: row 2 puts it at (158, 215 + 16 * 3 =
    // 263) in window coordinates.
    if (petMenuShown_) {
        petMenuX_ = kExchangeOwnListX + 20;
        petMenuY_ = kExchangePartnerListY + kExchangeRowH * (row + 1);
    }
    dirty = 1;
}

void ExchangeWnd::AskPartnerPet() {
    petMenuShown_ = false;
    if (selectedPartnerPet < 0 || selectedPartnerPet >= TradeSession::kPets) return;
    const int32_t id = Session().PartnerPet(selectedPartnerPet).petId;
    // An id of 0 marks no pet, so nothing is asked.
    if (id != 0) SendExchangeAskPet(id);
}

void ExchangeWnd::ShowPetQuality(int index) {
    if (index < 0 || index >= Session().PartnerPetCount() || index >= TradeSession::kPets) return;
    // The aptitude and attribute windows are the character windows': the game screen hands
    // them the partner's record at this index when its details have come.
    context_.trade().ShowTradePetQuality(index);
}

void ExchangeWnd::SelectPet(int action, int index, const char* name) {
    // The selections are dropped before the change because a pet that comes or goes can shift the
    // indexes they hold.
    ownPetList.SetSelectedRow(-1);
    partnerPetList.SetSelectedRow(-1);
    selectedPartnerPet = -1;
    selectedOwnRow = -1;
    if (index < 0) return;
    // index counts through the whole list; the visible rows are touched only if it lies on the
    // current page, the session in each case.
    const int row = index - ownTop;
    const bool inView = row >= 0 && row < kPetRows;
    TradeSession& session = Session();
    switch (action) {
    case kPetChanged:
        if (inView) {
            if (row < ownPetList.GetRowCount()) ownPetList.SetCellText(name != nullptr ? name : "", row, 0);
            else ownPetList.InsertRow(name != nullptr ? name : "", row);
        }
        session.ChangeOwnPet(index, name, context_.stores().pets);
        break;
    case kPetRenamed:
        if (inView && row < ownPetList.GetRowCount()) ownPetList.SetCellText(name != nullptr ? name : "", row, 0);
        session.RenameOwnPet(index, name);
        break;
    case kPetRemoved:
        if (inView) ownPetList.RemoveRow(row);
        session.RemoveOwnPet(index);
        break;
    default:
        break;
    }
    dirty = 1;
}

void ExchangeWnd::MarkPartnerPet(int index, bool marked) {
    if (index < 0 || index >= partnerPetList.GetRowCount()) return;
    partnerPetList.SetRowColor(index, marked ? kMarkedPetColour : kPetColour);
    dirty = 1;
}

// ---- the own offer ----

bool ExchangeWnd::DropBagItem(int slot) {
    Bag& bag = context_.trade().GameBag();
    const TradeDrop drop = OfferFromBag(bag, Session(), context_.cursor(), slot, context_.screen(), this,
                                        [this](int filled, int count) { OnSlotCountEntered(filled, count); });
    // A refusal is passed on as false and becomes a 0 from OnLButtonDown; kTaken ends the press
    // without touching the slot's text or count.
    if (drop == TradeDrop::kRefused) return false;
    if (drop == TradeDrop::kTaken) return true;
    // Notes the new item's id first, so the text set on the next line is kept.
    Description(slot);
    descriptions_[slot].Set(bag.GetItemDescription(bag.carriedSlot));
    // The count starts at 1; the number dialog replaces it through OnSlotCountEntered.
    countBoxes[slot]->SetText("1");
    // The box takes the keyboard from the chat line without its focus byte, so typing
    // never changes the count: only the number dialog does.
    ReleaseInputFocus();
    SetInputFocus(countBoxes[slot].get());
    dirty = 1;
    return true;
}

void ExchangeWnd::OnSlotCountEntered(int slot, int count) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", count);
    countBoxes[slot]->SetText(text);
    dirty = 1;
}

bool ExchangeWnd::ClearOwnSlot(int slot) {
    // A ticked offer is fixed: the tick has to come off before a slot can be emptied.
    if (Session().OwnPlaced() || slot < 0 || slot >= kOwnSlots) return false;
    // An empty slot counts as done, so a right click on it is still taken by the window.
    if (Session().At(slot).itemId == 0) return true;
    Session().ClearOwnSlot(slot);
    // Called for its effect: the slot's id is now 0, so the old item's text is dropped.
    Description(slot);
    EditBox& box = *countBoxes[slot];
    // Both signs are checked because a fresh drop gives the box the keyboard without setting its
    // focus byte.
    if (box.focus != 0 || InputFocusTarget() == &box) {
        box.focus = 0;
        if (InputFocusTarget() == &box) ReleaseInputFocus();
    }
    box.Clear();
    // The number dialog may still be asking for the item just removed.
    context_.trade().CloseNumberPrompt();
    dirty = 1;
    return true;
}

ExchangeOffer ExchangeWnd::OwnOffer() const {
    const TradeSession& session = Session();
    ExchangeOffer offer;
    for (int k = 0; k < kOwnSlots; ++k) {
        offer.itemId[k] = session.At(k).itemId;
        // An empty slot sends 0, whatever its box still says.
        offer.count[k] = session.At(k).itemId != 0 ? BoxNumber(*countBoxes[k]) : 0;
    }
    offer.money = BoxNumber(moneyBox);
    for (int k = 0; k < TradeSession::kOfferedPets; ++k) offer.petId[k] = session.OfferedPetIds()[k];
    return offer;
}

std::string ExchangeWnd::OfferLine() const { return ExchangeOfferLine(Session().PartnerNumber(), OwnOffer()); }

void ExchangeWnd::SetPetButtons(bool enabled) {
    // The one out of sight is set too, so its state is right when withdrawLive_ swaps the two.
    for (ImageButton* b : {placePet_.get(), withdrawPet_.get()}) b->SetEnabled(enabled);
}

void ExchangeWnd::SetTradeEnabled(bool on) {
    tradeButton.SetEnabled(on);
    dirty = 1;
}

void ExchangeWnd::OnTickClick() {
    // The first click sends the offer, the next takes it back. After OnTradeClick neither branch
    // applies and the tick stays.
    TradeSession& session = Session();
    if (!session.OwnPlaced()) {
        session.SetOwnPlaced(true);
        // The order matters: typing ends, ShowSettledAmounts corrects counts that were cut, and
        // only then does OwnOffer read the boxes, so the sent counts match the shown ones.
        ReleaseBoxes();
        ShowSettledAmounts();
        SendExchangeOffer(session.PartnerNumber(), OwnOffer());
        SetPetButtons(false);
        // Covers the partner who ticked first; otherwise Apply enables the button when the offer
        // comes.
        if (session.PartnerPlaced()) SetTradeEnabled(true);
    } else if (!session.Confirmed()) {
        session.SetOwnPlaced(false);
        SendExchangeWithdraw(session.PartnerNumber());
        SetPetButtons(true);
        SetTradeEnabled(false);
    }
    dirty = 1;
}

void ExchangeWnd::OnTradeClick() {
    SendExchangeConfirm(Session().PartnerNumber());
    // From here the tick can no longer withdraw the offer, and the disabled button prevents a
    // second confirm.
    Session().SetConfirmed(true);
    SetTradeEnabled(false);
}

// ---- the mouse ----

ImageButton* ExchangeWnd::LiveButtonAt(int px, int py) const {
    // Holds just the one of the two pet buttons that is on show, so the hidden one under it cannot
    // be hit. The casts are there because this method is const while the list needs plain
    // pointers.
    ImageButton* live[] = {const_cast<ImageButton*>(&tradeButton), const_cast<ImageButton*>(&cancelButton),
                           withdrawLive_ ? withdrawPet_.get() : placePet_.get(), ownUp_.get(), ownDown_.get(),
                           partnerUp_.get(), partnerDown_.get()};
    return wndkit::ButtonAt(live, 7, *this, px, py);
}

int ExchangeWnd::PetRowAt(int listY, int px, int py) const {
    // 40 pixels down the list is row 40 / 16 = 2. Negative offsets are turned away before the
    // division, which would round -5 / 16 to row 0. The row found may lie below the last pet;
    // callers check that.
    const int lx = px - x - kExchangeOwnListX, ly = py - y - listY;
    if (lx < 0 || lx >= kExchangeListW || ly < 0 || ly >= kExchangeRowH * kPetRows) return -1;
    return ly / kExchangeRowH;
}

int ExchangeWnd::HoverSlotAt(int px, int py) const { return ExchangeCells().CellAt(px - x, py - y); }

int ExchangeWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    Session().BringToFront(TradeSession::Side::kTrade);
    const int px = PackedX(point), py = PackedY(point);
    const int lx = px - x, ly = py - y;
    if (lx >= kExchangeMoneyX && lx < kExchangeMoneyX + kExchangeMoneyW && ly >= kExchangeMoneyY && ly < kExchangeMoneyY + kExchangeMoneyH) {
        // The keyboard is released even when the offer is ticked; only an open offer gives it to
        // the money box.
        ReleaseInputFocus();
        if (!Session().OwnPlaced()) {
            const int32_t money = g_HeroData != nullptr ? g_HeroData->money : 0;
            moneyBox.SetMaxValue(money > 0 ? money : 1);
            SetInputFocus(&moneyBox);
            moneyBox.focus = 1;
            moneyBox.End();
        }
        dirty = 1;
        return 1;
    }
    if (petMenuShown_) {
        // Any press that gets this far closes the menu; one beside it goes on to whatever lies
        // there.
        petMenuShown_ = false;
        const int mx = lx - petMenuX_, my = ly - petMenuY_;
        if (mx >= 0 && mx < kPetMenuW && my >= 0 && my < kPetMenuH) {
            AskPartnerPet();
            return 1;
        }
    }
    if (const int row = PetRowAt(kExchangeOwnListY, px, py); row >= 0) {
        OnOwnPetListClick(0, row);
        return 1;
    }
    if (const int row = PetRowAt(kExchangePartnerListY, px, py); row >= 0) {
        OnPartnerPetListClick(0, row);
        return 1;
    }
    if (ImageButton* b = LiveButtonAt(px, py)) {
        moneyBox.focus = 0;
        wndkit::PressButton(b, keyState, point);
        return 1;
    }
    // A refused drop returns 0, the only press here that does.
    if (const int slot = kExchangeOwnPressGrid.CellAt(lx, ly); slot >= 0) return DropBagItem(slot) ? 1 : 0;
    if (lx >= kTickX && lx < kTickX + kExchangeTickW && ly >= kTickY && ly < kTickY + kExchangeTickH) {
        OnTickClick();
        return 1;
    }
    // Between and around the cells a near miss is swallowed, so it does not start dragging the
    // window.
    if (lx >= kExchangeCellsX && lx <= kItemsRight && ly >= kExchangeOwnCellsY && ly <= kTakenBottom) return 1;
    SetDraggedWindow(this);
    return 1;
}

int ExchangeWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = LiveButtonAt(PackedX(point), PackedY(point))) b->OnMouseUp(keyState, point);
    return 1;
}

void ExchangeWnd::PinTooltip(int slot) {
    TooltipBox* tip = &context_.tooltip();
    const ItemGrid::Corner c = ExchangeCells().CornerOf(slot);
    // slot % 3 is the column for both halves, as each has six slots. For slot 4 the tooltip is
    // pinned between y + 103 and y + 143, at x + 85.
    tip->Pin(y + c.y + 40, y + c.y, x + 47 + kExchangePitch * (slot % 3), 1);
    // Shifted by one because subject 0 means no tooltip; TooltipFor takes the one off again.
    tip->subject = slot + 1;
}

void ExchangeWnd::AskDescription(int slot) {
    const int32_t id = Session().At(slot).itemId;
    if (id == 0) return;
    Description(slot);
    ItemDescText& text = descriptions_[slot];
    // Own and partner items are asked for by different commands; the partner's also needs the
    // partner's number. The id is copied into the callback.
    if (slot < kOwnSlots) text.AskIfDue(CalendarTime(), [id] { SendDescribeItem(id); });
    else text.AskIfDue(CalendarTime(), [this, id] { SendExchangeDescribeItem(Session().PartnerNumber(), id); });
}

int ExchangeWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    // Buttons come first; a disabled or pressed one still takes the move but gets no hover look.
    if (ImageButton* b = LiveButtonAt(px, py)) {
        if (b->state != kButtonPressed && b->state != kButtonDisabled) wndkit::HoverButton(b, *this, keyState, point);
        return 1;
    }
    const int slot = HoverSlotAt(px, py);
    CursorState* cursor = &context_.cursor();
    if (slot >= 0 && Session().At(slot).itemId > 0) {
        PinTooltip(slot);
        if (cursor != nullptr && TakesLinkHand(cursor->Mode())) cursor->SetMode(CursorMode::kLinkHandStart);
        return 1;
    }
    // Cleared only if the tooltip belongs to this window, so another window's tooltip is left
    // alone.
    if (TooltipBox* tip = &context_.tooltip(); tip->hoverOwner == this)
        tip->subject = 0;
    const int lx = px - x;
    if (cursor != nullptr && lx >= kExchangeCellsX && lx <= kItemsRight && ShowsLinkHand(cursor->Mode())) {
        cursor->SetMode(CursorMode::kLinkHandEnd);
        return 1;
    }
    // A mode that counts as held stays on while the mouse crosses the window.
    if (!IsHeld(context_.cursor().Mode())) context_.cursor().CancelMode();
    return 1;
}

int ExchangeWnd::OnHover(int px, int py) {
    const int slot = HoverSlotAt(px, py);
    if (slot < 0 || Session().At(slot).itemId <= 0) return 0;
    PinTooltip(slot);
    // The server is asked for the text here, not in OnMouseMove, which only pins the tooltip.
    AskDescription(slot);
    return 1;
}

int ExchangeWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    const int lx = px - x, ly = py - y;
    if (const int row = PetRowAt(kExchangeOwnListY, px, py); row >= 0) {
        OnOwnPetListClick(1, row);
        return 1;
    }
    if (const int row = PetRowAt(kExchangePartnerListY, px, py); row >= 0) {
        OnPartnerPetListClick(1, row);
        return 1;
    }
    // On an own cell a right click takes the item back; with the offer ticked it changes nothing
    // and returns 0.
    if (const int slot = kExchangeOwnPressGrid.CellAt(lx, ly); slot >= 0) return ClearOwnSlot(slot) ? 1 : 0;
    if (LiveButtonAt(px, py) != nullptr) return 1;
    if (lx >= kExchangeMoneyX && lx < kExchangeMoneyX + kExchangeMoneyW && ly >= kExchangeMoneyY && ly < kExchangeMoneyY + kExchangeMoneyH) return 1;
    // Reaches further down than the area in OnLButtonDown, to 295 instead of 253, because a right
    // click that falls through ends the whole trade.
    if (lx >= kExchangeCellsX && lx <= kItemsRight && ly >= kExchangeOwnCellsY && ly <= kCancelBottom) return 1;
    Cancel();
    return 1;
}

TooltipAnswer ExchangeWnd::TooltipFor(int subject, TooltipContent* out) {
    const int slot = subject - 1;
    if (slot < 0 || slot >= kSlots) return TooltipAnswer::None;
    const TradeSession::Slot& s = Session().At(slot);
    const ItemDescText& text = Description(slot);
    // The slot may have been emptied since the tooltip was pinned, or its text may not have come
    // yet.
    if (s.itemId <= 0 || !text.HasText()) return TooltipAnswer::Hidden;
    return ShowItemTooltip(text.Raw(), s.pictureId, out);
}

// ---- drawing ----

void ExchangeWnd::DrawPetList(WCanvas* canvas, const ListCtrl& list, int listY, int selectedRow) const {
    for (int r = 0; r < kPetRows && r < list.GetRowCount(); ++r) {
        const int rx = x + kExchangeOwnListX, ry = y + listY + kExchangeRowH * r;
        wndkit::DrawText12(canvas, rx + 2, ry + 2, list.GetCellText(r, 0), list.GetRowColor(r));
        // The caller passes the selection minus the scroll position; a pet out of view matches no
        // row and gets no bar. The bar follows the text because drawing runs front to back.
        if (r == selectedRow) wndkit::DrawBar(canvas, rx, ry, kExchangeListW, kExchangeRowH, 0x3060A0, 160);
    }
}

void ExchangeWnd::ListParts(WindowParts& parts) const {
    PackWindow::ListParts(parts);
    parts.push_back(TextPart("title", (width - 30) / 2, 14, kExchangeTitle, 12));
}

void ExchangeWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    // First, because it may rewrite the count boxes drawn below.
    ShowSettledAmounts();
    const TradeSession& session = Session();
    // Front first: the texts, boxes, icons and buttons, then the background behind them.
    char text[64];
    wndkit::DrawText12(canvas, x + (width - 30) / 2, y + 14, kExchangeTitle, wndkit::kWhite);
    if (petMenuShown_) {
        wndkit::DrawText12(canvas, x + petMenuX_ + 4, y + petMenuY_ + 3, "查看宠物资质", kOnSaleColour);
        wndkit::DrawBar(canvas, x + petMenuX_, y + petMenuY_, kPetMenuW, kPetMenuH, 0x202020, 230);
    }
    std::snprintf(text, sizeof text, "%s(%d)", session.PartnerName(), session.PartnerNumber());
    wndkit::DrawText12(canvas, x + 22, y + 205, text, wndkit::kWhite);
    const int32_t money = g_HeroData != nullptr ? g_HeroData->money : 0;
    // Set on each draw, so the limit follows the player's money while the window is open.
    moneyBox.SetMaxValue(money > 0 ? money : 1);
    moneyBox.DrawAt(canvas, x, y, 1);
    for (int k = 0; k < kOwnSlots; ++k)
        if (session.At(k).itemId != 0) countBoxes[k]->DrawAt(canvas, x, y, 1);
    // The partner's money and counts appear only while the partner's tick is on; the icons below
    // depend only on the slots.
    if (session.PartnerPlaced()) {
        DrawPicture(canvas, tickOn_, x + kTickX, y + kExchangePartnerTickY);
        wndkit::DrawText12(canvas, x + kTickX + 22, y + kExchangePartnerTickY + 3, "确定", wndkit::kWhite);
        std::snprintf(text, sizeof text, "%d", session.PartnerMoney());
        wndkit::DrawText12(canvas, x + 22, y + 304, text, wndkit::kWhite);
        for (int k = 0; k < kOwnSlots; ++k) {
            if (session.At(kOwnSlots + k).itemId == 0) continue;
            // Own slot k and partner slot kOwnSlots + k share a column and row: k = 4 writes its
            // count at (59, 280).
            std::snprintf(text, sizeof text, "%d", session.At(kOwnSlots + k).count);
            wndkit::DrawText12(canvas, x + 21 + kExchangePitch * (k % 3), y + 242 + kExchangePitch * (k / 3), text,
                               kExchangeRed);
        }
    }
    // One pass draws all twelve cells; returning false leaves a cell without an icon.
    ExchangeCells().Draw(canvas, x, y, [&session](int cell, ItemCellFace& face) {
        const TradeSession::Slot& s = session.At(cell);
        if (s.itemId == 0) return false;
        face.icon = LoadItemBagIcon(s.pictureId);
        return true;
    });
    const bool ownPlaced = session.OwnPlaced();
    DrawPicture(canvas, ownPlaced ? tickOn_ : tick_, x + kTickX, y + kTickY);
    wndkit::DrawText12(canvas, x + kTickX + 22, y + kTickY + 3, "确定", ownPlaced ? wndkit::kWhite : kTickLabel);
    DrawPetList(canvas, ownPetList, kExchangeOwnListY, selectedOwnRow - ownTop);
    DrawPetList(canvas, partnerPetList, kExchangePartnerListY, selectedPartnerPet - partnerTop);
    for (ImageButton* b : {&tradeButton, &cancelButton, withdrawLive_ ? withdrawPet_.get() : placePet_.get(),
                           ownUp_.get(), ownDown_.get(), partnerUp_.get(), partnerDown_.get()}) {
        b->DrawAt(canvas, x, y, 140);
    }
    // Last, so it lies behind everything drawn above.
    BeginBackground(canvas);
    DrawPicture(canvas, background_, x, y);
    EndBackground(canvas);
    dirty = 0;
}

// The offer's rows index countBoxes directly, so unequal sizes would leave slots out or run past
// the array.
static_assert(ExchangeWnd::kOwnSlots == ItemOffer::kRows, "one offer row per own slot");
static_assert(ExchangeWnd::kOwnSlots == TradeSession::kOwnSlots, "the window shows the session's own slots");

ItemOffer ExchangeWnd::Offer() const {
    ItemOffer offer;
    offer.limit = ItemOffer::Limit::kNotOffered;
    for (int row = 0; row < ItemOffer::kRows; ++row) {
        offer.itemId[row] = Session().At(row).itemId;
        // The bounds span the whole int32_t range here, while BoxNumber starts at 0.
        offer.amount[row] = static_cast<int32_t>(TypedNumber(countBoxes[row]->GetText(), INT32_MIN, INT32_MAX));
    }
    return offer;
}

void ExchangeWnd::ShowSettledAmounts() {
    const TradeSession& session = Session();
    // While the trade side is not shown there is no offer to settle, and the boxes are left alone.
    if (!session.Shown(TradeSession::Side::kTrade)) return;
    const ItemOffer offer = SettleOffers(context_.trade().GameBag(), session).trade;
    for (int row = 0; row < ItemOffer::kRows; ++row) {
        // Only rows that were cut are rewritten; the others keep the count the player entered.
        if (!offer.cut[row]) continue;
        char text[16];
        std::snprintf(text, sizeof text, "%d", offer.amount[row]);
        countBoxes[row]->SetText(text);
    }
}
