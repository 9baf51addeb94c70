#pragma once
#include <cstdint>
#include <memory>

#include "game/gamewindowtable.h"
#include "model/stallstore.h"
#include "ui/buttons.h"
#include "ui/editbox.h"
#include "ui/listctrl.h"
#include "ui/tooltip.h"
#include "wnd/packwindow.h"

class WindowContext;

// The player's own stall, drawn from the stall's store: the stall's name, the bag items
// and pets put on sale with their prices, and the income since it opened. Items put on
// sale are locked in the bag until they are taken off, the window hides or the game
// screen resets.
class StallWnd : public PackWindow, public TooltipSource {
public:
    // The item grid's corner; cells are hit on a 37-pixel pitch.
    static constexpr int kGridLeft = 13, kGridTop = 74;
    static constexpr int kPetGridX = 29, kPetGridY = 84;
    static constexpr uint32_t kOnSaleColour = 0x59EC59;

    explicit StallWnd(const WindowContext& context);
    ~StallWnd() override;

    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    // The drawn buttons and the name box.
    void ListParts(WindowParts& parts) const override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    // Esc empties the focused box: 0 (used); other keys 1.
    int OnKey(uint32_t key, uint32_t keyData) override;
    int OnHover(int, int) override { return 0; }
    int Reset(int unused) override;
    TooltipAnswer TooltipFor(int subject, TooltipContent* out) override;

    // What message 123 did to the store, shown: the stall opens (the hero's sign, the
    // window), closes or starts anew; the row of a priced bag item; the name (the sign and
    // the name box); the income.
    void OnOpen(const StallOpenRecord& record);
    void OnPriced(int row);
    void OnNamed(const StallNameRecord& record);
    void OnIncome() { dirty = 1; }

    // The stall's name as the server keeps it, into the name box.
    void SetName(const char* name) { nameBox.SetText(name); }
    const char* Name() const { return nameBox.GetText(); }
    bool NameBoxFocused() const { return nameBox.focus != 0; }
    // Typed characters reach the name and price boxes through the keyboard focus.
    int OnChar(uint32_t code, uint32_t lparam);
    // One of the hero's pets is gone: its row leaves and the rows after it move up.
    void RemovePetRow(int row);

    // The name box's Enter: a name over 20 bytes is refused, otherwise masked, made fit
    // for a line and sent.
    void OnNameOk();
    // 上架 with the price box's price; 下架.
    void OnPriceOk();
    void OnWithdrawClick();
    // A left click (kind 0) on the pet cell (row, column).
    void OnPetGridClick(int kind, int row, int column);
    // The rows take what the bag's first page holds now.
    void FillItemRows();

    ImageButton* ItemsTabButton() const { return itemsTab_.get(); }
    ImageButton* PetsTabButton() const { return petsTab_.get(); }
    ImageButton* TradeLogButton() const { return tradeLog_.get(); }
    ImageButton* CloseStallButton() const { return closeStall_.get(); }
    ImageButton* PutOnSaleButton() const { return putOnSale_.get(); }
    ImageButton* TakeOffButton() const { return takeOff_.get(); }
    ImageButton* AddCountButton() const { return add_.get(); }
    ImageButton* SubCountButton() const { return sub_.get(); }
    // Whether a button takes part in the current tab.
    bool Live(const ImageButton* button) const;
    bool HasPetsBackground() const { return petsBackground_.IsLoaded(); }
    bool HasSelectionFrame() const { return selection_.IsLoaded(); }
    GridListCtrl& PetGrid() { return petGrid_; }

    int32_t tab = 0;  // 0 items, 1 pets
    int32_t selectedItemRow = -1;
    int32_t selectedPet = -1;
    EditBox nameBox;
    EditBox priceBox;

private:
    StallStore& Store() const;
    void StartNew();
    void FillPetList();
    void ArrangeButtons();
    void CommitName();
    void OnPriceCheck();
    void OnCloseClick();
    void ShowTab(int newTab);
    void OnAddCount();
    void OnSubCount();
    void UnlockBag();
    int32_t PriceBoxValue() const;
    void FocusBox(EditBox& box);
    bool InsideBox(const EditBox& box, int lx, int ly) const;
    void ReleaseBoxes();
    void RecolourPets();
    bool PetMarked(int32_t petId) const;
    void RefreshCounts();
    void SetStallMarks(bool open);
    ImageButton* LiveButtonAt(int px, int py);
    int LiveButtons(ImageButton** out) const;

    int32_t selectedPetRow_ = -1, selectedPetColumn_ = -1;
    GridListCtrl petGrid_;
    std::unique_ptr<ImageButton> itemsTab_, petsTab_, tradeLog_, closeStall_, putOnSale_, takeOff_, add_, sub_;
    TcbImage petsBackground_;  // the pets tab's panel; the items tab's is the window's own
    TcbImage selection_;       // the shared frame round the selected item
    bool itemTakeOffLive_ = false;  // the items tab shows 下架 in place of 上架
    bool marksShown_ = false;       // the hero shows the stall's sign
    const WindowContext& context_;
};
