#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <memory>
#include <vector>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "ui/editbox.h"
#include "wnd/packwindow.h"

class WindowContext;

// The point-card consignment: offer point cards for money, the market of others' offers
// and the hero's own offers. The server decides every deal; the window sends "consign".
class ConsignWnd : public PackWindow {
public:
    static constexpr int kRows = 7;
    // A list keeps this many offers; the oldest go first.
    static constexpr size_t kMaxRows = 1000;
    static constexpr int32_t kMaxPrice = 100000000;
    enum Panel : int32_t { kSell = 0, kMarket = 1, kOwn = 2 };

    struct ConsignEntry {
        int32_t id = 0;
        int32_t amount = 0;
        int32_t price = 0;
        int32_t time = 0;
        uint8_t status = 0;  // own offers: 0 not sold, 1 expired, 2 sold
    };
    // The kind of button a row shows.
    enum class RowButton { kNone, kBuy, kTakeOut, kAnnul };

    explicit ConsignWnd(const WindowContext& context);
    ~ConsignWnd() override;

    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t, PackedPoint) override { return 1; }
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnKey(uint32_t key, uint32_t keyData) override;
    int Reset(int unused) override;

    // Message 146: the panel numbered 1..3 shown or hidden; an offer on the market (amount
    // 0 takes the offer of that id off) and one of the hero's own (the same id replaces it,
    // its row's button stays as it was).
    void OpenPanel(int number, bool show);
    void ApplyMarketEntry(const ConsignEntry& entry);
    void ApplyOwnEntry(const ConsignEntry& entry);
    // Typed characters go to the price box.
    int OnChar(uint32_t code, uint32_t lparam) { return priceBox.OnChar(code, lparam); }

    void SetPanel();
    void ShowPage();
    void ReadPrice();
    void OnSaleClick();
    void OnPrevPage();
    void OnNextPage();
    void OnBuyClick();
    void OnTakeOutClick();
    void OnAnnulClick();
    void ChooseAmount(int32_t value);
    void ChooseDuration(int32_t seconds);
    // Presses the row button of row r (0..6), as a click on it does.
    void PressRow(int row);

    const std::deque<ConsignEntry>& Market() const { return market_; }
    const std::deque<ConsignEntry>& Own() const { return own_; }
    RowButton RowButtonOf(int row) const;
    // The figure lines drawn at y 39: the hero's money and the mall figure, grouped.
    std::string MoneyText() const;
    std::string MallText() const;

    int32_t panel = kSell;
    int32_t page = 0;
    int32_t selectedRow = -1;
    int32_t amount = 0;         // 0, 50, 100 or 200
    int32_t duration = 0;       // seconds: 0, 28800, 43200 or 86400
    int32_t price = 0;
    int32_t currentValue = 0;   // the mall figure shown beside the money
    EditBox priceBox;

private:
    std::deque<ConsignEntry>* CurrentList();
    const ConsignEntry* RowEntry(const std::deque<ConsignEntry>& list) const;
    ImageButton* ControlAt(int px, int py) const;
    void TakePriceFromBox();

    const WindowContext& context_;
    std::deque<ConsignEntry> market_, own_;
    TcbImage sales_, trade_, query_;
    const TcbImage* current_ = nullptr;
    std::unique_ptr<ImageButton> amounts_[3], durations_[3], confirm_, cancel_, pageUp_, pageDown_, buy_[kRows],
        takeOut_[kRows], annul_[kRows];
    std::vector<ImageButton*> live_;
};
