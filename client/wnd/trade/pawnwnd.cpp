/*
 * Turns mouse input on a paged item grid, a strip of four tabs and two money buttons into server
 * requests, and draws the shared StorageStore. Slots count from 1 here, with 0 for none, while the
 * store's At and Filled and the grid count from 0, so each crossing shifts by one. Pages count
 * from 0 in the window and from 1 in the requests. A storage drag lives both in the store and in
 * the cursor mode, so the handlers that finish one clear both. A change of first tab, page or
 * hovered tab shows only after ArrangeTabs has run.
 */
#include "wnd/trade/pawnwnd.h"

#include <cstdio>
#include <cstring>

#include "commands/gamecommands.h"
#include "core/globals.h"
#include "core/itemicons.h"
#include "core/textconv.h"
#include "core/textwrap.h"
#include "game/bag.h"
#include "game/hudimages.h"
#include "game/screenrequests.h"
#include "game/storagemoves.h"
#include "model/gamestores.h"
#include "model/herodata.h"
#include "platform/clock.h"
#include "ui/cursorstate.h"
#include "wnd/itemgrid.h"
#include "wnd/windowkit.h"
#include "wnd/wndcolours.h"
#include "wnd/trade/traderequests.h"
#include "wnd/itemtext.h"

namespace {

// Six columns by four rows give the 24 slots of a page. The product has to agree with kSlots,
// because cell numbers index the store directly.
constexpr int kPawnColumns = 6, kPawnRows = 4;
// Presses and hovering count over the tab strip from its first tab across to x 268.
constexpr int kPawnTabRight = 268;

// The cells of the page shown, 38 pixels each without gaps.
const ItemGrid& PawnStorageGrid() {
    // Built on first use and then shared by hit testing, tooltips and drawing, so all three agree
    // on where a cell lies. The second column starts at 13 + 38 = 51.
    static const ItemGrid grid(SlotGrid{PawnWnd::kGridX, PawnWnd::kGridY, kPawnColumns, kPawnRows,
                                        PawnWnd::kCell, PawnWnd::kCell, PawnWnd::kCell, PawnWnd::kCell});
    return grid;
}

// Indexed by the 0-based page, so ArrangeTabs may read it only for pages below the page count.
const char* const kPageLabels[PawnWnd::kMaxPages] = {"壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌",
                                                     "玖", "拾", "拾壹", "拾贰", "拾叁", "拾肆", "拾伍", "拾陆"};

WindowLook PawnLook() {
    WindowLook look;
    look.pack = "pawn";
    look.background = "menu/pawn/back.tcb";
    look.width = 250;
    look.height = 340;
    look.closeX = 193;
    look.closeY = 16;
    look.home = {0, WindowHome::kCentred, GameWindowBase::kAboveHudHeight};
    return look;
}

// Drops the carried value together with the mode, so nothing stale outlives the drag. The store's
// side of a storage drag is separate and needs ClearCarried.
void EndCursorMode(CursorState& cursor) {
    cursor.SetMode(CursorMode::kNormal);
    cursor.dragValue = 0;
}

}  // namespace

PawnWnd::PawnWnd(const WindowContext& context)
    : PackWindow(0, 0, 0, 0, PawnLook()),
      context_(context),
      tabs_(this, kTabsShown, kTabX, kTabY, kTabStep, "menu/share/newbutton.tca", kPageLabels) {
    {
        // The scope ends at the closing brace, so the pictures have to be loaded before it. The
        // tab height read further down depends on that.
        WindowPackScope pack("pawn");
        // The handlers capture nothing and get the window back through the void pointer. The
        // window owns the buttons, so the pointer stays valid as long as they can be pressed.
        deposit_ = wndkit::MakeButton(this, 34, 304, "menu/share/newbutton.tca", "存款", nullptr,
                                      [](void* u) { static_cast<PawnWnd*>(u)->OnDepositClick(); }, this);
        withdraw_ = wndkit::MakeButton(this, 175, 304, "menu/share/newbutton.tca", " 取款", nullptr,
                                       [](void* u) { static_cast<PawnWnd*>(u)->OnWithdrawClick(); }, this);
        next_ = wndkit::MakeButton(this, 222, 241, "menu/pawn/right.tca", nullptr, nullptr,
                                   [](void* u) { static_cast<PawnWnd*>(u)->OnNextTabs(); }, this);
        prev_ = wndkit::MakeButton(this, 16, 241, "menu/pawn/left.tca", nullptr, nullptr,
                                   [](void* u) { static_cast<PawnWnd*>(u)->OnPrevTabs(); }, this);
        // The strip's pictures too, while the shared pack is surely open.
        for (int k = 0; k < kTabsShown; ++k)
            if (ImageButton* b = tabs_.Button(k)) {
                b->SetImage("menu/share/newbutton.tca");
                b->CentreText();
            }
    }
    // The height falls back to 1 when there is no button or its picture has no height, which keeps
    // the area from turning inside out. The bottom edge is inclusive: a height of 20 gives 238 +
    // 20 - 1 = 257.
    const ImageButton* first = tabs_.Button(0);
    const int tabHeight = first != nullptr && first->rect.height > 0 ? first->rect.height : 1;
    tabs_.SetArea({kTabX, kTabY, kPawnTabRight, kTabY + tabHeight - 1});
    // The order in which a press finds them.
    buttons_.Assign({deposit_.get(), withdraw_.get(), close_.get(), next_.get(), prev_.get()});
    // Tooltip questions come to this window's TooltipFor. The Reset that follows runs PawnWnd's
    // own version, as a virtual call in a constructor does not reach a further derived class.
    tooltipSource = this;
    Reset(0);
}

// The lines here reset the view and leave the store's page and slots alone. The strip goes back to
// page 0 even if the current page lies further on; Opened brings that page into view again.
int PawnWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    firstTab = 0;
    hoveredSlot = 0;
    hoveredTab = -1;
    ArrangeTabs();
    return 1;
}

// The window keeps no copy of the box: each read goes to the store held by the context, which
// other code changes too.
StorageStore& PawnWnd::Store() const { return context_.stores().storage; }

bool PawnWnd::IsCarrying() const { return Store().IsCarrying(); }

// ---- showing ----

void PawnWnd::Show(bool on) {
    // Read before PackWindow::Show is called, so that the clean-up and the close message run only
    // on a real change from shown to hidden. Hiding a hidden box sends nothing.
    const bool wasShown = shown != 0;
    if (!on) {
        PackWindow::Show(false);
        hoveredSlot = 0;
        hoveredTab = -1;
        if (!wasShown) return;
        // Nothing the box started may reach the server after it is closed: a number
        // dialog asking for it goes away and a dragged item is put back.
        Store().SetOpen(false);
        // Prompts are matched by owner, here the store's address, the same pointer the deposit and
        // withdraw clicks pass to AskNumber.
        context_.screen().CloseNumberPromptOf(&Store());
        ClearCarried();
        Store().ForgetTake();
        // Only a storage drag is ended; a bag item on the cursor stays there.
        if (context_.cursor().Is(CursorMode::kCarryStorage)) EndCursorMode(context_.cursor());
        ArrangeTabs();
        SendStorageClose();
        return;
    }
    // The bag window stands at the right-hand side while the box is open.
    if (!wasShown) context_.trade().PlaceBagAside();
    // The money dialogs' answers check this flag before they send anything.
    Store().SetOpen(true);
    PackWindow::Show(true);
}

// A right click off the grid ends here too. A plain Show(false) leaves the bag window standing.
void PawnWnd::OnClose() {
    Show(false);
    context_.trade().HideBag();
}

// ---- the server's records ----

void PawnWnd::Opened() {
    // The strip has to move first, because ArrangeTabs works out each tab's page from firstTab.
    KeepPageInStrip();
    ArrangeTabs();
}

// Moves the strip no further than needed: with firstTab 0 and page 5 current, firstTab becomes 5 -
// 3 = 2 and pages 2 to 5 show. With no pages the upper limit is -1, so the test against 0 has to
// come last.
void PawnWnd::KeepPageInStrip() {
    const int currentPage = Store().CurrentPage(), pageCount = Store().PageCount();
    if (currentPage < firstTab) firstTab = currentPage;
    else if (currentPage >= firstTab + kTabsShown) firstTab = currentPage - (kTabsShown - 1);
    if (firstTab > pageCount - 1) firstTab = pageCount - 1;
    if (firstTab < 0) firstTab = 0;
}

// ---- pages ----

void PawnWnd::RequestPage(int page) {
    // Page 0 goes out as 1. Nothing turns locally here, unlike in the arrow handlers, which call
    // TurnTo before they send.
    if (page < 0 || page >= Store().PageCount()) return;
    SendStoragePage(Store().BoxId(), page + 1);
}

// The strip can scroll until the last page stands in its first tab. When the current page drops
// off the left edge, the box turns with the strip: moving firstTab from 0 to 1 with page 0 current
// turns to page 1 and asks for it.
void PawnWnd::OnNextTabs() {
    StorageStore& box = Store();
    if (firstTab >= box.PageCount() - 1) return;
    ++firstTab;
    if (box.CurrentPage() < firstTab) {
        box.TurnTo(firstTab);
        SendStoragePage(box.BoxId(), box.CurrentPage() + 1);
    }
    ArrangeTabs();
}

// Here the current page can drop off the right edge. Going from firstTab 3 to 2 with page 6
// current, 6 >= 2 + 4 holds, so the box turns to page 5, the new last tab. One page back is enough
// because the strip moves one step.
void PawnWnd::OnPrevTabs() {
    StorageStore& box = Store();
    if (firstTab <= 0) return;
    --firstTab;
    if (box.CurrentPage() >= firstTab + kTabsShown) {
        box.TurnTo(box.CurrentPage() - 1);
        SendStoragePage(box.BoxId(), box.CurrentPage() + 1);
    }
    ArrangeTabs();
}

void PawnWnd::ArrangeTabs() {
    const int currentPage = Store().CurrentPage(), pageCount = Store().PageCount();
    for (int k = 0; k < kTabsShown; ++k) {
        ImageButton* b = tabs_.Button(k);
        if (b == nullptr) continue;
        const int page = firstTab + k;
        const bool usable = page >= 0 && page < pageCount;
        tabs_.SetUsable(k, usable);
        // An unusable tab keeps its old label. Going on would read past the label table: with 16
        // pages and firstTab 15, the second tab would stand for page 16.
        if (!usable) continue;
        const char* label = kPageLabels[page];
        const size_t n = std::strlen(label);
        // The copy takes the terminating zero along. The length counts bytes, not characters, and
        // the text is centred only once both are set.
        std::memcpy(b->text, label, n + 1);
        b->textLength = static_cast<int32_t>(n);
        b->CentreText();
        // The current page is drawn greyed, the one under the mouse pressed.
        b->state = page == currentPage ? kButtonDisabled : page == hoveredTab ? kButtonPressed : kButtonNormal;
        b->changed = 1;
    }
    dirty = 1;
}

// ---- money ----

void PawnWnd::OnDepositClick() {
    // A missing hero or a negative amount counts as 0 in the dialog.
    const int32_t money = g_HeroData != nullptr ? g_HeroData->money : 0;
    StorageStore& box = Store();
    context_.screen().AskNumber(
        &box, money > 0 ? money : 0,
        [&box](int amount) {
            // The answer comes later, so the limits are checked again: if the dialog opened at 500
            // and only 200 is left, an answer of 500 sends nothing. The lambda holds the store and
            // not the window.
            if (!box.IsOpen() || g_HeroData == nullptr || amount <= 0 || amount > g_HeroData->money) return;
            SendSavingsDeposit(box.BoxId(), amount);
        },
        {}, money > 0 ? money : 0);
}

void PawnWnd::OnWithdrawClick() {
    const int32_t savings = g_HeroData != nullptr ? g_HeroData->deposit : 0;
    StorageStore& box = Store();
    context_.screen().AskNumber(
        &box, savings > 0 ? savings : 0,
        [&box](int amount) {
            // Checked against the savings at the time of the answer, not the figure the dialog
            // opened with.
            if (!box.IsOpen() || g_HeroData == nullptr || amount <= 0 || amount > g_HeroData->deposit) return;
            SendSavingsWithdraw(box.BoxId(), amount);
        },
        {}, 1);
}

// ---- items in and out ----

void PawnWnd::ClearCarried() {
    // This ends only the store's side of the drag. Callers that also want the pointer back follow
    // it with EndCursorMode.
    Store().ClearCarried();
    dirty = 1;
}

// ---- the mouse ----

int PawnWnd::SlotAt(int px, int py) const {
    // Screen points become window points by taking off the window's corner. Cell 0 becomes slot 1,
    // which leaves 0 free to mean no slot.
    const int cell = PawnStorageGrid().CellAt(px - x, py - y);
    return cell >= 0 && cell < kSlots ? cell + 1 : 0;
}

int PawnWnd::TabPageAt(int px, int py) const {
    // The page is not checked against the page count here. PressTab does so before it sends, and
    // OnMouseMove before it marks a hover.
    const int tab = tabs_.TabFromPoint(px - x, py - y);
    return tab >= 0 ? firstTab + tab : -1;
}

// The cursor mode decides what a press means: it drops a storage item, puts a carried bag item
// into the slot, or picks the slot up.
void PawnWnd::PressGrid(int s) {
    CursorState* cursor = &context_.cursor();
    StorageStore& box = Store();
    if (cursor->Is(CursorMode::kCarryStorage)) {
        // A drop on its own slot or of an empty pick-up moves nothing; the server moves
        // the rest, and the slot shows where it is until it does.
        const int selected = box.Selected();
        // The test for selected >= 1 has to stand before Filled, which would otherwise be asked
        // about index -1.
        const bool moves = s != selected && selected >= 1 && box.Filled(selected - 1);
        if (moves) SendStorageMove(box.BoxId(), selected, s);
        ClearCarried();
        box.Unhide(s);
        EndCursorMode(context_.cursor());
        return;
    }
    box.Select(s);
    dirty = 1;
    if (cursor->Is(CursorMode::kCarryItem)) {
        Bag& bag = context_.trade().GameBag();
        const int position = bag.carriedSlot;
        if (position < 0 || !bag.HasItem(position)) return;
        PutIntoStorage(bag, box, position, s, context_.screen());
        EndCursorMode(context_.cursor());
        return;
    }
    // Picked up: the pointer carries the slot's picture until it is let go.
    box.PickUp(s);
    // An empty slot carries picture 0, and the drop above then sends nothing for it. A flag from
    // 10 to 50 replaces the picture: flag 12 shows picture 12, while flag 5 shows the slot's own
    // pictureId.
    const StorageStore::Slot& slot = box.At(s - 1);
    ItemGrid::StartCarry(*cursor, CursorMode::kCarryStorage,
                         slot.number == 0 ? 0 : slot.flag >= 10 && slot.flag <= 50 ? slot.flag : slot.pictureId);
}

// The current page is refused first, so letting go on its tab leaves the drag running. A drop on
// another page names no slot there and does not turn the page.
void PawnWnd::PressTab(int page) {
    const StorageStore& box = Store();
    if (page == box.CurrentPage() || page < 0 || page >= box.PageCount()) return;
    CursorState* cursor = &context_.cursor();
    if (cursor->Is(CursorMode::kCarryStorage)) {
        if (box.Selected() >= 1 && box.Filled(box.Selected() - 1))
            SendStorageToPage(box.BoxId(), box.Selected(), page + 1);
        ClearCarried();
        EndCursorMode(context_.cursor());
        return;
    }
    RequestPage(page);
}

int PawnWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (buttons_.Press(keyState, point) != nullptr) return 1;
    if (const int s = SlotAt(px, py); s > 0) {
        PressGrid(s);
        return 1;
    }
    // A page that PressTab refuses still uses up the press, so the window does not start to move.
    if (const int page = TabPageAt(px, py); page >= 0) {
        PressTab(page);
        return 1;
    }
    SetDraggedWindow(this);
    return 1;
}

// Items are not dropped here: one press picks them up and the next one puts them down, both in
// PressGrid.
int PawnWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    // Only the button under the mouse is let go: one pressed elsewhere stays so.
    if (ImageButton* b = buttons_.At(PackedX(point), PackedY(point))) b->OnMouseUp(keyState, point);
    return 1;
}

int PawnWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    if (buttons_.At(px, py) != nullptr) return 1;
    CursorState* cursor = &context_.cursor();
    // Kept before the mode is reset, because the last test asks what the pointer was doing. A
    // right click thus undoes one thing at a time: it ends a storage drag or a carried bag item,
    // and closes the box only when neither was under way and it fell off the grid.
    const CursorMode mode = cursor->Mode();
    if (mode == CursorMode::kCarryStorage) {
        ClearCarried();
        EndCursorMode(context_.cursor());
        return 1;
    }
    cursor->SetMode(CursorMode::kNormal);
    if (mode != CursorMode::kCarryItem && SlotAt(px, py) == 0) OnClose();
    return 1;
}

void PawnWnd::PinTooltip(int s) {
    TooltipBox* tip = &context_.tooltip();
    if (s < 1 || s > kSlots) return;
    const ItemGrid::Corner c = PawnStorageGrid().CornerOf(s - 1);
    // For slot 1, whose corner is 13, 73, the values are y + 111 at the cell's lower edge, y + 71
    // just above it and x + 33 across. The subject set next is the 1-based slot that TooltipFor
    // expects.
    tip->Pin(y + c.y + kCell, y + c.y - 2, x + c.x + 20, 1);
    tip->subject = s;
}

void PawnWnd::AskDescription(int s) {
    StorageStore& box = Store();
    if (!box.Filled(s - 1)) return;
    // The server is told the item's number, not its slot. The request below reads this local by
    // reference, so it has to run before the method returns.
    const int32_t number = box.At(s - 1).number;
    AskDescriptionIfDue(box.DescriptionOf(s - 1), StorageStore::kDescriptionBytes, CalendarTime(),
                        [&] { SendStorageDescribe(box.BoxId(), number); });
}

int PawnWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    const int px = PackedX(point), py = PackedY(point);
    hoveredSlot = SlotAt(px, py);
    const int page = TabPageAt(px, py);
    // A tab past the last page counts as no hover.
    hoveredTab = page >= 0 && page < Store().PageCount() ? page : -1;
    // This also marks the window dirty, which is what lets the mark on the hovered slot follow the
    // mouse.
    ArrangeTabs();
    // Off the buttons a lit one stays lit until the screen takes its hover away.
    if (buttons_.At(px, py) != nullptr) {
        buttons_.Move(keyState, point);
        return 1;
    }
    CursorState* cursor = &context_.cursor();
    if (hoveredSlot > 0) {
        PinTooltip(hoveredSlot);
        {
            // A filled slot starts the link hand and an empty one ends it. Both ask about the
            // present mode first instead of overwriting it.
            if (Store().Filled(hoveredSlot - 1)) {
                if (RestartsLinkHand(cursor->Mode())) cursor->SetMode(CursorMode::kLinkHandStart);
            } else if (ShowsLinkHand(cursor->Mode())) {
                cursor->SetMode(CursorMode::kLinkHandEnd);
            }
        }
        return 1;
    }
    if (!IsHeld(cursor->Mode())) cursor->CancelMode();
    return 1;
}

void PawnWnd::ForgetHover() {
    // Leaves early when nothing was marked, since ArrangeTabs would cause a repaint for nothing.
    if (hoveredSlot == 0 && hoveredTab < 0) return;
    hoveredSlot = 0;
    hoveredTab = -1;
    ArrangeTabs();
}

// The description is requested here and not in OnMouseMove, which only pins the tooltip. The
// result is 0 off the grid.
int PawnWnd::OnHover(int px, int py) {
    const int s = SlotAt(px, py);
    if (s == 0) return 0;
    PinTooltip(s);
    AskDescription(s);
    return 1;
}

// An empty slot has no tooltip. A filled one whose description has not arrived answers Hidden, so
// that case stays distinct from having none.
TooltipAnswer PawnWnd::TooltipFor(int subject, TooltipContent* out) {
    if (subject < 1 || subject > kSlots) return TooltipAnswer::None;
    const StorageStore::Slot& slot = Store().At(subject - 1);
    if (slot.number == 0) return TooltipAnswer::None;
    if (!DescriptionKnown(slot.description)) return TooltipAnswer::Hidden;
    return ShowItemTooltip(slot.description, slot.pictureId, out);
}

// ---- drawing ----

void PawnWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    const StorageStore& box = Store();
    // Comparing revisions lets a change in the store mark the window dirty without the store
    // having to call it.
    if (box.Revision() != drawnRevision_) {
        drawnRevision_ = box.Revision();
        dirty = 1;
    }
    // Front first: the texts and items, the marks behind them, the buttons, the tabs and
    // the background.
    wndkit::DrawText12(canvas, x + 113, y + 18, "仓库", wndkit::kWhite);
    char savings[24];
    // A failed conversion leaves an empty text, so the length taken below never reads an unset
    // buffer.
    if (FormatGroupedNumber(g_HeroData != nullptr ? g_HeroData->deposit : 0, savings, sizeof savings, 3, ",") == nullptr)
        savings[0] = '\0';
    // Six pixels a character: 1,234,567 has 9 characters and 54 pixels, so in a window 250 wide it
    // starts at (250 - 54) / 2 = 98.
    const int textWidth = static_cast<int>(std::strlen(savings)) * 6;
    wndkit::DrawText12(canvas, x + (width - textWidth) / 2, y + 274, savings, wndkit::kWhite);
    const bool names = wndkit::AltHeld();
    const ItemGrid& grid = PawnStorageGrid();
    // The callback fills one cell's face, with k counting from 0, and returns false for a cell to
    // leave bare. A hidden slot counts as bare although it still holds its item.
    grid.Draw(canvas, x, y, [&](int k, ItemCellFace& face) {
        const StorageStore::Slot& slot = box.At(k);
        if (slot.number == 0 || slot.hidden != 0) return false;
        face.icon = LoadItemBagIcon(slot.pictureId);
        face.count = slot.count;
        if (names) {
            face.name = slot.name;
            face.nameColour = ListedQualityColour(slot.quality);
        }
        return true;
    });
    const HudImages& hud = context_.trade().Hud();
    // Selected() counts from 1, so the range test also screens out no selection before the corner
    // is looked up.
    if (const int selected = box.Selected(); selected >= 1 && selected <= kSlots) {
        const ItemGrid::Corner c = grid.CornerOf(selected - 1);
        DrawPicture(canvas, hud.shadow, x + c.x + 4, y + c.y + 4);
    }
    if (hoveredSlot >= 1 && hoveredSlot <= kSlots) {
        const ItemGrid::Corner c = grid.CornerOf(hoveredSlot - 1);
        DrawPicture(canvas, hud.select, x + c.x - 1, y + c.y - 1);
    }
    for (ImageButton* b : {deposit_.get(), withdraw_.get(), next_.get(), prev_.get()})
        if (b != nullptr) b->DrawAt(canvas, x, y, 255);
    if (close_) close_->DrawAt(canvas, x, y, 140);
    tabs_.Draw(canvas, *this);
    BeginBackground(canvas);
    DrawPicture(canvas, background_, x, y);
    EndBackground(canvas);
    dirty = 0;
}
