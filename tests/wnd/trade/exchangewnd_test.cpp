// The player trade over the game screen's table: the records of message 38, drops from the
// bag with the number dialog, the offer line, placing, trading and confirming, the partner's
// pet text, the descriptions asked while hovering and the leave lines of a trade.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/bag.h"
#include "game/cursor.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "model/traderecord.h"
#include "model/tradesession.h"
#include "net/recordreader.h"
#include "platform/clock.h"
#include "support/payload.h"
#include "support/screenparts.h"
#include "support/sentlines.h"
#include "support/tablerequests.h"
#include "support/tempdir.h"
#include "ui/editbox.h"
#include "ui/inputcount.h"
#include "ui/inputfocus.h"
#include "wnd/trade/exchangewnd.h"
#include "wnd/trade/itemwnd.h"
#include "wnd/trade/shopwnd.h"

namespace {

// A short record of message 38 from its length byte: the sub-type, then the payload.
Payload ExchangeRecord(int sub) { return Payload().u8(0).u8(38).u8(sub); }

// A partner item as sub-types 2 and 7 carry it: id, picture, count, type.
Payload& Item(Payload& p, int32_t id, int32_t picture, int count, int type) {
    return p.i32(id).i32(picture).u16(count).u8(type);
}

Payload Offer(int sub, int32_t money, const std::vector<int32_t>& ids = {}) {
    Payload p = ExchangeRecord(sub);
    for (int k = 0; k < 6; ++k) {
        const int32_t id = k < static_cast<int>(ids.size()) ? ids[k] : 0;
        Item(p, id, id != 0 ? 201 : 0, id != 0 ? 2 + k : 0, 0);
    }
    return p.i32(money);
}

const std::string kEmptyOffer = "exchange + 77 0#0 0#0 0#0 0#0 0#0 0#0 $0 0# 0# 0#\r\n";

class Trade : public ::testing::Test {
protected:
    void SetUp() override {
        game_ = std::make_unique<WinGame>();
        requests_.emplace(*game_);
        g_WinGame = game_.get();
        hero_.money = 5000;
        g_HeroData = &hero_;
        SentCommandLines().clear();
    }
    void TearDown() override {
        game_.reset();  // its windows hide while the answers still exist
        requests_.reset();
        g_WinGame = nullptr;
        g_HeroData = nullptr;
        ActiveWindowStack().Clear();
    }
    // Through the record's reading, as the protocol hands it on.
    void Feed(const std::vector<uint8_t>& bytes) {
        if (const std::optional<TradeRecord> r = TradeRecord::Read(RecordReader(bytes.data(), bytes.size()))) {
            ExchangeWnd& w = Window();
            Session().Apply(*r);
            w.Apply(*r);
        }
    }
    ExchangeWnd& Window() { return game_->windows.Get<ExchangeWnd>(); }
    TradeSession& Session() { return game_->stores.trade; }
    // 38/1 from partner 77 named "阿青".
    ExchangeWnd& Opened() {
        Feed(ExchangeRecord(TradeRecord::kOpened).i32(77).text("阿青"));
        SentCommandLines().clear();
        return Window();
    }
    std::vector<std::string> Sent() {
        std::vector<std::string> lines = SentCommandLines();
        SentCommandLines().clear();
        return lines;
    }
    void PutInBag(int position, int32_t id, int count) {
        BagSlot& s = game_->bag->slots[position];
        s.itemId = id;
        s.count = count;
        s.pictureId = 201;
        std::strcpy(s.name, "小还丹");
    }
    // Picks a bag item up as the item window does and lets it go over own slot `slot`.
    bool Drop(int position, int slot) {
        game_->bag->carriedSlot = position;
        game_->cursor.SetMode(CursorMode::kCarryItem);
        return Window().DropBagItem(slot);
    }
    // A press at a window point.
    void Press(int lx, int ly) {
        ExchangeWnd& w = Window();
        w.OnLButtonDown(0, MakePackedPoint(w.x + lx, w.y + ly));
    }
    void PressTick() { Press(ExchangeWnd::kTickX + 5, ExchangeWnd::kTickY + 5); }

    ScopedCwd cwd_{ZV_GAME_DIR};
    std::unique_ptr<WinGame> game_;
    std::optional<TableRequests> requests_;  // the shop asks the screen for its bag
    HeroData hero_{};
};

}  // namespace

TEST_F(Trade, OpeningShowsTheTradeWithTheBagAndANameCutOnCharacters) {
    // A partner name of 21 bytes whose 19th and 20th bytes are one character.
    const std::string name = std::string(18, 'a') + "青" + "b";
    Feed(ExchangeRecord(TradeRecord::kOpened).i32(4321).text(name));
    ExchangeWnd& w = Window();
    EXPECT_TRUE(w.IsVisible());
    ASSERT_NE(game_->windows.Find<ItemWnd>(), nullptr);
    EXPECT_TRUE(game_->windows.Find<ItemWnd>()->IsVisible());
    EXPECT_EQ(Session().PartnerNumber(), 4321);
    EXPECT_EQ(std::string(Session().PartnerName()), std::string(18, 'a')) << "half a character is not kept";
    EXPECT_FALSE(w.TradeEnabled());
    // A short record is refused whole; 38/0 hides both windows without a line.
    const uint32_t revision = Session().Revision();
    Feed(ExchangeRecord(TradeRecord::kOpened).u16(7));
    EXPECT_EQ(Session().PartnerNumber(), 4321);
    EXPECT_EQ(Session().Revision(), revision);
    Feed(ExchangeRecord(TradeRecord::kClosed));
    EXPECT_FALSE(w.IsVisible());
    EXPECT_FALSE(game_->windows.Find<ItemWnd>()->IsVisible());
    EXPECT_TRUE(Sent().empty());
}

TEST_F(Trade, AStackAsksItsCountAndTheOfferLineCarriesIt) {
    ExchangeWnd& w = Opened();
    PutInBag(3, 0x3039, 5);
    PutInBag(4, 0x64, 1);
    ASSERT_TRUE(Drop(3, 0));
    EXPECT_EQ(Session().At(0).itemId, 0x3039);
    EXPECT_STREQ(w.countBoxes[0]->GetText(), "1");
    EXPECT_EQ(game_->cursor.Mode(), CursorMode::kNormal);
    InputCountWnd* dialog = game_->windows.Find<InputCountWnd>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsVisible());
    EXPECT_EQ(dialog->GetMax(), 5);
    EXPECT_EQ(dialog->GetValue(), 1);
    EXPECT_EQ(dialog->asker, &w) << "the prompt is the trade's";
    ASSERT_NE(dialog->okFn, nullptr);
    dialog->okFn(3);
    EXPECT_STREQ(w.countBoxes[0]->GetText(), "3");
    // The same bag item again is not taken; a single item asks no count.
    dialog->Show(false);
    EXPECT_FALSE(Drop(3, 1));
    EXPECT_EQ(Session().At(1).itemId, 0);
    ASSERT_TRUE(Drop(4, 2));
    EXPECT_FALSE(dialog->IsVisible());
    // Money is what the box holds; a filled slot takes no second drop.
    w.moneyBox.SetText("120");
    PressTick();
    EXPECT_EQ(Sent(), std::vector<std::string>{"exchange + 77 3039#3 0#0 64#1 0#0 0#0 0#0 $120 0# 0# 0#\r\n"});
    EXPECT_FALSE(Drop(4, 5)) << "the placed offer takes nothing";
}

TEST_F(Trade, TheEmptyOfferAndDropsThatDoNotFit) {
    ExchangeWnd& w = Opened();
    PutInBag(0, 0x70, 1);
    game_->bag->carriedSlot = 0;
    game_->cursor.SetMode(CursorMode::kNormal);
    EXPECT_TRUE(w.DropBagItem(0)) << "no item on the cursor: taken, nothing filled";
    EXPECT_EQ(Session().At(0).itemId, 0);
    EXPECT_EQ(w.OfferLine(), kEmptyOffer);
    // A right click empties an own slot while the offer is open.
    ASSERT_TRUE(Drop(0, 4));
    w.OnRButtonDown(0, MakePackedPoint(w.x + 18 + 38 + 5, w.y + 65 + 38 + 5));
    EXPECT_EQ(Session().At(4).itemId, 0);
    EXPECT_STREQ(w.countBoxes[4]->GetText(), "");
    EXPECT_EQ(w.OfferLine(), kEmptyOffer);
}

// Who places first does not matter: the trade button is there once both have.
TEST_F(Trade, TheTradeButtonFollowsBothOffers) {
    struct Case {
        const char* name;
        bool ownFirst;
    };
    for (const Case& c : {Case{"own first", true}, Case{"partner first", false}}) {
        SCOPED_TRACE(c.name);
        ExchangeWnd& w = Opened();
        if (c.ownFirst) {
            PressTick();
            EXPECT_FALSE(w.TradeEnabled());
            Feed(Offer(TradeRecord::kPartnerOffer, 30, {0x500}));
        } else {
            Feed(Offer(TradeRecord::kPartnerOffer, 30, {0x500}));
            EXPECT_FALSE(w.TradeEnabled());
            PressTick();
        }
        EXPECT_TRUE(w.TradeEnabled());
        EXPECT_EQ(Session().PartnerMoney(), 30);
        EXPECT_EQ(Session().At(6).itemId, 0x500);
        EXPECT_EQ(Session().At(6).count, 2);
        EXPECT_EQ(Sent(), std::vector<std::string>{kEmptyOffer});
        // Taking the own offer back says so and the button goes.
        PressTick();
        EXPECT_EQ(Sent(), std::vector<std::string>{"exchange # 77\r\n"});
        EXPECT_FALSE(w.TradeEnabled());
    }
}

TEST_F(Trade, AConfirmedTradeLocksTheTickUntilThePartnerWithdraws) {
    ExchangeWnd& w = Opened();
    Feed(Offer(TradeRecord::kPartnerOffer, 0, {0x500, 0x501}));
    PressTick();
    Sent();
    w.OnTradeClick();
    EXPECT_EQ(Sent(), std::vector<std::string>{"exchange = 77\r\n"});
    EXPECT_TRUE(Session().Confirmed());
    EXPECT_FALSE(w.TradeEnabled());
    PressTick();
    EXPECT_TRUE(Sent().empty()) << "the tick cannot take a confirmed offer back";
    EXPECT_TRUE(Session().OwnPlaced());
    // The partner withdrew: his side and the confirmation go; trading needs a new press.
    Feed(ExchangeRecord(TradeRecord::kPartnerWithdrew));
    EXPECT_FALSE(Session().Confirmed());
    EXPECT_EQ(Session().At(6).itemId, 0);
    EXPECT_EQ(Session().At(7).itemId, 0);
    EXPECT_FALSE(Session().PartnerPlaced());
    EXPECT_FALSE(w.TradeEnabled());
    Feed(Offer(TradeRecord::kPartnerOffer, 0, {0x500}));
    EXPECT_TRUE(w.TradeEnabled());
    // 38/4 unlocks the own offer, 38/5 takes the button away.
    Feed(ExchangeRecord(TradeRecord::kTradeOff));
    EXPECT_FALSE(w.TradeEnabled());
    Feed(ExchangeRecord(TradeRecord::kOwnUnplaced));
    EXPECT_FALSE(Session().OwnPlaced());
}

// The server taking the own offer back (38/4) unticks it and nothing else: a confirmation
// and the locked pet buttons stay. From every state the player can be in (placed alone,
// placed with the partner, confirmed) the tick places the offer again; a kept confirmation
// then lets the trade be pressed again, and the tick no longer takes the offer back.
TEST_F(Trade, TheServerTakingTheOwnOfferBackLetsItBePlacedAgain) {
    struct Case {
        const char* name;
        bool partnerPlaced;
        bool confirmed;
    };
    for (const Case& c : {Case{"placed alone", false, false}, Case{"both placed", true, false},
                          Case{"confirmed", true, true}}) {
        SCOPED_TRACE(c.name);
        ExchangeWnd& w = Opened();
        if (c.partnerPlaced) Feed(Offer(TradeRecord::kPartnerOffer, 0, {0x500}));
        PressTick();
        if (c.confirmed) w.OnTradeClick();
        EXPECT_EQ(w.PlacePetButton()->state, kButtonDisabled);
        Sent();
        Feed(ExchangeRecord(TradeRecord::kOwnUnplaced));
        EXPECT_FALSE(Session().OwnPlaced());
        EXPECT_EQ(Session().Confirmed(), c.confirmed);
        EXPECT_FALSE(w.TradeEnabled()) << "no trade without an own offer";
        EXPECT_EQ(w.PlacePetButton()->state, kButtonDisabled) << "the pet buttons are left as they were";
        EXPECT_EQ(w.WithdrawPetButton()->state, kButtonDisabled);
        PressTick();
        EXPECT_EQ(Sent(), std::vector<std::string>{kEmptyOffer}) << "the tick places the offer again";
        EXPECT_TRUE(Session().OwnPlaced());
        EXPECT_EQ(w.TradeEnabled(), c.partnerPlaced);
        if (!c.confirmed) continue;
        PressTick();
        EXPECT_TRUE(Sent().empty()) << "a confirmed offer is not taken back";
        w.OnTradeClick();
        EXPECT_EQ(Sent(), std::vector<std::string>{"exchange = 77\r\n"});
    }
}

// The partner's pets leave with his offer (38/3) and with the trade (38/0): the rows, the
// selection, the details kept for the pet views, and the views themselves.
TEST_F(Trade, ThePartnersPetViewsEndWithHisOfferAndWithTheTrade) {
    struct Case {
        const char* name;
        int sub;
    };
    for (const Case& c : {Case{"partner withdrew", TradeRecord::kPartnerWithdrew}, Case{"trade closed", TradeRecord::kClosed}}) {
        SCOPED_TRACE(c.name);
        ExchangeWnd& w = Opened();
        std::string pets;
        for (int k = 1; k <= 5; ++k) pets += "|" + std::to_string(100 + k) + "|p" + std::to_string(k);
        Feed(Offer(TradeRecord::kPartnerOfferWithPets, 0).text(pets));
        w.ScrollPartnerPetsDown();
        w.OnPartnerPetListClick(0, 2);
        EXPECT_EQ(w.selectedPartnerPet, 3);
        game_->stores.pets.At(PetBook::kTradeBase + 3).id = 104;
        game_->stores.pets.tradeCount = 4;
        game_->windowAsks = WinGame::WindowAsks();
        Feed(ExchangeRecord(c.sub));
        EXPECT_TRUE(game_->windowAsks.hideTradePetViews) << "the aptitude and attribute views close";
        if (c.sub != TradeRecord::kPartnerWithdrew) continue;
        EXPECT_EQ(Session().PartnerPetCount(), 0);
        EXPECT_EQ(w.partnerPetList.GetRowCount(), 0);
        EXPECT_EQ(w.selectedPartnerPet, -1);
        EXPECT_EQ(w.partnerTop, 0);
        EXPECT_EQ(w.partnerPetShown, 0);
        EXPECT_EQ(game_->stores.pets.tradeCount, 0);
        EXPECT_EQ(game_->stores.pets.At(PetBook::kTradeBase + 3).id, 0);
        // Nothing of the withdrawn pets can be shown or asked for.
        game_->windowAsks = WinGame::WindowAsks();
        w.OnPartnerPetListClick(0, 0);
        EXPECT_EQ(game_->windowAsks.tradePetQuality, -1);
        w.AskPartnerPet();
        EXPECT_TRUE(Sent().empty());
    }
}

// A drop takes the keyboard from an open chat line to the slot's count box, which types
// nothing: the count changes only through the number dialog. Placing gives it back.
TEST_F(Trade, ADropTakesTheKeyboardFromTheChatLine) {
    ExchangeWnd& w = Opened();
    SetGameChatLine(GameChatLine::kOpen);
    SetChatLineFocus(true);
    PutInBag(0, 0x3039, 4);
    ASSERT_TRUE(Drop(0, 1));
    EXPECT_EQ(InputFocusTarget(), w.countBoxes[1].get());
    EXPECT_FALSE(ChatLineHasFocus());
    EXPECT_TRUE(RouteCharToInputFocus('7', 0)) << "the box is the keyboard target";
    RouteKeyToInputFocus(8, 0);
    EXPECT_STREQ(w.countBoxes[1]->GetText(), "1") << "typing does not change the count";
    InputCountWnd* dialog = game_->windows.Find<InputCountWnd>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsVisible()) << "the number dialog stays up for the count";
    dialog->okFn(4);
    EXPECT_STREQ(w.countBoxes[1]->GetText(), "4");
    PressTick();
    EXPECT_EQ(InputFocusTarget(), nullptr);
    EXPECT_TRUE(ChatLineHasFocus()) << "the open chat line has the keyboard again";
    SetChatLineFocus(false);
    SetGameChatLine(GameChatLine::kNone);
}

TEST_F(Trade, PartnerPetTexts) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<int32_t> ids;
        std::vector<std::string> names;
    };
    const std::string forty(40, '7');
    const std::vector<Case> cases = {
        {"two pets", "|101|A|202|B", {101, 202}, {"A", "B"}},
        {"no leading bar", "101|A|202|B", {}, {}},
        {"a 40-digit id drops its pet", "|" + forty + "|X|303|C", {303}, {"C"}},
        {"an id that is no number", "|1a|X|-4|Y|404|D", {404}, {"D"}},
        {"an id past 32 bits", "|4294967297|X|5|E", {5}, {"E"}},
        {"an id without a name", "|101|A|202", {101}, {"A"}},
        {"a long name is cut and ends the list", "|1|" + std::string(30, 'n') + "|2|F", {1}, {std::string(20, 'n')}},
        {"empty", "", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExchangeWnd& w = Opened();
        Feed(Offer(TradeRecord::kPartnerOfferWithPets, 10, {0x600}).text(c.text));
        EXPECT_EQ(Session().At(6).itemId, 0x600);
        ASSERT_EQ(Session().PartnerPetCount(), static_cast<int>(c.ids.size()));
        for (size_t k = 0; k < c.ids.size(); ++k) {
            EXPECT_EQ(Session().PartnerPet(k).petId, c.ids[k]);
            EXPECT_EQ(std::string(Session().PartnerPet(k).name), c.names[k]);
            EXPECT_EQ(std::string(w.partnerPetList.GetCellText(static_cast<int>(k), 0)), c.names[k]);
        }
    }
    // Twelve pets: ten are kept, three rows shown, the list scrolls to the last.
    std::string many;
    for (int k = 1; k <= 12; ++k) many += "|" + std::to_string(k) + "|p" + std::to_string(k);
    ExchangeWnd& w = Opened();
    Feed(Offer(TradeRecord::kPartnerOfferWithPets, 0).text(many));
    EXPECT_EQ(Session().PartnerPetCount(), 10);
    EXPECT_EQ(w.partnerPetList.GetRowCount(), 3);
    for (int k = 0; k < 9; ++k) w.ScrollPartnerPetsDown();
    EXPECT_EQ(w.partnerTop, 7);
    EXPECT_STREQ(w.partnerPetList.GetCellText(2, 0), "p10");
    EXPECT_EQ(Session().FindPartnerPet(10), 9);
    EXPECT_EQ(Session().FindPartnerPet(11), -1);
}

TEST_F(Trade, PartnerPetsAskTheirAptitudesAndLeaveTheShopsPets) {
    ExchangeWnd& w = Opened();
    Feed(Offer(TradeRecord::kPartnerOfferWithPets, 0).text("|101|A|202|B"));
    ShopWnd& shop = game_->windows.Get<ShopWnd>();
    shop.SetPetsShown(1);
    w.OnPartnerPetListClick(0, 1);
    EXPECT_EQ(shop.petsListed, 0);
    EXPECT_EQ(game_->windowAsks.tradePetQuality, 1);
    EXPECT_EQ(w.partnerPetShown, 1);
    EXPECT_FALSE(w.PetMenuShown());
    // The right button opens the menu; its entry asks for the pet's aptitudes.
    w.OnPartnerPetListClick(1, 0);
    EXPECT_TRUE(w.PetMenuShown());
    w.AskPartnerPet();
    EXPECT_EQ(Sent(), std::vector<std::string>{"exchange ?? 65#\r\n"});
    // A row past the pets shows nothing.
    game_->windowAsks.tradePetQuality = -1;
    w.OnPartnerPetListClick(0, 2);
    EXPECT_EQ(game_->windowAsks.tradePetQuality, -1);
}

TEST_F(Trade, HoveredSlotsAskForTheirTextsOncePerTenSeconds) {
    TestClock clock;
    ExchangeWnd& w = Opened();
    PutInBag(0, 0x3039, 1);
    ASSERT_TRUE(Drop(0, 0));
    Feed(Offer(TradeRecord::kPartnerOffer, 0, {0x1f4}));
    const int ownX = w.x + 20, ownY = w.y + 70, partnerX = w.x + 20, partnerY = w.y + 225;
    w.OnHover(ownX, ownY);
    w.OnHover(partnerX, partnerY);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"desc 3039#\r\n", "exchange ? 77 1f4\r\n"}));
    clock.Advance(10 * 1000);
    w.OnHover(partnerX, partnerY);
    EXPECT_TRUE(Sent().empty());
    clock.Advance(1000 + 1);
    w.OnHover(partnerX, partnerY);
    EXPECT_EQ(Sent(), std::vector<std::string>{"exchange ? 77 1f4\r\n"});
    // The text arrives for the partner's slot (38/6) and the tooltip shows it.
    Feed(ExchangeRecord(TradeRecord::kPartnerItemText).i32(0x1f4).text("青铜剑"));
    TooltipContent content;
    EXPECT_EQ(w.TooltipFor(7, &content), TooltipAnswer::Show);
    EXPECT_STREQ(content.text, "青铜剑");
    EXPECT_EQ(w.TooltipFor(1, &content), TooltipAnswer::Hidden) << "the own text is still asked";
    clock.Advance(60 * 1000);
    w.OnHover(partnerX, partnerY);
    EXPECT_TRUE(Sent().empty()) << "a known text is not asked again";
}

// Every way out says "exchange - N" each time it is taken; Esc leaves the window up until
// the server's close (38/0), the others hide it at once. One press of Esc brings its key
// and then its character: the press says it once. The screen hiding a running trade says
// it only when nothing else has.
TEST_F(Trade, EveryWayOutTellsTheServer) {
    const std::string leave = "exchange - 77\r\n";
    const auto escPress = [](ExchangeWnd& w) {
        w.OnKey(27, 0);
        w.OnChar(27, 0);
    };
    struct Case {
        const char* name;
        bool staysOpen;
        std::function<void(ExchangeWnd&)> leave;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {"Esc pressed twice", true, [&](ExchangeWnd& w) { escPress(w); escPress(w); }, {leave, leave}},
        {"Esc key alone, twice", true, [](ExchangeWnd& w) { w.OnKey(27, 0); w.OnKey(27, 0); }, {leave, leave}},
        {"Esc typed alone, twice", true, [](ExchangeWnd& w) { w.OnChar(27, 0); w.OnChar(27, 0); }, {leave, leave}},
        {"cancel button", false, [](ExchangeWnd& w) { w.Cancel(); }, {leave}},
        {"Esc, then the cancel button", false, [&](ExchangeWnd& w) { escPress(w); w.Cancel(); }, {leave, leave}},
        {"right click outside", false,
         [](ExchangeWnd& w) { w.OnRButtonDown(0, MakePackedPoint(w.x + 200, w.y + 320)); }, {leave}},
        {"hidden by the screen", false, [](ExchangeWnd& w) { w.Show(false); }, {leave}},
        {"Esc, then hidden by the screen", false, [&](ExchangeWnd& w) { escPress(w); w.Show(false); }, {leave}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExchangeWnd& w = Opened();
        c.leave(w);
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(w.IsVisible(), c.staysOpen);
        Feed(ExchangeRecord(TradeRecord::kClosed));
        EXPECT_FALSE(w.IsVisible());
        EXPECT_TRUE(Sent().empty());
    }
    // A right click on an own cell or a button does not leave.
    ExchangeWnd& w = Opened();
    w.OnRButtonDown(0, MakePackedPoint(w.x + 20, w.y + 70));
    w.OnRButtonDown(0, MakePackedPoint(w.x + 25, w.y + 185));
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(w.IsVisible());
}

TEST_F(Trade, OwnPetsArePlacedIntoTheOfferAndTakenBack) {
    ExchangeWnd& w = Opened();
    for (int k = 0; k < 4; ++k) {
        PetRecord pet;
        pet.id = 0x4e21 + k;
        pet.sortKey = k + 1;
        game_->stores.pets.KeepOwn(pet);
    }
    for (int k = 0; k < 4; ++k) w.SelectPet(ExchangeWnd::kPetChanged, k, ("pet" + std::to_string(k)).c_str());
    w.OnOwnPetListClick(0, 1);
    EXPECT_FALSE(w.WithdrawPetLive());
    w.OnPlacePetClick();
    EXPECT_TRUE(w.WithdrawPetLive());
    EXPECT_EQ(w.ownPetList.GetRowColor(1), ExchangeWnd::kOfferedPetColour);
    w.OnPlacePetClick();  // already offered
    EXPECT_EQ(Session().OfferedPetIds()[1], 0);
    w.ScrollOwnPetsDown();
    EXPECT_EQ(w.ownTop, 1);
    EXPECT_EQ(w.ownPetList.GetRowColor(0), ExchangeWnd::kOfferedPetColour) << "the offered pet's row follows";
    EXPECT_EQ(w.OfferLine(), "exchange + 77 0#0 0#0 0#0 0#0 0#0 0#0 $0 4e22# 0# 0#\r\n");
    w.ScrollOwnPetsUp();
    w.OnOwnPetListClick(0, 1);
    EXPECT_TRUE(w.WithdrawPetLive());
    w.OnWithdrawPetClick();
    EXPECT_FALSE(w.WithdrawPetLive());
    EXPECT_EQ(w.OfferLine(), kEmptyOffer);
    // Placing locks the pet buttons.
    PressTick();
    EXPECT_EQ(w.PlacePetButton()->state, kButtonDisabled);
}

TEST_F(Trade, TypedDigitsReachTheMoneyBoxOnlyWhileItHasTheKeyboard) {
    ExchangeWnd& w = Opened();
    EXPECT_EQ(w.OnChar('5', 0), 1);
    EXPECT_STREQ(w.moneyBox.GetText(), "");
    Press(30, 155);
    EXPECT_EQ(w.moneyBox.focus, 1);
    EXPECT_EQ(w.OnChar('4', 0), 0);
    EXPECT_EQ(w.OnChar('2', 0), 0);
    EXPECT_STREQ(w.moneyBox.GetText(), "42");
    PressTick();
    EXPECT_EQ(w.moneyBox.focus, 0);
    EXPECT_EQ(Sent(), std::vector<std::string>{"exchange + 77 0#0 0#0 0#0 0#0 0#0 0#0 $42 0# 0# 0#\r\n"});
    Press(30, 155);
    EXPECT_EQ(w.OnChar('9', 0), 1) << "the placed offer's money is locked";
    EXPECT_STREQ(w.moneyBox.GetText(), "42");
}

// The own pets the stall has on sale are drawn yellow as their records mark them (the
// server's mark, whether or not the stall window is up); hiding the window ends every
// choice, offered pet and partner pet of the trade, as a new opening would.
TEST_F(Trade, OwnPetsOnSaleFollowTheirRecordsAndHidingEndsThePetChoices) {
    for (int k = 0; k < 3; ++k) {
        PetRecord pet;
        pet.id = 0x4e21 + k;
        pet.sortKey = k + 1;
        pet.marked = k == 1 ? 1 : 0;
        std::snprintf(pet.name, sizeof pet.name, "pet%d", k);
        game_->stores.pets.KeepOwn(pet);
    }
    ExchangeWnd& w = Opened();
    ASSERT_EQ(w.ownPetList.GetRowCount(), 3);
    EXPECT_EQ(w.ownPetList.GetRowColor(0), ExchangeWnd::kPetColour);
    EXPECT_EQ(w.ownPetList.GetRowColor(1), ExchangeWnd::kOnSaleColour);
    EXPECT_EQ(w.ownPetList.GetRowColor(2), ExchangeWnd::kPetColour);
    // Offered, the row is green; taken back, yellow again.
    w.OnOwnPetListClick(0, 1);
    w.OnPlacePetClick();
    EXPECT_EQ(w.ownPetList.GetRowColor(1), ExchangeWnd::kOfferedPetColour);
    w.OnWithdrawPetClick();
    EXPECT_EQ(w.ownPetList.GetRowColor(1), ExchangeWnd::kOnSaleColour);

    for (const bool byServer : {true, false}) {
        SCOPED_TRACE(byServer ? "closed by the server" : "cancelled");
        ExchangeWnd& open = Opened();
        open.OnOwnPetListClick(0, 2);
        open.OnPlacePetClick();
        Feed(Offer(TradeRecord::kPartnerOfferWithPets, 0).text("|101|A|202|B"));
        open.OnPartnerPetListClick(0, 1);
        game_->stores.pets.At(PetBook::kTradeBase + 1).id = 202;
        game_->stores.pets.tradeCount = 2;
        if (byServer) Feed(ExchangeRecord(TradeRecord::kClosed));
        else open.Cancel();
        EXPECT_FALSE(open.IsVisible());
        for (int k = 0; k < TradeSession::kOfferedPets; ++k) EXPECT_EQ(Session().OfferedPetIds()[k], 0);
        EXPECT_EQ(open.selectedOwnPetId, 0);
        EXPECT_EQ(open.selectedOwnRow, -1);
        EXPECT_EQ(open.selectedPartnerPet, -1);
        EXPECT_EQ(Session().PartnerPetCount(), 0);
        EXPECT_EQ(open.partnerPetList.GetRowCount(), 0);
        EXPECT_EQ(game_->stores.pets.tradeCount, 0);
        EXPECT_EQ(game_->stores.pets.At(PetBook::kTradeBase + 1).id, 0);
        EXPECT_FALSE(open.WithdrawPetLive());
        EXPECT_FALSE(open.TradeEnabled());
        EXPECT_FALSE(Session().Confirmed());
    }
}
