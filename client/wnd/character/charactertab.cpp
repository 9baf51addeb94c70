/*
 * Shows the hero's own sheet and turns clicks on it into requests: worn items, attribute points,
 * title, signature and a turning preview figure. Attribute points are moved on HeroAllocation, a
 * static working copy of g_HeroData, and go out only from SendAllocation; Draw shows a row in
 * green while the two differ. The mouse methods get the window's origin as ox, oy and subtract it,
 * while the buttons call back through SetClick. Button states are stored, so a change to the
 * working copy must be followed by setting them again. Cells of the worn items reach the bag
 * through kSlotBag.
 */
#include "wnd/character/charactertab.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "commands/gamecommands.h"
#include "core/colortext.h"
#include "core/framebox.h"
#include "core/globals.h"
#include "core/itemicons.h"
#include "core/textconv.h"
#include "core/wordfilter.h"
#include "engine/wapp.h"
#include "engine/wbitmap.h"
#include "engine/wcanvas.h"
#include "game/bag.h"
#include "game/hudimages.h"
#include "game/windowcontext.h"
#include "model/gamestores.h"
#include "model/herodata.h"
#include "model/itemtype.h"
#include "net/recordreader.h"
#include "platform/clock.h"
#include "ui/cursorstate.h"
#include "ui/gamewindow.h"
#include "ui/inputfocus.h"
#include "ui/noticebox.h"
#include "ui/tooltip.h"
#include "ui/gamescreenparts.h"
#include "world/person.h"
#include "world/persondraw.h"
#include "wnd/character/characterrequests.h"
#include "wnd/character/personwnd.h"
#include "wnd/itemtext.h"
#include "wnd/itemgrid.h"
#include "wnd/slotgrid.h"

// Totals in the talents' own order, so a sheet row has to go through kRowTalent to find its entry.
int32_t HeroAllocation::pending[5] = {};
int32_t HeroAllocation::points = 0;

// Starts again from the hero's current values, which drops whatever was raised but not sent.
// Without hero data the old copy stays.
void HeroAllocation::Take() {
    if (g_HeroData == nullptr) return;
    for (int i = 0; i < 5; ++i) pending[i] = g_HeroData->talents[i];
    points = g_HeroData->attributePoints;
}

// Compares the points as well, so the copy also counts as changed when g_HeroData gets a new point
// total and no row was raised.
bool HeroAllocation::Changed() {
    if (g_HeroData == nullptr) return false;
    for (int i = 0; i < 5; ++i)
        if (pending[i] != g_HeroData->talents[i]) return true;
    return points != g_HeroData->attributePoints;
}

namespace {

// Bytes, not characters: 14 Chinese characters of two bytes each, the number SendSign names in its
// notice.
constexpr int kSignMaxBytes = 28;
// The sheet's rows 体质, 精神, 智力, 力量, 耐力 as indexes into the talents.
constexpr int kRowTalent[5] = {0, 1, 4, 2, 3};
// Tops of the five rows. The plus and minus buttons, the drawn text and the hint areas all take
// their height from here, so a row moves as a whole.
constexpr int kAttributeRowY[5] = {104, 128, 152, 176, 199};
constexpr const char* kAttributeLabels[5] = {"体质：", "精神：", "智力：", "力量：", "耐力：", };
constexpr const char* kAttributeHints[5] = {"决定最大生命上限", "决定法术力上限和法术防御力", "决定法术力上限和法术攻击力",
                                            "决定物理攻击力", "决定物理防御力"};

// The click callbacks carry their object as a void pointer. The cast holds because the constructor
// registers the tab itself beside each callback that uses it.
CharacterTab* CharacterTabSelf(void* object) { return static_cast<CharacterTab*>(object); }


void CharacterTabText12(WCanvas* canvas, int x, int y, const char* text, uint32_t colour) {
    if (g_AppFonts != nullptr) DrawColorText12(canvas, *g_AppFonts, x, y, text, colour, 0, false);
}

// Lets SendSign tell stars added by the word filter from stars the player typed. The second byte
// of a GBK character is 0x40 or higher, so half a character is never taken for a star.
int CountStars(const char* text) {
    int n = 0;
    for (const char* p = text; *p != '\0'; ++p)
        if (*p == '*') ++n;
    return n;
}

}  // namespace

// The sign and hide buttons lie on the same spot, (183, 431); ActiveButtons hands out one or the
// other, never both.
CharacterTab::CharacterTab(GameWindowBase* owner, const WindowContext& context)
    : signBox(owner, 181, 386, 99, 38),
      preview(std::make_unique<Person>()),
      titleButton(owner, 280, 75, 0, 0, nullptr, nullptr, 700, 12, 6, 0, 0),
      turnLeftButton(owner, 70, 114, 0, 0, nullptr, nullptr, 700, 12, 6, 0, 0),
      turnRightButton(owner, 92, 114, 0, 0, nullptr, nullptr, 700, 12, 6, 0, 0),
      okButton(owner, 191, 247, 0, 0, "确定", nullptr, 700, 12, 6, 0, 0),
      cancelButton(owner, 242, 247, 0, 0, "取消", nullptr, 700, 12, 6, 0, 0),
      upgradeButton(owner, 236, 431, 0, 0, "升级", nullptr, 700, 12, 6, 0, 0),
      signButton(owner, 183, 431, 0, 0, "签名", nullptr, 700, 12, 6, 0, 0),
      hideSignButton(owner, 183, 431, 0, 0, "隐藏", nullptr, 700, 12, 6, 0, 0),
      owner_(owner),
      context_(context) {
    titleButton.SetImage("menu/person/showtitle.tca");
    turnLeftButton.SetImage("menu/person/left.tca");
    turnRightButton.SetImage("menu/person/right.tca");
    for (ImageButton* b : {&okButton, &cancelButton, &upgradeButton, &signButton, &hideSignButton})
        b->SetImage("menu/share/newbutton.tca");
    titleButton.SetClick([](void* o) { CharacterTabSelf(o)->ToggleTitleList(); }, this);
    turnLeftButton.SetClick([](void* o) { CharacterTabSelf(o)->TurnPreview(1); }, this);
    turnRightButton.SetClick([](void* o) { CharacterTabSelf(o)->TurnPreview(-1); }, this);
    okButton.SetClick([](void* o) { CharacterTabSelf(o)->SendAllocation(); }, this);
    cancelButton.SetClick([](void* o) { CharacterTabSelf(o)->CancelAllocation(); }, this);
    upgradeButton.SetClick([](void*) { SendUpgrade(); }, this);
    signButton.SetClick([](void* o) { CharacterTabSelf(o)->SendSign(); }, this);
    hideSignButton.SetClick([](void* o) { CharacterTabSelf(o)->HideSign(); }, this);
    // A row button's click reaches the tab with its row.
    for (int i = 0; i < 5; ++i) {
        plusButtons[i] = std::make_unique<ImageButton>(owner, 267, kAttributeRowY[i], 0, 0, nullptr, nullptr, 700, 12,
                                                       6, 0, 0);
        minusButtons[i] = std::make_unique<ImageButton>(owner, 285, kAttributeRowY[i], 0, 0, nullptr, nullptr, 700, 12,
                                                        6, 0, 0);
        plusButtons[i]->SetImage("menu/person/add.tca");
        minusButtons[i]->SetImage("menu/person/sub.tca");
        // A callback gets a single pointer, so tab and row travel together in a RowClick. The
        // buttons are given the address of the member entry, so the tab must stay where it is in
        // memory while they live.
        rowClicks_[i] = RowClick{this, i};
        plusButtons[i]->SetClick([](void* o) { static_cast<RowClick*>(o)->tab->Raise(static_cast<RowClick*>(o)->row); },
                                 &rowClicks_[i]);
        minusButtons[i]->SetClick([](void* o) { static_cast<RowClick*>(o)->tab->Lower(static_cast<RowClick*>(o)->row); },
                                  &rowClicks_[i]);
    }
    signBox.colour = 0xFFFFFF;
    // Comes last because it sets the state of the row buttons, which exist only after the loop
    // above.
    Reset();
}

// The input focus is kept as a pointer to the box, so it has to be let go before the box is
// destroyed.
CharacterTab::~CharacterTab() {
    ForgetInputFocus(&signBox);
}

namespace {
// The own person's clothes, hair, weapon and equipment on the preview figure.
void TakeOwnLooks(Person& p) {
    if (OwnPerson == nullptr) return;
    p.cloth = OwnPerson->cloth;
    p.hair = OwnPerson->hair;
    p.weapon = OwnPerson->weapon;
    p.equipmentId = OwnPerson->equipmentId;
    p.equipment2Id = OwnPerson->equipment2Id;
}
}  // namespace

// Back to the opening state: list closed, figure facing direction 0, and points raised but not
// sent lost, since the working copy is taken afresh.
void CharacterTab::Reset() {
    titleListOpen = 0;
    hoveredEquipSlot = 0;
    Person& p = *preview;
    p.Reset();
    TakeOwnLooks(p);
    p.action = 1;
    p.iFlag = 1;
    p.cur_dir = 0;
    p.previewMode = 2;
    // Cloth 0 means there are no looks to load yet; Draw leaves the figure out by the same test.
    if (p.cloth != 0) p.LoadAppearance();
    HeroAllocation::Take();
    UpdateHeroAllocButtons();
}

// Renews only the figure's looks. Unlike Reset it sets neither the turned direction nor the raised
// points back.
void CharacterTab::FollowOwnPerson() {
    if (OwnPerson == nullptr) return;
    Person& p = *preview;
    TakeOwnLooks(p);
    if (p.cloth != 0) p.LoadAppearance();
    owner_->dirty = 1;
}

// Gives up the focus so that a hidden sign box does not go on taking the keys. Points raised but
// not sent stay in the working copy.
void CharacterTab::OnHide() {
    titleListOpen = 0;
    if (signBox.focus) {
        signBox.focus = 0;
        ForgetInputFocus(&signBox);
    }
}

// Plus depends on the points left and is the same for all rows. Minus needs its own row above the
// hero's real value, and the confirm and cancel buttons follow Changed.
void CharacterTab::UpdateHeroAllocButtons() {
    const bool points = HeroAllocation::points > 0;
    for (int i = 0; i < 5; ++i) {
        ImageButton& plus = *plusButtons[i];
        plus.SetEnabled(points);
        ImageButton& minus = *minusButtons[i];
        const int t = kRowTalent[i];
        const bool raised = g_HeroData != nullptr && HeroAllocation::pending[t] > g_HeroData->talents[t];
        minus.SetEnabled(raised);
    }
    const bool changed = HeroAllocation::Changed();
    for (ImageButton* b : {&okButton, &cancelButton}) b->SetEnabled(changed);
}

// Moves one point from the pool to the row's talent, so the sum of both stays the same. Row 2
// (智力), for example, raises pending[4].
void CharacterTab::Raise(int row) {
    if (row < 0 || row >= 5 || HeroAllocation::points <= 0) return;
    ++HeroAllocation::pending[kRowTalent[row]];
    --HeroAllocation::points;
    UpdateHeroAllocButtons();
}

// Gives back only what was raised on this sheet: a talent of 10 raised to 12 can be lowered twice,
// then the comparison with the hero's value stops it.
void CharacterTab::Lower(int row) {
    if (row < 0 || row >= 5 || g_HeroData == nullptr) return;
    const int t = kRowTalent[row];
    if (HeroAllocation::pending[t] <= g_HeroData->talents[t]) return;
    --HeroAllocation::pending[t];
    ++HeroAllocation::points;
    UpdateHeroAllocButtons();
}

void CharacterTab::SendAllocation() {
    if (!HeroAllocation::Changed()) return;
    // Totals, not differences, in the talents' own order.
    SendTalentAllocation(HeroAllocation::pending);
    // Set by hand, not by UpdateHeroAllocButtons: nothing here writes the sent totals into
    // g_HeroData, so Changed could still hold and leave the confirm button enabled. A further
    // Raise enables it again.
    okButton.SetEnabled(false);
    cancelButton.SetEnabled(false);
    for (auto& minus : minusButtons) minus->SetEnabled(false);
    for (auto& plus : plusButtons) plus->SetEnabled(HeroAllocation::points > 0);
}

// Needs no record of the single steps: Take overwrites the totals with the hero's values, after
// which no row is raised and there is nothing left to confirm or lower.
void CharacterTab::CancelAllocation() {
    HeroAllocation::Take();
    okButton.SetEnabled(false);
    cancelButton.SetEnabled(false);
    for (auto& minus : minusButtons) minus->SetEnabled(false);
    for (auto& plus : plusButtons) plus->state = kButtonNormal;
}


void CharacterTab::TurnPreview(int step) {
    // Keeps the direction within 0 to 7. The added 8 is for steps below zero: from 0 a step of -1
    // gives -1 % 8 = -1, then 7.
    preview->cur_dir = ((preview->cur_dir + step) % 8 + 8) % 8;
    owner_->dirty = 1;
}

// An entry with an empty key is unused. Used ones are not assumed to stand together, so the whole
// table is looked through.
bool CharacterTab::HasTitles() const {
    if (g_HeroData == nullptr) return false;
    for (int i = 0; i < HeroData::kTitles; ++i)
        if (g_HeroData->titles[i].key[0] != '\0') return true;
    return false;
}

void CharacterTab::ToggleTitleList() {
    if (titleListOpen) {
        titleListOpen = 0;
        return;
    }
    // The rows are copied when the list opens: row 0 hides the title, the used entries follow in
    // table order. ChooseTitle counts the entries again, so both loops must skip the same ones,
    // and titleRows_ needs room for kTitles + 1 rows.
    titleRowCount_ = 0;
    CopyField(titleRows_[titleRowCount_++], sizeof titleRows_[0], "隐藏称谓");
    if (g_HeroData != nullptr) {
        for (int i = 0; i < HeroData::kTitles; ++i) {
            const HeroTitleEntry& t = g_HeroData->titles[i];
            if (t.key[0] == '\0') continue;
            CopyGbkText(titleRows_[titleRowCount_++], sizeof titleRows_[0], t.text);
        }
    }
    titleWidth_ = 0;
    for (int i = 0; i < titleRowCount_; ++i) {
        // Six pixels a byte, so a two-byte character takes 12; the widest row sets the width for
        // both the frame and the click area.
        const int w = 6 * static_cast<int>(std::strlen(titleRows_[i]));
        if (w > titleWidth_) titleWidth_ = w;
    }
    titleListOpen = 1;
}

void CharacterTab::ChooseTitle(int row) {
    titleListOpen = 0;
    if (row == 0) {
        SendTitleHide();
        return;
    }
    if (g_HeroData == nullptr || row < 0) return;
    // A row is the nth used entry, not a table index: with only entries 0 and 3 used, row 2 sends
    // the key of entry 3. If fewer entries are used than when the list opened, the loop can run
    // out and nothing is sent.
    int n = 0;
    for (int i = 0; i < HeroData::kTitles; ++i) {
        const HeroTitleEntry& t = g_HeroData->titles[i];
        if (t.key[0] == '\0') continue;
        if (++n == row) {
            SendTitleShow(t.key);
            return;
        }
    }
}

// True only when the signature went out. A refused text stays in the box, so the player can change
// it.
bool CharacterTab::SendSign() {
    const char* typed = signBox.GetText();
    if (typed[0] == '\0') {
        TimedNotice("请输入签名!");
        return false;
    }
    // Measured on the text as typed, before spaces and line breaks are taken out below.
    if (std::strlen(typed) > kSignMaxBytes) {
        TimedNotice("请不要超过14个中文字符!");
        return false;
    }
    if (!TraditionalDisplay()) {
        // The filter works on a copy, which leaves the typed words in the box. More stars than
        // before mean it covered something; a text such as "a*b" starts with one star and is not
        // refused for it.
        char masked[MultiLineEditBox::kTextSize];
        CopyField(masked, sizeof masked, typed);
        const int before = CountStars(masked);
        context_.character().MaskSensitiveWords(masked);
        if (CountStars(masked) > before) {
            TimedNotice("签名不能包含敏感词汇!");
            return false;
        }
    }
    char text[kSignMaxBytes + 1];
    size_t n = 0;
    for (const char* p = typed; *p != '\0' && n < kSignMaxBytes; ++p)
        if (*p != '\n' && *p != '\r' && *p != ' ') text[n++] = *p;
    text[n] = '\0';
    signBox.Clear();
    // signShown is not set here, so sending alone does not swap the two signature buttons;
    // HideSign, in contrast, clears it at once.
    SendSignatureShow(OwnPerson != nullptr ? OwnPerson->id : 0, text);
    return true;
}

void CharacterTab::HideSign() {
    signShown = 0;
    // Released only when the sign box holds the focus, so that typing into another field is not
    // interrupted.
    if (InputFocusTarget() == &signBox) ReleaseInputFocus();
    signBox.focus = 0;
    SendSignatureHide(OwnPerson != nullptr ? OwnPerson->id : 0);
}

// Slots 1 to 5 run down the left side and those from 6 on run right along the bottom, 38 pixels
// apart; slot 0 stands beside slot 1. Slot 3 is at (20, 148) and slot 8 at (134, 224). The slot is
// not range-checked.
void CharacterTab::SlotPosition(int slot, int* x, int* y) {
    if (slot == 0) {
        *x = 58;
        *y = 72;
    } else if (slot <= 5) {
        *x = 20;
        *y = 72 + 38 * (slot - 1);
    } else {
        *x = 58 + 38 * (slot - 6);
        *y = 224;
    }
}

namespace {

// The worn items' cells, each taking 40 x 40 pixels: the count 2 px in and 26 down, the
// icon centred on (16, 16).
const ItemGrid& CharacterTabEquipGrid() {
    // Built on the first call and then shared by clicks, hovering and drawing, so a cell is hit
    // exactly where it is laid out.
    static const ItemGrid grid = [] {
        std::vector<ItemGrid::Corner> corners;
        for (int k = 0; k < CharacterTab::kEquipSlots; ++k) {
            ItemGrid::Corner c;
            CharacterTab::SlotPosition(k, &c.x, &c.y);
            corners.push_back(c);
        }
        ItemCellStyle style;
        style.iconY = 16;
        style.countX = 2;
        style.countY = 26;
        return ItemGrid(std::move(corners), 40, 40, style);
    }();
    return grid;
}

}  // namespace


// Returns how many pointers were written, never more than room. The full list is 17: ten row
// buttons, six others and the title button, which appears only while the hero has a title; with
// less room the last ones are left out.
int CharacterTab::ActiveButtons(ImageButton** out, int room) {
    int n = 0;
    auto add = [&](ImageButton* b) {
        if (n < room) out[n++] = b;
    };
    for (auto& b : plusButtons) add(b.get());
    for (auto& b : minusButtons) add(b.get());
    add(&okButton);
    add(&cancelButton);
    add(&turnLeftButton);
    add(&turnRightButton);
    add(&upgradeButton);
    add(signShown ? &hideSignButton : &signButton);
    if (HasTitles()) add(&titleButton);
    return n;
}

// Uses the item on the cursor, which is still known by the bag slot it was picked up from. Each
// early return leaves the cursor as it is.
void CharacterTab::UseCarriedItem() {
    CursorState* cursor = &context_.cursor();
    Bag* bag = context_.character().HeroBag();
    if (bag == nullptr) return;
    const uint32_t now = timeGetTime();
    // A second drop within a second is the same drop.
    if (dropped_ && now - lastDropTime_ <= 999) return;
    dropped_ = true;
    // Noted before the checks below, so a drop they refuse also starts the waiting time. The
    // unsigned difference above stays right when timeGetTime wraps round to 0.
    lastDropTime_ = now;
    const int slot = bag->carriedSlot;
    // An item dropped while the bag shows a pet's belongings is meant for the pet.
    if (context_.character().BagShowsPetBelongings() && context_.stores().pets.sheetSelected >= 0) return;
    const int type = bag->GetItemType(slot);
    if (HasOwnUse(type)) return;
    int32_t picture = 0, itemId = bag->GetItemId(slot);
    // When the bag slot gives no id, the text the cursor has carried since the pick-up is read
    // instead. Without an id from either, nothing is sent.
    if (itemId <= 0) ParseCarriedItemText(cursor->Carried(), &picture, &itemId);
    if (itemId <= 0) return;
    cursor->SetMode(CursorMode::kNormal);
    SendUseItem(itemId);
}

// Tries the sign box, the open title list, picking up a worn item and dropping a carried one, in
// that order. -1 means none of them took the click; 0 is given for a worn item's cell, full or
// empty, and for a drop while the hero's stall is open.
int CharacterTab::OnLButtonDown(uint32_t, PackedPoint point, int ox, int oy) {
    const int px = PackedX(point), py = PackedY(point);
    const int rx = px - ox, ry = py - oy;
    // While a signature is shown the box takes no clicks; it has to be hidden first.
    if (!signShown && signBox.rect.StrictlyContains(px, py, ox, oy)) {
        ReleaseInputFocus();
        signBox.focus = 1;
        SetInputFocus(&signBox);
        signBox.OnClick(px, py);
        return 1;
    }
    if (titleListOpen) {
        // The rows' text is drawn at x 200, so starting at 196 and adding 8 to the width gives 4
        // pixels on either side of it.
        const int lx = rx - 196, ly = ry - 100;
        if (lx >= 0 && lx < titleWidth_ + 8 && ly >= 0 && ly < titleRowCount_ * kTitleRowHeight) {
            ChooseTitle(ly / kTitleRowHeight);
            return 1;
        }
    }
    CursorState* cursor = &context_.cursor();
    Bag* bag = context_.character().HeroBag();
    const bool carrying = cursor->Is(CursorMode::kCarryItem);
    const int slot = CharacterTabEquipGrid().CellAt(rx, ry);
    if (slot >= 0 && !carrying && bag != nullptr) {
        const int index = kSlotBag[slot];
        if (!bag->HasItem(index)) return 0;
        // Remembered for UseCarriedItem, which looks the item up by this slot first and by the
        // carried text second.
        bag->carriedSlot = index;
        char text[CursorState::kCarriedSize];
        FormatCarriedItemText(text, sizeof text, bag->GetItemPicture(index), bag->GetItemName(index),
                              bag->GetItemId(index));
        cursor->SetMode(CursorMode::kCarryItem, text);
        cursor->dragValue = bag->GetItemPicture(index);
        return 0;
    }
    // Above this height a carried item is not dropped, and the click falls through to -1.
    if (carrying && ry > 44) {
        if (g_HeroData != nullptr && g_HeroData->stallOpen) return 0;
        UseCarriedItem();
        return 1;
    }
    return -1;
}

int CharacterTab::OnRButtonDown(uint32_t, PackedPoint point, int ox, int oy) {
    const int slot = CharacterTabEquipGrid().CellAt(PackedX(point) - ox, PackedY(point) - oy);
    if (slot < 0) return -1;
    const int index = kSlotBag[slot];
    // Requests for worn items count from bag index 95, so index 97 would go out as 2; the
    // description request in OnMouseMove does the same.
    if (Bag* bag = context_.character().HeroBag(); bag != nullptr && bag->HasItem(index)) SendTakeOff(index - 95);
    return 0;
}

int CharacterTab::OnMouseMove(uint32_t, PackedPoint point, int ox, int oy) {
    // Holds a bag index, not a cell number, with 0 for none. Cleared first, so the hover frame
    // goes when the pointer leaves the item.
    hoveredEquipSlot = 0;
    const int rx = PackedX(point) - ox, ry = PackedY(point) - oy;
    const int slot = CharacterTabEquipGrid().CellAt(rx, ry);
    if (slot >= 0) {
        int sx, sy;
        SlotPosition(slot, &sx, &sy);
        const int index = kSlotBag[slot];
        Bag* bag = context_.character().HeroBag();
        CursorState* cursor = &context_.cursor();
        if (bag != nullptr && bag->HasItem(index)) {
            hoveredEquipSlot = index;
            TooltipBox::RequestDescription(bag->slots[index].description, sizeof bag->slots[index].description,
                                           index - 95, static_cast<uint32_t>(CalendarTime()));
            if (TakesLinkHand(cursor->Mode())) cursor->SetMode(CursorMode::kLinkHandStart);
            ShowGameTooltip(bag->GetItemName(index), ox + sx + 20, oy + sy + 41);
        } else {
            static const char* const kSlotNames[kEquipSlots] = {"时装", "头饰", "项链", "防具", "武器",
                                                               "鞋子", "戒指", "背饰 ", "戒指"};
            char name[16];
            // ToBig5InPlace writes into its buffer, and a string literal must not be written to,
            // hence the copy.
            CopyField(name, sizeof name, kSlotNames[slot]);
            if (TraditionalDisplay()) ToBig5InPlace(name);
            ShowGameTooltip(name, ox + sx + 20, oy + sy + 41);
            if (ShowsLinkHand(cursor->Mode()))
                cursor->SetMode(CursorMode::kLinkHandEnd);
        }
        return 1;
    }
    for (int i = 0; i < 5; ++i) {
        // Only the row's label and number answer, x 192 to 251; the plus buttons begin at 267.
        if (rx >= 192 && rx < 252 && ry >= kAttributeRowY[i] && ry < kAttributeRowY[i] + 13) {
            ShowGameTooltip(kAttributeHints[i], ox + 192, oy + kAttributeRowY[i] + 20);
            return 1;
        }
    }
    return 0;
}

void CharacterTab::Draw(WCanvas* canvas, int ox, int oy) {
    if (canvas == nullptr) return;
    char text[96];
    if (titleListOpen) {
        for (int i = 0; i < titleRowCount_; ++i)
            CharacterTabText12(canvas, ox + 200, oy + 100 + kTitleRowHeight * i + 2, titleRows_[i], 0xFFFFFF);
        // The nine pieces of the game screen's word frame, round the rows with 4 and 6 pixels to spare.
        if (const HudImages* hud = context_.character().HudPictures()) {
            const TooltipFrame& f = hud->TooltipFrameSet();
            // The pieces go in row by row from the top left, while the frame set numbers its
            // corners clockwise, so corners[3] comes before corners[2] in the bottom row.
            TcbImage* const pieces[9] = {f.corners[0], f.top,    f.corners[1], f.left,       f.fill,
                                         f.right,      f.corners[3], f.bottom, f.corners[2]};
            // The text begins 8 pixels right of the frame's edge and the rows 6 below its top,
            // doubled here for the far sides. A title width of 48 gives a frame 64 wide.
            int w = titleWidth_ + 16, h = titleRowCount_ * kTitleRowHeight + 12;
            DrawFrameBox(canvas, ox + 192, oy + 94, &w, &h, pieces);
        }
    }
    signBox.DrawAt(canvas, ox, oy);
    if (g_HeroData != nullptr) {
        const HeroData& h = *g_HeroData;
        // Centres the name in 72 pixels at 7 a byte: six bytes take 42, leaving 30, so the text
        // starts at 108 + 15 = 123.
        const int nameBytes = static_cast<int>(strnlen(h.name, sizeof h.name));
        if (g_AppFonts != nullptr)
            DrawColorText14(canvas, *g_AppFonts, ox + 108 + (72 - 7 * nameBytes) / 2, oy + 77, h.name, 0xFFFFFF, 0,
                            false);
        if (OwnPerson != nullptr && OwnPerson->title[0] != '\0') {
            const size_t n = strnlen(OwnPerson->title, sizeof OwnPerson->title);
            // A long title shows its first ten bytes of whole characters and "..".
            const size_t kept = CopyGbkText(text, sizeof text, OwnPerson->title, n > 10 ? 10 : n);
            // Writing starts at kept, not at 10: when the tenth byte would be half a character,
            // kept is 9 and the dots follow the last whole one.
            if (n > 10) std::snprintf(text + kept, sizeof text - kept, "..");
            CharacterTabText12(canvas, ox + 192, oy + 75, text, 0xFFFFFF);
        }
        for (int i = 0; i < 5; ++i) {
            const int t = kRowTalent[i];
            std::snprintf(text, sizeof text, "%s%d", kAttributeLabels[i], HeroAllocation::pending[t]);
            CharacterTabText12(canvas, ox + 192, oy + kAttributeRowY[i] + 1, text,
                   HeroAllocation::pending[t] == h.talents[t] ? 0xFFFFFF : 0x00FF00);
        }
        std::snprintf(text, sizeof text, "%s%d", "分配点数：", HeroAllocation::points);
        CharacterTabText12(canvas, ox + 194, oy + 227, text, 0xFFFFFF);
        // One label every 19 pixels from 276. The values below are placed by fixed heights in the
        // same step (314 is row 2, 390 is row 6), so a label added or moved needs its value moved
        // too.
        static const char* const kLabels[] = {"生命", "法力", "物理攻击", "物理防御", "法术攻击",
                                              "法术防御", "命中", "回避", "暴击"};
        for (int i = 0; i < 9; ++i) CharacterTabText12(canvas, ox + 20, oy + 276 + 19 * i, kLabels[i], 0xFFFFFF);
        std::snprintf(text, sizeof text, "% 5d /% 5d", h.hp, h.maxHp);
        CharacterTabText12(canvas, ox + 78, oy + 276, text, 0xFFFFFF);
        std::snprintf(text, sizeof text, "% 5d /% 5d", h.mp, h.maxMp);
        CharacterTabText12(canvas, ox + 78, oy + 295, text, 0xFFFFFF);
        const int32_t ranges[4][2] = {{h.attack, h.attackMax}, {h.defence, h.defenceMax},
                                      {h.magicAttack, h.magicAttackMax}, {h.magicDefence, h.magicDefenceMax}};
        for (int i = 0; i < 4; ++i) {
            std::snprintf(text, sizeof text, "% 5d -% 5d", ranges[i][0], ranges[i][1]);
            CharacterTabText12(canvas, ox + 78, oy + 314 + 19 * i, text, 0xFFFFFF);
        }
        // Centres in 70 pixels from x 80 at 6 a byte: "123" takes 18, so it starts at 80 + 26 =
        // 106.
        auto centred = [&](int y, const char* s) {
            CharacterTabText12(canvas, ox + 80 + (70 - 6 * static_cast<int>(std::strlen(s))) / 2, oy + y, s, 0xFFFFFF);
        };
        std::snprintf(text, sizeof text, "%d", h.hit);
        centred(390, text);
        std::snprintf(text, sizeof text, "%d", h.dodge);
        centred(409, text);
        // The rate is held in hundredths of a percent: 1250 shows as 12.50 %.
        std::snprintf(text, sizeof text, "%2.2f %%", h.criticalRate * 0.01);
        centred(428, text);
        std::snprintf(text, sizeof text, "等级：%d 级", h.level);
        CharacterTabText12(canvas, ox + 166, oy + 270, text, 0xFFFFFF);
        const int level = h.level == 0 ? 1 : h.level;
        // The maximum grows by 20 with every full ten levels, as the division drops the rest:
        // level 37 gives 3 * 20 + 10 = 70, and levels below 10 give 10.
        std::snprintf(text, sizeof text, "体力：% 3d/% 3d", h.stamina, (level / 10) * 20 + 10);
        CharacterTabText12(canvas, ox + 166, oy + 293, text, 0xFFFFFF);
        std::snprintf(text, sizeof text, "功德：%d", h.merit);
        CharacterTabText12(canvas, ox + 166, oy + 316, text, 0xFFFFFF);
        std::snprintf(text, sizeof text, "信仰：%d", h.faith);
        CharacterTabText12(canvas, ox + 166, oy + 339, text, 0xFFFFFF);
        std::snprintf(text, sizeof text, "PK值：%d", h.pkValue);
        CharacterTabText12(canvas, ox + 166, oy + 363, text, 0xFFFFFF);
        std::snprintf(text, sizeof text, "经验：%10d/%10d", h.experience, h.experienceToNext);
        CharacterTabText12(canvas, ox + 19, oy + 453, text, 0xFFFFFF);
    }
    if (Bag* bag = context_.character().HeroBag()) {
        // The high bit of GetKeyState is set while the key is down, so item names and their
        // quality colours show only as long as Alt is held.
        const bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
        const HudImages* hud = context_.character().HudPictures();
        CharacterTabEquipGrid().Draw(canvas, ox, oy, [&](int k, ItemCellFace& face) {
            const int index = kSlotBag[k];
            // A cell without an item returns false before its face is filled in.
            if (!bag->HasItem(index)) return false;
            if (alt) {
                face.name = bag->GetItemName(index);
                face.nameColour = bag->GetQualityColour(index);
                face.nameWrap = 40;
            }
            face.count = bag->GetItemCount(index);
            // The hover frame lies over the icon.
            if (index == hoveredEquipSlot && hud != nullptr) face.frame = &hud->shortcutSelect;
            face.icon = LoadItemBagIcon(bag->GetItemPicture(index));
            return true;
        });
    }
    if (preview->cloth != 0) DrawPersonAt(canvas, *preview, ox + 122, oy + 200);
}
