#pragma once
#include <cstdint>
#include <memory>

#include "core/tcimage.h"
#include "game/bag.h"
#include "game/bagpages.h"
#include "game/gamewindowtable.h"
#include "model/itemtype.h"
#include "ui/buttons.h"
#include "ui/tooltip.h"
#include "wnd/packwindow.h"
#include "wnd/slotgrid.h"
#include "wnd/tabstrip.h"

class Person;
class WindowContext;

// The repair and identify window of an NPC. The repair layout shows the nine worn items,
// the hero's figure and the bag page by page; the identify layout the bag alone. A click
// on an item of type 1 asks the server to repair or identify it; the server answers a
// repair with its cost, which the player confirms in the shared message box before the
// same request goes out again.
class RepairWnd : public PackWindow, public TooltipSource {
public:
    static constexpr int kPages = BagPageFlags::kPages;
    static constexpr int kCellsPerPage = Bag::kPageSlots;
    static constexpr int kEquipSlots = Bag::kEquipSlots;
    static constexpr int kEquipSize = 36;
    // A selection of an equipment slot k is kFirstEquipSelection + k.
    static constexpr int kFirstEquipSelection = kCellsPerPage;
    // Requests of one kind closer than this are not sent (milliseconds).
    static constexpr uint32_t kRequestInterval = 500;
    static constexpr int kModeOrdinary = 1, kModeSpecial = 2;
    static constexpr int kTabStep = 50, kTabHeight = 18, kTabWidth = 200;
    static constexpr int kSoundRepaired = 2028;

    // Where each layout puts the bag grid and the tab strip.
    struct Layout {
        int gridX, gridY;
        int tabX, tabY;
        int moneyY;
    };
    static constexpr Layout kRepairLayout{23, 254, 38, 409, 454};
    static constexpr Layout kIdentifyLayout{13, 72, 33, 240, 318};
    // The equipment slots: window position and the equipment number shown there.
    static constexpr int kEquipX[kEquipSlots] = {59, 20, 20, 20, 20, 20, 59, 98, 137};
    static constexpr int kEquipY[kEquipSlots] = {54, 54, 93, 132, 171, 210, 210, 210, 210};
    static constexpr int kEquipNumber[kEquipSlots] = {5, 1, 2, 4, 3, 6, 7, 9, 8};
    // The request the cost question belongs to.
    enum class Request : uint8_t { kNone, kItem, kAll };

    explicit RepairWnd(const WindowContext& context);
    ~RepairWnd() override;

    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    // The close button and the title.
    void ListParts(WindowParts& parts) const override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int Reset(int unused) override;
    // The bag item (subject - 1) or an empty equipment slot's hint.
    TooltipAnswer TooltipFor(int subject, TooltipContent* out) override;

    // ---- the server's records ----
    // 82/1-2 and 97/1: the mode (the sub-type) and the NPC id.
    void SetService(int32_t newMode, int32_t npc);
    // 82/0: the cost of the last request, asked in the shared message box; its OK sends
    // the request again.
    void AskCost(int32_t newCost);
    // The two layouts (the window keeps its place, takes the layout's size and buttons).
    void UseRepairLayout();
    void UseIdentifyLayout();

    // Splits the bag page flags as the bag window does (two decimal digits per page).
    void SetPageFlags(int32_t flags);
    int32_t PageValue(int page) const { return pages_.Page(page); }
    // The tab's label: "背包" or "行囊" by its page value.
    static const char* TabLabel(int page, int32_t value);

    // ---- the player ----
    // A window point on a tab, an equipment slot or a bag cell: what it does, and whether
    // the point hit one of them.
    bool ClickItem(int wx, int wy);
    void RepairItem();
    void IdentifyItem();
    // The cost box's OK: the remembered request again, in its form.
    void SendRepairItem();
    void OnRepairAllClick();

    // The bag position the selection stands for, -1 for none.
    int SelectedPosition() const;
    // The equipment slot (0..8) and the bag cell (0..23) under a window point, -1 for none.
    int EquipSlotAt(int wx, int wy) const;
    int CellAt(int wx, int wy) const;
    const Layout& CurrentLayout() const { return identify != 0 ? kIdentifyLayout : kRepairLayout; }
    ImageButton* RepairAllButton() const { return repairAll_.get(); }
    const TabStrip& Tabs() const { return identify != 0 ? identifyTabs_ : repairTabs_; }
    const Person& Figure() const { return *figure_; }

    uint8_t identify = 0;         // 0 the repair layout, 1 the identify layout
    int32_t currentPage = 0;
    int32_t selectedItem = -1;    // 0..23 a cell of the page, 24..32 an equipment slot
    int32_t mode = 0;             // 1 ordinary, 2 special repair
    int32_t npcId = 0;
    int32_t askedItemId = 0;      // the last item sent in a request
    int32_t cost = 0;
    // The repair request the next cost answers: its kind, form, NPC and item as sent.
    Request askedKind = Request::kNone;
    int32_t askedMode = 0;
    int32_t askedNpc = 0;

private:
    SlotGrid Grid() const;
    // The figure copies the hero's looks.
    void RefreshFigure();
    void SettleTabs();
    ImageButton* ButtonAt(int px, int py) const;
    // Whether a request of the kind may go now (and, when it may, the time is kept).
    bool Throttle(uint32_t& last, bool& any);
    void AskDescription(int position);

    BagPageFlags pages_;
    TabStrip repairTabs_, identifyTabs_;
    const WindowContext& context_;
    std::unique_ptr<ImageButton> repairAll_;
    std::unique_ptr<Person> figure_;
    TcbImage identifyBack_, selection_;
    uint32_t lastRepair_ = 0, lastIdentify_ = 0;
    bool repaired_ = false, identified_ = false;
};
