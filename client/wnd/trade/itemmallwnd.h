#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "model/mallaccount.h"
#include "wnd/packwindow.h"

class WindowContext;

// The item mall: six catalogues the server fills, the bulletin board, an item's prices
// with the count to buy, the use help and the top-up link. Every purchase is a command.
class ItemMallWnd : public PackWindow {
public:
    static constexpr int kTabs = 6;
    static constexpr int kRowsPerPage = 7;
    static constexpr int kBulletinsPerPage = 18;
    enum Panel : int32_t { kBulletinList = 0, kBulletin = 1, kItemDetail = 2, kUseHelp = 3 };

    explicit ItemMallWnd(const WindowContext& context);
    ~ItemMallWnd() override;

    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnKey(uint32_t, uint32_t) override { return 1; }
    int Reset(int unused) override;

    // The mall's records changed the account; a good or detail of tab 1..6 makes that tab
    // the shown one.
    void OnAccountChanged(int tab);
    // The catalogues were emptied: nothing stays chosen.
    void OnGoodsEmptied();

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

    const std::deque<MallGood>& Catalogue(int tab) const { return Account().Catalogue(tab); }
    const char* TopUpAddress() const { return topUpAddress_; }
    int64_t Total(int k) const { return k >= 0 && k < 3 ? totals_[k] : 0; }
    // Whether buy button k (0..2) takes presses.
    bool BuyEnabled(int k) const;
    const MallGood* ChosenItem() const;
    // The chosen good's detail as shown (empty until it is known).
    const char* ChosenDetail() const;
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
    char helpText[2][1024] = {};

private:
    static int Clamp(int tab) { return MallAccount::TabIndex(tab); }
    const MallAccount& Account() const;
    // The bulletin list's first page, nothing chosen and no totals.
    void StartAtBulletins();
    void ClearChoice();
    void Recount();
    void SetActive();
    ImageButton* ActiveButtonAt(int px, int py) const;
    std::vector<ImageButton*> Buttons() const;
    void DrawRows(WCanvas* canvas);
    void DrawPanel(WCanvas* canvas);

    const WindowContext& context_;
    int64_t totals_[3] = {};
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
