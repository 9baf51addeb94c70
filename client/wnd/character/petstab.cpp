/*
 * Runs the pets tab: the list of own pets, the turning figure, the name box, the buttons and the
 * handing out of attribute points. The pet book holds the records; the tab keeps a selected index,
 * a scroll row and countdown stamps that run parallel to the book's own pets and must shift
 * whenever pets are added or removed. Presses mostly send requests, and the book's changes come
 * back through OnPetChange, which brings the selection, the aptitude window and the command bar
 * into line. Attribute edits live in pending and pendingPoints until they are sent or reset.
 */
#include "wnd/character/petstab.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "commands/gamecommands.h"
#include "core/colortext.h"
#include "core/globals.h"
#include "engine/wobject.h"
#include "engine/wprim.h"
#include "model/itemtype.h"
#include "game/bag.h"
#include "game/screenrequests.h"
#include "game/windowcontext.h"
#include "model/gamestores.h"
#include "platform/clock.h"
#include "ui/cursorstate.h"
#include "ui/inputfocus.h"
#include "ui/gamescreenparts.h"
#include "wnd/character/characterrequests.h"
#include "wnd/character/petqualitywnd.h"
#include "wnd/wndcolours.h"
#include "world/persondraw.h"
#include "world/previewfigure.h"

namespace {

constexpr uint32_t kYellow = 0xF2F200, kRed = 0xFF0000, kGreen = 0x00FF00;
constexpr int kPetsTabListX = 20, kPetsTabListY = 116, kListW = 70, kListH = 104, kRowH = 15, kRows = 7;
// The five attribute lines, at the same heights as the plus and minus buttons in kButtons; move
// them together.
constexpr int kRowsY[5] = {283, 308, 331, 355, 379};

void PetsTabText12(WCanvas* canvas, int x, int y, const char* text, uint32_t colour) {
    if (canvas != nullptr && g_AppFonts != nullptr) DrawColorText12(canvas, *g_AppFonts, x, y, text, colour, 0, false);
}

// An empty or negative size draws nothing. The alpha travels in the box's user data.
void PetsTabBox(WCanvas* canvas, int x, int y, int w, int h, uint16_t colour, int alpha) {
    if (canvas == nullptr || w <= 0 || h <= 0) return;
    WBox box(w, h, colour);
    box.SetUserData(static_cast<uint32_t>(alpha));
    canvas->SetPos(x, y)->Draw(&box, kDrawAlpha);
}

// Compares the present maximum with the base one: 120 against 100 is green, 90 red, 100 white.
uint32_t RangeColour(int32_t max, int32_t base) { return max > base ? kGreen : max < base ? kRed : wndkit::kWhite; }

// A figure wearing a pet: the monster set, the pet's figure and tint.
void PetsTabDress(Person& p, const PetRecord& pet) {
    // Reset comes first so nothing of the last pet remains, and LoadAppearance last, once the
    // fields are set. The cloth value 99 is also what Draw and DressPreview test to see that the
    // figure has been dressed.
    p.Reset();
    p.cloth = 99;
    p.hair = pet.figure;
    p.layerTint[1] = Rgb565ToRgb888(static_cast<uint16_t>(pet.colour));
    p.tintedPreview = pet.colour != 0 ? 1 : 0;
    p.action = 1;
    p.iFlag = 1;
    p.cur_dir = 0;
    p.previewMode = 2;
    p.LoadAppearance();
}

}  // namespace

// ButtonAt returns an index into this table and callers cast it to Button, so the rows must stay
// in the order of that enum.
const PetsTab::ButtonPlace PetsTab::kButtons[kButtonCount] = {
    {242, 128, 52, 17, "参战"}, {242, 147, 52, 17, "收回"}, {242, 167, 52, 17, "驯养"},
    {242, 187, 52, 17, "放生"}, {234, 207, 60, 17, "宠物资质"}, {154, 78, 60, 17, "更改名称"},
    {259, 283, 16, 16, "+"}, {259, 308, 16, 16, "+"}, {259, 331, 16, 16, "+"}, {259, 355, 16, 16, "+"},
    {259, 379, 16, 16, "+"},
    {278, 283, 16, 16, "-"}, {278, 308, 16, 16, "-"}, {278, 331, 16, 16, "-"}, {278, 355, 16, 16, "-"},
    {278, 379, 16, 16, "-"},
    {185, 430, 44, 17, "确定"}, {236, 430, 44, 17, "取消"}, {121, 113, 18, 16, "<"}, {143, 113, 18, 16, ">"},
};

constexpr int kPetsTabPreviewX = 165, kPetsTabPreviewY = 205;

PetsTab::PetsTab(const WindowContext& context)
    : context_(context),
      book(context.stores().pets),
      nameBox(nullptr, 19, 79, 72, 12, 1),
      preview(std::make_unique<Person>()),
      otherPreview(std::make_unique<Person>()) {
    nameBox.SetMaxValue(12);
}
PetsTab::~PetsTab() = default;

CharacterRequests& PetsTab::Requests() const { return context_.character(); }

// The selection and the scroll row are indexes into the book, so they are reset together with it.
void PetsTab::Reset() {
    book.ClearAll();
    selected = -1;
    firstRow = 0;
    for (std::time_t& s : stamps) s = 0;
    pendingPoints = 0;
    for (int32_t& p : pending) p = 0;
    nameBox.Clear();
    preview->Reset();
}

void PetsTab::OnHide() {
    const std::time_t now = CalendarTime();
    for (std::time_t& s : stamps) s = now;
}

// This order (constitution, spirit, intellect, strength, endurance) is shared by pending, the plus
// and minus buttons and the labels in Draw. k must be 0..4; without a selected pet the answer is
// 0.
int32_t PetsTab::Current(int k) const {
    const PetRecord* p = Selected();
    if (p == nullptr) return 0;
    const int32_t v[5] = {p->constitution, p->spirit, p->intellect, p->strength, p->endurance};
    return v[k];
}

// An id that is not among the own pets leaves the summoned index as it was.
void PetsTab::PetSummoned(int32_t id) {
    const int j = book.FindOwn(id);
    if (j >= 0) book.summoned = j;
}

void PetsTab::RefreshCommandBar() { Requests().RefreshPetCommandBar(); }

// The pet quality window is made for it and shows the selected pet: the selected pet, the
// summoned one, or the pet chosen in the shop's pet list or else in the trade partner's.
int PetsTab::DescriptionTarget() {
    PetQualityWnd& quality = *Requests().PetAptitudes(true);
    // Sets only the record pointer; the numbers and icons copied into the window stay as they are
    // until its next Fill.
    if (selected >= 0 && selected < book.OwnCount()) quality.record = &book.At(selected);
    // Without a selected pet the command bar's hover asked for it: the summoned pet's skill.
    int target = selected >= 0 ? selected : book.summoned;
    // A shop listing its pets, or else a trade, asked for the pet chosen in it.
    if (const int shopPet = Requests().ShopPetChosen(); shopPet >= 0)
        target = PetBook::kBuyBase + shopPet;
    else if (const int tradePet = Requests().TradePartnerPetChosen(); tradePet >= 0)
        target = PetBook::kTradeBase + tradePet;
    // An index into the whole book: a shop choice wins over a trade choice, and either wins over
    // the own pets. With nothing chosen, selected or summoned it is -1, so check it before using
    // it as an index.
    return target;
}

// Follows a change in the book. What the tab keeps by index is shifted here, and other windows are
// told through the requests object.
void PetsTab::OnPetChange(const PetBook::Result& res) {
    CharacterRequests& ask = Requests();
    using E = PetBook::Effect;
    using Own = CharacterRequests::OwnPetChange;
    switch (res.effect) {
    case E::kAdded:
        // A pet put in before others: their countdown stamps move up with them.
        if (res.index >= 0 && res.index < PetBook::kOwn) {
            // Runs from the end down, so each stamp is copied before it is overwritten. For a pet
            // put in at 1, stamp 2 goes to 3, stamp 1 to 2, and 1 starts at zero.
            for (int k = PetBook::kOwn - 1; k > res.index; --k) stamps[k] = stamps[k - 1];
            stamps[res.index] = 0;
        }
        // Keeps the same pet selected: with 2 selected and a pet put in at 1 or 2, the selection
        // becomes 3. The second test keeps -1 from being raised.
        if (selected >= res.index && selected >= 0) ++selected;
        ask.OwnPetChanged(Own::kChanged, res.index, book.At(res.index).name);
        break;
    case E::kUpdated:
        // Renews the figure only; points being handed out are left alone.
        if (selected == res.index) DressPreview(book.At(res.index));
        ask.OwnPetChanged(Own::kChanged, res.index, book.At(res.index).name);
        break;
    case E::kOtherPet: {
        const PetRecord& pet = book.At(res.index);
        // Trade records lie below kBuyBase in the book and shop records from there on, so the
        // subtraction gives the place in the shop's list.
        if (res.index < PetBook::kBuyBase) {
            // The partner's pets with this id are drawn yellow while marked.
            ask.MarkTradePartnerPet(pet.id, pet.marked != 0);
        } else {
            ask.SetShopPetId(res.index - PetBook::kBuyBase, pet.id);
        }
        break;
    }
    case E::kOutChanged:
        // A recalled pet clears the summoned index only if it was the one held there, so news
        // about another pet can't drop the current one.
        if (book.At(res.index).out != 0) book.summoned = res.index;
        else if (book.summoned == res.index) book.summoned = -1;
        ask.ReloadPetCommandSkills();
        break;
    case E::kCountdown:
        // Marks when the countdown arrived; GetSummonCountdown measures the elapsed time from it.
        stamps[res.index] = CalendarTime();
        break;
    case E::kFullValues:
        // New values for the selected pet make the pending edits outdated, so they start again
        // from the record.
        if (selected == res.index) ResetPetAllocation();
        break;
    case E::kLifespan:
        // The window holds its own copy of the lifespan, which is why the number is written there.
        // Asking with false may give null.
        if (PetQualityWnd* quality = ask.PetAptitudes(false); quality != nullptr && quality->IsVisible() && selected >= 0)
            quality->lifespan = book.At(selected).aptitudes.lifespan;
        break;
    case E::kRenamed:
        if (selected == res.index) nameBox.SetText(book.At(selected).name);
        ask.OwnPetChanged(Own::kRenamed, res.index, book.At(res.index).name);
        break;
    case E::kRemoved: {
        // Closes the gap from the removed index upward. With 3 selected and 1 removed the
        // selection becomes 2; if the selected pet itself went, it becomes -1 and SelectPet clears
        // the name box.
        for (int k = res.index; k + 1 < PetBook::kOwn; ++k) stamps[k] = stamps[k + 1];
        stamps[PetBook::kOwn - 1] = 0;
        int keep = selected;
        if (keep == res.index) keep = -1;
        else if (keep > res.index) --keep;
        // A shorter list may no longer reach the old scroll row.
        if (firstRow > book.ScrollRange()) firstRow = book.ScrollRange();
        SelectPet(keep);
        ask.OwnPetChanged(Own::kRemoved, res.index, "");
        break;
    }
    case E::kSkillsChanged:
        // Selecting the same pet again refills a visible aptitude window, whose icon pointers come
        // from the record. It also discards pending points.
        if (selected >= 0 && selected < book.OwnCount()) SelectPet(selected);
        ask.ReloadPetCommandSkills();
        break;
    case E::kAutoCast:
        ask.SetPetAutoCast(res.flag);
        break;
    case E::kOtherAptitudes:
    {
        PetQualityWnd& q = *ask.PetAptitudes(true);
        q.Fill(&book.At(res.index));
        // ShowOtherPet returns early while the aptitude window is hidden, so the window has to be
        // shown before that call.
        if (!q.IsVisible()) q.Show(true);
        ShowOtherPet(res.index);
        break;
    }
    case E::kOtherSkills:
        // A shop's pet is shown again at once with its skills; a trade partner's waits
        // for its aptitudes.
        if (res.index >= PetBook::kBuyBase) ShowOtherPet(res.index);
        break;
    case E::kVerdict:
        ask.CatchVerdict(res.flag);
        break;
    default:
        break;
    }
}

// An index outside the own pets means no selection. A valid one refreshes what depends on the pet:
// name box, figure, aptitude window if visible, and the points, so unsent edits are lost.
void PetsTab::SelectPet(int index) {
    if (index < 0 || index >= book.OwnCount()) {
        selected = -1;
        nameBox.Clear();
        return;
    }
    selected = index;
    nameBox.SetText(book.At(index).name);
    DressPreview(book.At(index));
    FillAptitudeWindow(false);
    ResetPetAllocation();
    // An own pet chosen: the shop's pet is no longer the one described.
    Requests().ForgetShopPetChoice();
}

// PetsTabDress turns the figure to direction 0, so the direction is saved and put back. A figure
// the user has turned keeps facing that way from pet to pet; one not dressed before starts at 0.
void PetsTab::DressPreview(const PetRecord& pet) {
    const int direction = preview->cloth == 99 ? preview->cur_dir : 0;
    PetsTabDress(*preview, pet);
    preview->cur_dir = direction;
}

// To the shown aptitude window and to the pet panel, which shows it with the other figure
// wearing it.
void PetsTab::ShowOtherPet(int index) {
    // Accepts trade and shop records only; own pets lie below kTradeBase.
    if (index < PetBook::kTradeBase || index >= PetBook::kRecords) return;
    PetRecord& pet = book.At(index);
    PetQualityWnd* quality = Requests().PetAptitudes(false);
    if (pet.id == 0 || quality == nullptr || !quality->IsVisible()) return;
    quality->Fill(&pet);
    PetsTabDress(*otherPreview, pet);
    Requests().ShowOtherPetPanel(&pet, otherPreview.get());
}

// With show the window is made if needed and opened; without it, only a window that is already
// visible is refilled.
void PetsTab::FillAptitudeWindow(bool show) {
    if (selected < 0) return;
    PetQualityWnd* q = Requests().PetAptitudes(show);
    if (q == nullptr || (!show && !q->IsVisible())) return;
    q->Fill(&book.At(selected));
    if (show && !q->IsVisible()) q->Show(true);
}

// pending holds whole attribute values, not differences. Example: constitution 10 with 5 free
// points starts as 10 and 5, and one plus makes it 11 and 4.
void PetsTab::ResetPetAllocation() {
    const PetRecord* p = Selected();
    if (p == nullptr) return;
    for (int k = 0; k < 5; ++k) pending[k] = Current(k);
    pendingPoints = p->freePoints;
}

// Used both for the button colours and as the guard in Press. Plus needs a point left, and minus
// stops at the pet's present value, so points already spent can't be taken back. Confirm and
// cancel need an unsent edit.
bool PetsTab::Enabled(Button b) const {
    const PetRecord* p = Selected();
    if (p == nullptr) return false;
    if (b >= kPlus0 && b <= kPlus4) return pendingPoints > 0;
    if (b >= kMinus0 && b <= kMinus4) return pending[b - kMinus0] > Current(b - kMinus0);
    if (b == kAllocOk || b == kAllocCancel) {
        if (pendingPoints != p->freePoints) return true;
        for (int k = 0; k < 5; ++k)
            if (pending[k] != Current(k)) return true;
        return false;
    }
    if (b == kSummon) return p->out == 0;
    if (b == kRecall) return p->out != 0;
    return true;
}

void PetsTab::Press(Button b) {
    // Also covers the case of no selected pet, for which Enabled is false, so book.At below gets a
    // valid index.
    if (!Enabled(b)) return;
    const PetRecord& p = book.At(selected);
    char line[160];
    switch (b) {
    case kSummon:
        SendPetSummon(p.id);
        break;
    case kRecall:
        SendPetRecall(p.id);
        break;
    case kTame:
        Requests().ShowPetBelongings(p.name);
        break;
    case kRelease:
        std::snprintf(line, sizeof line, "你是否要放生 %s，一旦放生，你将永远失去它哦～！?", p.name);
        // Nothing is sent here: the release line is handed over together with the question.
        context_.screen().ConfirmThenSend(line, PetReleaseLine(p.id).c_str());
        break;
    case kAptitudes:
        // The button toggles: it closes a visible window, otherwise fills and opens it.
        if (PetQualityWnd& q = *Requests().PetAptitudes(true); q.IsVisible()) q.Show(false);
        else FillAptitudeWindow(true);
        break;
    case kRename: {
        char text[EditBox::kTextSize];
        // Spaces at both ends are cut, so "  Rex " becomes "Rex", and the text is masked before it
        // is sent. The record keeps its old name here; the name box follows on kRenamed.
        const char* s = nameBox.GetText();
        while (*s == ' ') ++s;
        std::snprintf(text, sizeof text, "%s", s);
        size_t n = std::strlen(text);
        while (n > 0 && text[n - 1] == ' ') text[--n] = 0;
        Requests().MaskSensitiveWords(text);
        SendPetRename(p.id, text);
        ReleaseInputFocus();
        break;
    }
    case kAllocOk: {
        // Sends differences, not totals, and in another order than pending: strength and endurance
        // come before intellect. Pending 12 against 10 sends 2.
        const int32_t d[5] = {pending[0] - p.constitution, pending[1] - p.spirit, pending[3] - p.strength,
                              pending[4] - p.endurance, pending[2] - p.intellect};
        SendPetAllocation(p.id, d);
        break;
    }
    case kAllocCancel: ResetPetAllocation(); break;
    case kTurnLeft:
    case kTurnRight:
        // Keeps the direction in 0..7. The added 8 is needed because % keeps the sign: from 0 a
        // right turn gives -1, then 7; from 7 a left turn gives 8, then 0.
        preview->cur_dir = ((preview->cur_dir + (b == kTurnLeft ? 1 : -1)) % 8 + 8) % 8;
        break;
    default:
        // A point moves between the attribute and the pool, so their sum stays the same. Enabled
        // has already checked that there is one to move.
        if (b >= kPlus0 && b <= kPlus4) {
            ++pending[b - kPlus0];
            --pendingPoints;
        } else if (b >= kMinus0 && b <= kMinus4) {
            --pending[b - kMinus0];
            ++pendingPoints;
        }
        break;
    }
}

// Writes minutes and seconds only when it returns true, and needs a selected pet. The countdown is
// reduced here, when asked for, and the new value is stored in the record.
bool PetsTab::GetSummonCountdown(int* minutes, int* seconds) {
    if (selected < 0) return false;
    const std::time_t now = CalendarTime();
    for (int i = 0; i < book.OwnCount(); ++i) {
        PetRecord& p = book.At(i);
        if (p.summonCountdown == 0) continue;
        if (stamps[i] != now) {
            // Takes off the time since the stamp: 90 stamped 25 seconds ago leaves 65. The result
            // stops at 0, and the stamp moves to now so the same seconds aren't taken off twice.
            const int64_t left = int64_t(p.summonCountdown) - int64_t(now - stamps[i]);
            p.summonCountdown = left > 0 ? static_cast<int32_t>(left) : 0;
            stamps[i] = now;
        }
        // From a minute up only whole minutes are given: 65 gives 1 and 0, while 59 gives 0 and
        // 59.
        if (p.summonCountdown >= 60) {
            *minutes = p.summonCountdown / 60;
            *seconds = 0;
        } else {
            *minutes = 0;
            *seconds = p.summonCountdown;
        }
        return true;
    }
    return false;
}

int PetsTab::RowAt(int wx, int wy) const {
    if (wx < kPetsTabListX || wx >= kPetsTabListX + kListW || wy < kPetsTabListY || wy >= kPetsTabListY + kListH) return -1;
    // Example: with firstRow 1, a wy of 150 is 34 below the list's top; 34 / 15 is 2, so the index
    // is 3. Rows below the last pet give -1.
    const int row = firstRow + (wy - kPetsTabListY) / kRowH;
    return row < book.OwnCount() ? row : -1;
}

// Tests the place only; whether the button may act is left to Enabled.
int PetsTab::ButtonAt(int wx, int wy) const {
    for (int b = 0; b < kButtonCount; ++b) {
        const ButtonPlace& k = kButtons[b];
        if (wx >= k.x && wx < k.x + k.w && wy >= k.y && wy < k.y + k.h) return b;
    }
    return -1;
}

void PetsTab::Draw(WCanvas* canvas, int ox, int oy) {
    // The canvas keeps what is drawn first in front: the panels go behind the texts.
    struct Panel { int x, y, w, h; uint16_t colour; int alpha; };
    std::vector<Panel> panels;
    // Its destructor draws the collected panels at whichever return ends Draw, after the texts, so
    // they lie behind them. It goes backwards because the first drawn stays in front: the
    // highlight pushed after the list's background is drawn before it and stays visible. It must
    // be declared after panels so that it runs while they still exist.
    struct Flush {
        WCanvas* c; std::vector<Panel>& p;
        ~Flush() {
            for (auto k = p.rbegin(); k != p.rend(); ++k) PetsTabBox(c, k->x, k->y, k->w, k->h, k->colour, k->alpha);
        }
    } flush{canvas, panels};
    char line[128];
    panels.push_back({ox + kPetsTabListX, oy + kPetsTabListY, kListW, kListH, 0x0000, 120});
    for (int r = 0; r < kRows && firstRow + r < book.OwnCount(); ++r) {
        const int i = firstRow + r;
        const PetRecord& p = book.At(i);
        if (i == selected) panels.push_back({ox + kPetsTabListX, oy + kPetsTabListY + r * kRowH, kListW, kRowH, 0x3186, 160});
        // A running countdown shows red even for a marked pet.
        const uint32_t colour = p.summonCountdown != 0 ? kRed : p.marked ? kYellow : wndkit::kWhite;
        PetsTabText12(canvas, ox + kPetsTabListX + 2, oy + kPetsTabListY + r * kRowH + 1, p.name, colour);
    }
    std::snprintf(line, sizeof line, "宠物数量:%d", book.OwnCount());
    PetsTabText12(canvas, ox + 176, oy + 239, line, wndkit::kWhite);
    static const char* const kLabels[] = {"生命", "法力", "物理攻击", "物理防御", "法术攻击", "法术防御", "命中", "回避", "暴击"};
    static const int kLabelY[] = {275, 296, 314, 333, 352, 371, 390, 409, 428};
    for (int k = 0; k < 9; ++k) PetsTabText12(canvas, ox + 22, oy + kLabelY[k], kLabels[k], wndkit::kWhite);
    for (int b = 0; b < kButtonCount; ++b) {
        // The buttons act on a selected pet, so without one none are drawn.
        if (selected < 0) break;
        const ButtonPlace& k = kButtons[b];
        const bool on = Enabled(static_cast<Button>(b));
        panels.push_back({ox + k.x, oy + k.y, k.w, k.h, static_cast<uint16_t>(on ? 0x4208 : 0x2104), 200});
        PetsTabText12(canvas, ox + k.x + 3, oy + k.y + 2, k.caption, on ? wndkit::kWhite : 0x808080);
    }
    const PetRecord* p = Selected();
    if (p == nullptr) return;
    if (preview->cloth == 99) DrawPersonAt(canvas, *preview, ox + kPetsTabPreviewX, oy + kPetsTabPreviewY);
    // The box is placed anew each time because the tab's origin can move; OnLButtonDown does the
    // same before passing on a click.
    nameBox.SetPos(ox + 19, oy + 79);
    panels.push_back({ox + 19, oy + 79, 72, 13, 0x0000, 160});
    nameBox.Draw(canvas);
    std::snprintf(line, sizeof line, "等级:%d", p->level);
    PetsTabText12(canvas, ox + 228, oy + 78, line, wndkit::kWhite);
    std::snprintf(line, sizeof line, "忠诚:%d", p->loyalty);
    PetsTabText12(canvas, ox + 51, oy + 239, line, wndkit::kWhite);
    std::snprintf(line, sizeof line, "%d / %d", p->hp, p->hpMax);
    PetsTabText12(canvas, ox + 78, oy + 275, line, wndkit::kWhite);
    std::snprintf(line, sizeof line, "%d / %d", p->mp, p->mpMax);
    PetsTabText12(canvas, ox + 78, oy + 296, line, wndkit::kWhite);
    const int32_t ranges[4][3] = {{p->attackMin, p->attackMax, p->baseAttackMax},
                                  {p->defenceMin, p->defenceMax, p->baseDefenceMax},
                                  {p->magicAttackMin, p->magicAttackMax, p->baseMagicAttackMax},
                                  {p->magicDefenceMin, p->magicDefenceMax, p->baseMagicDefenceMax}};
    for (int k = 0; k < 4; ++k) {
        std::snprintf(line, sizeof line, "%d - %d", ranges[k][0], ranges[k][1]);
        PetsTabText12(canvas, ox + 78, oy + 314 + 19 * k, line, RangeColour(ranges[k][1], ranges[k][2]));
    }
    std::snprintf(line, sizeof line, "%d", p->hit);
    PetsTabText12(canvas, ox + 78, oy + 390, line, wndkit::kWhite);
    std::snprintf(line, sizeof line, "%d", p->dodge);
    PetsTabText12(canvas, ox + 78, oy + 409, line, wndkit::kWhite);
    std::snprintf(line, sizeof line, "%2.2f %%", p->criticalRate * 0.01);
    PetsTabText12(canvas, ox + 78, oy + 428, line, wndkit::kWhite);
    static const char* const kAttr[5] = {"体质：", "精神：", "智力：", "力量：", "耐力："};
    for (int k = 0; k < 5; ++k) {
        std::snprintf(line, sizeof line, "%s%d", kAttr[k], pending[k]);
        // Green marks a value changed but not yet taken over into the record.
        PetsTabText12(canvas, ox + 182, oy + kRowsY[k], line, pending[k] == Current(k) ? wndkit::kWhite : kGreen);
    }
    std::snprintf(line, sizeof line, "%s%d", "分配点数：", pendingPoints);
    PetsTabText12(canvas, ox + 183, oy + 405, line, wndkit::kWhite);
    std::snprintf(line, sizeof line, "%s%d / %d", "经验：", p->experience, p->nextExperience);
    PetsTabText12(canvas, ox + 24, oy + 453, line, wndkit::kWhite);
    if (p->bound != 0) PetsTabText12(canvas, ox + 178, oy + 207, "已绑定", 0x008000);
    int minutes = 0, seconds = 0;
    if (p->summonCountdown != 0 && GetSummonCountdown(&minutes, &seconds)) {
        const std::time_t now = CalendarTime();
        // blink_ counts the draws within one clock second. In the last 30 seconds the number shows
        // for the first 20 draws of a second and is blank for the rest, so the rhythm depends on
        // the frame rate.
        if (now != blinkSecond_) {
            blinkSecond_ = now;
            blink_ = 0;
        }
        ++blink_;
        if (minutes > 0) std::snprintf(line, sizeof line, "召唤：%02d 分钟", minutes);
        else if (seconds > 30 || blink_ <= 20) std::snprintf(line, sizeof line, "召唤：%02d 秒", seconds);
        else std::snprintf(line, sizeof line, "召唤：   秒");
        PetsTabText12(canvas, ox + 140, oy + 85, line, kRed);
    }
}

// The first area that matches takes the press: list, buttons, name box, loyalty text, then the
// figure for a carried item. A result of 0 means the tab had no use for it.
int PetsTab::OnLButtonDown(uint32_t keyState, PackedPoint point, int ox, int oy) {
    const int wx = PackedX(point) - ox, wy = PackedY(point) - oy;
    const int row = RowAt(wx, wy);
    if (row >= 0) {
        SelectPet(row);
        return 1;
    }
    if (selected >= 0) {
        // The tab's buttons fire on the press, as the sheet's own do.
        if (const int b = ButtonAt(wx, wy); b >= 0) {
            Press(static_cast<Button>(b));
            return 1;
        }
        if (wx >= 19 && wx < 91 && wy >= 79 && wy < 91) {
            nameBox.SetPos(ox + 19, oy + 79);
            // The old focus is released before the box gets the click and becomes the new focus.
            ReleaseInputFocus();
            nameBox.OnClick(keyState, point);
            SetInputFocus(&nameBox);
            return 1;
        }
    }
    // The area of the loyalty tooltip in OnMouseMove; a press there is taken without effect.
    if (wx >= 50 && wx <= 137 && wy >= 232 && wy <= 260) return 1;
    // An item carried onto the figure is used on the selected pet. Something that is not a pet
    // item stays on the cursor, though the press still counts as handled.
    if (selected >= 0 && context_.cursor().Is(CursorMode::kCarryItem) && wx >= 118 && wx <= 214 && wy >= 116 &&
        wy <= 219) {
        Bag* bag = Requests().HeroBag();
        // The carried slot may be unset or outside the bag, so it is checked before it is used as
        // an index.
        if (bag == nullptr || bag->carriedSlot < 0 || bag->carriedSlot >= Bag::kBagSlots) return 1;
        const BagSlot& item = bag->slots[bag->carriedSlot];
        if (IsPetItem(item.type)) {
            SendUseItemOnPet(item.itemId, book.At(selected).id);
            context_.cursor().SetMode(CursorMode::kNormal);
        }
        return 1;
    }
    return 0;
}

// Only reports whether the release fell on a button's place; the action already ran on the press.
int PetsTab::OnLButtonUp(uint32_t, PackedPoint point, int ox, int oy) {
    return ButtonAt(PackedX(point) - ox, PackedY(point) - oy) >= 0 ? 1 : 0;
}

int PetsTab::OnRButtonDown(uint32_t, PackedPoint point, int ox, int oy) {
    const int row = RowAt(PackedX(point) - ox, PackedY(point) - oy);
    if (row < 0) return 0;
    SelectPet(row);
    return 1;
}

int PetsTab::OnMouseMove(uint32_t, PackedPoint point, int ox, int oy) {
    const int wx = PackedX(point) - ox, wy = PackedY(point) - oy;
    if (wx >= 50 && wx <= 137 && wy >= 232 && wy <= 260) {
        ShowGameTooltip("宠物忠诚会影响宠物战斗属性", ox + 50, oy + 272);
        return 1;
    }
    const PetRecord* p = Selected();
    // Shown only when the experience has reached what the next level needs, the state the text
    // explains.
    if (p != nullptr && wx >= 21 && wx <= 291 && wy >= 452 && wy <= 518 && p->experience >= p->nextExperience) {
        ShowGameTooltip("你的宠物等级达到人物等级上\n限,参战将不再获取经验.", ox + 21, oy + 492);
        return 1;
    }
    return 0;
}

int PetsTab::OnKey(uint32_t key, uint32_t keyData) {
    // With the name box in focus, keys go to it and its answer is returned; otherwise the tab
    // reports 1 and does nothing.
    if (nameBox.focus) return nameBox.OnKey(key, keyData);
    return 1;
}
