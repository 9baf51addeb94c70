// The own stall over the game screen's bag and pets: message 123's codes (open, reset and
// close; priced and sold; the name; the income), prices at and past their limits, the
// fourth pet, the stall's name on both of its commit paths, the locks of the items on sale
// and when they are released.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/wordfilter.h"
#include "game/bag.h"
#include "model/petrecords.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "net/recordreader.h"
#include "protocol/stallmsg.h"
#include "cellborders.h"
#include "support/payload.h"
#include "support/screenparts.h"
#include "support/sentlines.h"
#include "support/tablerequests.h"
#include "support/tempdir.h"
#include "ui/inputfocus.h"
#include "ui/tooltip.h"
#include "wnd/trade/itemwnd.h"
#include "wnd/trade/stallwnd.h"
#include "wnd/tradeloglink.h"
#include "wnd/wndcolours.h"
#include "world/person.h"

namespace {

constexpr int32_t kStallPill = 0x1389, kStallSword = 0x138C;

// A short record of message 123: the code, then its data.
Payload StallRecord(int code) { return Payload().u8(0).u8(123).u8(static_cast<uint8_t>(code)); }

std::string Complemented(const std::string& plain) {
    std::string out = plain;
    for (char& c : out) c = static_cast<char>(~static_cast<unsigned char>(c));
    return out;
}

class Stall : public ::testing::Test {
public:
    void SetUp() override {
        ActiveWindowStack().Clear();
        g_HeroData = &hero_;
        OwnPerson = &own_;
        game_ = std::make_unique<WinGame>();
        requests_.emplace(*game_);
        g_WinGame = game_.get();
        Put(0, kStallPill, 20, "小还丹", 1);
        Put(3, kStallSword, 1, "铁剑", 4);
        SentCommandLines().clear();
        ForgetShown();
    }
    void TearDown() override {
        ActiveWindowStack().Clear();
        ReleaseInputFocus();
        game_.reset();  // its windows hide while the answers still exist
        requests_.reset();
        g_WinGame = nullptr;
        g_HeroData = nullptr;
        OwnPerson = nullptr;
        g_WindowDrag = WindowDragState();
    }

    void Put(int position, int32_t id, int count, const char* name, int quality) {
        BagSlot& s = game_->bag->slots[position];
        s.itemId = id;
        s.count = count;
        s.pictureId = 201;
        s.type = 1;
        s.quality = static_cast<int8_t>(quality);
        std::strcpy(s.name, name);
    }
    void AddPet(int32_t id, const char* name) {
        PetRecord pet;
        pet.id = id;
        pet.sortKey = id;
        std::strcpy(pet.name, name);
        game_->stores.pets.KeepOwn(pet);
    }
    StallWnd& Window() { return game_->windows.Get<StallWnd>(); }
    StallStore& Store() { return game_->stores.stall; }
    void Feed(const std::vector<uint8_t>& bytes) {
        StallWnd& stall = Window();
        ApplyStallRecord(RecordReader(bytes.data(), bytes.size()), Store(), *game_->bag, stall);
    }
    // 123/0 with the open and reset flags of a new stall.
    StallWnd& Opened() {
        Feed(StallRecord(StallStore::kOpen).u8(1).u8(1));
        SentCommandLines().clear();
        return Window();
    }
    std::vector<std::string> Sent() {
        std::vector<std::string> lines = SentCommandLines();
        SentCommandLines().clear();
        return lines;
    }
    PackedPoint At(int lx, int ly) { return MakePackedPoint(Window().x + lx, Window().y + ly); }
    PackedPoint Cell(int slot) {
        return At(StallWnd::kGridLeft + 37 * (slot % 6) + 18, StallWnd::kGridTop + 37 * (slot / 6) + 18);
    }
    void Press(ImageButton* button) {
        ASSERT_NE(button, nullptr);
        Window().OnLButtonDown(0, At(button->rect.x + button->rect.width / 2, button->rect.y + button->rect.height / 2));
    }
    // Selects a bag cell, types a price into the price box and presses 上架.
    void PutOnSale(int slot, const char* price) {
        Window().OnLButtonDown(0, Cell(slot));
        Window().priceBox.SetText(price);
        Window().OnPriceOk();
    }
    bool Locked(int slot) { return game_->bag->IsOnSale(slot); }

    ScopedCwd cwd_{ZV_GAME_DIR};
    HeroData hero_{};
    Person own_;
    std::unique_ptr<WinGame> game_;
    std::optional<TableRequests> requests_;  // the stall asks the screen for its bag
};

}  // namespace

// The item cells are pressed and hovered on the 37-pixel grid (cellborders.h).
TEST_F(Stall, ItemCellsAreTakenOnTheThirtySevenPixelGrid) {
    StallWnd& w = Opened();
    for (int k = 0; k < StallStore::kItemRows; ++k) Put(k, 0x1000 + k, 1, "药", 0);
    TooltipBox& tip = *game_->tooltip;
    for (const CellBorderPoint& c : ThirtySevenPixelCellBorders()) {
        SCOPED_TRACE(testing::Message() << c.lx << "," << c.ly);
        w.selectedItemRow = -1;
        w.OnLButtonDown(0, At(c.lx, c.ly));
        EXPECT_EQ(w.selectedItemRow, c.cell);
        tip.subject = 0;
        w.OnMouseMove(0, At(c.lx, c.ly));
        EXPECT_EQ(tip.subject, c.cell + 1);
    }
}

TEST_F(Stall, ItemPricesOutsideOneToFiftyMillionAreRefused) {
    const struct {
        const char* price;
        bool sent;
    } cases[] = {{"0", false}, {"50000001", false}, {"", false}, {"1", true}, {"50000000", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price);
        Opened();
        HideNotice();
        PutOnSale(0, c.price);
        const std::vector<std::string> lines = Sent();
        if (c.sent) {
            // The price line keeps its blank before CR LF.
            EXPECT_EQ(lines, std::vector<std::string>{"store + 1389# " + std::string(c.price) + " \r\n"});
            EXPECT_TRUE(Locked(0));
            EXPECT_EQ(Store().Item(0).price, std::stoi(c.price));
            EXPECT_EQ(Store().Item(0).onSale, 0) << "only the server's report marks it on sale";
            EXPECT_TRUE(Window().Live(Window().TakeOffButton()));
        } else {
            EXPECT_TRUE(lines.empty());
            EXPECT_EQ(ShownNotice(), "物品价格不小于0或大于5千万！");
            EXPECT_FALSE(Locked(0));
        }
        Window().Show(false);
    }
}

TEST_F(Stall, TheServersReportsOpenPriceNameIncomeAndClose) {
    Window().SetName("旧名字");
    StallWnd& w = Opened();
    EXPECT_TRUE(w.IsVisible());
    EXPECT_STREQ(w.Name(), "杂货铺");
    EXPECT_STREQ(Store().UnitText(), "银");
    EXPECT_EQ(Store().IsOpen(), true);
    EXPECT_EQ(hero_.stallOpen, 1);
    EXPECT_EQ(own_.shopflag, 1);
    EXPECT_EQ(Store().Item(0).itemId, kStallPill);
    EXPECT_EQ(Store().Item(0).count, 20);

    // Codes 1..95: bag slot code - 1 priced; -1 and an empty slot change nothing.
    Feed(StallRecord(1).i32(-1));
    EXPECT_EQ(Store().Item(0).onSale, 0);
    Feed(StallRecord(3).i32(500));
    EXPECT_EQ(Store().Item(2).onSale, 0);
    Feed(StallRecord(4).i32(1200));
    EXPECT_EQ(Store().Item(3).onSale, 1);
    EXPECT_EQ(Store().Item(3).price, 1200);
    Feed(StallRecord(95).i32(7));  // a later page's slot without an item
    Feed(StallRecord(1).u8(1));    // shorter than its price: refused
    EXPECT_EQ(Store().Item(0).onSale, 0);

    // The name: into the name box and the own person's stall name, cut to 19 bytes.
    Feed(StallRecord(StallStore::kName).field("阿福的小摊", 19));
    EXPECT_STREQ(w.Name(), "阿福的小摊");
    EXPECT_STREQ(own_.shopname, "阿福的小摊");
    Feed(StallRecord(StallStore::kName).text("1234567890123456789012345"));
    EXPECT_STREQ(own_.shopname, "1234567890123456789");

    // Income adds up; unknown codes are ignored.
    Feed(StallRecord(StallStore::kIncome).i32(300));
    Feed(StallRecord(StallStore::kIncome).i32(1200));
    Feed(StallRecord(-9).i32(5000));
    Feed(StallRecord(100).i32(5000));
    EXPECT_EQ(Store().Income(), 1500);

    // Closed: hidden, the marks cleared, the income gone.
    Feed(StallRecord(StallStore::kOpen).u8(0).u8(0));
    EXPECT_FALSE(w.IsVisible());
    EXPECT_EQ(Store().Income(), 0);
    EXPECT_EQ(Store().IsOpen(), false);
    EXPECT_EQ(hero_.stallOpen, 0);
    EXPECT_EQ(own_.shopflag, 0);
    EXPECT_TRUE(Sent().empty());
}

// The sign over the hero never opens empty: without a name from the server it reads the
// default, and a name the server gave is kept through a reopen.
TEST_F(Stall, AnOpenedStallsSignHasTheDefaultNameUntilTheServerNamesIt) {
    const struct {
        const char* known;  // the own person's stall name before the stall opens
        const char* shown;
    } cases[] = {{"", "杂货铺"}, {"阿福的小摊", "阿福的小摊"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        std::strcpy(own_.shopname, c.known);
        Opened();
        EXPECT_EQ(own_.shopflag, 1);
        EXPECT_STREQ(own_.shopname, c.shown);
        Feed(StallRecord(StallStore::kOpen).u8(0).u8(0));
    }
}

TEST_F(Stall, TakingOffSaleAndTheCloseButtonSendTheirLines) {
    Opened();
    PutOnSale(3, "800");
    Feed(StallRecord(4).i32(800));
    Window().OnLButtonDown(0, Cell(3));
    EXPECT_TRUE(Window().Live(Window().TakeOffButton()));
    EXPECT_FALSE(Window().Live(Window().PutOnSaleButton()));
    EXPECT_EQ(std::string(Window().priceBox.GetText()), "800");
    Sent();
    Press(Window().TakeOffButton());
    EXPECT_EQ(Sent(), std::vector<std::string>{"store - 138c#\r\n"});
    EXPECT_FALSE(Locked(3));
    EXPECT_EQ(Store().Item(3).onSale, 0);
    EXPECT_EQ(Store().Item(3).price, 0);
    EXPECT_TRUE(Window().Live(Window().PutOnSaleButton()));

    Press(Window().CloseStallButton());
    EXPECT_EQ(Sent(), std::vector<std::string>{"store close\r\n"});
    EXPECT_FALSE(Window().IsVisible());
    EXPECT_EQ(Store().IsOpen(), false);
}

TEST_F(Stall, LocksAreReleasedOnHideResetAndALostConnection) {
    const struct {
        const char* what;
        void (*release)(Stall&);
    } cases[] = {
        {"hidden by the close button's action", [](Stall& t) { t.Window().Show(false); }},
        {"a right click outside the controls hides it", [](Stall& t) { t.Window().OnRButtonDown(0, t.At(120, 330)); }},
        {"reset", [](Stall& t) { t.Window().Reset(0); }},
        {"the game screen's reset after a lost connection", [](Stall& t) { t.game_->ResetGameScreen(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Opened();
        PutOnSale(0, "100");
        PutOnSale(3, "200");
        ASSERT_TRUE(Locked(0));
        ASSERT_TRUE(Locked(3));
        c.release(*this);
        EXPECT_FALSE(Locked(0));
        EXPECT_FALSE(Locked(3));
        EXPECT_FALSE(Window().IsVisible());
    }
}

// Message 123/0 and the locks: a stall that closes (open flag 0, with or without its reset
// flag) hides the window, which releases every lock; a reset of a stall that stays open
// renews the rows but leaves the locks to the server's items still on sale.
TEST_F(Stall, TheOpenMessagesResetFlagAndTheLocks) {
    const struct {
        uint8_t open, reset;
        bool locked, shown;
    } cases[] = {{0, 1, false, false}, {0, 0, false, false}, {1, 1, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.open) + "/" + std::to_string(c.reset));
        Opened();
        PutOnSale(0, "100");
        Feed(StallRecord(1).i32(100));
        ASSERT_TRUE(Locked(0));
        ASSERT_EQ(Store().Item(0).onSale, 1);
        Sent();
        Feed(StallRecord(StallStore::kOpen).u8(c.open).u8(c.reset));
        EXPECT_EQ(Locked(0), c.locked);
        EXPECT_EQ(Window().IsVisible(), c.shown);
        if (c.reset == 1) {
            EXPECT_EQ(Store().Item(0).onSale, 0);
        }
        EXPECT_TRUE(Sent().empty());
        Window().Show(false);
    }
}

TEST_F(Stall, AFourthPetIsRefusedAndAPetTakenOffFreesItsPlace) {
    for (int k = 0; k < 4; ++k) AddPet(0x4E21 + k, ("宠物" + std::to_string(k)).c_str());
    StallWnd& w = Opened();
    ASSERT_EQ(w.PetGrid().GetRowCount(), 2);
    Press(w.PetsTabButton());
    ASSERT_EQ(w.tab, 1);
    auto put = [&](int pet, const char* price) {
        w.OnPetGridClick(0, pet / 2, pet % 2);
        w.priceBox.SetText(price);
        w.OnPriceOk();
    };
    put(0, "0");
    EXPECT_EQ(ShownNotice(), "宠物价格不小于0或大于5千万！");
    EXPECT_TRUE(Sent().empty());
    for (int k = 0; k < 3; ++k) put(k, "1000");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"store + 4e21# 1000 \r\n", "store + 4e22# 1000 \r\n",
                                                "store + 4e23# 1000 \r\n"}));
    EXPECT_EQ(Store().PetsOnSale(), 3);
    EXPECT_EQ(w.PetGrid().GetCellColor(0, 1), StallWnd::kOnSaleColour);
    HideNotice();
    put(3, "1000");
    EXPECT_EQ(ShownNotice(), "宠物上架数量已达上限！");
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Store().Pet(3).onSale, 0);

    w.OnPetGridClick(0, 0, 1);
    w.OnWithdrawClick();
    EXPECT_EQ(Sent(), std::vector<std::string>{"store - 4e22#\r\n"});
    EXPECT_EQ(Store().PetsOnSale(), 2);
    EXPECT_EQ(Store().OnSalePetIds()[0], 0x4E21);
    EXPECT_EQ(Store().OnSalePetIds()[1], 0x4E23);
    EXPECT_EQ(w.PetGrid().GetCellColor(0, 1), wndkit::kWhite);
    put(3, "1000");
    EXPECT_EQ(Sent(), std::vector<std::string>{"store + 4e24# 1000 \r\n"});
}

// The count of pets on sale always matches the pets on sale: a reopened stall starts with
// its three places free, and a pet that leaves the hero frees its place.
TEST_F(Stall, PetPlacesFollowThePetsOnSaleAfterAReopenOrASale) {
    const struct {
        const char* what;
        void (*after)(Stall&);
        int stillOnSale;
        int placesFree;
    } cases[] = {
        {"hidden, then reopened with K (a new stall)",
         [](Stall& t) {
             t.Window().Show(false);
             t.Feed(StallRecord(StallStore::kOpen).u8(1).u8(1));
         },
         0, 3},
        {"the second pet on sale sold and gone from the hero",
         [](Stall& t) {
             t.game_->stores.pets.Remove(1);
             t.Window().RemovePetRow(1);
         },
         2, 1},
        {"a pet not on sale gone from the hero", [](Stall& t) { t.Window().RemovePetRow(3); }, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ActiveWindowStack().Clear();
        game_ = std::make_unique<WinGame>();
        requests_.emplace(*game_);
        g_WinGame = game_.get();
        for (int k = 0; k < 6; ++k) AddPet(0x4E21 + k, ("宠物" + std::to_string(k)).c_str());
        StallWnd& w = Opened();
        Press(w.PetsTabButton());
        auto put = [&](int pet) {
            w.OnPetGridClick(0, pet / 2, pet % 2);
            w.priceBox.SetText("1000");
            w.OnPriceOk();
        };
        for (int k = 0; k < 3; ++k) put(k);
        ASSERT_EQ(Store().PetsOnSale(), 3);
        c.after(*this);
        Sent();
        int listed = 0;
        for (int32_t id : Store().OnSalePetIds()) listed += id != 0 ? 1 : 0;
        EXPECT_EQ(Store().PetsOnSale(), c.stillOnSale);
        EXPECT_EQ(listed, c.stillOnSale);
        // Every pet not on sale is offered: as many as there are free places go through.
        if (w.tab != 1) Press(w.PetsTabButton());
        HideNotice();
        for (int k = 0; k < StallStore::kPetRows; ++k)
            if (Store().Pet(k).petId != 0 && Store().Pet(k).onSale == 0) put(k);
        EXPECT_EQ(static_cast<int>(Sent().size()), c.placesFree);
        EXPECT_EQ(Store().PetsOnSale(), 3);
        EXPECT_EQ(ShownNotice(), "宠物上架数量已达上限！");
    }
}

// Each tab has its own panel, the selected item its shared frame, and every button a tab
// shows lies inside the window.
TEST_F(Stall, TheTabsPanelsAndFramesAreLoadedAndTheirButtonsLieInside) {
    StallWnd& w = Opened();
    ASSERT_TRUE(w.HasBackground());
    EXPECT_TRUE(w.HasPetsBackground());
    EXPECT_TRUE(w.HasSelectionFrame()) << "the shared item frame of menu/share.dat";
    for (const int tab : {0, 1}) {
        SCOPED_TRACE(tab);
        Press(tab == 0 ? w.ItemsTabButton() : w.PetsTabButton());
        ASSERT_EQ(w.tab, tab);
        for (ImageButton* b : {w.ItemsTabButton(), w.PetsTabButton(), w.TradeLogButton(), w.CloseStallButton(),
                               w.PutOnSaleButton(), w.TakeOffButton()}) {
            if (!w.Live(b)) continue;
            SCOPED_TRACE(b->rect.x);
            EXPECT_GE(b->rect.x, 0);
            EXPECT_LE(b->rect.x + b->rect.width, w.width);
            EXPECT_LE(b->rect.y + b->rect.height, w.height);
        }
        EXPECT_LE(w.priceBox.rect.x + w.priceBox.rect.width, w.width);
    }
}

TEST_F(Stall, TheCountButtonsFrameTheCountAndLeaveItsLabelWhole) {
    StallWnd& w = Opened();
    ImageButton* add = w.AddCountButton();
    ImageButton* sub = w.SubCountButton();
    ASSERT_TRUE(add != nullptr && sub != nullptr);
    EXPECT_EQ(add->rect.x, 71);
    EXPECT_EQ(add->rect.y, 252);
    // The label "商品数量" runs 48 pixels from x 15; the count is drawn from x 100.
    EXPECT_GE(add->rect.x, 15 + 48);
    EXPECT_LE(add->rect.x + add->rect.width, 100);
    EXPECT_GE(sub->rect.x, 100 + 4 * 6);
    EXPECT_EQ(add->rect.y, sub->rect.y);
}

TEST_F(Stall, TheNameIsCheckedMaskedAndCleanedOnBothCommitPaths) {
    TempDir dir;
    dir.Write("menu/chatwnd/banstr.dat", Complemented("chatban*坏蛋"));
    {
        ScopedCwd cwd(dir.str());
        game_->chat.filter = std::make_unique<BanWordFilter>("menu/chatwnd/banstr.dat");
    }
    StallWnd& w = Opened();
    const struct {
        const char* typed;
        const char* sent;  // null: refused
    } cases[] = {
        {"12345678901234567890", "store name 12345678901234567890\r\n"},
        {"123456789012345678901", nullptr},
        {"一二三四五六七八九十", "store name 一二三四五六七八九十\r\n"},
        {"一二三四五六七八九十a", nullptr},
        {"chatban的店", "store name *******的店\r\n"},
        {"坏蛋小摊", "store name ****小摊\r\n"},
    };
    for (const bool byClick : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(byClick ? "click outside: " : "enter: ") + c.typed);
            HideNotice();
            // Into the box by a click on it, then committed.
            w.OnLButtonDown(0, At(80, 20));
            ASSERT_TRUE(w.NameBoxFocused());
            w.nameBox.SetText(c.typed);
            if (byClick) w.OnLButtonDown(0, At(10, 330));
            else w.OnNameOk();
            EXPECT_FALSE(w.NameBoxFocused());
            if (c.sent != nullptr) {
                EXPECT_EQ(Sent(), std::vector<std::string>{c.sent});
            } else {
                EXPECT_TRUE(Sent().empty());
                EXPECT_EQ(ShownNotice(), "名字不能超过20个字符！");
            }
        }
    }
}

TEST_F(Stall, EscapeEmptiesTheFocusedBoxAndTypedCharactersReachIt) {
    StallWnd& w = Opened();
    w.OnLButtonDown(0, Cell(0));
    w.OnLButtonDown(0, At(100, 278));
    ASSERT_EQ(w.priceBox.focus, 1);
    w.OnChar('4', 0);
    w.OnChar('2', 0);
    EXPECT_STREQ(w.priceBox.GetText(), "42");
    EXPECT_EQ(w.OnKey(27, 0), 0);
    EXPECT_STREQ(w.priceBox.GetText(), "");
    EXPECT_EQ(w.OnKey('A', 0), 1);
}

TEST_F(Stall, TheTradeLogButtonOpensTheConnectedTradeLog) {
    struct Recorder : TradeLogLink {
        int opened = 0;
        void OpenTradeLog() override { ++opened; }
    };
    static Recorder log;
    log.opened = 0;
    ConnectTradeLog(log);
    Opened();
    Press(Window().TradeLogButton());
    EXPECT_EQ(log.opened, 1);
}

TEST_F(Stall, HoveringAnItemWithoutItsDescriptionAsksForItOnce) {
    StallWnd& w = Opened();
    w.OnMouseMove(0, Cell(3));
    EXPECT_EQ(Sent(), std::vector<std::string>{"desc 138c#\r\n"});
    w.OnMouseMove(0, Cell(3));
    EXPECT_TRUE(Sent().empty()) << "asked already";
    std::strcpy(game_->bag->slots[0].description, "恢复少量生命。");
    w.OnMouseMove(0, Cell(0));
    w.OnMouseMove(0, Cell(5));  // no item there
    EXPECT_TRUE(Sent().empty());
    TooltipContent content;
    EXPECT_EQ(w.TooltipFor(1, &content), TooltipAnswer::Show);
    EXPECT_STREQ(content.text, "恢复少量生命。");
    EXPECT_EQ(w.TooltipFor(6, &content), TooltipAnswer::None);
}

// The focused name is committed by a press that no button, item cell or pet grid took and
// that lies clear of the box's columns and rows; a button ends the typing unsent.
TEST_F(Stall, ThePressesThatCommitTheStallsName) {
    AddPet(0x4E21, "小白");
    StallWnd& w = Opened();
    const auto focusName = [&] {
        w.OnLButtonDown(0, At(80, 20));
        ASSERT_TRUE(w.NameBoxFocused());
        w.nameBox.SetText("新名字");
    };
    focusName();
    const struct {
        const char* what;
        int lx, ly;
        bool selectsRow;
    } kept[] = {
        {"an item cell", -1, -1, true},
        {"below the box, in its columns", 120, 240, false},
        {"beside the box, in its rows", 220, 20, false},
    };
    for (const auto& c : kept) {
        SCOPED_TRACE(c.what);
        w.OnLButtonDown(0, c.lx < 0 ? Cell(0) : At(c.lx, c.ly));
        EXPECT_TRUE(Sent().empty());
        EXPECT_TRUE(w.NameBoxFocused());
        if (c.selectsRow) {
            EXPECT_EQ(w.selectedItemRow, 0);
        }
    }
    w.OnLButtonDown(0, At(10, 330));
    EXPECT_EQ(Sent(), std::vector<std::string>{"store name 新名字\r\n"});
    // A button: the typing ends, nothing is sent.
    focusName();
    Press(w.PetsTabButton());
    EXPECT_EQ(w.tab, 1);
    EXPECT_FALSE(w.NameBoxFocused());
    EXPECT_TRUE(Sent().empty());
    // The pet grid takes its press first.
    focusName();
    w.OnLButtonDown(0, At(StallWnd::kPetGridX + 10, StallWnd::kPetGridY + 6));
    EXPECT_EQ(w.selectedPet, 0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(w.NameBoxFocused());
}

// The pets tab lists the pets the hero has when the stall shows: one gained after the
// first stall of the session is there, and a pet on sale keeps its price and its place on
// sale wherever the list now puts it.
TEST_F(Stall, ThePetsTabListsThePetsOfEachShowing) {
    AddPet(0x4E30, "小白");
    StallWnd& w = Opened();
    Press(w.PetsTabButton());
    w.OnPetGridClick(0, 0, 0);
    w.priceBox.SetText("1000");
    w.OnPriceOk();
    ASSERT_EQ(Sent(), std::vector<std::string>{"store + 4e30# 1000 \r\n"});
    w.Show(false);
    AddPet(0x4E21, "阿黄");  // listed before 小白
    // The stall shown again (123/0, open, no reset): both pets, 小白 still on sale.
    Feed(StallRecord(StallStore::kOpen).u8(1).u8(0));
    ASSERT_TRUE(w.IsVisible());
    EXPECT_STREQ(w.PetGrid().GetCellText(0, 0), "阿黄");
    EXPECT_STREQ(w.PetGrid().GetCellText(0, 1), "小白");
    EXPECT_EQ(Store().Pet(1).petId, 0x4E30);
    EXPECT_EQ(Store().Pet(1).onSale, 1);
    EXPECT_EQ(Store().Pet(1).price, 1000);
    EXPECT_EQ(Store().Pet(0).onSale, 0);
    EXPECT_EQ(w.selectedPet, 1) << "the choice follows its pet";
    // A new stall (123/0, open and reset) lists a pet gained meanwhile as well.
    Feed(StallRecord(StallStore::kOpen).u8(0).u8(0));
    AddPet(0x4E40, "旺旺");
    Feed(StallRecord(StallStore::kOpen).u8(1).u8(1));
    EXPECT_STREQ(w.PetGrid().GetCellText(1, 0), "旺旺");
    EXPECT_EQ(Store().Pet(1).onSale, 0) << "a new stall has nothing on sale";
}
