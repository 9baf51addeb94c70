/*
 * Answers the character windows' questions and orders by reading or driving parts of the game
 * screen. Each call goes through screen_ to a plain part such as the bag, skills or HUD, to the
 * trade and shop stores, or to a window of the screen's table. Windows are reached in two ways:
 * Find gives null when the window has not been made, so a query or small update has no side
 * effect, while Get makes it, which suits the calls that must put something on screen. Shown
 * narrows Find further to windows that are visible.
 */
#include "gamescreen/characterrequests.h"

#include "core/wordfilter.h"
#include "game/firsttips.h"
#include "game/wingame.h"
#include "wnd/character/catchpetwnd.h"
#include "wnd/character/petcmdwnd.h"
#include "wnd/character/petexchangewnd.h"
#include "wnd/character/petqualitywnd.h"
#include "wnd/trade/compoundwnd.h"
#include "wnd/trade/exchangewnd.h"
#include "wnd/trade/itemwnd.h"
#include "wnd/trade/shopwnd.h"
#include "wnd/trade/stallwnd.h"

namespace {

// Null stands for both a window never made and one that is hidden, so callers need one test. It
// uses Find, so asking never makes a window.
template <class W>
W* Shown(WinGame& screen) {
    W* w = screen.windows.Find<W>();
    return w != nullptr && w->IsVisible() ? w : nullptr;
}

// PetMarkets fills tradeIds with a loop up to TradeSession::kPets; a shorter array would be
// overrun and a longer one left partly unfilled.
static_assert(TradeSession::kPets == sizeof PetMarketView::tradeIds / sizeof PetMarketView::tradeIds[0]);
// The shop's pet rows must fill the pet book's records from kBuyBase to the end exactly.
static_assert(ShopWnd::kPets == PetBook::kRecords - PetBook::kBuyBase);

}  // namespace

Bag* GameCharacterRequests::HeroBag() { return screen_.bag.get(); }

const HudImages* GameCharacterRequests::HudPictures() { return &screen_.hud; }

SkillBook& GameCharacterRequests::Skills() { return screen_.skills; }

HotkeyBar* GameCharacterRequests::Hotkeys() { return &screen_.hotkeys; }

void GameCharacterRequests::MaskSensitiveWords(char* text) {
    // Without a loaded filter the text stays as it was.
    if (screen_.chat.filter) screen_.chat.filter->Mask(text);
}

bool GameCharacterRequests::ChatTakesKeysFirst() { return screen_.switches.useChatFirst != 0; }

int GameCharacterRequests::ShortcutPage() { return screen_.hudState.shortcutPage; }

bool GameCharacterRequests::SkillBarDown() { return screen_.frame.skillBar.state == 0; }

bool GameCharacterRequests::SkillBarHiding() { return screen_.frame.skillBar.hiding != 0; }

bool GameCharacterRequests::IsAttackable(const Person& person) { return screen_.IsAttackable(person); }

void GameCharacterRequests::CastSkill(int32_t skillId, int32_t targetMode) {
    screen_.SendCastCommand(skillId, targetMode);
}

void GameCharacterRequests::OpenRecipeBook(const char* profession) {
    CompoundWnd& book = screen_.windows.Get<CompoundWnd>();
    // The node and category are picked before the book is shown, so it appears already at the
    // profession.
    book.SelectNode(profession);
    book.SelectCategoryByName(profession);
    book.Show(true);
}

// The trade part and the shop part are filled independently and both may be set. When neither
// window is shown the view goes back as constructed.
PetMarketView GameCharacterRequests::PetMarkets() {
    PetMarketView v;
    if (Shown<ExchangeWnd>(screen_) != nullptr) {
        v.tradeShown = true;
        const TradeSession& session = screen_.stores.trade;
        v.tradeCount = session.PartnerPetCount();
        // All kPets ids are copied, not just the first tradeCount, so readers should go by
        // tradeCount.
        for (int k = 0; k < TradeSession::kPets; ++k) v.tradeIds[k] = session.PartnerPet(k).petId;
    }
    if (ShopWnd* shop = Shown<ShopWnd>(screen_)) {
        v.buyShown = true;
        v.buyCount = screen_.stores.shop.PetCount();
        v.buySelected = shop->selectedPet;
    }
    return v;
}

int GameCharacterRequests::ShopPetChosen() {
    // The window need not be in front, but a hidden shop has no chosen pet.
    const ShopWnd* shop = Shown<ShopWnd>(screen_);
    // A choice counts only while the shop lists pets and the row lies in 0..kPets-1; otherwise the
    // answer is -1.
    if (shop != nullptr && shop->petsListed != 0 && shop->selectedPet >= 0 && shop->selectedPet < ShopWnd::kPets)
        return shop->selectedPet;
    return -1;
}

// Unlike the shop's choice, this one does not depend on the trade window being visible, only on
// its having been made.
int GameCharacterRequests::TradePartnerPetChosen() {
    const ExchangeWnd* trade = screen_.windows.Find<ExchangeWnd>();
    if (trade != nullptr && trade->selectedPartnerPet >= 0 && trade->selectedPartnerPet < TradeSession::kPets)
        return trade->selectedPartnerPet;
    return -1;
}

void GameCharacterRequests::ForgetShopPetChoice() {
    // Find rather than Shown: the choice is dropped in a hidden shop too, so it cannot return when
    // the shop is shown again.
    if (ShopWnd* shop = screen_.windows.Find<ShopWnd>()) shop->selectedPet = -1;
}

// The caller knows the pet by id but the window marks by position, so the partner's list is
// searched for the id. The loop does not stop at the first match.
void GameCharacterRequests::MarkTradePartnerPet(int32_t petId, bool marked) {
    if (ExchangeWnd* trade = screen_.windows.Find<ExchangeWnd>())
        for (int k = 0; k < screen_.stores.trade.PartnerPetCount(); ++k)
            if (screen_.stores.trade.PartnerPet(k).petId == petId) trade->MarkPartnerPet(k, marked);
}

void GameCharacterRequests::SetShopPetId(int row, int32_t petId) {
    screen_.stores.shop.SetPetId(row, petId);
}

// Any change other than removal or renaming is passed on as kPetChanged. A removal also takes the
// row out of the stall, using the same index as the trade window.
void GameCharacterRequests::OwnPetChanged(OwnPetChange change, int index, const char* name) {
    const ExchangeWnd::PetAction action = change == OwnPetChange::kRemoved   ? ExchangeWnd::kPetRemoved
                                          : change == OwnPetChange::kRenamed ? ExchangeWnd::kPetRenamed
                                                                             : ExchangeWnd::kPetChanged;
    if (ExchangeWnd* trade = screen_.windows.Find<ExchangeWnd>()) trade->SelectPet(action, index, name);
    if (change == OwnPetChange::kRemoved)
        if (StallWnd* stall = screen_.windows.Find<StallWnd>()) stall->RemovePetRow(index);
}

bool GameCharacterRequests::BagShowsPetBelongings() {
    const ItemWnd* items = screen_.windows.Find<ItemWnd>();
    return items != nullptr && items->petMode != 0;
}

void GameCharacterRequests::ShowPetBelongings(const char* petName) {
    screen_.windows.Get<ItemWnd>().ShowOtherPlayer(petName);
}

// With make false the result may be null; with make true the window is made if needed.
PetQualityWnd* GameCharacterRequests::PetAptitudes(bool make) {
    return make ? &screen_.windows.Get<PetQualityWnd>() : screen_.windows.Find<PetQualityWnd>();
}

void GameCharacterRequests::ShowOtherPetPanel(const PetRecord* pet, Person* figure) {
    PetExchangeWnd& panel = screen_.windows.Get<PetExchangeWnd>();
    // A panel already on screen is not shown again; it just takes the new pet and figure.
    if (!panel.IsVisible()) panel.Show(true);
    panel.Take(pet, figure);
}

void GameCharacterRequests::CatchVerdict(uint8_t caught) { screen_.windows.Get<CatchPetWnd>().SetVerdict(caught); }

void GameCharacterRequests::RefreshPetCommandBar() { screen_.windows.Get<PetCmdWnd>().Refresh(); }

void GameCharacterRequests::ReloadPetCommandSkills() {
    if (PetCmdWnd* bar = screen_.windows.Find<PetCmdWnd>()) bar->LoadSkillSlots();
}

// The flag lives in the command bar, so without a bar this call has no effect.
void GameCharacterRequests::SetPetAutoCast(uint8_t flag) {
    if (PetCmdWnd* bar = screen_.windows.Find<PetCmdWnd>()) bar->autoCastFlag = flag;
}

void GameCharacterRequests::GivePersonWindowTip() { ShowTipPersonWindow(screen_); }

void GameCharacterRequests::GiveSkillWindowTip() { ShowTipSkillWindow(screen_); }
