/*
 * Runs the window of the hero's own stall, with one tab for the first 24 bag slots and one for the
 * hero's pets. Rows, prices and on-sale states live in the stall store; the window keeps the tab,
 * the choice on each tab and the layout. A press picks a row, the price box gives a figure, and
 * the sale buttons change the store and send requests, while the server's records come in through
 * OnOpen, OnPriced and OnNamed. Tab, choice and store must be up to date before ArrangeButtons
 * runs, because it works out the sale buttons from them.
 */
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
#include "game/stallmoves.h"
#include "game/windowcontext.h"
#include "model/gamestores.h"
#include "model/herodata.h"
#include "platform/clock.h"
#include "ui/cursorstate.h"
#include "ui/inputfocus.h"
#include "ui/noticebox.h"
#include "wnd/itemgrid.h"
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
// On the items tab both sale buttons share one spot, so one of them is live at a time; on the pets
// tab they stand side by side.
constexpr int kItemSaleX = 161, kItemSaleY = 250, kPetPutX = 75, kPetTakeX = 189, kPetSaleY = 268;
constexpr int kLabelX = 15;
// The item grid: six columns by four rows, hit on a 37-pixel pitch, drawn on 38; the hit
// cells touch and end at x 232 and y 219.
constexpr int kStallHitPitch = 37, kStallDrawPitch = 38, kStallHitWidth = 220, kStallHitHeight = 146;
// The pets tab's grid, two columns.
constexpr int kStallPetGridW = 194, kStallPetGridH = 130;
constexpr uint32_t kStallMarkedColour = 0xF2F200;
constexpr int kStallNameLimit = 20;  // bytes of the stall's name
constexpr const char* kNameTooLong = "名字不能超过20个字符！";
constexpr const char* kItemPriceRefused = "物品价格不小于0或大于5千万！";
constexpr const char* kPetPriceRefused = "宠物价格不小于0或大于5千万！";
constexpr const char* kPetLimit = "宠物上架数量已达上限！";
constexpr const char* kNegativePrice = "价格不为0!";

WindowLook StallLook() {
    WindowLook look;
    look.pack = "sell";
    look.background = "menu/sell/tradeitems.tcb";
    look.width = 256;
    look.height = 345;
    // Right of the name box, which ends at x 205.
    look.closeX = 226;
    look.closeY = 16;
    look.home = {100, WindowHome::kCentred, WCanvas::kViewHeight};
    return look;
}

// Makes a plain callback out of a member function: the method is fixed at compile time and the
// window comes in as the user pointer, which must therefore be a StallWnd.
template <void (StallWnd::*F)()>
void Call(void* user) {
    (static_cast<StallWnd*>(user)->*F)();
}

void NameEntered(const char*, void* user) { static_cast<StallWnd*>(user)->OnNameOk(); }

// The item cells, one per bag slot 0..23 of the first page.
const ItemGrid& StallItemGrid() {
    // Built once, on first use. The first grid places the pictures and the second takes the mouse,
    // so they drift apart by a pixel per column: the last one is drawn 5 × 38 = 190 pixels from
    // the left edge but hit from 5 × 37 = 185.
    static const ItemGrid grid(
        SlotGrid{StallWnd::kGridLeft, StallWnd::kGridTop, 6, 4, kStallDrawPitch, kStallDrawPitch, kStallHitPitch,
                 kStallHitPitch},
        SlotGrid{StallWnd::kGridLeft, StallWnd::kGridTop, 6, 4, kStallHitPitch, kStallHitPitch, kStallHitPitch,
                 kStallHitPitch},
        ItemGrid::Area{StallWnd::kGridLeft, StallWnd::kGridTop, kStallHitWidth, kStallHitHeight});
    return grid;
}

// A price of 0 or less leaves the box empty, so an unpriced row shows no "0" to be deleted before
// typing.
void StallPriceText(EditBox& box, int32_t price) {
    if (price > 0) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", price);
        box.SetText(text);
    } else {
        box.Clear();
    }
}

}  // namespace

StallWnd::StallWnd(const WindowContext& context)
    : PackWindow(0, 0, 0, 0, StallLook()),
      nameBox(this, kStallNameX, kStallNameY, kNameW, kStallBoxH, 1),
      priceBox(this, kItemPriceX, kItemPriceY, kPriceW, kStallBoxH, 1),
      petGrid_(this, kPetGridX, kPetGridY, kStallPetGridW, kStallPetGridH, 2, 0, 0),
      context_(context) {
    priceBox.SetNumeric(1);
    nameBox.SetEnterFunction(NameEntered, this);
    priceBox.SetEnterFunction([](const char*, void* user) { static_cast<StallWnd*>(user)->OnPriceCheck(); }, this);
    petGrid_.SetDefaultColor(wndkit::kWhite);
    // The grid reports a flat cell index, which becomes a row and a column here: with two columns,
    // index 5 is row 2, column 1. OnPetGridClick turns the pair back into the index.
    petGrid_.SetOwnerCallback(
        [](void* object, int kind, int index) {
            StallWnd* stall = static_cast<StallWnd*>(object);
            // The fallback of 2 keeps the division below from dividing by zero when the grid
            // reports no columns.
            const int columns = stall->petGrid_.GetColumnCount() > 0 ? stall->petGrid_.GetColumnCount() : 2;
            stall->OnPetGridClick(kind, index / columns, index % columns);
        },
        0);
    {
        // The block keeps the pack scope alive until the last picture and button are loaded.
        WindowPackScope pack("sell");
        petsBackground_.Load("menu/sell/tradepet.tcb");
        selection_.Load("menu/share/selbox.tcb");
        using wndkit::MakeButton;
        itemsTab_ = MakeButton(
            this, 103, 44, "menu/share/new_button.tca", "物品交易", nullptr,
            [](void* user) { static_cast<StallWnd*>(user)->ShowTab(0); }, this);
        petsTab_ = MakeButton(
            this, 163, 44, "menu/share/new_button.tca", "宠物交易", nullptr,
            [](void* user) { static_cast<StallWnd*>(user)->ShowTab(1); }, this);
        tradeLog_ = MakeButton(this, 163, 315, "menu/share/new_button.tca", "交易查询", nullptr,
                               [](void*) { WindowTradeLog().OpenTradeLog(); }, this);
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
    // Comes last because Reset calls ArrangeButtons, which uses the sale buttons without a null
    // check.
    Reset(0);
}

StallWnd::~StallWnd() {
    // The keyboard target is a global pointer to one of this window's own boxes, so it has to be
    // given up before they are destroyed with the window.
    if (InputFocusTarget() == &nameBox || InputFocusTarget() == &priceBox) ReleaseInputFocus();
}

StallStore& StallWnd::Store() const { return context_.stores().stall; }

// ---- state ----

int StallWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    ReleaseBoxes();
    // The tab and both choices go first, since ArrangeButtons and FillPetList below read them.
    tab = 0;
    selectedItemRow = -1;
    selectedPet = selectedPetRow_ = selectedPetColumn_ = -1;
    // A stall that ends with the connection takes its sign off the hero as a closing does.
    if (marksShown_) SetStallMarks(false);
    nameBox.Clear();
    priceBox.Clear();
    // A lost connection resets the screen's windows: nothing stays locked for a stall that
    // is gone.
    UnlockBag();
    ArrangeButtons();
    // The pet choice was dropped above, so the list comes back with nothing selected.
    FillPetList();
    return 1;
}

// Begins a stall on the items tab with nothing chosen and the rows read afresh from the bag. The
// name and the pet list are left to OnOpen, which calls this for a record that asks for a reset.
void StallWnd::StartNew() {
    selectedItemRow = -1;
    selectedPet = selectedPetRow_ = selectedPetColumn_ = -1;
    tab = 0;
    ArrangeButtons();
    FillItemRows();
}

// Sets or clears the open-stall flags on the hero's data and on the hero's figure, either of which
// may be absent. The state is remembered in marksShown_ so that Reset knows whether there is a
// sign to take down.
void StallWnd::SetStallMarks(bool open) {
    marksShown_ = open;
    if (g_HeroData != nullptr) g_HeroData->stallOpen = open ? 1 : 0;
    if (OwnPerson != nullptr) {
        OwnPerson->shopflag = open ? 1 : 0;
        if (!open) OwnPerson->shoptrans = 0;
    }
}

void StallWnd::UnlockBag() {
    Bag& bag = context_.trade().GameBag();
    // The value 1 is the free state, the same one OnWithdrawClick gives a slot whose item comes
    // off sale. The loop covers the whole bag, not just the slots the stall lists.
    for (int k = 0; k < Bag::kSlots; ++k) bag.SetSlotLocked(k, 1);
}

// Copies the first bag page into the store, row k from slot k, so a row number can be used as a
// slot number throughout this window. An empty slot is passed as null to empty its row.
void StallWnd::FillItemRows() {
    Bag& bag = context_.trade().GameBag();
    for (int k = 0; k < StallStore::kItemRows; ++k) {
        if (!bag.HasItem(k)) {
            Store().SetBagItem(k, nullptr);
            continue;
        }
        StallStore::BagItem item;
        item.itemId = bag.GetItemId(k);
        item.pictureId = bag.GetItemPicture(k);
        item.count = bag.GetItemCount(k);
        item.quality = static_cast<uint8_t>(bag.GetItemQuality(k));
        item.name = bag.GetItemName(k);
        Store().SetBagItem(k, &item);
    }
    dirty = 1;
}

// A pet the book does not list as the hero's own counts as unmarked.
bool StallWnd::PetMarked(int32_t petId) const {
    const PetBook& book = context_.stores().pets;
    const int k = book.FindOwn(petId);
    return k >= 0 && book.At(k).marked != 0;
}

void StallWnd::FillPetList() {
    // The choice follows the pet, wherever the book now lists it.
    const StallStore& store = Store();
    // The id is taken before ListPets rewrites the rows, because afterwards the old row number may
    // stand for another pet. An id of 0 means that nothing was chosen.
    const int32_t chosenId = selectedPet >= 0 && selectedPet < StallStore::kPetRows ? store.Pet(selectedPet).petId : 0;
    petGrid_.Clear();
    petGrid_.SetSelectedRow(-1);
    selectedPet = selectedPetRow_ = selectedPetColumn_ = -1;
    Store().ListPets(context_.stores().pets);
    const PetBook& book = context_.stores().pets;
    // The hero may own more pets than the stall has rows; those past the last row are not listed.
    const int n = book.OwnCount() < StallStore::kPetRows ? book.OwnCount() : StallStore::kPetRows;
    const int columns = petGrid_.GetColumnCount() > 0 ? petGrid_.GetColumnCount() : 2;
    for (int k = 0; k < n; ++k) {
        const StallStore::PetRow& pet = store.Pet(k);
        petGrid_.AddCell(pet.name);
        // Finds the chosen pet again by its id: with two columns, a pet now at row 3 of the store
        // is selected at grid row 1, column 1. A pet that is gone leaves the choice empty.
        if (chosenId != 0 && pet.petId == chosenId) {
            selectedPet = k;
            selectedPetRow_ = k / columns;
            selectedPetColumn_ = k % columns;
        }
    }
    // Selecting waits until the loop has added the cells, since the grid was emptied above.
    if (selectedPet >= 0) petGrid_.SetSelectedCell(selectedPetRow_, selectedPetColumn_);
    RecolourPets();
}

// Colours each listed pet's cell by its state. Store row k is taken to be cell k, so the grid must
// have been filled in row order, as FillPetList and RemovePetRow do.
void StallWnd::RecolourPets() {
    const int columns = petGrid_.GetColumnCount() > 0 ? petGrid_.GetColumnCount() : 2;
    for (int k = 0; k < StallStore::kPetRows; ++k) {
        const StallStore::PetRow& pet = Store().Pet(k);
        if (pet.petId == 0) continue;
        uint32_t colour = wndkit::kWhite;
        // The on-sale colour is tested second and wins, so a marked pet that is also on sale shows
        // as on sale.
        if (PetMarked(pet.petId)) colour = kStallMarkedColour;
        if (pet.onSale != 0) colour = kOnSaleColour;
        petGrid_.SetCellColor(k / columns, k % columns, colour);
    }
    dirty = 1;
}

// Takes one pet out of the store and brings the grid in line with it. A row outside the list is
// ignored, and removing the chosen pet clears the choice.
void StallWnd::RemovePetRow(int row) {
    if (row < 0 || row >= StallStore::kPetRows) return;
    Store().RemovePet(row);
    if (selectedPet == row) selectedPet = selectedPetRow_ = selectedPetColumn_ = -1;
    else if (selectedPet > row) --selectedPet;
    // The grid is rebuilt from the rows that stay.
    petGrid_.Clear();
    // Cells are added in row order, which RecolourPets relies on when it turns a row into a cell.
    for (int k = 0; k < StallStore::kPetRows; ++k)
        if (Store().Pet(k).petId != 0) petGrid_.AddCell(Store().Pet(k).name);
    RecolourPets();
}

// Tells whether a button belongs to the current tab and state, by the same list that drawing and
// pressing use, so the three cannot disagree.
bool StallWnd::Live(const ImageButton* button) const {
    ImageButton* list[8];
    const int n = LiveButtons(list);
    for (int k = 0; k < n; ++k)
        if (list[k] == button) return true;
    return false;
}

// Adds the name box to the parts the base window reports.
void StallWnd::ListParts(WindowParts& parts) const {
    PackWindow::ListParts(parts);
    parts.push_back(RectPart("name box", nameBox.rect));
}

// Writes the buttons now in use to out and returns their number: four on both tabs, then three
// more on the items tab or two on the pets tab. The caller's array must hold at least seven, and
// one more where the close button is appended.
int StallWnd::LiveButtons(ImageButton** out) const {
    int n = 0;
    out[n++] = itemsTab_.get();
    out[n++] = petsTab_.get();
    out[n++] = tradeLog_.get();
    out[n++] = closeStall_.get();
    if (tab == 0) {
        out[n++] = add_.get();
        out[n++] = sub_.get();
        // Both buttons lie on the same spot here, so listing both would let one cover the other.
        out[n++] = itemTakeOffLive_ ? takeOff_.get() : putOnSale_.get();
    } else {
        out[n++] = putOnSale_.get();
        out[n++] = takeOff_.get();
    }
    return n;
}

// Places the price box and the sale buttons for the current tab and enables the one that fits the
// chosen row. It has to run again whenever the tab, the choice or the chosen row's on-sale state
// changes.
void StallWnd::ArrangeButtons() {
    if (tab == 0) {
        priceBox.SetPos(kItemPriceX, kItemPriceY);
        putOnSale_->SetPos(kItemSaleX, kItemSaleY);
        takeOff_->SetPos(kItemSaleX, kItemSaleY);
        // The test for a choice comes first so that the store is not asked for row -1. With
        // nothing chosen, the row counts as not on sale.
        const bool onSale = selectedItemRow >= 0 && Store().Item(selectedItemRow).onSale != 0;
        itemTakeOffLive_ = onSale;
        putOnSale_->state = onSale ? kButtonDisabled : kButtonNormal;
        takeOff_->state = onSale ? kButtonNormal : kButtonDisabled;
    } else {
        priceBox.SetPos(kPetPriceX, kPetPriceY);
        putOnSale_->SetPos(kPetPutX, kPetSaleY);
        takeOff_->SetPos(kPetTakeX, kPetSaleY);
        const bool onSale = selectedPet >= 0 && Store().Pet(selectedPet).onSale != 0;
        putOnSale_->state = onSale ? kButtonDisabled : kButtonNormal;
        takeOff_->state = onSale ? kButtonNormal : kButtonDisabled;
    }
    petGrid_.SetShown(tab == 1);
    dirty = 1;
}

// ---- showing ----

void StallWnd::ReleaseBoxes() {
    // Noted before the flags are cleared. The keyboard is released just when one of these two
    // boxes holds it, so a box of another window keeps its focus.
    const bool hadKeyboard = InputFocusTarget() == &nameBox || InputFocusTarget() == &priceBox;
    nameBox.focus = 0;
    priceBox.focus = 0;
    if (hadKeyboard) ReleaseInputFocus();
}

void StallWnd::Show(bool on) {
    // The old state is read before the base class is called, so a repeated Show(true) neither
    // brings the bag up again nor refills the pet list.
    const bool wasShown = shown != 0;
    if (on && !wasShown) context_.trade().ShowBagWithShop(true);
    if (!on) {
        // Hiding gives back all the window took hold of: the keyboard, the bag beside it and the
        // bag's slot locks.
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

void StallWnd::OnOpen(const StallOpenRecord& record) {
    // Reset and open are separate fields: a record can start the stall afresh, open or close it,
    // or do both, and the reset is carried out first.
    if (record.reset == 1) {
        StartNew();
        nameBox.SetText(StallStore::kDefaultName);
        // Show fills the pet list just when the window was hidden, so a stall restarted while
        // already shown needs this call.
        if (record.open == 1) FillPetList();
    }
    if (record.open == 0) {
        Show(false);
        SetStallMarks(false);
    } else {
        // The button that ends the stall works again for each opening.
        closeStall_->state = kButtonNormal;
        SetStallMarks(true);
        // Until the server names it, the sign over the hero reads the name box's default.
        if (OwnPerson != nullptr && OwnPerson->shopname[0] == '\0')
            CopyGbkText(OwnPerson->shopname, sizeof OwnPerson->shopname, StallStore::kDefaultName);
        Show(true);
    }
    dirty = 1;
}

// A negative row means that no row was priced. The buttons are rearranged just for the chosen row,
// as they depend on no other.
void StallWnd::OnPriced(int row) {
    if (row < 0) return;
    if (row == selectedItemRow) ArrangeButtons();
    dirty = 1;
}

// The name the server sends back replaces what was typed, both over the hero and in the box, so
// the two show the same text.
void StallWnd::OnNamed(const StallNameRecord& record) {
    if (OwnPerson != nullptr) CopyGbkText(OwnPerson->shopname, sizeof OwnPerson->shopname, record.name);
    nameBox.SetText(record.name);
    dirty = 1;
}

// ---- the boxes ----

int StallWnd::OnChar(uint32_t code, uint32_t lparam) {
    // The focus flags decide who gets a character; with neither set, the character is left alone.
    if (nameBox.focus) return nameBox.OnChar(code, lparam);
    if (priceBox.focus) return priceBox.OnChar(code, lparam);
    return 1;
}

// Key 27 is Escape. It empties the box that has the keyboard, which keeps it, and it is answered
// with 0 even when neither box has it; other keys are answered with 1.
int StallWnd::OnKey(uint32_t key, uint32_t) {
    if (key != 27) return 1;
    if (nameBox.focus) nameBox.Clear();
    else if (priceBox.focus) priceBox.Clear();
    dirty = 1;
    return 0;
}

// Releasing both boxes first means that at most one is focused. The box's own flag and the global
// keyboard target are set together, because OnChar goes by the flag and the destructor by the
// target.
void StallWnd::FocusBox(EditBox& box) {
    ReleaseBoxes();
    box.focus = 1;
    box.End();
    SetInputFocus(&box);
    dirty = 1;
}

// Takes window coordinates. The left and top edges belong to the box and the right and bottom ones
// do not: the name box starts at x 75 and is 130 wide, so 204 is its last column.
bool StallWnd::InsideBox(const EditBox& box, int lx, int ly) const {
    return lx >= box.rect.x && lx < box.rect.x + box.rect.width && ly >= box.rect.y &&
           ly < box.rect.y + box.rect.height;
}

// Reads the price box as a number and gives -1 when it holds none. A typed negative number comes
// back negative too, so callers that must tell it from an empty box have to look at the text.
int32_t StallWnd::PriceBoxValue() const {
    const char* text = priceBox.GetText();
    if (!HoldsNumber(text)) return -1;
    return static_cast<int32_t>(TypedNumber(text, -0x7FFFFFFF, 0x7FFFFFFF));
}

// Checks the typed name, masks it and sends it. The keyboard is given back first, so a refused
// name also leaves the box without focus.
void StallWnd::CommitName() {
    ReleaseBoxes();
    const char* typed = nameBox.GetText();
    // The length is counted in bytes: 20 pass and 21 are refused. A Chinese character in GBK takes
    // two, so ten of them fill the name.
    if (std::strlen(typed) > static_cast<size_t>(kStallNameLimit)) {
        TimedNotice(kNameTooLong);
        return;
    }
    // Masking works on this copy, so the box keeps what was typed until OnNamed brings the
    // server's name.
    char name[EditBox::kTextSize] = {};
    std::snprintf(name, sizeof name, "%s", typed);
    context_.trade().MaskBannedWords(name);
    SendStallName(name);
}

void StallWnd::OnNameOk() { CommitName(); }

// Enter in the price box stores the price in the chosen row of the current tab. Nothing is sent
// from here; that waits for the sale button.
void StallWnd::OnPriceCheck() {
    const int32_t value = PriceBoxValue();
    // Text that is negative or no number gets the notice, while an empty box is passed over
    // silently by the next test.
    if (value < 0 && priceBox.GetText()[0] != '\0') {
        TimedNotice(kNegativePrice);
        return;
    }
    if (value < 0) return;
    if (tab == 0 && selectedItemRow >= 0) Store().SetItemPrice(selectedItemRow, value);
    if (tab == 1 && selectedPet >= 0) Store().SetPetPrice(selectedPet, value);
    dirty = 1;
}

// Puts the chosen row of the current tab on sale. The price is read straight from the box, so
// Enter need not have been pressed first.
void StallWnd::OnPriceOk() {
    const StallPut put = tab == 0 ? PutItemOnStall(context_.trade().GameBag(), Store(), selectedItemRow, PriceBoxValue())
                                  : PutPetOnStall(Store(), selectedPet, PriceBoxValue());
    // Just a sent request goes on past the switch; every other result leaves the buttons and
    // colours as they are.
    switch (put) {
    case StallPut::kNothing:
        return;
    case StallPut::kPriceRefused:
        TimedNotice(tab == 0 ? kItemPriceRefused : kPetPriceRefused);
        return;
    case StallPut::kPetLimit:
        TimedNotice(kPetLimit);
        return;
    case StallPut::kListedBefore:
        ReleaseBoxes();
        return;
    case StallPut::kSent:
        break;
    }
    ReleaseBoxes();
    // On the items tab the "take off" button now replaces "put on" in their shared spot; on the
    // pets tab both stay in view and the cell changes colour instead.
    if (tab == 0) itemTakeOffLive_ = true;
    else RecolourPets();
    putOnSale_->SetEnabled(false);
    takeOff_->state = kButtonNormal;
    dirty = 1;
}

// Takes the chosen row off sale at once, without waiting for an answer, and swaps which sale
// button can be pressed.
void StallWnd::OnWithdrawClick() {
    Bag& bag = context_.trade().GameBag();
    if (tab == 0) {
        if (selectedItemRow < 0 || selectedItemRow >= StallStore::kItemRows) return;
        bag.SetSlotLocked(selectedItemRow, 1);
        // The row is handed the bag's present count along with the withdrawal.
        Store().TakeItemOff(selectedItemRow, bag.GetItemCount(selectedItemRow));
        const int32_t id = bag.GetItemId(selectedItemRow);
        // A slot emptied in the meantime has no id to name, so just the row and the buttons
        // change.
        if (id > 0) SendStallWithdraw(id);
        priceBox.Clear();
        itemTakeOffLive_ = false;
        putOnSale_->state = kButtonNormal;
        takeOff_->SetEnabled(false);
        dirty = 1;
        return;
    }
    if (selectedPet < 0 || selectedPet >= StallStore::kPetRows || Store().Pet(selectedPet).petId == 0) return;
    SendStallWithdraw(Store().Pet(selectedPet).petId);
    Store().TakePetOff(selectedPet);
    RecolourPets();
    putOnSale_->state = kButtonNormal;
    takeOff_->SetEnabled(false);
    dirty = 1;
}

// Ends the stall: the server is told, then the window is hidden, which also frees the bag's slots.
// Show still writes the bag's rows into the store, and the store is marked closed after that.
void StallWnd::OnCloseClick() {
    SendStallClose();
    Show(false);
    Store().MarkClosed();
    // The sign stays over the hero until the server's closing.
    marksShown_ = false;
}

// The two tabs share one price box, so switching replaces its text with the price of the row
// chosen on the new tab, or empties it when there is no choice or no price.
void StallWnd::ShowTab(int newTab) {
    priceBox.focus = 0;
    tab = newTab;
    StallPriceText(priceBox, tab == 0 ? (selectedItemRow >= 0 ? Store().Item(selectedItemRow).price : 0)
                                      : (selectedPet >= 0 ? Store().Pet(selectedPet).price : 0));
    ArrangeButtons();
}

// Asks the store to raise the chosen row's count by one and hands it how many the bag slot holds.
void StallWnd::OnAddCount() {
    if (selectedItemRow < 0) return;
    Store().ChangeCount(selectedItemRow, 1, context_.trade().GameBag().GetItemCount(selectedItemRow));
    dirty = 1;
}

void StallWnd::OnSubCount() {
    if (selectedItemRow < 0) return;
    Store().ChangeCount(selectedItemRow, -1, 0);
    dirty = 1;
}

// Answers kind 0 alone. A click on a cell without a pet keeps the earlier choice.
void StallWnd::OnPetGridClick(int kind, int row, int column) {
    if (kind != 0) return;
    const int columns = petGrid_.GetColumnCount() > 0 ? petGrid_.GetColumnCount() : 2;
    const int index = row * columns + column;
    if (index < 0 || index >= StallStore::kPetRows || Store().Pet(index).petId == 0) return;
    selectedPet = index;
    selectedPetRow_ = row;
    selectedPetColumn_ = column;
    const bool onSale = Store().Pet(index).onSale != 0;
    // A pet not yet on sale starts with an empty box, so the price of the pet chosen before cannot
    // be put on this one by mistake.
    if (!onSale) {
        priceBox.Clear();
    } else {
        char text[16];
        std::snprintf(text, sizeof text, "%d", Store().Pet(index).price);
        priceBox.SetText(text);
    }
    putOnSale_->state = onSale ? kButtonDisabled : kButtonNormal;
    takeOff_->state = onSale ? kButtonNormal : kButtonDisabled;
    dirty = 1;
}

// ---- the mouse ----

ImageButton* StallWnd::LiveButtonAt(int px, int py) {
    // Seven live buttons and the close button make eight at most, which fits the array.
    ImageButton* list[9];
    int n = LiveButtons(list);
    if (close_) list[n++] = close_.get();
    return wndkit::ButtonAt(list, n, *this, px, py);
}

// Tries the buttons first, then the grid of the current tab, then the two boxes; a press that none
// of them takes starts dragging the window.
int StallWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    const int lx = px - x, ly = py - y;
    if (ImageButton* button = LiveButtonAt(px, py)) {
        // A disabled button still takes the press, so it does not fall through to the grid or
        // start a drag.
        if (button->state == kButtonDisabled) return 1;
        ReleaseBoxes();
        // The close button in the corner just hides the window; ending the stall goes through
        // OnCloseClick, which tells the server.
        if (button == close_.get()) {
            PlaySoundEffect(kSoundButton);
            Show(false);
            return 1;
        }
        wndkit::PressButton(button, keyState, point);
        return 1;
    }
    if (tab == 0) {
        const int cell = StallItemGrid().CellAt(lx, ly);
        if (cell >= 0) {
            Bag& bag = context_.trade().GameBag();
            // A press on an empty slot is taken but leaves the choice as it was.
            if (!bag.HasItem(cell)) return 1;
            // The bag may have changed since the rows were filled. A differing id means the row is
            // stale, so the rows are read again before its price is shown.
            if (Store().Item(cell).itemId != bag.GetItemId(cell)) FillItemRows();
            selectedItemRow = cell;
            StallPriceText(priceBox, Store().Item(cell).price);
            ArrangeButtons();
            return 1;
        }
    } else if (petGrid_.ClickAt(0, point)) {
        return 1;
    }
    // A press that nothing above took, clear of the focused name box's columns and rows,
    // commits the name.
    const bool inNameColumns = lx >= nameBox.rect.x && lx < nameBox.rect.x + nameBox.rect.width;
    const bool inNameRows = ly >= nameBox.rect.y && ly < nameBox.rect.y + nameBox.rect.height;
    // Both tests must fail for the name to be sent: with the name box focused, a press at (100,
    // 300) is within its columns 75 to 204 and does not commit, while one at (20, 300) does.
    if (nameBox.focus != 0 && !inNameColumns && !inNameRows) CommitName();
    if (InsideBox(priceBox, lx, ly)) {
        FocusBox(priceBox);
        // The box's rectangle is kept relative to the window, so the point is passed on in window
        // coordinates.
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

// Finishes a button press: let go over the button it acts, let go elsewhere it just springs back.
int StallWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    ImageButton* list[9];
    // The list is taken once before any button acts, because an action such as ShowTab changes
    // which buttons are live.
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
    // A cursor mode that is not holding something is dropped as soon as the mouse moves over the
    // window.
    if (!IsHeld(context_.cursor().Mode())) context_.cursor().CancelMode();
    const int px = PackedX(point), py = PackedY(point);
    if (ImageButton* button = LiveButtonAt(px, py)) {
        // Pressed and disabled buttons are left out, so hovering does not replace their state.
        if (button->state != kButtonPressed && button->state != kButtonDisabled)
            wndkit::HoverButton(button, *this, keyState, point);
        return 1;
    }
    ImageButton::LeaveHoveredOf(this, keyState, point);
    if (tab == 1) {
        petGrid_.HoverAt(0, point);
        return 1;
    }
    const int cell = StallItemGrid().CellAt(px - x, py - y);
    Bag& bag = context_.trade().GameBag();
    if (cell < 0 || !bag.HasItem(cell)) return 1;
    {
        TooltipBox& tip = context_.tooltip();
        const ItemGrid::Corner c = StallItemGrid().CornerOf(cell);
        // The three positions are the cell's lower edge, two pixels above its upper edge and its
        // middle, 19 pixels in.
        tip.Pin(y + c.y + kStallDrawPitch, y + c.y - 2, x + c.x + kStallDrawPitch / 2, 1);
        // Subjects count from 1 here, and TooltipFor takes the 1 off again to get the bag slot.
        tip.subject = cell + 1;
    }
    BagSlot& item = bag.slots[cell];
    // The item's description is asked for through the callback when it is due; until it is there,
    // TooltipFor answers that the tooltip is hidden.
    AskDescriptionIfDue(item.description, sizeof item.description, CalendarTime(),
                        [&] { SendDescribeItem(item.itemId); });
    return 1;
}

// A right press hides the window unless it lands on a live button, the name box or a pet cell that
// takes it.
int StallWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (LiveButtonAt(px, py) != nullptr || InsideBox(nameBox, px - x, py - y)) return 1;
    if (tab == 1 && petGrid_.NotifyAt(0, point)) return 1;
    Show(false);
    return 1;
}

// Answers None for a subject that is no filled slot, and Hidden for an item whose description has
// not come yet, which sets waiting apart from having nothing to show.
TooltipAnswer StallWnd::TooltipFor(int subject, TooltipContent* out) {
    Bag& bag = context_.trade().GameBag();
    const int position = subject - 1;
    if (position < 0 || position >= StallStore::kItemRows || !bag.HasItem(position)) return TooltipAnswer::None;
    const char* description = bag.GetItemDescription(position);
    if (!TooltipDescriptionPresent(description)) return TooltipAnswer::Hidden;
    return ShowItemTooltip(description, bag.GetItemPicture(position), out);
}

// ---- drawing ----

void StallWnd::RefreshCounts() {
    // Runs at each drawing, so the rows learn of bag counts that changed without any message to
    // this window.
    Bag& bag = context_.trade().GameBag();
    for (int k = 0; k < StallStore::kItemRows; ++k) Store().SetBagCount(k, bag.GetItemCount(k));
}

void StallWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    RefreshCounts();
    char income[32] = {};
    const StallStore& store = Store();
    // Digits are grouped in threes with commas, so 1234567 reads "1,234,567"; the unit's text is
    // added behind.
    FormatGroupedNumber(store.Income(), income, sizeof income, 3, ",");
    std::string incomeLine = std::string(income) + store.UnitText();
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
        const ItemGrid& grid = StallItemGrid();
        for (int k = 0; k < StallStore::kItemRows; ++k) {
            const StallStore::ItemRow& row = store.Item(k);
            // Rows without an item draw nothing, not even the selection frame.
            if (row.itemId == 0) continue;
            const ItemGrid::Corner c = grid.CornerOf(k);
            ItemCellFace face;
            face.icon = LoadItemBagIcon(row.pictureId);
            face.faded = row.onSale != 0;
            grid.DrawCell(canvas, x, y, k, face);
            // The count in white without a shadow, where a cell's style puts it.
            if (row.count > 1) {
                char count[8];
                std::snprintf(count, sizeof count, "%d", row.count);
                DrawText12(canvas, x + c.x + 20, y + c.y + 24, count, wndkit::kWhite);
            }
            if (alt) {
                // The name is drawn twice, first in black one pixel down and to the right, which
                // gives the coloured text on top a shadow.
                DrawText12(canvas, x + c.x + 1, y + c.y + 1, row.name, 0x000000);
                DrawText12(canvas, x + c.x, y + c.y, row.name, ListedQualityColour(row.quality));
            }
            // The selection frame stands a pixel left of the picture, on the rows as they are hit.
            if (k == selectedItemRow)
                DrawPicture(canvas, selection_, x + c.x - 1, y + kGridTop + kStallHitPitch * (k / 6));
        }
        // The chosen slot may have been emptied since it was picked, so the row is checked for an
        // item before its name and count are shown.
        if (selectedItemRow >= 0 && store.Item(selectedItemRow).itemId != 0) {
            const StallStore::ItemRow& row = store.Item(selectedItemRow);
            DrawText12(canvas, x + 85, y + 228, row.name, ListedQualityColour(row.quality));
            char count[8];
            std::snprintf(count, sizeof count, "%d", row.count);
            DrawText12(canvas, x + 100, y + 254, count, wndkit::kWhite);
        }
        DrawText12(canvas, x + 85, y + 298, incomeLine.c_str(), wndkit::kWhite);
    } else {
        petGrid_.Draw(canvas, 0, 255);
        DrawText12(canvas, x + 30, y + 224, "宠物名称", wndkit::kWhite);
        DrawText12(canvas, x + 30, y + 250, "设定单价", wndkit::kWhite);
        DrawText12(canvas, x + 30, y + 298, "收入总额", wndkit::kWhite);
        if (selectedPet >= 0 && store.Pet(selectedPet).petId != 0)
            DrawText12(canvas, x + 85, y + 224, store.Pet(selectedPet).name, wndkit::kWhite);
        DrawText12(canvas, x + 85, y + 298, incomeLine.c_str(), wndkit::kWhite);
    }
    nameBox.DrawAt(canvas, x, y, nameBox.focus ? 0 : -1);
    priceBox.DrawAt(canvas, x, y, priceBox.focus ? 0 : -1);
    // The background is painted after everything else; the calls around it mark it as the layer
    // behind the texts and buttons.
    BeginBackground(canvas);
    // Without its own picture loaded, the pets tab falls back to the items background.
    DrawPicture(canvas, tab == 1 && petsBackground_.IsLoaded() ? petsBackground_ : background_, x, y);
    EndBackground(canvas);
    dirty = 0;
}
