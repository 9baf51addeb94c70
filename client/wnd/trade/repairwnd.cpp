/*
 * Shows a page of the bag, and with it the worn equipment and the hero's figure in the repair
 * layout, and asks an NPC to repair or identify the item clicked. The identify flag switches
 * between the two layouts. A click sets selectedItem, SelectedPosition turns that into a bag
 * position, and RepairItem or IdentifyItem sends the request. A repair takes two rounds: the asked
 * fields remember the first request, AskCost puts the price to the player, and a yes sends the
 * same request again.
 */
#include "wnd/trade/repairwnd.h"

#include <cstdio>
#include <cstring>

#include "commands/gamecommands.h"
#include "core/appsound.h"
#include "core/globals.h"
#include "core/itemicons.h"
#include "core/textconv.h"
#include "core/textwrap.h"
#include "game/bag.h"
#include "game/screenrequests.h"
#include "game/windowcontext.h"
#include "model/herodata.h"
#include "platform/clock.h"
#include "ui/cursorstate.h"
#include "wnd/itemtext.h"
#include "wnd/windowkit.h"
#include "wnd/wndcolours.h"
#include "wnd/trade/traderequests.h"
#include "world/persondraw.h"
#include "world/person.h"

namespace {

constexpr uint32_t kRepairMallColour = 0xE8E682;
// Where the hero's figure stands, and the identify layout's size without its picture.
constexpr int kFigureX = 122, kFigureY = 200;
// The title stands below the HUD's hero panel, which covers the window's top rows at home.
constexpr int kTitleY = 32;
const char* TitleOf(int identify) { return identify != 0 ? "鉴 定" : "修 理"; }
constexpr int kIdentifyWidth = 252, kIdentifyHeight = 345;

// In the same order as kEquipX, kEquipY and kEquipNumber: entry k here belongs to entry k there.
// Two slots share one label.
const char* const kSlotHints[RepairWnd::kEquipSlots] = {"时装", "头饰", "项链", "防具", "武器",
                                                        "鞋子", "戒指", "背饰 ", "戒指"};
// Only starting labels: SettleTabs replaces them from the page flags as soon as the constructor
// calls Reset.
const char* const kInitialLabels[RepairWnd::kPages] = {"行囊", "背包", "背包", "背包"};

// The NPC takes only repairable items.
bool RepairTakesItem(const Bag& bag, int position) {
    // The position is tested first, so the type is read only where there is an item. Requests and
    // the drawing of the bag grid share this rule, so an item the NPC refuses is not drawn there
    // either.
    return bag.HasItem(position) && ToItemType(bag.GetItemType(position)) == ItemType::kRepairable;
}

WindowLook RepairLook() {
    WindowLook look;
    look.pack = "repair";
    look.background = "menu/repair/back.tcb";
    look.width = 262;
    look.height = 470;
    look.closeX = 212;
    look.closeY = 16;
    look.home = {20, WindowHome::kCentred, GameWindowBase::kAboveHudHeight};
    return look;
}

void RepairAllClicked(void* user) { static_cast<RepairWnd*>(user)->OnRepairAllClick(); }

// 12-px text; a number grouped by three and centred in a width at 6 pixels a character.
void RepairCentred12(WCanvas* canvas, int x, int width, int y, int value, uint32_t colour) {
    // A number that cannot be formatted is left out. For 12345 the text is 12,345, 6 characters
    // and 36 pixels, so in a width of 80 it starts 22 pixels in.
    char text[32];
    if (FormatGroupedNumber(value, text, sizeof text, 3, ",") == nullptr) return;
    const int w = static_cast<int>(std::strlen(text)) * 6;
    wndkit::DrawText12(canvas, x + (width - w) / 2, y, text, colour);
}

}  // namespace

// Both tab strips are built at once, so changing the layout later creates no buttons.
RepairWnd::RepairWnd(const WindowContext& context)
    : PackWindow(0, 0, 0, 0, RepairLook()),
      repairTabs_(this, kPages, kRepairLayout.tabX, kRepairLayout.tabY, kTabStep, "menu/share/newbutton.tca",
                  kInitialLabels),
      identifyTabs_(this, kPages, kIdentifyLayout.tabX, kIdentifyLayout.tabY, kTabStep, "menu/share/newbutton.tca",
                    kInitialLabels),
      context_(context),
      figure_(std::make_unique<Person>()) {
    {
        // The scope lasts to the closing brace, so the pictures, those of the tabs included, are
        // loaded inside it.
        WindowPackScope pack("repair");
        identifyBack_.Load("menu/repair/judgeback.tcb");
        selection_.Load("menu/share/selbox.tcb");
        repairAll_ = wndkit::MakeButton(this, 204, 59, "menu/repair/repairall.tca", nullptr, "修理装备着的所有装备",
                                        RepairAllClicked, this);
        for (TabStrip* strip : {&repairTabs_, &identifyTabs_})
            for (int k = 0; k < kPages; ++k)
                if (ImageButton* b = strip->Button(k)) {
                    b->SetImage("menu/share/newbutton.tca");
                    b->CentreText();
                }
    }
    tooltipSource = this;
    Reset(0);
}

RepairWnd::~RepairWnd() {
}

// The repair layout comes first, so that PackWindow::Reset finds its size and not that of the
// identify layout.
int RepairWnd::Reset(int unused) {
    UseRepairLayout();
    PackWindow::Reset(unused);
    currentPage = 0;
    selectedItem = -1;
    mode = 0;
    npcId = 0;
    askedItemId = 0;
    askedKind = Request::kNone;
    askedMode = 0;
    askedNpc = 0;
    cost = 0;
    lastRepair_ = lastIdentify_ = 0;
    // These tell whether a request time has been recorded at all, so the first request passes
    // whatever the clock reads.
    repaired_ = identified_ = false;
    pages_ = BagPageFlags();
    // Needed again although UseRepairLayout has already settled the tabs, because that ran with
    // the old page and flags.
    SettleTabs();
    RefreshFigure();
    return 1;
}

void RepairWnd::UseRepairLayout() {
    identify = 0;
    // The loaded picture decides the size; the fixed numbers serve only when it is absent.
    if (background_.IsLoaded()) {
        width = background_.width;
        height = background_.height;
    } else {
        width = RepairLook().width;
        height = RepairLook().height;
    }
    SettleTabs();
    dirty = 1;
}

// Needs the same steps as the repair layout: flag, size, tabs, repaint. Setting the flag alone
// would leave the window with the other layout's size.
void RepairWnd::UseIdentifyLayout() {
    identify = 1;
    width = identifyBack_.IsLoaded() ? identifyBack_.width : kIdentifyWidth;
    height = identifyBack_.IsLoaded() ? identifyBack_.height : kIdentifyHeight;
    SettleTabs();
    dirty = 1;
}

// The figure is a separate Person, so posing it leaves the hero in the world alone. It copies the
// looks of this moment; a later change of clothes shows only after the next Show(true) or Reset.
void RepairWnd::RefreshFigure() {
    Person& p = *figure_;
    p.Reset();
    if (OwnPerson != nullptr) {
        p.cloth = OwnPerson->cloth;
        p.hair = OwnPerson->hair;
        p.weapon = OwnPerson->weapon;
    }
    p.action = 1;
    p.iFlag = kPersonOwnHero;
    p.cur_dir = 0;
    p.previewMode = 2;
    // With cloth 0 there is nothing to load, and Draw leaves the figure out by the same test.
    if (p.cloth != 0) p.LoadAppearance();
}

// Price and selection are cleared on hiding as well as on showing. The asked fields are left
// alone, so a question answered after the window closed still knows its request.
void RepairWnd::Show(bool on) {
    cost = 0;
    selectedItem = -1;
    if (on) {
        SettleTabs();
        RefreshFigure();
    }
    PackWindow::Show(on);
}

// ---- records ----

void RepairWnd::SetService(int32_t newMode, int32_t npc) {
    // These apply to requests made from now on. One already sent keeps its own copies in askedMode
    // and askedNpc.
    mode = newMode;
    npcId = npc;
}

// The answer runs later through the window's pointer, so the window object has to live until then;
// merely hiding it does no harm.
void RepairWnd::AskCost(int32_t newCost) {
    cost = newCost;
    char question[128];
    std::snprintf(question, sizeof question, "修理费需要 %d 金。\n你确定修理吗？", cost);
    // The player agreed to a cost: the request goes even if the window was closed meanwhile.
    context_.screen().ConfirmThenRun(question, [this] { SendRepairItem(); });
}

// ---- pages ----

void RepairWnd::SetPageFlags(int32_t flags) {
    pages_ = BagPageFlags::Split(flags);
    // A page that has lost its tab gives way to page 0 before SettleTabs marks the current one.
    if (!pages_.HasTab(currentPage)) currentPage = 0;
    SettleTabs();
    dirty = 1;
}

// The value is the page's entry from the flags. 1, 2, 6 and 12 give the same label on any page,
// but 3 and 24 depend on the page: 3 takes the last line on page 0 and the second test on page 1.
const char* RepairWnd::TabLabel(int page, int32_t value) {
    if (value == 1 || value == 6 || value == 2 || value == 12) return "背包";
    if (page != 0 && (value == 3 || value == 24)) return "背包";
    return "行囊";
}

// Both strips are kept up to date, not just the one in use, so either layout can be drawn next.
void RepairWnd::SettleTabs() {
    for (TabStrip* strip : {&repairTabs_, &identifyTabs_}) {
        for (int page = 0; page < kPages; ++page) {
            strip->SetUsable(page, pages_.HasTab(page));
            ImageButton* b = strip->Button(page);
            if (b == nullptr) continue;
            const char* label = TabLabel(page, pages_.Page(page));
            const size_t n = std::strlen(label);
            // The terminating zero is copied too, and the length is in bytes.
            std::memcpy(b->text, label, n + 1);
            b->textLength = static_cast<int32_t>(n);
            b->CentreText();
        }
        strip->SetCurrent(currentPage);
    }
}

// ---- places ----

SlotGrid RepairWnd::Grid() const {
    // Worked out on each call, because the layout may have changed since the last one. Cell size
    // and step are both the pitch, so there are no gaps between cells.
    const Layout& l = CurrentLayout();
    constexpr int pitch = Bag::kCellPitch;
    return SlotGrid{l.gridX, l.gridY, Bag::kColumns, Bag::kRows, pitch, pitch, pitch, pitch};
}

int RepairWnd::EquipSlotAt(int wx, int wy) const {
    // The identify layout has no equipment slots, so a point there goes on to the bag grid.
    if (identify != 0) return -1;
    for (int k = 0; k < kEquipSlots; ++k)
        if (wx >= kEquipX[k] && wx < kEquipX[k] + kEquipSize && wy >= kEquipY[k] && wy < kEquipY[k] + kEquipSize)
            return k;
    return -1;
}

int RepairWnd::CellAt(int wx, int wy) const { return Grid().CellAt(wx, wy); }

// selectedItem holds two ranges: a cell of the current page, or an equipment slot counted from
// kFirstEquipSelection. Cell 5 on page 2 gives 2 * kCellsPerPage + 5. Anything else, such as the
// -1 of no selection, gives -1.
int RepairWnd::SelectedPosition() const {
    if (selectedItem >= 0 && selectedItem < kCellsPerPage) return currentPage * kCellsPerPage + selectedItem;
    if (selectedItem >= kFirstEquipSelection && selectedItem < kFirstEquipSelection + kEquipSlots)
        return Bag::EquipPositionOf(kEquipNumber[selectedItem - kFirstEquipSelection]);
    return -1;
}

ImageButton* RepairWnd::ButtonAt(int px, int py) const {
    // In the identify layout a null takes the place of the repair-all button, which is not drawn
    // there and must not be hit.
    ImageButton* const list[] = {close_.get(), identify == 0 ? repairAll_.get() : nullptr};
    return wndkit::ButtonAt(list, static_cast<int>(std::size(list)), *this, px, py);
}

// ---- the player ----

bool RepairWnd::ClickItem(int wx, int wy) {
    const Layout& l = CurrentLayout();
    if (wx >= l.tabX && wx < l.tabX + kTabWidth && wy >= l.tabY && wy < l.tabY + kTabHeight) {
        // Division by the step counts any gap after a tab as part of that tab. A click in this row
        // is used up even when the page has no tab.
        const int tab = (wx - l.tabX) / kTabStep;
        if (pages_.HasTab(tab) && tab != currentPage) {
            currentPage = tab;
            // Cell numbers belong to a page, so a kept selection would point at another item after
            // the turn.
            selectedItem = -1;
            SettleTabs();
        }
        dirty = 1;
        return true;
    }
    if (const int k = EquipSlotAt(wx, wy); k >= 0) {
        selectedItem = kFirstEquipSelection + k;
        dirty = 1;
        // There is no separate button to confirm the item: selecting it sends the request at once.
        RepairItem();
        return true;
    }
    if (const int cell = CellAt(wx, wy); cell >= 0) {
        selectedItem = cell;
        dirty = 1;
        if (identify != 0) IdentifyItem();
        else RepairItem();
        return true;
    }
    return false;
}

// The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 it is 32. A
// refused call leaves the recorded time alone, so repeated clicks do not lengthen the wait.
bool RepairWnd::Throttle(uint32_t& last, bool& any) {
    const uint32_t now = timeGetTime();
    if (any && now - last < kRequestInterval) return false;
    any = true;
    last = now;
    return true;
}

void RepairWnd::RepairItem() {
    const int position = SelectedPosition();
    // The throttle records the time when it agrees, so it is asked only for a real position. It
    // runs before the item is checked, so a click on an empty cell starts the interval as well.
    if (position < 0 || !Throttle(lastRepair_, repaired_)) return;
    Bag* bag = &context_.trade().GameBag();
    if (bag == nullptr || !RepairTakesItem(*bag, position)) return;
    // Copied because the price arrives later, when the selection, mode or NPC may have changed.
    askedItemId = bag->GetItemId(position);
    askedKind = Request::kItem;
    askedMode = mode;
    askedNpc = npcId;
    ::SendRepairItem(mode != kModeOrdinary, npcId, askedItemId);
}

void RepairWnd::IdentifyItem() {
    const int position = SelectedPosition();
    // Has its own time record, so an identification is not held up by a repair just sent.
    if (position < 0 || !Throttle(lastIdentify_, identified_)) return;
    Bag* bag = &context_.trade().GameBag();
    if (bag == nullptr || !RepairTakesItem(*bag, position)) return;
    askedItemId = bag->GetItemId(position);
    SendIdentifyItem(npcId, askedItemId);
}

void RepairWnd::SendRepairItem() {
    // The cost answers the last repair request: it goes again as it went.
    switch (askedKind) {
    // The leading colons are needed: inside the class the bare name finds this method, which takes
    // no arguments.
    case Request::kItem: ::SendRepairItem(askedMode != kModeOrdinary, askedNpc, askedItemId); break;
    case Request::kAll: SendRepairAll(askedMode != kModeOrdinary, askedNpc); break;
    // With no request remembered, it leaves before the sound is played.
    case Request::kNone: return;
    }
    PlaySoundEffect(kSoundRepaired);
}

// No item is recorded, since the repeat in SendRepairItem does not read askedItemId for this kind.
void RepairWnd::OnRepairAllClick() {
    askedKind = Request::kAll;
    askedMode = mode;
    askedNpc = npcId;
    SendRepairAll(mode != kModeOrdinary, npcId);
}

// ---- the mouse ----

int RepairWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (ImageButton* b = ButtonAt(px, py)) {
        wndkit::PressButton(b, keyState, point);
        return 1;
    }
    // A press that hits no tab, slot or cell moves the window instead.
    if (!ClickItem(px - x, py - y)) SetDraggedWindow(this);
    return 1;
}

int RepairWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = ButtonAt(PackedX(point), PackedY(point))) b->OnMouseUp(keyState, point);
    return 1;
}

int RepairWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (ButtonAt(px, py) != nullptr) return 1;
    // A right click on a tab, slot or cell does the same as a left one; anywhere else off the
    // buttons it closes the window.
    if (!ClickItem(px - x, py - y)) Show(false);
    return 1;
}

void RepairWnd::AskDescription(int position) {
    Bag* bag = &context_.trade().GameBag();
    if (bag == nullptr || !bag->HasItem(position)) return;
    BagSlot& item = bag->slots[position];
    const std::time_t now = CalendarTime();
    // The due check and the stamp at the end use the same description field, so hovering on does
    // not ask again with each mouse move.
    if (!DescriptionRequestDue(item.description, now)) return;
    // Worn items are asked for by equipment number, bag items by their id.
    if (Bag::IsEquipPosition(position)) SendDescribeEquipped(Bag::EquipNumberOf(position));
    else SendDescribeItem(item.itemId);
    StampDescriptionRequest(item.description, sizeof item.description, now);
}

int RepairWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    const int wx = px - x, wy = py - y;
    CursorState* cursor = &context_.cursor();
    TooltipBox* tip = &context_.tooltip();
    Bag* bag = &context_.trade().GameBag();
    // This and endHover ask about the present mode first, so they change the pointer only from
    // modes that allow it.
    const auto activate = [cursor] {
        if (TakesLinkHand(cursor->Mode()))
            cursor->SetMode(CursorMode::kLinkHandStart);
    };
    const auto endHover = [cursor] {
        if (ShowsLinkHand(cursor->Mode()))
            cursor->SetMode(CursorMode::kLinkHandEnd);
    };
    if (const int k = EquipSlotAt(wx, wy); k >= 0) {
        const int position = Bag::EquipPositionOf(kEquipNumber[k]);
        if (tip != nullptr) {
            // Pinned before the slot is checked for an item, because TooltipFor has a hint for an
            // empty equipment slot. Bag cells below are pinned only when filled.
            tip->Pin(y + kEquipY[k] + kEquipSize, y + kEquipY[k] - 2, x + kEquipX[k] + kEquipSize / 2, 1);
            tip->subject = position + 1;
        }
        if (bag == nullptr || !bag->HasItem(position)) {
            endHover();
            return 1;
        }
        AskDescription(position);
        activate();
        return 1;
    }
    if (const int cell = CellAt(wx, wy); cell >= 0) {
        const int position = currentPage * kCellsPerPage + cell;
        if (bag == nullptr || !bag->HasItem(position)) {
            endHover();
            return 1;
        }
        if (tip != nullptr) {
            const SlotGrid grid = Grid();
            int cx, cy;
            grid.Corner(cell, &cx, &cy);
            tip->Pin(y + cy + grid.cellHeight, y + cy - 2, x + cx + grid.cellWidth / 2, 1);
            // The subject is the bag position plus one; TooltipFor takes the one off again.
            tip->subject = position + 1;
        }
        AskDescription(position);
        activate();
        return 1;
    }
    if (!IsHeld(cursor->Mode())) cursor->CancelMode();
    if (ImageButton* b = ButtonAt(px, py)) wndkit::HoverButton(b, *this, keyState, point);
    return 1;
}

TooltipAnswer RepairWnd::TooltipFor(int subject, TooltipContent* out) {
    const int position = subject - 1;
    Bag* bag = &context_.trade().GameBag();
    if (bag == nullptr || position < 0 || position >= Bag::kSlots) return TooltipAnswer::None;
    if (!bag->HasItem(position)) {
        // An empty bag cell has no tooltip. An empty equipment slot goes on to the loop, which
        // finds its index k from the position and shows the matching hint.
        if (identify != 0 || position < Bag::kBagSlots) return TooltipAnswer::None;
        for (int k = 0; k < kEquipSlots; ++k) {
            if (Bag::EquipPositionOf(kEquipNumber[k]) != position) continue;
            out->text = ToDisplayText(kSlotHints[k]);
            out->drawer = TooltipDrawer::HintText;
            return TooltipAnswer::Show;
        }
        return TooltipAnswer::None;
    }
    const char* description = bag->GetItemDescription(position);
    // The item is there but its description is not yet, which is answered differently from having
    // no tooltip.
    if (!TooltipDescriptionPresent(description)) return TooltipAnswer::Hidden;
    return ShowItemTooltip(description, bag->GetItemPicture(position), out);
}

// ---- drawing ----

void RepairWnd::ListParts(WindowParts& parts) const {
    PackWindow::ListParts(parts);
    // Draw places the title with the same width / 2 - 14 and kTitleY, so the two have to change
    // together.
    WindowPart title;
    title.name = "title";
    title.x = width / 2 - 14;
    title.y = kTitleY;
    title.width = 7 * static_cast<int>(std::strlen(TitleOf(identify)));
    title.height = 14;
    parts.push_back(title);
}

void RepairWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    // Front first: the title and money, the selection, the items and figure, the buttons,
    // the tabs and the background.
    const Layout& l = CurrentLayout();
    wndkit::DrawText14(canvas, x + width / 2 - 14, y + kTitleY, TitleOf(identify), wndkit::kWhite);
    const int32_t mall = g_HeroData != nullptr ? g_HeroData->mallCurrency : 0;
    const int32_t money = g_HeroData != nullptr ? g_HeroData->money : 0;
    const int moneyY = y + l.moneyY;
    // One balance is shown in two units, a hundred of the smaller to one of the larger: 12345
    // appears as 123 and 45.
    RepairCentred12(canvas, x + 10, 60, moneyY, mall / 100, kRepairMallColour);
    wndkit::DrawText12(canvas, x + 70, moneyY, "元宝", kRepairMallColour);
    RepairCentred12(canvas, x + 96, 20, moneyY, mall % 100, kRepairMallColour);
    wndkit::DrawText12(canvas, x + 118, moneyY, "金", kRepairMallColour);
    RepairCentred12(canvas, x + 132, 80, moneyY, money, wndkit::kWhite);
    wndkit::DrawText12(canvas, x + 214, moneyY, "银", wndkit::kWhite);
    const SlotGrid grid = Grid();
    // A selection of -1 fails this test and the next, so no frame is drawn.
    if (selectedItem >= 0 && selectedItem < kCellsPerPage) {
        int cx, cy;
        grid.Corner(selectedItem, &cx, &cy);
        DrawPicture(canvas, selection_, x + cx - 1, y + cy - 1);
    } else if (identify == 0 && selectedItem >= kFirstEquipSelection &&
               selectedItem < kFirstEquipSelection + kEquipSlots) {
        const int k = selectedItem - kFirstEquipSelection;
        DrawPicture(canvas, selection_, x + kEquipX[k] - 1, y + kEquipY[k] - 1);
    }
    Bag* bag = &context_.trade().GameBag();
    for (int cell = 0; bag != nullptr && cell < kCellsPerPage; ++cell) {
        const int position = currentPage * kCellsPerPage + cell;
        if (!RepairTakesItem(*bag, position)) continue;
        int cx, cy;
        grid.Corner(cell, &cx, &cy);
        DrawItemCell(canvas, x + cx, y + cy, bag->GetItemIcon(position), bag->GetItemCount(position));
    }
    if (identify == 0) {
        for (int k = 0; bag != nullptr && k < kEquipSlots; ++k) {
            const int position = Bag::EquipPositionOf(kEquipNumber[k]);
            // Worn items are drawn whether or not they can be repaired, unlike those in the bag
            // cells above, and with a count of 0.
            if (bag->HasItem(position))
                DrawItemCell(canvas, x + kEquipX[k], y + kEquipY[k], bag->GetItemIcon(position), 0);
        }
        if (figure_->cloth != 0) DrawPersonAt(canvas, *figure_, x + kFigureX, y + kFigureY);
        if (repairAll_) repairAll_->DrawAt(canvas, x, y, 140);
    }
    if (close_) close_->DrawAt(canvas, x, y, 140);
    Tabs().Draw(canvas, *this);
    BeginBackground(canvas);
    DrawPicture(canvas, identify != 0 ? identifyBack_ : background_, x, y);
    EndBackground(canvas);
    dirty = 0;
}
