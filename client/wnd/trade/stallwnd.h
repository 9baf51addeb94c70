#pragma once
#include <cstdint>
#include <memory>

#include "game/gamewindowtable.h"
#include "ui/buttons.h"
#include "ui/editbox.h"
#include "ui/listctrl.h"
#include "ui/tooltip.h"
#include "wnd/packwindow.h"

class WindowContext;

// The player's own stall: the stall's name, the bag items and pets put on sale with their
// prices, and the income since it opened. Items put on sale are locked in the bag until
// they are taken off, the window hides or the game screen resets.
class StallWnd : public PackWindow, public TooltipSource {
public:
    static constexpr int kItemRows = 24;
    static constexpr int kPetRows = 10;
    static constexpr int kPetsOnSale = 3;
    static constexpr int kNameLimit = 20;  // bytes of the stall's name
    static constexpr int32_t kMaxPrice = 50000000;
    // The item grid: six columns by four rows, hit on a 37-pixel pitch, drawn on 38.
    static constexpr int kGridLeft = 13, kGridTop = 74, kHitPitch = 37, kDrawPitch = 38;
    static constexpr int kGridRight = 232, kGridBottom = 219;
    // The pets tab's grid, two columns.
    static constexpr int kPetGridX = 29, kPetGridY = 84, kPetGridW = 194, kPetGridH = 130;
    static constexpr uint32_t kOnSaleColour = 0x59EC59, kMarkedColour = 0xF2F200;
    static constexpr const char* kDefaultName = "杂货铺";
    static constexpr const char* kNameTooLong = "名字不能超过20个字符！";
    static constexpr const char* kItemPriceRefused = "物品价格不小于0或大于5千万！";
    static constexpr const char* kPetPriceRefused = "宠物价格不小于0或大于5千万！";
    static constexpr const char* kPetLimit = "宠物上架数量已达上限！";
    static constexpr const char* kNegativePrice = "价格不为0!";

    // Message 123's codes besides 1..95 (a bag slot + 1 priced or sold).
    enum Code : int8_t { kOpen = 0, kName = -1, kLogText = -2, kIncome = -3 };

    struct ItemRow {
        int32_t pictureId = 0;
        int32_t itemId = 0;
        int32_t price = 0;
        int16_t count = 0;
        uint8_t quality = 0;
        char name[32] = {};
        uint8_t onSale = 0;
    };
    struct PetRow {
        int32_t petId = 0;
        char name[100] = {};
        int32_t price = 0;
        uint8_t onSale = 0;
    };

    // Message 123's records, one per code.
    struct OpenRecord {
        uint8_t open = 0;   // 1 the stall opens, 0 it closes
        uint8_t reset = 0;  // 1 a new stall: rows from the bag, nothing on sale
    };
    struct PricedRecord {
        int slot = 0;        // bag slot 0..94
        int32_t price = 0;   // -1 leaves the row as it is
    };
    struct NameRecord {
        char name[20] = {};  // display text
    };
    struct IncomeRecord {
        int32_t amount = 0;
    };


    explicit StallWnd(const WindowContext& context);
    ~StallWnd() override;

    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    // Esc empties the focused box: 0 (used); other keys 1.
    int OnKey(uint32_t key, uint32_t keyData) override;
    int OnHover(int, int) override { return 0; }
    int Reset(int unused) override;
    TooltipAnswer TooltipFor(int subject, TooltipContent* out) override;

    // Message 123: the stall opens, closes or starts anew; a bag item priced or sold; the
    // name the server keeps; income added (kept at the int32 range's edges).
    void OnOpen(const OpenRecord& record);
    void OnPriced(const PricedRecord& record);
    void OnNamed(const NameRecord& record);
    void OnIncome(const IncomeRecord& record);
    // A new stall: rows from the bag, nothing on sale, unit "银".
    void Clear();
    void FillItemRows();
    void FillPetList();
    void ArrangeButtons();

    // The stall's name as the server keeps it, into the name box.
    void SetName(const char* name) { nameBox.SetText(name); }
    const char* Name() const { return nameBox.GetText(); }
    bool NameBoxFocused() const { return nameBox.focus != 0; }
    // Typed characters reach the name and price boxes through the keyboard focus.
    int OnChar(uint32_t code, uint32_t lparam);
    // One of the hero's pets is gone: its row leaves and the rows after it move up.
    void RemovePetRow(int row);

    // The name box's Enter and the click outside it: a name over 20 bytes is refused,
    // otherwise masked, made fit for a line and sent.
    void OnNameOk();
    void CommitName();
    void OnPriceCheck();
    void OnPriceOk();
    void OnWithdrawClick();
    void OnCloseClick();
    void OnTradeLogClick();
    void ShowItemsTab();
    void ShowPetsTab();
    void OnAddCount();
    void OnSubCount();
    // A left click (kind 0) on the pet cell (row, column).
    void OnPetGridClick(int kind, int row, int column);
    // Every bag slot's lock undone, as hiding and a reset do.
    void UnlockBag();

    // The cell (bag slot 0..23) under a window point of the item grid, -1 outside.
    static int ItemCellAt(int lx, int ly);
    // The price box's number, -1 without one.
    int32_t PriceBoxValue() const;
    void FocusBox(EditBox& box);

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
    const char* UnitText() const { return unitText; }
    bool HasPetsBackground() const { return petsBackground_.IsLoaded(); }
    bool HasSelectionFrame() const { return selection_.IsLoaded(); }
    GridListCtrl& PetGrid() { return petGrid; }

    int32_t incomeTotal = 0;
    int32_t tab = 0;              // 0 items, 1 pets
    const char* unitText = "金";
    ItemRow items[kItemRows];     // one per bag slot of the first page
    PetRow pets[kPetRows];
    int32_t selectedItemRow = -1;
    int32_t selectedPet = -1;
    int32_t selectedPetRow = -1, selectedPetColumn = -1;
    int32_t petsOnSale = 0;
    int32_t onSalePetIds[kPetRows] = {};
    uint8_t ownStallOpen = 0;
    EditBox nameBox;
    EditBox priceBox;
    GridListCtrl petGrid;

private:
    bool InsideBox(const EditBox& box, int lx, int ly) const;
    void ReleaseBoxes();
    void RecolourPets();
    bool PetMarked(int32_t petId) const;
    void RefreshCounts();
    ImageButton* LiveButtonAt(int px, int py);
    int LiveButtons(ImageButton** out) const;

    std::unique_ptr<ImageButton> itemsTab_, petsTab_, tradeLog_, closeStall_, putOnSale_, takeOff_, add_, sub_;
    TcbImage petsBackground_;  // the pets tab's panel; the items tab's is the window's own
    TcbImage selection_;       // the shared frame round the selected item
    bool itemTakeOffLive_ = false;  // the items tab shows 下架 in place of 上架
    const WindowContext& context_;
};
