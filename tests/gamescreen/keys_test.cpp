// The keys of the program's game screen as the player presses them: Escape and the quit
// window, the hotkey bar's F3 and F4, the HUD column's W, the chat and mail chords, the
// letter shortcuts that open windows on a tab, the characters the trade windows take, and
// the keys of the maps.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../game/framescreen.h"
#include "engine/wapp.h"
#include "engine/wmsg.h"
#include "game/bag.h"
#include "game/cursor.h"
#include "game/dakmap.h"
#include "game/hotkeybar.h"
#include "game/hudbuttons.h"
#include "game/otherswnd.h"
#include "game/settingwnd.h"
#include "game/worldmapwnd.h"
#include "gamescreen/gamescreen.h"
#include "platform/clock.h"
#include "screens/quitwnd.h"
#include "support/sentlines.h"
#include "support/traderecords.h"
#include "ui/chatedit.h"
#include "ui/chatlog.h"
#include "ui/clipboard.h"
#include "ui/editbox.h"
#include "model/herodata.h"
#include "ui/inputfocus.h"
#include "world/person.h"
#include "wnd/character/charactertab.h"
#include "wnd/character/personwnd.h"
#include "wnd/guide/helpwnd.h"
#include "wnd/trade/consignwnd.h"
#include "wnd/trade/exchangewnd.h"
#include "wnd/trade/itemwnd.h"
#include "wnd/trade/lotterywnd.h"
#include "wnd/trade/shopwnd.h"
#include "wnd/trade/stallwnd.h"
#include "wnd/social/chatwnd.h"
#include "wnd/social/friendwnd.h"
#include "wnd/social/onlinemsgwnd.h"

namespace {

ItemRecord PetFood(int count) {
    ItemRecord r;
    r.pictureId = 203;
    r.count = static_cast<int16_t>(count);
    r.type = 9;
    std::strncpy(r.name, "口粮", sizeof r.name - 1);
    return r;
}

class GameKeys : public FrameScreenFixture<GameScreen> {
protected:
    void SetUp() override {
        FrameScreenFixture::SetUp();
        // The chat line closed: the keys reach the game.
        Screen().OpenChatLine(false);
        SentCommandLines().clear();
    }
    void TearDown() override {
        for (int vk : {VK_SHIFT, VK_CONTROL, VK_MENU}) SetKeyDown(vk, false);
        FrameScreenFixture::TearDown();
        // The quit window is the login phase's; it outlives the screen.
        DeleteQuitWnd();
        ReleaseInputFocus();
        SetChatLineFocus(false);
    }
    GameScreen& Screen() { return static_cast<GameScreen&>(*game_); }
    std::vector<std::string> Sent() {
        std::vector<std::string> lines;
        for (const std::string& c : SentCommandLines()) lines.push_back(c.substr(0, c.size() - 2));
        SentCommandLines().clear();
        return lines;
    }
    bool QuitShown() {
        QuitWnd* quit = Screen().windows.Find<QuitWnd>();
        return quit != nullptr && quit->IsVisible();
    }
};

}  // namespace

// The pointer resting on a person or an item leaves Escape as with the plain pointer: it
// asks to quit with nothing open; a held mode (a carried item) only ends that mode.
TEST_F(GameKeys, EscapeOverAPersonAsksToQuitAndAHeldModeOnlyEnds) {
    const struct {
        CursorMode mode;
        const char* over;
    } hovers[] = {{CursorMode::kNormal, "nothing"},
                  {CursorMode::kDeadSelfStart, "the dead hero"},
                  {CursorMode::kPickUpStart, "an item on the ground"},
                  {CursorMode::kTalkStart, "an NPC"},
                  {CursorMode::kInspectStart, "a player, Ctrl held"},
                  {CursorMode::kAttackStart, "a creature"}};
    for (const auto& h : hovers) {
        SCOPED_TRACE(h.over);
        Screen().cursor.SetMode(h.mode);
        Screen().OnKey(VK_ESCAPE, 0);
        EXPECT_TRUE(QuitShown());
        Screen().OnKey(VK_ESCAPE, 0);
        EXPECT_FALSE(QuitShown()) << "Escape again closes it";
    }
    Screen().cursor.SetMode(CursorMode::kCarryItem, "1 Sword");
    Screen().OnKey(VK_ESCAPE, 0);
    EXPECT_FALSE(QuitShown());
    EXPECT_EQ(Screen().cursor.Mode(), CursorMode::kNormal);
    EXPECT_TRUE(Sent().empty());
}

// F3 and F4 use the pet-item slots under their labels on the summoned pet; with the
// check-map switch F3 shows the grid instead.
TEST_F(GameKeys, F3AndF4UseThePetSlotsOnTheSummonedPet) {
    GameScreen& g = Screen();
    g.bag->SetItem(0x11, 3, PetFood(12));
    g.bag->SetItem(0x12, 40, PetFood(5));
    g.hotkeys.AssignItem(8, "口粮");
    hero_.petCount = 1;
    hero_.selectedPet = 0;
    hero_.pets[0].id = 0x77;
    g.OnKey(VK_F1 + 2, 0);
    EXPECT_EQ(Sent(), std::vector<std::string>{"use 12# pet 77#"}) << "the last small stack of the bag";
    g.OnKey(VK_F1 + 3, 0);
    EXPECT_TRUE(Sent().empty()) << "slot 9 is empty";
    g.hotkeys.AssignItem(9, "口粮");
    g.OnKey(VK_F1 + 3, 0);
    EXPECT_EQ(Sent(), std::vector<std::string>{"use 12# pet 77#"});

    g_ClientConfig.CheckMap = 1;
    g.OnKey(VK_F1 + 2, 0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(g.keys.gridView, 1);
}

// W slides the HUD's button column out of the view and back; a W while it moves is lost.
TEST_F(GameKeys, WSlidesTheButtonColumnOutAndBackIn) {
    GameScreen& g = Screen();
    const WidgetRect r = g.hudButtons->windowButton(0)->rect;
    ASSERT_GT(r.width, 0);
    const HudSlide& column = g.frame.hudButtons;
    auto settle = [&] {
        for (int i = 0; i < 40 && (column.hiding || column.showing); ++i) Frame();
    };
    Frame();
    const std::vector<uint16_t> shown = Area(r.x, r.y, r.width, r.height);

    EXPECT_EQ(g.OnShortcutChar('w'), 1);
    EXPECT_EQ(column.hiding, 1);
    Frame();
    g.OnShortcutChar('W');  // still moving: nothing
    settle();
    EXPECT_EQ(column.state, 1);
    EXPECT_EQ(column.offset, 56);
    EXPECT_TRUE(g.hudButtons->SecondaryShown(HudButtons::kShowButtons));
    EXPECT_GT(Differing(shown, Area(r.x, r.y, r.width, r.height)), r.width * r.height / 3) << "the column left";

    g.OnShortcutChar('W');
    settle();
    EXPECT_EQ(column.state, 0);
    EXPECT_EQ(column.offset, 0);
    EXPECT_TRUE(g.hudButtons->SecondaryShown(HudButtons::kHideButtons));
    EXPECT_EQ(Differing(shown, Area(r.x, r.y, r.width, r.height)), 0) << "back in place";
}

// Ctrl+Enter sends the private chat's typed line to its partner and empties the box; the
// Enter character that follows the key types nothing into it, while later characters
// still do. With the window closed, plain Enter opens the chat line as before.
TEST_F(GameKeys, CtrlEnterSendsThePrivateChatsLine) {
    struct Case {
        int32_t partner;
        const char* name;
        const char* typed;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {77, "阿明", "你好", {"mail 77 你好"}},
        {9, "阿友", "一会儿见", {"mail 9 一会儿见"}},
        {0, "万事通", "收到", {}},
    };
    GameScreen& g = Screen();
    ChatWnd& chat = g.windows.Get<ChatWnd>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        chat.OpenWith(c.partner, c.name);
        chat.input.SetText(c.typed);
        SetKeyDown(VK_CONTROL, true);
        EXPECT_EQ(g.OnKey(VK_RETURN, 0), 1);
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(chat.input.Length(), 0);
        EXPECT_EQ(g.OnChar(13, 0), -1) << "the key's own character goes nowhere";
        EXPECT_NE(g.OnChar(13, 0), -1) << "only the one right after the key";
        SetKeyDown(VK_CONTROL, false);
    }
    EXPECT_FALSE(ChatLineHasFocus());
    chat.Show(false);
    g.OnKey(VK_RETURN, 0);
    EXPECT_TRUE(ChatLineHasFocus());
    EXPECT_TRUE(Sent().empty());
}

// Applying the signature switch from the settings window (Y opens it) empties the
// character sheet's sign box when off and puts the own sign back when on; applying other
// rows leaves the box alone.
TEST_F(GameKeys, AppliedSignatureSwitchFillsTheSheetsSignBox) {
    GameScreen& g = Screen();
    OwnPerson = new Person;
    std::strcpy(OwnPerson->sign, "天下第一");
    g.OnShortcutChar('y');
    SettingWnd& settings = g.windows.Get<SettingWnd>();
    ASSERT_TRUE(settings.IsVisible());
    ImageButton* apply = settings.ButtonAt(SettingWnd::kApplyButton);
    const int row = GameSettings::kSignatureRow;
    CharacterTab& tab = g.windows.Get<PersonWnd>().Character();
    tab.signBox.SetText("旧的");
    ASSERT_EQ(settings.AppliedValue(row), 1);

    settings.ToggleRow(row);
    apply->click(apply->clickUser);
    EXPECT_EQ(settings.AppliedValue(row), 0);
    EXPECT_STREQ(tab.signBox.GetText(), "");
    EXPECT_FALSE(settings.ApplyEnabled());

    tab.signBox.SetText("旧的");
    settings.ToggleRow(GameSettings::kMusicRow);
    settings.ToggleRow(GameSettings::kMusicRow);
    settings.ToggleRow(row);
    apply->click(apply->clickUser);
    EXPECT_EQ(settings.AppliedValue(row), 1);
    EXPECT_STREQ(tab.signBox.GetText(), "天下第一");

    tab.signBox.SetText("旧的");
    settings.ToggleRow(GameSettings::kMusicRow);
    settings.ToggleRow(GameSettings::kMusicRow);
    apply->click(apply->clickUser);
    EXPECT_STREQ(tab.signBox.GetText(), "旧的") << "the switch did not change";
    EXPECT_TRUE(Sent().empty());
}

// Ctrl+Z is the mail button: the first press of a screen asks for the waiting mail, and
// every press opens the first unread private conversation, which takes the button away.
TEST_F(GameKeys, CtrlZIsTheMailButton) {
    GameScreen& g = Screen();
    ChatWnd& chat = g.windows.Get<ChatWnd>();
    SetKeyDown(VK_CONTROL, true);
    g.windows.Get<FriendWnd>();
    g.stores.contacts.AddMessage(55, "路人", "在吗", false, ChatViewOf(&chat));
    ASSERT_EQ(g.mail.waiting, 1);
    EXPECT_EQ(g.OnKey('Z', 0), 1);
    EXPECT_EQ(Sent(), std::vector<std::string>{"mail"});
    EXPECT_EQ(g.mail.waiting, 0);
    EXPECT_TRUE(chat.IsVisible());
    EXPECT_EQ(chat.partnerId, 55);
    EXPECT_EQ(g.hudState.extraButtons, 5);
    EXPECT_FALSE(g.hudButtons->SecondaryShown(HudButtons::kMail));

    ReleaseInputFocus();
    chat.Show(false);
    g.OnKey('Z', 0);
    EXPECT_TRUE(Sent().empty()) << "asked once";
    EXPECT_FALSE(chat.IsVisible()) << "nothing unread";
    EXPECT_EQ(g.hudState.shortcutPage, 0) << "not the page key";
}

// R shows the character sheet on its pets tab (B and C on theirs); again, it hides.
TEST_F(GameKeys, RShowsTheSheetOnThePetsTab) {
    GameScreen& g = Screen();
    const struct {
        char key;
        int32_t tab;
    } keys[] = {{'r', PersonWnd::kPetsTab}, {'b', PersonWnd::kTribeTab}, {'c', PersonWnd::kCharacterTab}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        EXPECT_EQ(g.OnShortcutChar(k.key), 1);
        PersonWnd* sheet = g.windows.Find<PersonWnd>();
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(sheet->IsVisible());
        EXPECT_EQ(sheet->tab, k.tab);
        g.OnShortcutChar(k.key);
        EXPECT_FALSE(sheet->IsVisible());
    }
}

// Alt with the grave key opens and closes the others bar's emote panel; while a full-screen
// map is shown, Alt keys, key releases and characters stay with the map.
TEST_F(GameKeys, AltGraveTogglesTheEmotePanelAndTheMapsKeepTheirKeys) {
    GameScreen& g = Screen();
    EXPECT_EQ(g.OnSysKeyDown(192, 0), -1);
    OthersWnd* others = g.windows.Find<OthersWnd>();
    ASSERT_NE(others, nullptr);
    EXPECT_TRUE(others->IsVisible());
    EXPECT_NE(others->panelState, 0);
    g.OnSysKeyDown(192, 0);
    EXPECT_EQ(others->panelState, 0);
    EXPECT_EQ(g.OnSysKeyDown('K', 0), 0);

    // Alt+F5 is F5: "act 1".
    EXPECT_EQ(g.OnSysKeyDown(VK_F1 + 4, 0), -1);
    EXPECT_EQ(Sent(), std::vector<std::string>{"act 1"});
    clock_.Advance(2000);

    const struct {
        const char* name;
        GameWindowBase* map;
    } maps[] = {{"world map", &g.windows.Get<WorldMapWnd>()}, {"dak map", &g.windows.Get<DakMap>()}};
    for (const auto& m : maps) {
        SCOPED_TRACE(m.name);
        m.map->Show(true);
        ASSERT_TRUE(g.FullScreenMapShown());
        EXPECT_EQ(g.OnSysKeyDown(VK_F1 + 4, 0), 1);
        EXPECT_EQ(g.OnSysKeyDown(192, 0), 1);
        EXPECT_EQ(others->panelState, 0);
        g.cursor.SetMode(CursorMode::kInspectStart);
        EXPECT_EQ(g.OnKeyUp(VK_CONTROL, 0), 1);
        EXPECT_EQ(g.cursor.Mode(), CursorMode::kInspectStart) << "the inspect mode stays under the map";
        m.map->Show(false);
        EXPECT_EQ(g.OnKeyUp(VK_CONTROL, 0), 0);
        EXPECT_EQ(g.cursor.Mode(), CursorMode::kInspectEnd);
        g.cursor.SetMode(CursorMode::kNormal);
    }
    EXPECT_TRUE(Sent().empty());
    // Typed letters under the dak map open nothing.
    g.windows.Get<DakMap>().Show(true);
    g.OnChar('i', 0);
    EXPECT_EQ(g.windows.Find<ItemWnd>(), nullptr);
    g.windows.Get<DakMap>().Show(false);
    g.OnChar('i', 0);
    ASSERT_NE(g.windows.Find<ItemWnd>(), nullptr);
    EXPECT_TRUE(g.windows.Find<ItemWnd>()->IsVisible());
}

// Escape while trading: every press (its key, then its character) leaves the trade with
// the partner once, and the window waits for the server; other characters go on to the
// game's letters.
TEST_F(GameKeys, EveryEscapePressWhileTradingLeavesTheTrade) {
    GameScreen& g = Screen();
    ExchangeWnd& trade = g.windows.Get<ExchangeWnd>();
    KnowPartner(g.stores.trade, 4321);
    trade.Show(true);
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        g.OnKey(VK_ESCAPE, 0);
        EXPECT_FALSE(QuitShown());
        g.OnChar(27, 0);
        EXPECT_EQ(Sent(), std::vector<std::string>{"exchange - 4321"});
        EXPECT_TRUE(trade.IsVisible());
    }
    g.OnChar('i', 0);
    ASSERT_NE(g.windows.Find<ItemWnd>(), nullptr);
    EXPECT_TRUE(g.windows.Find<ItemWnd>()->IsVisible());
    trade.Show(false);
    g.OnChar(27, 0);
    EXPECT_TRUE(Sent().empty());
}

// With a stall shown as well, Escape goes to the trade first.
TEST_F(GameKeys, EscapeReachesTheTradeBeforeAShownStall) {
    GameScreen& g = Screen();
    StallWnd& stall = g.windows.Get<StallWnd>();
    stall.Show(true);
    ExchangeWnd& trade = g.windows.Get<ExchangeWnd>();
    KnowPartner(g.stores.trade, 4321);
    trade.Show(true);
    g.OnKey(VK_ESCAPE, 0);
    EXPECT_EQ(Sent(), std::vector<std::string>{"exchange - 4321"});
    EXPECT_TRUE(stall.IsVisible());
    EXPECT_FALSE(QuitShown());
}

// F with the mail notice up asks the friend window again: unread messages keep the mail
// button as a sixth side button, none take it away; without the notice F only toggles.
TEST_F(GameKeys, FRechecksThePendingMessagesForTheMailButton) {
    TestClock clock;
    GameScreen& g = Screen();
    g.mail.waiting = 0;
    FriendWnd& friends = g.windows.Get<FriendWnd>();
    g.stores.contacts.AddMessage(55, "路人", "在吗", false, ChatViewOf(g.windows.Find<ChatWnd>()));
    g.OnShortcutChar('f');
    EXPECT_TRUE(friends.IsVisible());
    EXPECT_FALSE(g.hudButtons->SecondaryShown(HudButtons::kMail)) << "no notice yet";
    g.OnShortcutChar('f');

    g.hudButtons->mailNotice = 1;
    g.OnShortcutChar('F');
    EXPECT_TRUE(friends.IsVisible());
    EXPECT_EQ(g.hudState.extraButtons, 6);
    EXPECT_TRUE(g.hudButtons->SecondaryShown(HudButtons::kMail));

    // The mail button opens the conversation, which reads it; the next F drops the button.
    g.OnHudMailButton();
    EXPECT_EQ(g.windows.Get<ChatWnd>().partnerId, 55);
    ReleaseInputFocus();  // the keys back from the chat window's box
    g.OnShortcutChar('F');
    EXPECT_FALSE(friends.IsVisible());
    EXPECT_EQ(g.hudState.extraButtons, 5);
    EXPECT_FALSE(g.hudButtons->SecondaryShown(HudButtons::kMail));
    // A button left blinking with nothing unread goes whole: flag, blink and button.
    g.mail.flag = 1;
    g.hudButtons->mailNotice = 1;
    g.hudState.extraButtons = 6;
    g.OnShortcutChar('F');
    EXPECT_EQ(g.mail.flag, 0);
    EXPECT_EQ(g.hudButtons->mailNotice, 0);
    EXPECT_FALSE(g.hudButtons->SecondaryShown(HudButtons::kMail));
    // The window asked for the friends once, at its first showing.
    EXPECT_EQ(Sent(), std::vector<std::string>{"friend refresh"});
}

// Typed characters reach the stall, shop or consignment window while it is in front (its
// focused count box types them, no letter shortcut fires); behind another window, or with
// the stall's name being edited, they do not. The shop and the consignment take them only
// for their focused box, so that the chat line still types while shopping.
TEST_F(GameKeys, TypedDigitsFillTheFrontTradeWindowsCountBox) {
    GameScreen& g = Screen();
    const struct {
        const char* name;
        GameWindowBase* window;
        EditBox* box;
        bool onlyWithFocus;  // with its box unfocused the window leaves the characters alone
    } windows[] = {{"stall", &g.windows.Get<StallWnd>(), &g.windows.Get<StallWnd>().priceBox, false},
                   {"shop", &g.windows.Get<ShopWnd>(), &g.windows.Get<ShopWnd>().quantity, true},
                   {"consignment", &g.windows.Get<ConsignWnd>(), &g.windows.Get<ConsignWnd>().priceBox, true}};
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        w.box->Clear();
        w.window->Show(true);
        w.box->focus = 1;
        EXPECT_EQ(g.OnChar('4', 0), -1);
        EXPECT_EQ(g.OnChar('2', 0), -1);
        EXPECT_STREQ(w.box->GetText(), "42");
        // The shop shows the bag beside it: a letter that reached the game would toggle it.
        const bool bagShown = g.windows.Find<ItemWnd>() != nullptr && g.windows.Find<ItemWnd>()->IsVisible();
        EXPECT_EQ(g.OnChar('i', 0), -1) << "a letter is the box's, not the item window's";
        EXPECT_EQ(g.windows.Find<ItemWnd>() != nullptr && g.windows.Find<ItemWnd>()->IsVisible(), bagShown);

        g.windows.Get<HelpWnd>().Show(true);  // in front now
        g.OnChar('7', 0);
        EXPECT_STREQ(w.box->GetText(), "42");
        g.windows.Get<HelpWnd>().Show(false);
        w.box->focus = 0;
        // Only the shop tells the server it closed.
        const bool shop = w.window == g.windows.Find<ShopWnd>();
        if (w.onlyWithFocus) {
            // With its box unfocused the window takes nothing: the open chat line types.
            g.chat.edit->Clear();
            SetChatLineFocus(true);
            g.chat.edit->focus = 1;
            EXPECT_EQ(g.OnChar('a', 0), -1);
            EXPECT_STREQ(g.chat.edit->GetText(), "a");
            g.chat.edit->focus = 0;
            SetChatLineFocus(false);
            g.chat.edit->Clear();
        } else {
            EXPECT_EQ(g.OnChar('i', 0), -1) << "in front with no box focused the window still takes it";
            EXPECT_EQ(g.OnChar('5', 0), -1);
        }
        EXPECT_STREQ(w.box->GetText(), "42");
        EXPECT_EQ(g.windows.Find<ItemWnd>() != nullptr && g.windows.Find<ItemWnd>()->IsVisible(), bagShown);
        w.window->Show(false);
        EXPECT_EQ(Sent(), shop ? std::vector<std::string>{"buy close"} : std::vector<std::string>{});
    }
    StallWnd& stall = g.windows.Get<StallWnd>();
    stall.Show(true);
    stall.priceBox.Clear();
    stall.priceBox.focus = 1;
    stall.nameBox.focus = 1;
    g.OnChar('9', 0);
    EXPECT_STREQ(stall.priceBox.GetText(), "");
    EXPECT_TRUE(Sent().empty());
}

// Ctrl+C over an item of the bag window in front copies the item's id and says so; over an
// empty cell it copies nothing.
TEST_F(GameKeys, CtrlCCopiesTheBagItemUnderThePointer) {
    GameScreen& g = Screen();
    g.bag->SetItem(0x3a7, 1, PetFood(4));
    ItemWnd& items = g.windows.Get<ItemWnd>();
    items.Show(true);
    int cx = 0, cy = 0;
    items.CellOrigin(0, &cx, &cy);
    ASSERT_EQ(items.BagSlotAt(cx + 2, cy + 2), 0);
    ASSERT_TRUE(g.bag->HasItem(0));
    ClipboardSetGbk("");
    const size_t before = g.chat.log->Count();
    g.mouse.lastX = cx + 2;
    g.mouse.lastY = cy + 2;
    EXPECT_EQ(g.OnChar(3, 0), -1);
    EXPECT_EQ(ClipboardGetGbk(), "3a7#");
    EXPECT_EQ(g.chat.log->Last(), "你复制了物品口粮(3a7#)的信息");

    items.CellOrigin(5, &cx, &cy);
    g.mouse.lastX = cx + 2;
    g.mouse.lastY = cy + 2;
    ClipboardSetGbk("");
    g.OnChar(3, 0);
    EXPECT_EQ(ClipboardGetGbk(), "");
    EXPECT_EQ(g.chat.log->Count(), before + 1);
    EXPECT_TRUE(Sent().empty());
}

// The shown trade's money box, once pressed, takes the typed digits itself: the screen
// says the character is used so the keyboard target does not type it a second time. Escape
// and then X each leave the trade.
TEST_F(GameKeys, TypedDigitsFillTheTradeMoneyOnceAndEachWayOutLeavesTheTrade) {
    GameScreen& g = Screen();
    ExchangeWnd& trade = g.windows.Get<ExchangeWnd>();
    KnowPartner(g.stores.trade, 4321);
    trade.Show(true);
    HeroData hero{};
    hero.money = 50;
    HeroData* before = g_HeroData;
    g_HeroData = &hero;
    trade.OnLButtonDown(0, MakePackedPoint(trade.x + 30, trade.y + 155));
    g_HeroData = before;
    EXPECT_EQ(g.OnChar('4', 0), -1);
    EXPECT_EQ(g.OnChar('2', 0), -1);
    EXPECT_STREQ(trade.moneyBox.GetText(), "42");
    EXPECT_EQ(g.OnChar('9', 0), -1);
    EXPECT_STREQ(trade.moneyBox.GetText(), "50") << "no more than the hero's money";
    EXPECT_TRUE(Sent().empty());
    g.OnChar(27, 0);
    EXPECT_TRUE(trade.IsVisible()) << "Escape waits for the server's close";
    EXPECT_EQ(Sent(), std::vector<std::string>{"exchange - 4321"});
    trade.moneyBox.focus = 0;
    ReleaseInputFocus();
    g.OnChar('x', 0);
    EXPECT_EQ(Sent(), std::vector<std::string>{"exchange - 4321"});
    EXPECT_FALSE(trade.IsVisible());
}

// The shown trade is asked before the trade windows in front: its pressed money box keeps
// the digits and Escape leaves the trade; what it does not use reaches the front window.
TEST_F(GameKeys, TheShownTradeTakesItsCharactersBeforeTheFrontWindows) {
    GameScreen& g = Screen();
    ExchangeWnd& trade = g.windows.Get<ExchangeWnd>();
    KnowPartner(g.stores.trade, 4321);
    trade.Show(true);
    HeroData hero{};
    hero.money = 500;
    HeroData* before = g_HeroData;
    g_HeroData = &hero;
    trade.OnLButtonDown(0, MakePackedPoint(trade.x + 30, trade.y + 155));
    ASSERT_NE(trade.moneyBox.focus, 0);
    const struct {
        const char* name;
        GameWindowBase* window;
        EditBox* box;
    } fronts[] = {{"consignment", &g.windows.Get<ConsignWnd>(), &g.windows.Get<ConsignWnd>().priceBox},
                  {"stall", &g.windows.Get<StallWnd>(), &g.windows.Get<StallWnd>().priceBox}};
    for (const auto& f : fronts) {
        SCOPED_TRACE(f.name);
        trade.moneyBox.Clear();
        f.box->Clear();
        f.window->Show(true);
        f.box->focus = 1;
        EXPECT_EQ(g.OnChar('7', 0), -1);
        EXPECT_STREQ(trade.moneyBox.GetText(), "7");
        EXPECT_STREQ(f.box->GetText(), "");
        f.box->focus = 0;
        f.window->Show(false);
    }
    trade.moneyBox.focus = 0;
    ReleaseInputFocus();
    ConsignWnd& consign = g.windows.Get<ConsignWnd>();
    consign.Show(true);
    consign.priceBox.Clear();
    consign.priceBox.focus = 1;
    g.OnChar('3', 0);
    EXPECT_STREQ(consign.priceBox.GetText(), "3") << "the trade leaves what it does not use";
    g.OnChar(27, 0);
    EXPECT_STREQ(consign.priceBox.GetText(), "3");
    EXPECT_EQ(Sent(), std::vector<std::string>{"exchange - 4321"});
    consign.priceBox.focus = 0;
    g_HeroData = before;
}

// X with a trade window up cancels the trade with the partner, not only the window.
TEST_F(GameKeys, XCancelsAShownTrade) {
    GameScreen& g = Screen();
    ExchangeWnd& trade = g.windows.Get<ExchangeWnd>();
    KnowPartner(g.stores.trade, 4321);
    trade.Show(true);
    g.OnChar('x', 0);
    EXPECT_EQ(Sent(), std::vector<std::string>{"exchange - 4321"});
    EXPECT_FALSE(trade.IsVisible());
}

// Escape leaves the lottery up while its draw runs, and closes it once the result is known.
TEST_F(GameKeys, EscapeLeavesARunningLotteryDraw) {
    GameScreen& g = Screen();
    LotteryWnd& lottery = g.windows.Get<LotteryWnd>();
    lottery.Show(true);
    lottery.prizes[0].icon = std::make_unique<TcbImage>();
    {
        WindowPackScope pack("ernie");
        ASSERT_EQ(lottery.prizes[0].icon->Load("menu/ernie/back.tcb"), 0);
    }
    ASSERT_FALSE(lottery.IsIdle());
    g.OnKey(VK_ESCAPE, 0);
    EXPECT_TRUE(lottery.IsVisible());
    EXPECT_TRUE(QuitShown()) << "nothing else to close";
    g.OnKey(VK_ESCAPE, 0);
    lottery.resultKnown = 1;
    g.OnKey(VK_ESCAPE, 0);
    EXPECT_FALSE(lottery.IsVisible());
    EXPECT_FALSE(QuitShown());
}

// The bulletin keeps every key: a letter's key and its typed character open nothing behind
// it, Escape leaves it standing, Enter closes it; then the letter opens the bag again.
TEST_F(GameKeys, TheShownBulletinKeepsTheLetterKeysAndTheirCharacters) {
    GameScreen& g = Screen();
    OnLineMsgWnd& bulletin = g.windows.Get<OnLineMsgWnd>();
    bulletin.SetText("各位侠士：");
    bulletin.Show(true);
    ASSERT_TRUE(g.KeysReachGame());
    for (uint32_t key : {uint32_t('I'), uint32_t('Q'), uint32_t('C'), uint32_t(VK_ESCAPE)}) {
        SCOPED_TRACE(key);
        g.OnKey(key, 0);
        g.OnChar(key == VK_ESCAPE ? 27 : key + ('a' - 'A'), 0);
        EXPECT_TRUE(bulletin.IsVisible());
    }
    for (GameWindowBase* w : {static_cast<GameWindowBase*>(g.windows.Find<ItemWnd>()),
                              static_cast<GameWindowBase*>(g.windows.Find<PersonWnd>())})
        EXPECT_TRUE(w == nullptr || !w->IsVisible());
    EXPECT_TRUE(Sent().empty()) << "no quest list asked for";
    g.OnKey(VK_RETURN, 0);
    g.OnChar(13, 0);
    EXPECT_FALSE(bulletin.IsVisible());
    g.OnKey('I', 0);
    g.OnChar('i', 0);
    ASSERT_NE(g.windows.Find<ItemWnd>(), nullptr);
    EXPECT_TRUE(g.windows.Find<ItemWnd>()->IsVisible());
}

// With the chat line open under the bulletin, as on entering: the letters go no further than
// the bulletin, and the Enter that closes it leaves the chat line open, so what is typed
// next is a line (its Enter sends it) and no shortcut.
TEST_F(GameKeys, TheBulletinsEnterLeavesTheOpenChatLineTyping) {
    GameScreen& g = Screen();
    g.OpenChatLine(true);
    g.chat.edit->focus = 1;
    OnLineMsgWnd& bulletin = g.windows.Get<OnLineMsgWnd>();
    bulletin.SetText("各位侠士：");
    bulletin.Show(true);
    auto type = [&](uint32_t key, uint32_t ch) {
        g.OnKey(key, 0);
        g.OnChar(ch, 0);
    };
    type('X', 'x');
    EXPECT_STREQ(g.chat.edit->GetText(), "") << "the bulletin keeps the letter";
    type(VK_RETURN, 13);
    EXPECT_FALSE(bulletin.IsVisible());
    EXPECT_TRUE(ChatLineHasFocus());
    for (char c : std::string("hello")) type(static_cast<uint32_t>(c - 'a' + 'A'), static_cast<uint32_t>(c));
    EXPECT_STREQ(g.chat.edit->GetText(), "hello");
    HelpWnd* help = g.windows.Find<HelpWnd>();
    EXPECT_TRUE(help == nullptr || !help->IsVisible());
    type(VK_RETURN, 13);
    const std::vector<std::string> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("hello"), std::string::npos) << sent[0];
}
