#include "wnd/trade/exchangewnd.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "commands/gamecommands.h"
#include "core/appsound.h"
#include "core/globals.h"
#include "core/itemicons.h"
#include "core/textconv.h"
#include "game/bag.h"
#include "game/screenrequests.h"
#include "game/offeredcounts.h"
#include "model/gamestores.h"
#include "model/herodata.h"
#include "model/traderecord.h"
#include "platform/clock.h"
#include "ui/cursorstate.h"
#include "ui/inputfocus.h"
#include "wnd/slotgrid.h"
#include "wnd/windowkit.h"
#include "wnd/wndcolours.h"
#include "wnd/trade/traderequests.h"
#include "wnd/itemtext.h"

namespace {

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
    look.home = {50, WindowHome::kCentred, 550};
    return look;
}

template <void (ExchangeWnd::*Action)()>
void Clicked(void* user) {
    (static_cast<ExchangeWnd*>(user)->*Action)();
}

// The id field of the partner's pet text: a decimal number of 1 to 19 digits that fits
// the 32-bit id; anything else is no id.
bool ParsePetId(std::string_view field, int32_t* id) {
    if (field.empty() || field.size() > ExchangeWnd::kPetIdDigits) return false;
    int64_t value = 0;
    for (char c : field) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
        if (value > INT32_MAX) return false;
    }
    *id = static_cast<int32_t>(value);
    return true;
}

int32_t BoxNumber(const EditBox& box) {
    return static_cast<int32_t>(TypedNumber(box.GetText(), 0, INT32_MAX));
}

// Own cells at (18 + 38c, 65 + 38r), the partner's 155 pixels lower.
void CellCorner(int slot, int* cx, int* cy) {
    const int k = slot % ExchangeWnd::kOwnSlots;
    *cx = ExchangeWnd::kCellsX + ExchangeWnd::kPitch * (k % 3);
    *cy = (slot < ExchangeWnd::kOwnSlots ? ExchangeWnd::kOwnCellsY : ExchangeWnd::kPartnerCellsY) +
          ExchangeWnd::kPitch * (k / 3);
}

}  // namespace

ExchangeWnd::ExchangeWnd(const WindowContext& context)
    : PackWindow(0, 0, 0, 0, ExchangeLook()),
      moneyBox(this, kExchangeMoneyX, kExchangeMoneyY, kExchangeMoneyW, kExchangeMoneyH, 1),
      tradeButton(this, 20, 179, 0, 0, "交易", nullptr, 700, 12, 6, 0, 0),
      cancelButton(this, 84, 179, 0, 0, "取消", nullptr, 700, 12, 6, 0, 0),
      ownPetList(this, kOwnListX, kOwnListY, kListW, 83, nullptr, 0),
      partnerPetList(this, kOwnListX, kPartnerListY, kListW, 83, nullptr, 0),
      context_(context) {
    {
        WindowPackScope pack("exchange");
        tradeButton.SetImage("menu/share/newbutton.tca");
        tradeButton.CentreText();
        cancelButton.SetImage("menu/share/newbutton.tca");
        cancelButton.CentreText();
        placePet_ = wndkit::MakeButton(this, 153, 156, "menu/share/newbutton.tca", "摆放", nullptr,
                                       Clicked<&ExchangeWnd::OnPlacePetClick>, this);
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
        countBoxes[k] = std::make_unique<EditBox>(this, 21 + 38 * (k % 3), 87 + 38 * (k / 3), 34, 15, 1);
        countBoxes[k]->SetNumeric(1);
        countBoxes[k]->colour = 0xFF0000;
    }
    Reset(0);
}

ExchangeWnd::~ExchangeWnd() {
    context_.stores().trade.Close(TradeSession::Side::kTrade);
    ForgetInputFocus(&moneyBox);
    for (auto& box : countBoxes) ForgetInputFocus(box.get());
}

int ExchangeWnd::Reset(int unused) {
    open_ = false;
    PackWindow::Reset(unused);
    for (TradeSlot& slot : slots) ClearSlot(slot);
    ClearOffer();
    partnerNumber = 0;
    partnerName[0] = '\0';
    confirmed = 0;
    SetTradeEnabled(false);
    for (auto& pet : ownPets) pet = TradePetEntry();
    for (auto& pet : partnerPets) pet = TradePetEntry();
    ownPetCount = 0;
    partnerPetCount = 0;
    partnerPetShown = 0;
    selectedPartnerPet = -1;
    selectedOwnRow = -1;
    selectedOwnPetId = 0;
    ownTop = partnerTop = 0;
    for (auto& id : offeredPetIds) id = 0;
    ownPetList.Clear();
    partnerPetList.Clear();
    withdrawLive_ = false;
    leaveSent_ = false;
    countSlot_ = -1;
    petMenuShown_ = false;
    return 1;
}

void ExchangeWnd::ClearSlot(TradeSlot& slot) { slot = TradeSlot(); }

void ExchangeWnd::ClearOffer() {
    partnerMoney = 0;
    ownPlaced = partnerPlaced = confirmed = 0;
    for (TradeSlot& slot : slots) {
        slot.itemId = 0;
        slot.type = 0;
        slot.count = 0;
        slot.pictureId = 0;
    }
    moneyBox.Clear();
    for (auto& box : countBoxes) box->Clear();
}

// ---- showing and leaving ----

void ExchangeWnd::ReleaseBoxes() {
    const void* target = InputFocusTarget();
    bool had = target == &moneyBox;
    moneyBox.focus = 0;
    for (auto& box : countBoxes) {
        had = had || target == box.get();
        box->focus = 0;
    }
    if (had) ReleaseInputFocus();
}

void ExchangeWnd::Show(bool on) {
    const bool wasShown = shown != 0;
    if (!on) {
        // Hidden while the trade runs and nobody told the server (the quit window hides
        // every window, and its cancel leaves the player in the game): it hears it now, or
        // the trade would stay open there with no window left to end it.
        if (wasShown && open_) LeaveTrade();
        ResetPets();
        ReleaseBoxes();
        petMenuShown_ = false;
        PackWindow::Show(false);
        context_.stores().trade.Close(TradeSession::Side::kTrade);
        context_.trade().HideBag();
        context_.trade().CloseNumberPrompt();
        return;
    }
    if (!wasShown) context_.trade().PlaceBagAside();
    ResetPets();
    PackWindow::Show(true);
    context_.stores().trade.Open(TradeSession::Side::kTrade, [this] { return Offer(); });
}

void ExchangeWnd::ResetPets() {
    ownPetList.SetSelectedRow(-1);
    partnerPetList.SetSelectedRow(-1);
    selectedOwnRow = selectedPartnerPet = -1;
    selectedOwnPetId = 0;
    ownTop = partnerTop = 0;
    partnerPetShown = 0;
    for (auto& pet : partnerPets) pet = TradePetEntry();
    for (auto& id : offeredPetIds) id = 0;
    partnerPetCount = 0;
    {
        // The partner's pets the character windows keep belong to the trade before.
        PetBook& book = context_.stores().pets;
        for (int k = PetBook::kTradeBase; k < PetBook::kBuyBase; ++k) book.At(k).Clear();
        book.tradeCount = 0;
    }
    ownPetList.Clear();
    partnerPetList.Clear();
    FillOwnPets();
    SetPetButtons(true);
    withdrawLive_ = false;
    SetTradeEnabled(false);
    confirmed = 0;
    petMenuShown_ = false;
    dirty = 1;
}

void ExchangeWnd::LeaveTrade() {
    if (leaveSent_) return;
    leaveSent_ = true;
    SendExchangeLeave(partnerNumber);
}

void ExchangeWnd::Cancel() {
    LeaveTrade();
    Show(false);
    context_.trade().HideBag();
    context_.trade().HideTradePetViews();
    confirmed = 0;
    SetTradeEnabled(false);
}

int ExchangeWnd::OnChar(uint32_t code, uint32_t lparam) {
    if (code == 27) {
        LeaveTrade();
        return 0;
    }
    if (moneyBox.focus != 0 && ownPlaced == 0) {
        moneyBox.OnChar(code, lparam);
        dirty = 1;
        return 0;
    }
    return 1;
}

int ExchangeWnd::OnKey(uint32_t key, uint32_t) {
    if (key != 27) return 1;
    LeaveTrade();
    return 0;
}

// ---- the server's records ----

void ExchangeWnd::ReadPartnerOffer(const TradeRecord& r) {
    for (int k = 0; k < kOwnSlots; ++k) {
        const TradeRecord::Item& item = r.items[k];
        TradeSlot& slot = slots[kOwnSlots + k];
        // A new item forgets the text of the one before.
        if (item.id != slot.itemId) slot.description.Clear();
        slot.itemId = item.id;
        slot.pictureId = item.pictureId;
        slot.second = slot.pictureId;
        slot.count = item.count;
        slot.type = item.type;
        slot.flag = slot.type;
    }
    partnerMoney = r.money;
}

void ExchangeWnd::Apply(const TradeRecord& r) {
    const uint8_t sub = r.sub;
    switch (sub) {
    case kClosed:
        PlaySoundEffect(kCloseSound);
        open_ = false;
        Show(false);
        context_.trade().HideBag();
        context_.trade().HideTradePetViews();
        break;
    case kOpened: {
        partnerNumber = r.id;
        std::memcpy(partnerName, r.name, sizeof partnerName);
        partnerName[kNameBytes - 1] = '\0';
        for (TradeSlot& slot : slots) ClearSlot(slot);
        ClearOffer();
        open_ = true;
        leaveSent_ = false;
        Show(true);
        context_.trade().OpenBagAside();
        break;
    }
    case kPartnerOffer:
    case kPartnerOfferWithPets:
        if (sub == kPartnerOfferWithPets) {
            partnerPetList.Clear();
            partnerPetCount = 0;
        }
        ReadPartnerOffer(r);
        if (sub == kPartnerOfferWithPets) ParsePartnerPets(r.petText);
        partnerPlaced = 1;
        if (ownPlaced != 0 && confirmed == 0) SetTradeEnabled(true);
        break;
    case kPartnerWithdrew:
        for (int k = kOwnSlots; k < kSlots; ++k) ClearSlot(slots[k]);
        partnerPlaced = 0;
        partnerMoney = 0;
        DropPartnerPets();
        confirmed = 0;
        SetTradeEnabled(false);
        break;
    case kOwnUnplaced:
        // The server took the own offer back: it must be placeable again, so the lock of
        // a placed or confirmed offer goes with it.
        ownPlaced = 0;
        confirmed = 0;
        SetTradeEnabled(false);
        SetPetButtons(true);
        break;
    case kTradeOff:
        SetTradeEnabled(false);
        break;
    case kPartnerItemText: {
        if (r.id == 0) break;
        for (int k = kOwnSlots; k < kSlots; ++k)
            if (slots[k].itemId == r.id) slots[k].description.Set(r.text);
        break;
    }
    default:
        break;
    }
    dirty = 1;
}

void ExchangeWnd::ParsePartnerPets(std::string_view text) {
    if (text.empty() || text[0] != '|') return;
    for (auto& pet : partnerPets) pet = TradePetEntry();
    int count = 0;
    size_t pos = 1;
    while (count < kPets && pos < text.size()) {
        const size_t bar = text.find('|', pos);
        if (bar == std::string_view::npos) break;  // an id without a name
        const std::string_view idField = text.substr(pos, bar - pos);
        size_t nameEnd = text.find('|', bar + 1);
        if (nameEnd == std::string_view::npos) nameEnd = text.size();
        const std::string_view name = text.substr(bar + 1, nameEnd - bar - 1);
        pos = nameEnd + 1;
        int32_t id = 0;
        if (!ParsePetId(idField, &id)) continue;
        TradePetEntry& entry = partnerPets[count++];
        entry.petId = id;
        // A name past 20 bytes is cut (whole characters) and ends the list.
        const bool tooLong = name.size() > kNameBytes;
        CopyGbkText(entry.name, kNameBytes + 1, name.data(), tooLong ? kNameBytes : name.size());
        ToDisplayTextInPlace(entry.name);
        if (tooLong) break;
    }
    partnerPetCount = count;
    FillPartnerPetRows();
}

// ---- pets ----

void ExchangeWnd::DropPartnerPets() {
    partnerPetList.Clear();
    partnerPetList.SetSelectedRow(-1);
    for (auto& pet : partnerPets) pet = TradePetEntry();
    partnerPetCount = 0;
    partnerTop = 0;
    selectedPartnerPet = -1;
    partnerPetShown = 0;
    petMenuShown_ = false;
    PetBook& book = context_.stores().pets;
    for (int k = PetBook::kTradeBase; k < PetBook::kBuyBase; ++k) book.At(k).Clear();
    book.tradeCount = 0;
    context_.trade().HideTradePetViews();
}

void ExchangeWnd::FillOwnPets() {
    for (auto& pet : ownPets) pet = TradePetEntry();
    ownPetCount = 0;
    const PetBook& book = context_.stores().pets;
    const int n = book.OwnCount() < kPets ? book.OwnCount() : kPets;
    for (int k = 0; k < n; ++k) {
        const PetRecord& pet = book.At(k);
        TradePetEntry& entry = ownPets[k];
        entry.petId = pet.id;
        CopyGbkText(entry.name, sizeof entry.name, pet.name);
        // On sale in the stall as the server marks the pet in its record.
        entry.onSale = pet.marked != 0 ? 1 : 0;
        if (k < kPetRows) ownPetList.AddRow(entry.name);
    }
    ownPetCount = n;
    RecolourOwnPetRows();
}

void ExchangeWnd::FillPartnerPetRows() {
    partnerPetList.Clear();
    partnerPetList.SetSelectedRow(-1);
    selectedPartnerPet = -1;
    partnerTop = 0;
    for (int k = 0; k < partnerPetCount && k < kPetRows; ++k) partnerPetList.AddRow(partnerPets[k].name);
    dirty = 1;
}

bool ExchangeWnd::PetOffered(int32_t id) const {
    if (id == 0) return false;
    for (int32_t offered : offeredPetIds)
        if (offered == id) return true;
    return false;
}

void ExchangeWnd::RecolourOwnPetRows() {
    for (int r = 0; r < kPetRows && r < ownPetList.GetRowCount(); ++r) {
        const int k = ownTop + r;
        if (k >= ownPetCount) break;
        ownPetList.SetRowColor(r, ownPets[k].onSale != 0 ? kOnSaleColour : kPetColour);
        if (PetOffered(ownPets[k].petId)) ownPetList.SetRowColor(r, kOfferedPetColour);
    }
    dirty = 1;
}

void ExchangeWnd::OnOwnPetListClick(int kind, int row) {
    if (row < 0 || row >= kPetRows) return;
    selectedOwnRow = ownTop + row;
    ownPetList.SetSelectedRow(row < ownPetList.GetRowCount() ? row : -1);
    if (kind == 0 && selectedOwnRow < ownPetCount) {
        selectedOwnPetId = ownPets[selectedOwnRow].petId;
        withdrawLive_ = PetOffered(selectedOwnPetId);
    }
    dirty = 1;
}

void ExchangeWnd::OnPlacePetClick() {
    if (selectedOwnPetId == 0 || PetOffered(selectedOwnPetId)) return;
    for (int32_t& id : offeredPetIds) {
        if (id != 0) continue;
        id = selectedOwnPetId;
        const int row = selectedOwnRow - ownTop;
        if (row >= 0 && row < ownPetList.GetRowCount()) ownPetList.SetRowColor(row, kOfferedPetColour);
        withdrawLive_ = true;
        dirty = 1;
        return;
    }
}

void ExchangeWnd::OnWithdrawPetClick() {
    withdrawLive_ = false;
    const int row = selectedOwnRow - ownTop;
    if (row >= 0 && row < ownPetList.GetRowCount()) ownPetList.SetRowColor(row, kPetColour);
    for (int32_t& id : offeredPetIds)
        if (id == selectedOwnPetId) id = 0;
    RecolourOwnPetRows();
}

void ExchangeWnd::ScrollOwnPetsDown() {
    if (ownTop + kPetRows >= ownPetCount) return;
    ownPetList.RemoveRow(0);
    ownPetList.AddRow(ownPets[ownTop + kPetRows].name);
    ++ownTop;
    RecolourOwnPetRows();
}

void ExchangeWnd::ScrollOwnPetsUp() {
    if (ownTop <= 0) return;
    --ownTop;
    ownPetList.Clear();
    for (int k = ownTop; k < ownTop + kPetRows && k < ownPetCount; ++k) ownPetList.AddRow(ownPets[k].name);
    RecolourOwnPetRows();
}

void ExchangeWnd::ScrollPartnerPetsDown() {
    if (partnerTop + kPetRows >= partnerPetCount) return;
    partnerPetList.RemoveRow(0);
    partnerPetList.AddRow(partnerPets[partnerTop + kPetRows].name);
    ++partnerTop;
    dirty = 1;
}

void ExchangeWnd::ScrollPartnerPetsUp() {
    if (partnerTop <= 0) return;
    --partnerTop;
    partnerPetList.Clear();
    for (int k = partnerTop; k < partnerTop + kPetRows && k < partnerPetCount; ++k)
        partnerPetList.AddRow(partnerPets[k].name);
    dirty = 1;
}

void ExchangeWnd::OnPartnerPetListClick(int kind, int row) {
    if (row < 0 || row >= kPetRows) return;
    selectedPartnerPet = partnerTop + row;
    partnerPetList.SetSelectedRow(row < partnerPetList.GetRowCount() ? row : -1);
    if (kind == 0 && selectedPartnerPet >= partnerPetCount) return;
    context_.trade().HideShopPets();
    ShowPetQuality(selectedPartnerPet);
    partnerPetShown = selectedPartnerPet;
    petMenuShown_ = kind != 0;
    if (petMenuShown_) {
        petMenuX_ = kOwnListX + 20;
        petMenuY_ = kPartnerListY + kRowH * (row + 1);
    }
    dirty = 1;
}

void ExchangeWnd::AskPartnerPet() {
    petMenuShown_ = false;
    if (selectedPartnerPet < 0 || selectedPartnerPet >= kPets) return;
    const int32_t id = partnerPets[selectedPartnerPet].petId;
    if (id != 0) SendExchangeAskPet(id);
}

void ExchangeWnd::ShowPetQuality(int index) {
    if (index < 0 || index >= partnerPetCount || index >= kPets) return;
    // The aptitude and attribute windows are the character windows': the game screen hands
    // them the partner's record at this index when its details have come.
    context_.trade().ShowTradePetQuality(index);
}

int ExchangeWnd::FindPet(int32_t petId) const {
    const int count = partnerPetCount < kPets ? partnerPetCount : kPets;
    for (int i = 0; i < count; ++i)
        if (partnerPets[i].petId == petId) return i;
    return -1;
}

void ExchangeWnd::SelectPet(int action, int index, const char* name) {
    ownPetList.SetSelectedRow(-1);
    partnerPetList.SetSelectedRow(-1);
    selectedPartnerPet = -1;
    selectedOwnRow = -1;
    if (index < 0) return;
    const int row = index - ownTop;
    const bool inView = row >= 0 && row < kOwnPetRows;
    const bool kept = index < kPets;
    switch (action) {
    case kPetChanged:
        if (inView) {
            if (row < ownPetList.GetRowCount()) ownPetList.SetCellText(name != nullptr ? name : "", row, 0);
            else ownPetList.InsertRow(name != nullptr ? name : "", row);
        }
        if (kept) {
            CopyGbkText(ownPets[index].name, sizeof ownPets[index].name, name);
            if (const PetBook& book = context_.stores().pets; index < book.OwnCount())
                ownPets[index].petId = book.At(index).id;
            if (index >= ownPetCount) ownPetCount = index + 1;
        }
        break;
    case kPetRenamed:
        if (inView && row < ownPetList.GetRowCount()) ownPetList.SetCellText(name != nullptr ? name : "", row, 0);
        if (kept) {
            std::memset(ownPets[index].name, 0, sizeof ownPets[index].name);
            CopyGbkText(ownPets[index].name, sizeof ownPets[index].name, name);
        }
        break;
    case kPetRemoved:
        if (inView) ownPetList.RemoveRow(row);
        if (kept) {
            for (int i = index; i + 1 < kPets; ++i) ownPets[i] = ownPets[i + 1];
            ownPets[kPets - 1] = TradePetEntry();
            if (index < ownPetCount) --ownPetCount;
        }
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
    if (ownPlaced != 0) return false;
    if (slot < 0 || slot >= kOwnSlots || slots[slot].itemId != 0) return true;
    Bag* bag = &context_.trade().GameBag();
    if (!context_.cursor().Is(CursorMode::kCarryItem)) return true;
    const int position = bag->carriedSlot;
    if (position < 0 || !bag->HasItem(position)) return true;
    const int32_t id = bag->GetItemId(position);
    for (int k = 0; k < kOwnSlots; ++k)
        if (slots[k].itemId == id) return false;
    const int32_t count = bag->GetItemCount(position);
    if (count >= 2) {
        countSlot_ = slot;
        context_.screen().AskNumber(this, count, [this](int n) { OnSlotCountEntered(n); }, {}, 1);
    }
    TradeSlot& s = slots[slot];
    ClearSlot(s);
    s.itemId = id;
    s.type = static_cast<uint8_t>(bag->GetItemType(position));
    s.pictureId = bag->GetItemPicture(position);
    CopyGbkText(s.name, sizeof s.name, bag->GetItemName(position));
    s.description.Set(bag->GetItemDescription(position));
    s.count = 1;
    countBoxes[slot]->SetText("1");
    // The box takes the keyboard from the chat line without its focus byte, so typing
    // never changes the count: only the number dialog does.
    ReleaseInputFocus();
    SetInputFocus(countBoxes[slot].get());
    context_.cursor().SetMode(CursorMode::kNormal);
    context_.cursor().dragValue = 0;
    dirty = 1;
    return true;
}

void ExchangeWnd::OnSlotCountEntered(int count) {
    if (countSlot_ < 0 || countSlot_ >= kOwnSlots) return;
    TradeSlot& slot = slots[countSlot_];
    if (slot.itemId == 0 || ownPlaced != 0) return;
    if (count < 1) count = 1;
    char text[16];
    std::snprintf(text, sizeof text, "%d", count);
    countBoxes[countSlot_]->SetText(text);
    slot.count = count;
    dirty = 1;
}

bool ExchangeWnd::ClearOwnSlot(int slot) {
    if (ownPlaced != 0 || slot < 0 || slot >= kOwnSlots) return false;
    if (slots[slot].itemId == 0) return true;
    ClearSlot(slots[slot]);
    EditBox& box = *countBoxes[slot];
    if (box.focus != 0 || InputFocusTarget() == &box) {
        box.focus = 0;
        if (InputFocusTarget() == &box) ReleaseInputFocus();
    }
    box.Clear();
    context_.trade().CloseNumberPrompt();
    dirty = 1;
    return true;
}

ExchangeOffer ExchangeWnd::OwnOffer() const {
    ExchangeOffer offer;
    for (int k = 0; k < kOwnSlots; ++k) {
        offer.itemId[k] = slots[k].itemId;
        offer.count[k] = slots[k].itemId != 0 ? BoxNumber(*countBoxes[k]) : 0;
    }
    offer.money = BoxNumber(moneyBox);
    for (int k = 0; k < kOfferedPets; ++k) offer.petId[k] = offeredPetIds[k];
    return offer;
}

std::string ExchangeWnd::OfferLine() const { return ExchangeOfferLine(partnerNumber, OwnOffer()); }

void ExchangeWnd::SetPetButtons(bool enabled) {
    for (ImageButton* b : {placePet_.get(), withdrawPet_.get()}) {
        if (!enabled) b->state = kButtonDisabled;
        else if (b->state == kButtonDisabled) b->state = kButtonNormal;
    }
}

void ExchangeWnd::SetTradeEnabled(bool on) {
    if (!on) tradeButton.state = kButtonDisabled;
    else if (tradeButton.state == kButtonDisabled) tradeButton.state = kButtonNormal;
    dirty = 1;
}

void ExchangeWnd::OnTickClick() {
    if (confirmed != 0) return;
    if (ownPlaced == 0) {
        ownPlaced = 1;
        ReleaseBoxes();
        ShowSettledAmounts();
        SendExchangeOffer(partnerNumber, OwnOffer());
        SetPetButtons(false);
        if (partnerPlaced != 0) SetTradeEnabled(true);
    } else {
        ownPlaced = 0;
        SendExchangeWithdraw(partnerNumber);
        SetPetButtons(true);
        SetTradeEnabled(false);
    }
    dirty = 1;
}

void ExchangeWnd::OnTradeClick() {
    SendExchangeConfirm(partnerNumber);
    confirmed = 1;
    SetTradeEnabled(false);
}

// ---- the mouse ----

ImageButton* ExchangeWnd::LiveButtonAt(int px, int py) const {
    ImageButton* live[] = {const_cast<ImageButton*>(&tradeButton), const_cast<ImageButton*>(&cancelButton),
                           withdrawLive_ ? withdrawPet_.get() : placePet_.get(), ownUp_.get(), ownDown_.get(),
                           partnerUp_.get(), partnerDown_.get()};
    return wndkit::ButtonAt(live, 7, *this, px, py);
}

int ExchangeWnd::PetRowAt(int listY, int px, int py) const {
    const int lx = px - x - kOwnListX, ly = py - y - listY;
    if (lx < 0 || lx >= kListW || ly < 0 || ly >= kRowH * kPetRows) return -1;
    return ly / kRowH;
}

int ExchangeWnd::HoverSlotAt(int px, int py) const {
    const int lx = px - x, ly = py - y;
    if (lx < kCellsX || lx > kItemsRight) return -1;
    const int column = (lx - kCellsX) / kPitch;
    const int rowTops[4] = {65, 103, 220, 258};
    for (int r = 0; r < 4; ++r)
        if (ly >= rowTops[r] && ly <= rowTops[r] + 33) return column + 3 * r;
    return -1;
}

int ExchangeWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    context_.stores().trade.BringToFront(TradeSession::Side::kTrade);
    const int px = PackedX(point), py = PackedY(point);
    const int lx = px - x, ly = py - y;
    if (lx >= kExchangeMoneyX && lx < kExchangeMoneyX + kExchangeMoneyW && ly >= kExchangeMoneyY && ly < kExchangeMoneyY + kExchangeMoneyH) {
        ReleaseInputFocus();
        if (ownPlaced == 0) {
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
        petMenuShown_ = false;
        const int mx = lx - petMenuX_, my = ly - petMenuY_;
        if (mx >= 0 && mx < kPetMenuW && my >= 0 && my < kPetMenuH) {
            AskPartnerPet();
            return 1;
        }
    }
    if (const int row = PetRowAt(kOwnListY, px, py); row >= 0) {
        OnOwnPetListClick(0, row);
        return 1;
    }
    if (const int row = PetRowAt(kPartnerListY, px, py); row >= 0) {
        OnPartnerPetListClick(0, row);
        return 1;
    }
    if (ImageButton* b = LiveButtonAt(px, py)) {
        moneyBox.focus = 0;
        wndkit::PressButton(b, keyState, point);
        return 1;
    }
    if (lx >= kCellsX && lx <= kItemsRight && ly >= kOwnCellsY && ly <= kOwnItemsBottom) {
        const int slot = (lx - kCellsX) / kPitch + 3 * ((ly - kOwnCellsY) / kPitch);
        return DropBagItem(slot) ? 1 : 0;
    }
    if (lx >= kTickX && lx < kTickX + kTickW && ly >= kTickY && ly < kTickY + kTickH) {
        OnTickClick();
        return 1;
    }
    if (lx >= kCellsX && lx <= kItemsRight && ly >= kOwnCellsY && ly <= kTakenBottom) return 1;
    SetDraggedWindow(this);
    return 1;
}

int ExchangeWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = LiveButtonAt(PackedX(point), PackedY(point))) b->OnMouseUp(keyState, point);
    return 1;
}

void ExchangeWnd::PinTooltip(int slot) {
    TooltipBox* tip = &context_.tooltip();
    int cx, cy;
    CellCorner(slot, &cx, &cy);
    tip->Pin(y + cy + 40, y + cy, x + 47 + kPitch * (slot % 3), 1);
    tip->subject = slot + 1;
}

void ExchangeWnd::AskDescription(int slot) {
    TradeSlot& s = slots[slot];
    if (s.itemId == 0) return;
    const int32_t id = s.itemId;
    if (slot < kOwnSlots) s.description.AskIfDue(CalendarTime(), [id] { SendDescribeItem(id); });
    else s.description.AskIfDue(CalendarTime(), [this, id] { SendExchangeDescribeItem(partnerNumber, id); });
}

int ExchangeWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (ImageButton* b = LiveButtonAt(px, py)) {
        if (b->state != kButtonPressed && b->state != kButtonDisabled) wndkit::HoverButton(b, *this, keyState, point);
        return 1;
    }
    const int slot = HoverSlotAt(px, py);
    CursorState* cursor = &context_.cursor();
    if (slot >= 0 && slots[slot].itemId > 0) {
        PinTooltip(slot);
        if (cursor != nullptr && !IsHeld(cursor->Mode()) && !ShowsLinkHand(cursor->Mode()))
            cursor->SetMode(CursorMode::kLinkHandStart);
        return 1;
    }
    if (TooltipBox* tip = &context_.tooltip(); tip->hoverOwner == this)
        tip->subject = 0;
    const int lx = px - x;
    if (cursor != nullptr && lx >= kCellsX && lx <= kItemsRight && ShowsLinkHand(cursor->Mode())) {
        cursor->SetMode(CursorMode::kLinkHandEnd);
        return 1;
    }
    if (!CursorState::IsHeldMode(ScreenCursorMode())) CancelScreenCursorMode();
    return 1;
}

int ExchangeWnd::OnHover(int px, int py) {
    const int slot = HoverSlotAt(px, py);
    if (slot < 0 || slots[slot].itemId <= 0) return 0;
    PinTooltip(slot);
    AskDescription(slot);
    return 1;
}

int ExchangeWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    const int lx = px - x, ly = py - y;
    if (const int row = PetRowAt(kOwnListY, px, py); row >= 0) {
        OnOwnPetListClick(1, row);
        return 1;
    }
    if (const int row = PetRowAt(kPartnerListY, px, py); row >= 0) {
        OnPartnerPetListClick(1, row);
        return 1;
    }
    if (lx >= kCellsX && lx <= kItemsRight && ly >= kOwnCellsY && ly <= kOwnItemsBottom) {
        const int slot = (lx - kCellsX) / kPitch + 3 * ((ly - kOwnCellsY) / kPitch);
        return ClearOwnSlot(slot) ? 1 : 0;
    }
    if (LiveButtonAt(px, py) != nullptr) return 1;
    if (lx >= kExchangeMoneyX && lx < kExchangeMoneyX + kExchangeMoneyW && ly >= kExchangeMoneyY && ly < kExchangeMoneyY + kExchangeMoneyH) return 1;
    if (lx >= kCellsX && lx <= kItemsRight && ly >= kOwnCellsY && ly <= kCancelBottom) return 1;
    Cancel();
    return 1;
}

TooltipAnswer ExchangeWnd::TooltipFor(int subject, TooltipContent* out) {
    const int slot = subject - 1;
    if (slot < 0 || slot >= kSlots) return TooltipAnswer::None;
    const TradeSlot& s = slots[slot];
    if (s.itemId <= 0 || !s.description.HasText()) return TooltipAnswer::Hidden;
    return ShowItemTooltip(s.description.Raw(), s.pictureId, out);
}

// ---- drawing ----

void ExchangeWnd::DrawPetList(WCanvas* canvas, const ListCtrl& list, int listY, int selectedRow) const {
    for (int r = 0; r < kPetRows && r < list.GetRowCount(); ++r) {
        const int rx = x + kOwnListX, ry = y + listY + kRowH * r;
        wndkit::DrawText12(canvas, rx + 2, ry + 2, list.GetCellText(r, 0), list.GetRowColor(r));
        if (r == selectedRow) wndkit::DrawBar(canvas, rx, ry, kListW, kRowH, 0x3060A0, 160);
    }
}

void ExchangeWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    ShowSettledAmounts();
    // Front first: the texts, boxes, icons and buttons, then the background behind them.
    char text[64];
    const int titleX = x + (width - 30) / 2;
    wndkit::DrawText12(canvas, titleX, y + 14, "交  易", wndkit::kWhite);
    if (petMenuShown_) {
        wndkit::DrawText12(canvas, x + petMenuX_ + 4, y + petMenuY_ + 3, "查看宠物资质", kOnSaleColour);
        wndkit::DrawBar(canvas, x + petMenuX_, y + petMenuY_, kPetMenuW, kPetMenuH, 0x202020, 230);
    }
    std::snprintf(text, sizeof text, "%s(%d)", partnerName, partnerNumber);
    wndkit::DrawText12(canvas, x + 22, y + 205, text, wndkit::kWhite);
    const int32_t money = g_HeroData != nullptr ? g_HeroData->money : 0;
    moneyBox.SetMaxValue(money > 0 ? money : 1);
    moneyBox.DrawAt(canvas, x, y, 1);
    for (int k = 0; k < kOwnSlots; ++k)
        if (slots[k].itemId != 0) countBoxes[k]->DrawAt(canvas, x, y, 1);
    if (partnerPlaced != 0) {
        DrawPicture(canvas, tickOn_, x + kTickX, y + kPartnerTickY);
        wndkit::DrawText12(canvas, x + kTickX + 22, y + kPartnerTickY + 3, "确定", wndkit::kWhite);
        std::snprintf(text, sizeof text, "%d", partnerMoney);
        wndkit::DrawText12(canvas, x + 22, y + 304, text, wndkit::kWhite);
        for (int k = 0; k < kOwnSlots; ++k) {
            if (slots[kOwnSlots + k].itemId == 0) continue;
            std::snprintf(text, sizeof text, "%d", slots[kOwnSlots + k].count);
            wndkit::DrawText12(canvas, x + 21 + kPitch * (k % 3), y + 242 + kPitch * (k / 3), text, kExchangeRed);
        }
    }
    for (int k = 0; k < kSlots; ++k) {
        if (slots[k].itemId == 0) continue;
        int cx, cy;
        CellCorner(k, &cx, &cy);
        DrawItemCell(canvas, x + cx, y + cy, LoadItemBagIcon(slots[k].pictureId), 0);
    }
    DrawPicture(canvas, ownPlaced != 0 ? tickOn_ : tick_, x + kTickX, y + kTickY);
    wndkit::DrawText12(canvas, x + kTickX + 22, y + kTickY + 3, "确定", ownPlaced != 0 ? wndkit::kWhite : kTickLabel);
    DrawPetList(canvas, ownPetList, kOwnListY, selectedOwnRow - ownTop);
    DrawPetList(canvas, partnerPetList, kPartnerListY, selectedPartnerPet - partnerTop);
    for (ImageButton* b : {&tradeButton, &cancelButton, withdrawLive_ ? withdrawPet_.get() : placePet_.get(),
                           ownUp_.get(), ownDown_.get(), partnerUp_.get(), partnerDown_.get()}) {
        b->DrawAt(canvas, x, y, 140);
    }
    BeginBackground(canvas);
    DrawPicture(canvas, background_, x, y);
    EndBackground(canvas);
    dirty = 0;
}

static_assert(ExchangeWnd::kOwnSlots == ItemOffer::kRows, "one offer row per own slot");

ItemOffer ExchangeWnd::Offer() const {
    ItemOffer offer;
    offer.limit = ItemOffer::Limit::kNotOffered;
    for (int row = 0; row < ItemOffer::kRows; ++row) {
        offer.itemId[row] = slots[row].itemId;
        offer.amount[row] = static_cast<int32_t>(TypedNumber(countBoxes[row]->GetText(), INT32_MIN, INT32_MAX));
    }
    return offer;
}

void ExchangeWnd::ShowSettledAmounts() {
    const TradeSession& session = context_.stores().trade;
    if (!session.Shown(TradeSession::Side::kTrade)) return;
    const ItemOffer offer = SettleOffers(context_.trade().GameBag(), session).trade;
    for (int row = 0; row < ItemOffer::kRows; ++row) {
        if (!offer.cut[row]) continue;
        char text[16];
        std::snprintf(text, sizeof text, "%d", offer.amount[row]);
        countBoxes[row]->SetText(text);
    }
}
