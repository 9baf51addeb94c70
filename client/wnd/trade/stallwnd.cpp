#include "wnd/trade/stallwnd.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "commands/commandtext.h"
#include "commands/gamecommands.h"
#include "core/globals.h"
#include "core/appsound.h"
#include "core/itemicons.h"
#include "core/textconv.h"
#include "core/textwrap.h"
#include "core/wordfilter.h"
#include "game/bag.h"
#include "game/windowcontext.h"
#include "model/gamestores.h"
#include "model/herodata.h"
#include "platform/clock.h"
#include "ui/cursorstate.h"
#include "ui/inputfocus.h"
#include "ui/noticebox.h"
#include "wnd/itemtext.h"
#include "wnd/slotgrid.h"
#include "wnd/windowkit.h"
#include "wnd/wndcolours.h"
#include "wnd/trade/traderequests.h"
#include "world/person.h"
#include "wnd/tradeloglink.h"

namespace {

constexpr int kStallNameX = 75, kStallNameY = 15, kNameW = 130, kStallBoxH = 18, kPriceW = 144;
constexpr int kItemPriceX = 80, kItemPriceY = 273, kPetPriceX = 81, kPetPriceY = 247;
constexpr int kItemSaleX = 161, kItemSaleY = 250, kPetPutX = 75, kPetTakeX = 189, kPetSaleY = 268;
constexpr int kLabelX = 15;

WindowLook StallLook() {
    WindowLook look;
    look.pack = "sell";
    look.background = "menu/sell/tradeitems.tcb";
    look.width = 256;
    look.height = 345;
    look.closeX = 193;
    look.closeY = 16;
    look.home = {100, WindowHome::kCentred, WCanvas::kViewHeight};
    return look;
}


template <void (StallWnd::*F)()>
void Call(void* user) {
    (static_cast<StallWnd*>(user)->*F)();
}

void NameEntered(const char*, void* user) { static_cast<StallWnd*>(user)->OnNameOk(); }
void PriceEntered(const char*, void* user) { static_cast<StallWnd*>(user)->OnPriceCheck(); }

void PetGridCallback(void* object, int kind, int index) {
    StallWnd* stall = static_cast<StallWnd*>(object);
    const int columns = stall->petGrid.GetColumnCount() > 0 ? stall->petGrid.GetColumnCount() : 2;
    stall->OnPetGridClick(kind, index / columns, index % columns);
}

void SetStallMarks(bool open) {
    if (g_HeroData != nullptr) g_HeroData->stallOpen = open ? 1 : 0;
    if (OwnPerson != nullptr) {
        OwnPerson->shopflag = open ? 1 : 0;
        if (!open) OwnPerson->shoptrans = 0;
    }
}

}  // namespace

StallWnd::StallWnd(const WindowContext& context)
    : PackWindow(0, 0, 0, 0, StallLook()),
      nameBox(this, kStallNameX, kStallNameY, kNameW, kStallBoxH, 1),
      priceBox(this, kItemPriceX, kItemPriceY, kPriceW, kStallBoxH, 1),
      petGrid(this, kPetGridX, kPetGridY, kPetGridW, kPetGridH, 2, 0, 0),
      context_(context) {
    priceBox.SetNumeric(1);
    nameBox.SetEnterFunction(NameEntered, this);
    priceBox.SetEnterFunction(PriceEntered, this);
    petGrid.SetDefaultColor(wndkit::kWhite);
    petGrid.SetOwnerCallback(PetGridCallback, 0);
    {
        WindowPackScope pack("sell");
        petsBackground_.Load("menu/sell/tradepet.tcb");
        selection_.Load("menu/share/selbox.tcb");
        using wndkit::MakeButton;
        itemsTab_ = MakeButton(this, 103, 44, "menu/share/new_button.tca", "物品交易", nullptr,
                               Call<&StallWnd::ShowItemsTab>, this);
        petsTab_ = MakeButton(this, 163, 44, "menu/share/new_button.tca", "宠物交易", nullptr,
                              Call<&StallWnd::ShowPetsTab>, this);
        tradeLog_ = MakeButton(this, 163, 315, "menu/share/new_button.tca", "交易查询", nullptr,
                               Call<&StallWnd::OnTradeLogClick>, this);
        closeStall_ = MakeButton(this, 32, 315, "menu/share/newbutton.tca", "收摊", nullptr,
                                 Call<&StallWnd::OnCloseClick>, this);
        putOnSale_ = MakeButton(this, kItemSaleX, kItemSaleY, "menu/share/newbutton.tca", "上架", nullptr,
                                Call<&StallWnd::OnPriceOk>, this);
        takeOff_ = MakeButton(this, kItemSaleX, kItemSaleY, "menu/share/newbutton.tca", "下架", nullptr,
                              Call<&StallWnd::OnWithdrawClick>, this);
        add_ = MakeButton(this, 71, 252, "menu/sell/add.tca", nullptr, nullptr, Call<&StallWnd::OnAddCount>, this);
        sub_ = MakeButton(this, 140, 252, "menu/sell/sub.tca", nullptr, nullptr, Call<&StallWnd::OnSubCount>, this);
    }
    tooltipSource = this;
    Reset(0);
}

StallWnd::~StallWnd() {
    if (InputFocusTarget() == &nameBox || InputFocusTarget() == &priceBox) ReleaseInputFocus();
}

// ---- state ----

int StallWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    ReleaseBoxes();
    incomeTotal = 0;
    tab = 0;
    for (ItemRow& row : items) row = ItemRow();
    for (PetRow& row : pets) row = PetRow();
    for (int32_t& id : onSalePetIds) id = 0;
    selectedItemRow = -1;
    selectedPet = selectedPetRow = selectedPetColumn = -1;
    petsOnSale = 0;
    // A stall that ends with the connection takes its sign off the hero as a closing does.
    if (ownStallOpen != 0) SetStallMarks(false);
    ownStallOpen = 0;
    nameBox.Clear();
    priceBox.Clear();
    unitText = "金";
    // A lost connection resets the screen's windows: nothing stays locked for a stall that
    // is gone.
    UnlockBag();
    ArrangeButtons();
    FillPetList();
    return 1;
}

void StallWnd::Clear() {
    for (ItemRow& row : items) row = ItemRow();
    for (PetRow& row : pets) {
        row.onSale = 0;
        row.price = 0;
    }
    for (int32_t& id : onSalePetIds) id = 0;
    // The count follows the list it counts, or a new stall would refuse pets it never had.
    petsOnSale = 0;
    selectedItemRow = -1;
    selectedPet = selectedPetRow = selectedPetColumn = -1;
    tab = 0;
    unitText = "银";
    ArrangeButtons();
    FillItemRows();
}

void StallWnd::UnlockBag() {
    Bag* bag = &context_.trade().GameBag();
    if (bag == nullptr) return;
    for (int k = 0; k < Bag::kSlots; ++k) bag->SetSlotLocked(k, 1);
}

void StallWnd::FillItemRows() {
    Bag* bag = &context_.trade().GameBag();
    for (int k = 0; k < kItemRows; ++k) {
        ItemRow& row = items[k];
        if (bag == nullptr || !bag->HasItem(k)) {
            row = ItemRow();
            continue;
        }
        const int32_t id = bag->GetItemId(k);
        if (row.itemId != id) row = ItemRow();
        row.itemId = id;
        row.pictureId = bag->GetItemPicture(k);
        const int32_t count = bag->GetItemCount(k);
        row.count = static_cast<int16_t>(count < 1 ? 1 : count > 32767 ? 32767 : count);
        row.quality = static_cast<uint8_t>(bag->GetItemQuality(k));
        CopyGbkText(row.name, sizeof row.name, bag->GetItemName(k) != nullptr ? bag->GetItemName(k) : "");
    }
    dirty = 1;
}

bool StallWnd::PetMarked(int32_t petId) const {
    const PetBook& book = context_.stores().pets;
    const int k = book.FindOwn(petId);
    return k >= 0 && book.At(k).marked != 0;
}

void StallWnd::FillPetList() {
    // A pet kept from the list before keeps its price and its place on sale; the choice
    // follows the pet, wherever the book now lists it.
    PetRow before[kPetRows];
    for (int k = 0; k < kPetRows; ++k) before[k] = pets[k];
    const int32_t chosenId = selectedPet >= 0 && selectedPet < kPetRows ? pets[selectedPet].petId : 0;
    petGrid.Clear();
    petGrid.SetSelectedRow(-1);
    for (PetRow& row : pets) row = PetRow();
    selectedPet = selectedPetRow = selectedPetColumn = -1;
    const PetBook& book = context_.stores().pets;
    const int n = book.OwnCount() < kPetRows ? book.OwnCount() : kPetRows;
    const int columns = petGrid.GetColumnCount() > 0 ? petGrid.GetColumnCount() : 2;
    for (int k = 0; k < n; ++k) {
        pets[k].petId = book.At(k).id;
        CopyGbkText(pets[k].name, sizeof pets[k].name, book.At(k).name);
        for (const PetRow& old : before)
            if (old.petId != 0 && old.petId == pets[k].petId) pets[k].price = old.price;
        for (int32_t id : onSalePetIds)
            if (id != 0 && id == pets[k].petId) pets[k].onSale = 1;
        petGrid.AddCell(pets[k].name);
        if (chosenId != 0 && pets[k].petId == chosenId) {
            selectedPet = k;
            selectedPetRow = k / columns;
            selectedPetColumn = k % columns;
        }
    }
    if (selectedPet >= 0) petGrid.SetSelectedCell(selectedPetRow, selectedPetColumn);
    RecolourPets();
}

void StallWnd::RecolourPets() {
    const int columns = petGrid.GetColumnCount() > 0 ? petGrid.GetColumnCount() : 2;
    for (int k = 0; k < kPetRows; ++k) {
        if (pets[k].petId == 0) continue;
        uint32_t colour = wndkit::kWhite;
        if (PetMarked(pets[k].petId)) colour = kMarkedColour;
        if (pets[k].onSale != 0) colour = kOnSaleColour;
        petGrid.SetCellColor(k / columns, k % columns, colour);
    }
    dirty = 1;
}

void StallWnd::RemovePetRow(int row) {
    if (row < 0 || row >= kPetRows) return;
    // A pet that left the hero (sold off the stall, say) no longer holds a place on sale.
    const int32_t gone = pets[row].petId;
    if (gone != 0) {
        int w = 0;
        bool wasListed = false;
        for (int32_t id : onSalePetIds) {
            if (id == gone) wasListed = true;
            else if (id != 0) onSalePetIds[w++] = id;
        }
        while (w < kPetRows) onSalePetIds[w++] = 0;
        if ((wasListed || pets[row].onSale != 0) && petsOnSale > 0) --petsOnSale;
    }
    for (int i = row; i < kPetRows - 1; ++i) pets[i] = pets[i + 1];
    pets[kPetRows - 1] = PetRow();
    if (selectedPet == row) selectedPet = selectedPetRow = selectedPetColumn = -1;
    else if (selectedPet > row) --selectedPet;
    // The grid is rebuilt from the rows that stay.
    petGrid.Clear();
    for (const PetRow& p : pets)
        if (p.petId != 0) petGrid.AddCell(p.name);
    RecolourPets();
}

bool StallWnd::Live(const ImageButton* button) const {
    ImageButton* list[8];
    const int n = LiveButtons(list);
    for (int k = 0; k < n; ++k)
        if (list[k] == button) return true;
    return false;
}

int StallWnd::LiveButtons(ImageButton** out) const {
    int n = 0;
    out[n++] = itemsTab_.get();
    out[n++] = petsTab_.get();
    out[n++] = tradeLog_.get();
    out[n++] = closeStall_.get();
    if (tab == 0) {
        out[n++] = add_.get();
        out[n++] = sub_.get();
        out[n++] = itemTakeOffLive_ ? takeOff_.get() : putOnSale_.get();
    } else {
        out[n++] = putOnSale_.get();
        out[n++] = takeOff_.get();
    }
    return n;
}

void StallWnd::ArrangeButtons() {
    if (tab == 0) {
        priceBox.SetPos(kItemPriceX, kItemPriceY);
        putOnSale_->SetPos(kItemSaleX, kItemSaleY);
        takeOff_->SetPos(kItemSaleX, kItemSaleY);
        const bool onSale = selectedItemRow >= 0 && items[selectedItemRow].onSale != 0;
        itemTakeOffLive_ = onSale;
        putOnSale_->state = onSale ? kButtonDisabled : kButtonNormal;
        takeOff_->state = onSale ? kButtonNormal : kButtonDisabled;
    } else {
        priceBox.SetPos(kPetPriceX, kPetPriceY);
        putOnSale_->SetPos(kPetPutX, kPetSaleY);
        takeOff_->SetPos(kPetTakeX, kPetSaleY);
        const bool onSale = selectedPet >= 0 && pets[selectedPet].onSale != 0;
        putOnSale_->state = onSale ? kButtonDisabled : kButtonNormal;
        takeOff_->state = onSale ? kButtonNormal : kButtonDisabled;
    }
    petGrid.SetShown(tab == 1);
    dirty = 1;
}

// ---- showing ----

void StallWnd::ReleaseBoxes() {
    const bool hadKeyboard = InputFocusTarget() == &nameBox || InputFocusTarget() == &priceBox;
    nameBox.focus = 0;
    priceBox.focus = 0;
    if (hadKeyboard) ReleaseInputFocus();
}

void StallWnd::Show(bool on) {
    const bool wasShown = shown != 0;
    if (on && !wasShown) context_.trade().ShowBagWithShop(true);
    if (!on) {
        ReleaseBoxes();
        context_.trade().HideBag();
        UnlockBag();
    }
    FillItemRows();
    // The pets the hero has now: one gained since the stall opened is on the list too.
    if (on && !wasShown) FillPetList();
    PackWindow::Show(on);
}

// ---- message 123 ----

void StallWnd::OnOpen(const OpenRecord& record) {
    if (record.reset == 1) {
        Clear();
        nameBox.SetText(kDefaultName);
        if (record.open == 1) FillPetList();
    }
    if (record.open == 0) {
        Show(false);
        SetStallMarks(false);
        incomeTotal = 0;
        ownStallOpen = 0;
        petsOnSale = 0;
    } else {
        ownStallOpen = 1;
        closeStall_->state = kButtonNormal;
        SetStallMarks(true);
        // Until the server names it, the sign over the hero reads the name box's default.
        if (OwnPerson != nullptr && OwnPerson->shopname[0] == '\0')
            CopyGbkText(OwnPerson->shopname, sizeof OwnPerson->shopname, kDefaultName);
        Show(true);
    }
    dirty = 1;
}

void StallWnd::OnPriced(const PricedRecord& record) {
    Bag* bag = &context_.trade().GameBag();
    if (record.price == -1 || bag == nullptr || !bag->HasItem(record.slot)) return;
    const int32_t id = bag->GetItemId(record.slot);
    for (ItemRow& row : items) {
        if (row.itemId != id) continue;
        row.price = record.price;
        const int32_t count = bag->GetItemCount(record.slot);
        row.count = static_cast<int16_t>(count < 1 ? 1 : count > 32767 ? 32767 : count);
        row.onSale = 1;
        if (&row - items == selectedItemRow) ArrangeButtons();
        dirty = 1;
        break;
    }
}

void StallWnd::OnNamed(const NameRecord& record) {
    if (OwnPerson != nullptr) CopyGbkText(OwnPerson->shopname, sizeof OwnPerson->shopname, record.name);
    nameBox.SetText(record.name);
    dirty = 1;
}

void StallWnd::OnIncome(const IncomeRecord& record) {
    // A sum past the int32 range stops at its edge rather than wrapping.
    const int64_t sum = static_cast<int64_t>(incomeTotal) + record.amount;
    incomeTotal = static_cast<int32_t>(sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : sum);
    dirty = 1;
}

// ---- the boxes ----

int StallWnd::OnChar(uint32_t code, uint32_t lparam) {
    if (nameBox.focus) return nameBox.OnChar(code, lparam);
    if (priceBox.focus) return priceBox.OnChar(code, lparam);
    return 1;
}

int StallWnd::OnKey(uint32_t key, uint32_t) {
    if (key != 27) return 1;
    if (nameBox.focus) nameBox.Clear();
    else if (priceBox.focus) priceBox.Clear();
    dirty = 1;
    return 0;
}

void StallWnd::FocusBox(EditBox& box) {
    ReleaseBoxes();
    box.focus = 1;
    box.End();
    SetInputFocus(&box);
    dirty = 1;
}

bool StallWnd::InsideBox(const EditBox& box, int lx, int ly) const {
    return lx >= box.rect.x && lx < box.rect.x + box.rect.width && ly >= box.rect.y &&
           ly < box.rect.y + box.rect.height;
}

int32_t StallWnd::PriceBoxValue() const {
    const char* text = priceBox.GetText();
    if (!HoldsNumber(text)) return -1;
    return static_cast<int32_t>(TypedNumber(text, -0x7FFFFFFF, 0x7FFFFFFF));
}

void StallWnd::CommitName() {
    ReleaseBoxes();
    const char* typed = nameBox.GetText();
    if (std::strlen(typed) > static_cast<size_t>(kNameLimit)) {
        TimedNotice(kNameTooLong);
        return;
    }
    char name[EditBox::kTextSize] = {};
    std::snprintf(name, sizeof name, "%s", typed);
    context_.trade().MaskBannedWords(name);
    SendStallName(name);
}

void StallWnd::OnNameOk() { CommitName(); }

void StallWnd::OnPriceCheck() {
    const int32_t value = PriceBoxValue();
    if (value < 0 && priceBox.GetText()[0] != '\0') {
        TimedNotice(kNegativePrice);
        return;
    }
    if (value < 0) return;
    if (tab == 0 && selectedItemRow >= 0) items[selectedItemRow].price = value;
    if (tab == 1 && selectedPet >= 0) pets[selectedPet].price = value;
    dirty = 1;
}

void StallWnd::OnPriceOk() {
    Bag* bag = &context_.trade().GameBag();
    if (tab == 0) {
        if (selectedItemRow < 0 || selectedItemRow >= kItemRows || items[selectedItemRow].itemId == 0) return;
        const int32_t price = PriceBoxValue();
        if (price < 1 || price > kMaxPrice) {
            TimedNotice(kItemPriceRefused);
            return;
        }
        ItemRow& row = items[selectedItemRow];
        row.price = price;
        ReleaseBoxes();
        SendStallPut(row.itemId, price);
        if (bag != nullptr) bag->SetSlotLocked(selectedItemRow, 0);
        itemTakeOffLive_ = true;
        putOnSale_->state = kButtonDisabled;
        takeOff_->state = kButtonNormal;
        dirty = 1;
        return;
    }
    if (selectedPet < 0 || selectedPet >= kPetRows || pets[selectedPet].petId == 0) return;
    if (petsOnSale >= kPetsOnSale) {
        TimedNotice(kPetLimit);
        return;
    }
    const int32_t price = PriceBoxValue();
    if (price < 1 || price > kMaxPrice) {
        TimedNotice(kPetPriceRefused);
        return;
    }
    PetRow& pet = pets[selectedPet];
    pet.price = price;
    ReleaseBoxes();
    for (int32_t id : onSalePetIds)
        if (id == pet.petId) return;
    for (int32_t& id : onSalePetIds)
        if (id == 0) {
            id = pet.petId;
            break;
        }
    SendStallPut(pet.petId, price);
    pet.onSale = 1;
    RecolourPets();
    putOnSale_->state = kButtonDisabled;
    takeOff_->state = kButtonNormal;
    ++petsOnSale;
    dirty = 1;
}

void StallWnd::OnWithdrawClick() {
    Bag* bag = &context_.trade().GameBag();
    if (tab == 0) {
        if (selectedItemRow < 0 || selectedItemRow >= kItemRows) return;
        ItemRow& row = items[selectedItemRow];
        if (bag != nullptr) bag->SetSlotLocked(selectedItemRow, 1);
        row.onSale = 0;
        row.price = 0;
        const int32_t count = bag != nullptr ? bag->GetItemCount(selectedItemRow) : 0;
        row.count = static_cast<int16_t>(count < 1 ? 1 : count > 32767 ? 32767 : count);
        const int32_t id = bag != nullptr ? bag->GetItemId(selectedItemRow) : row.itemId;
        if (id > 0) SendStallWithdraw(id);
        priceBox.Clear();
        itemTakeOffLive_ = false;
        putOnSale_->state = kButtonNormal;
        takeOff_->state = kButtonDisabled;
        dirty = 1;
        return;
    }
    if (selectedPet < 0 || selectedPet >= kPetRows || pets[selectedPet].petId == 0) return;
    PetRow& pet = pets[selectedPet];
    SendStallWithdraw(pet.petId);
    const bool wasOnSale = pet.onSale != 0;
    pet.onSale = 0;
    int w = 0;
    for (int32_t id : onSalePetIds)
        if (id != 0 && id != pet.petId) onSalePetIds[w++] = id;
    while (w < kPetRows) onSalePetIds[w++] = 0;
    RecolourPets();
    if (wasOnSale && petsOnSale > 0) --petsOnSale;
    putOnSale_->state = kButtonNormal;
    takeOff_->state = kButtonDisabled;
    dirty = 1;
}

void StallWnd::OnCloseClick() {
    SendStallClose();
    Show(false);
    ownStallOpen = 0;
}

void StallWnd::OnTradeLogClick() {
    WindowTradeLog().OpenTradeLog();
}

void StallWnd::ShowItemsTab() {
    priceBox.focus = 0;
    tab = 0;
    if (selectedItemRow >= 0 && items[selectedItemRow].price > 0) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", items[selectedItemRow].price);
        priceBox.SetText(text);
    } else {
        priceBox.Clear();
    }
    ArrangeButtons();
}

void StallWnd::ShowPetsTab() {
    priceBox.focus = 0;
    tab = 1;
    if (selectedPet >= 0 && pets[selectedPet].price > 0) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", pets[selectedPet].price);
        priceBox.SetText(text);
    } else {
        priceBox.Clear();
    }
    ArrangeButtons();
}

void StallWnd::OnAddCount() {
    Bag* bag = &context_.trade().GameBag();
    if (selectedItemRow < 0 || bag == nullptr) return;
    ItemRow& row = items[selectedItemRow];
    if (row.count < bag->GetItemCount(selectedItemRow)) ++row.count;
    dirty = 1;
}

void StallWnd::OnSubCount() {
    if (selectedItemRow < 0) return;
    ItemRow& row = items[selectedItemRow];
    if (row.count > 0) --row.count;
    dirty = 1;
}

void StallWnd::OnPetGridClick(int kind, int row, int column) {
    if (kind != 0) return;
    const int columns = petGrid.GetColumnCount() > 0 ? petGrid.GetColumnCount() : 2;
    const int index = row * columns + column;
    if (index < 0 || index >= kPetRows || pets[index].petId == 0) return;
    selectedPet = index;
    selectedPetRow = row;
    selectedPetColumn = column;
    if (pets[index].onSale == 0) {
        priceBox.Clear();
        putOnSale_->state = kButtonNormal;
        takeOff_->state = kButtonDisabled;
    } else {
        char text[16];
        std::snprintf(text, sizeof text, "%d", pets[index].price);
        priceBox.SetText(text);
        putOnSale_->state = kButtonDisabled;
        takeOff_->state = kButtonNormal;
    }
    dirty = 1;
}

// ---- the mouse ----

int StallWnd::ItemCellAt(int lx, int ly) {
    if (lx < kGridLeft || lx > kGridRight || ly < kGridTop || ly > kGridBottom) return -1;
    const int cell = (lx - kGridLeft) / kHitPitch + 6 * ((ly - kGridTop) / kHitPitch);
    return cell >= 0 && cell < kItemRows ? cell : -1;
}

ImageButton* StallWnd::LiveButtonAt(int px, int py) {
    ImageButton* list[9];
    int n = LiveButtons(list);
    if (close_) list[n++] = close_.get();
    return wndkit::ButtonAt(list, n, *this, px, py);
}

int StallWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    const int lx = px - x, ly = py - y;
    if (ImageButton* button = LiveButtonAt(px, py)) {
        if (button->state == kButtonDisabled) return 1;
        ReleaseBoxes();
        if (button == close_.get()) {
            PlaySoundEffect(kSoundButton);
            Show(false);
            return 1;
        }
        wndkit::PressButton(button, keyState, point);
        return 1;
    }
    if (tab == 0) {
        const int cell = ItemCellAt(lx, ly);
        if (cell >= 0) {
            Bag* bag = &context_.trade().GameBag();
            if (bag == nullptr || !bag->HasItem(cell)) return 1;
            if (items[cell].itemId != bag->GetItemId(cell)) FillItemRows();
            selectedItemRow = cell;
            if (items[cell].price > 0) {
                char text[16];
                std::snprintf(text, sizeof text, "%d", items[cell].price);
                priceBox.SetText(text);
            } else {
                priceBox.Clear();
            }
            ArrangeButtons();
            return 1;
        }
    } else if (petGrid.ClickAt(0, point)) {
        return 1;
    }
    // A press that nothing above took, clear of the focused name box's columns and rows,
    // commits the name.
    const bool inNameColumns = lx >= nameBox.rect.x && lx < nameBox.rect.x + nameBox.rect.width;
    const bool inNameRows = ly >= nameBox.rect.y && ly < nameBox.rect.y + nameBox.rect.height;
    if (nameBox.focus != 0 && !inNameColumns && !inNameRows) CommitName();
    if (InsideBox(priceBox, lx, ly)) {
        FocusBox(priceBox);
        priceBox.OnClick(0, MakePackedPoint(lx, ly));
        return 1;
    }
    if (InsideBox(nameBox, lx, ly)) {
        FocusBox(nameBox);
        nameBox.OnClick(0, MakePackedPoint(lx, ly));
        return 1;
    }
    SetDraggedWindow(this);
    return 1;
}

int StallWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    ImageButton* list[9];
    const int n = LiveButtons(list);
    for (int k = 0; k < n; ++k) {
        ImageButton* b = list[k];
        if (b == nullptr || b->state != kButtonPressed) continue;
        if (b->rect.StrictlyContains(PackedX(point), PackedY(point), x, y)) b->OnMouseUp(keyState, point);
        else b->state = kButtonNormal;
    }
    return PackWindow::OnLButtonUp(keyState, point);
}

int StallWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    if (!CursorState::IsHeldMode(ScreenCursorMode())) CancelScreenCursorMode();
    const int px = PackedX(point), py = PackedY(point);
    if (ImageButton* button = LiveButtonAt(px, py)) {
        if (button->state != kButtonPressed && button->state != kButtonDisabled)
            wndkit::HoverButton(button, *this, keyState, point);
        return 1;
    }
    ImageButton::LeaveHoveredOf(this, keyState, point);
    if (tab == 1) {
        petGrid.HoverAt(0, point);
        return 1;
    }
    const int cell = ItemCellAt(px - x, py - y);
    Bag* bag = &context_.trade().GameBag();
    if (cell < 0 || bag == nullptr || !bag->HasItem(cell)) return 1;
    {
        TooltipBox& tip = context_.tooltip();
        const int cx = kGridLeft + kDrawPitch * (cell % 6), cy = kGridTop + kDrawPitch * (cell / 6);
        tip.Pin(y + cy + kDrawPitch, y + cy - 2, x + cx + kDrawPitch / 2, 1);
        tip.subject = cell + 1;
    }
    BagSlot& item = bag->slots[cell];
    AskDescriptionIfDue(item.description, sizeof item.description, CalendarTime(),
                        [&] { SendDescribeItem(item.itemId); });
    return 1;
}

int StallWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (LiveButtonAt(px, py) != nullptr || InsideBox(nameBox, px - x, py - y)) return 1;
    if (tab == 1 && petGrid.NotifyAt(0, point)) return 1;
    Show(false);
    return 1;
}

TooltipAnswer StallWnd::TooltipFor(int subject, TooltipContent* out) {
    Bag* bag = &context_.trade().GameBag();
    const int position = subject - 1;
    if (bag == nullptr || position < 0 || position >= kItemRows || !bag->HasItem(position)) return TooltipAnswer::None;
    const char* description = bag->GetItemDescription(position);
    if (!TooltipDescriptionPresent(description)) return TooltipAnswer::Hidden;
    return ShowItemTooltip(description, bag->GetItemPicture(position), out);
}

// ---- drawing ----

void StallWnd::RefreshCounts() {
    Bag* bag = &context_.trade().GameBag();
    for (int k = 0; k < kItemRows; ++k) {
        if (items[k].itemId == 0) continue;
        const int32_t count = bag != nullptr ? bag->GetItemCount(k) : 0;
        items[k].count = static_cast<int16_t>(count < 1 ? 1 : count > 32767 ? 32767 : count);
    }
}

void StallWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    RefreshCounts();
    char income[32] = {};
    FormatGroupedNumber(incomeTotal, income, sizeof income, 3, ",");
    std::string incomeLine = std::string(income) + unitText;
    using wndkit::DrawText12;
    ImageButton* live[9];
    const int liveCount = LiveButtons(live);
    for (int k = 0; k < liveCount; ++k)
        if (live[k] != nullptr) live[k]->DrawAt(canvas, x, y, 255);
    if (close_) close_->DrawAt(canvas, x, y, 140);
    if (tab == 0) {
        // The labels' column ends left of the "+" at x 71.
        DrawText12(canvas, x + kLabelX, y + 228, "商品名称", wndkit::kWhite);
        DrawText12(canvas, x + kLabelX, y + 254, "商品数量", wndkit::kWhite);
        DrawText12(canvas, x + kLabelX, y + 276, "设定单价", wndkit::kWhite);
        DrawText12(canvas, x + kLabelX, y + 298, "收入总额", wndkit::kWhite);
        const bool alt = wndkit::AltHeld();
        for (int k = 0; k < kItemRows; ++k) {
            const ItemRow& row = items[k];
            if (row.itemId == 0) continue;
            const int c = k % 6, r = k / 6;
            const int cx = kGridLeft + kDrawPitch * c, cy = kGridTop + kDrawPitch * r;
            DrawItemCell(canvas, x + cx, y + cy, LoadItemBagIcon(row.pictureId), 0, row.onSale != 0);
            if (row.count > 1) {
                char count[8];
                std::snprintf(count, sizeof count, "%d", row.count);
                DrawText12(canvas, x + 33 + kDrawPitch * c, y + 98 + kDrawPitch * r, count, wndkit::kWhite);
            }
            if (alt) {
                DrawText12(canvas, x + cx + 1, y + cy + 1, row.name, 0x000000);
                DrawText12(canvas, x + cx, y + cy, row.name, ListedQualityColour(row.quality));
            }
            if (k == selectedItemRow) DrawPicture(canvas, selection_, x + 12 + kDrawPitch * c, y + 74 + kHitPitch * r);
        }
        if (selectedItemRow >= 0 && items[selectedItemRow].itemId != 0) {
            const ItemRow& row = items[selectedItemRow];
            DrawText12(canvas, x + 85, y + 228, row.name, ListedQualityColour(row.quality));
            char count[8];
            std::snprintf(count, sizeof count, "%d", row.count);
            DrawText12(canvas, x + 100, y + 254, count, wndkit::kWhite);
        }
        DrawText12(canvas, x + 85, y + 298, incomeLine.c_str(), wndkit::kWhite);
    } else {
        petGrid.Draw(canvas, 0, 255);
        DrawText12(canvas, x + 30, y + 224, "宠物名称", wndkit::kWhite);
        DrawText12(canvas, x + 30, y + 250, "设定单价", wndkit::kWhite);
        DrawText12(canvas, x + 30, y + 298, "收入总额", wndkit::kWhite);
        if (selectedPet >= 0 && pets[selectedPet].petId != 0)
            DrawText12(canvas, x + 85, y + 224, pets[selectedPet].name, wndkit::kWhite);
        DrawText12(canvas, x + 85, y + 298, incomeLine.c_str(), wndkit::kWhite);
    }
    nameBox.DrawAt(canvas, x, y, nameBox.focus ? 0 : -1);
    priceBox.DrawAt(canvas, x, y, priceBox.focus ? 0 : -1);
    BeginBackground(canvas);
    DrawPicture(canvas, tab == 1 && petsBackground_.IsLoaded() ? petsBackground_ : background_, x, y);
    EndBackground(canvas);
    dirty = 0;
}
