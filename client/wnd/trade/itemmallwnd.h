#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "wnd/itemtext.h"
#include "wnd/packwindow.h"

class RecordReader;

// The item mall: six catalogues the server fills, the bulletin board, an item's prices
// with the count to buy, the use help and the top-up link. Every purchase is a command.
class ItemMallWnd : public PackWindow {
public:
    static constexpr int kTabs = 6;
    static constexpr int kRowsPerPage = 7;
    static constexpr int kBulletinsPerPage = 18;
    // The bulletins keep this many rows; the oldest go first. A catalogue holds a row per
    // item index (one byte), so at most 256.
    static constexpr size_t kMaxRows = 1000;
    enum Panel : int32_t { kBulletinList = 0, kBulletin = 1, kItemDetail = 2, kUseHelp = 3 };

    struct MallItem {
        int32_t index = 0;
        char name[21] = {};
        int32_t price[3] = {};
        int32_t value = 0;
        uint8_t bytes[2] = {};
        char shortText[200] = {};
        ItemDescText detail;
        uint16_t pictureId = 0;
        bool hasIcon = false;  // false for a row emptied by a refresh or never sent
    };
    struct Bulletin {
        int32_t number = 0;  // the server's number - 1
        char title[100] = {};
        char body[500] = {};
    };

    ItemMallWnd(void* instance, int x, int y, int w, int h);
    ItemMallWnd() : ItemMallWnd(nullptr, 0, 0, 0, 0) {}
    ~ItemMallWnd() override;

    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnKey(uint32_t, uint32_t) override { return 1; }
    int Reset(int unused) override;

    // Message 69, sub-types 1 to 6 (byte 1 the type, byte 2 the sub-type).
    void OnServerMessage(const RecordReader& r);

    void SelectTab(int tab);
    void OnBulletinClick();
    void OnUseHelpClick();
    void OnCatalogueClick();
    void OnBuyClick();
    void OnTopUpClick();
    void OnCountDown();
    void OnCountUp();
    void OnPageUp();
    void OnPageDown();
    // A catalogue row of the page (0..6): the item, its detail asked for, panel 2.
    void ChooseRow(int row);
    // A press on bulletin row (0..17) of the page at the calendar second now: two presses
    // on the list within a second open the title last pressed.
    void PressBulletinRow(int row, int64_t now);

    const std::deque<MallItem>& Catalogue(int tab) const { return catalogues_[Clamp(tab)]; }
    const std::vector<Bulletin>& Bulletins() const { return bulletins_; }
    // The text of the header numbers of message 69/2.
    const char* HeaderText() const { return headerText_; }
    const char* TopUpAddress() const { return topUpAddress_; }
    int64_t Total(int k) const { return k >= 0 && k < 3 ? totals_[k] : 0; }
    // Whether buy button k (0..2) takes presses.
    bool BuyEnabled(int k) const;
    const MallItem* ChosenItem() const;
    // Titles of the bulletin list as shown.
    std::vector<const char*> BulletinRows() const;

    int32_t tab = 1;
    int32_t panel = kBulletinList;
    int32_t rememberedPanel = -1;
    int32_t page = 0;
    int32_t bulletinPage = 0;
    int32_t chosenItem = -1;
    int32_t chosenRow = -1;
    int32_t hoveredRow = -1;
    int32_t chosenBulletin = -1;
    int32_t count = 1;
    int32_t header[2] = {};
    char helpText[2][1024] = {};

private:
    static int Clamp(int tab) { return tab >= 1 && tab <= kTabs ? tab - 1 : 0; }
    // The bulletin list's first page, nothing chosen and no totals.
    void StartAtBulletins();
    void ClearChoice();
    void Recount();
    void SetActive();
    void PutItem(const RecordReader& r);
    void PutDetail(const RecordReader& r);
    void PutBulletinTitle(const RecordReader& r);
    void PutBulletinBody(const RecordReader& r);
    ImageButton* ActiveButtonAt(int px, int py) const;
    std::vector<ImageButton*> Buttons() const;
    void DrawRows(WCanvas* canvas);
    void DrawPanel(WCanvas* canvas);

    std::deque<MallItem> catalogues_[kTabs];
    std::vector<Bulletin> bulletins_;
    int64_t totals_[3] = {};
    char headerText_[64] = {};
    char topUpAddress_[256] = {};
    int64_t lastBulletinPress_ = -1;
    int32_t bulletinSelection_ = -1;
    int32_t animation_ = 0;

    TcbImage bulletinList_, trade_, useHelp_;
    TcaAnimation sel_;
    std::unique_ptr<ImageButton> topUp_, tabs_[kTabs], bulletinBoard_, useHelpButton_, pageUp_, pageDown_, catalogue_,
        buy_[3], countMinus_, countPlus_, pageMinus_, pagePlus_, help_[4];
    std::vector<ImageButton*> active_;
};

template <>
struct WindowSlotOf<ItemMallWnd> {
    static constexpr WindowSlot value = WindowSlot::kItemMallWnd;
};
