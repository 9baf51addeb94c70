// The game screen's keys that open, close or hand keys to the windows of the libraries
// above the game library; every other key is the game library's (game/keyboard.cpp).
#include <cstdio>
#include <utility>

#include "commands/commandtext.h"
#include "commands/gamecommands.h"
#include "core/clientconfig.h"
#include "core/globals.h"
#include "engine/wapp.h"
#include "engine/wmsg.h"
#include "game/hudbuttons.h"
#include "game/skillcast.h"
#include "game/worldmapwnd.h"
#include "gamescreen/gamescreen.h"
#include "gamescreen/mailindicator.h"
#include "model/herodata.h"
#include "screens/quitwnd.h"
#include "wnd/character/personwnd.h"
#include "wnd/character/petcmdwnd.h"
#include "wnd/character/skillwnd.h"
#include "wnd/guide/helpwnd.h"
#include "wnd/guide/questwnd.h"
#include "wnd/social/chatwnd.h"
#include "wnd/social/friendwnd.h"
#include "wnd/social/gmhelpwnd.h"
#include "wnd/social/onlinemsgwnd.h"
#include "ui/clipboard.h"
#include "ui/chatlog.h"
#include "wnd/trade/consignwnd.h"
#include "wnd/trade/exchangewnd.h"
#include "wnd/trade/lotterywnd.h"
#include "wnd/trade/givewnd.h"
#include "wnd/trade/itemwnd.h"
#include "wnd/trade/pawnwnd.h"
#include "wnd/trade/shopwnd.h"
#include "wnd/trade/stallwnd.h"
#include "platform/clock.h"
#include "ui/gamewindow.h"
#include "ui/inputfocus.h"
#include "world/person.h"

namespace {

template <class W>
void KeyboardToggle(W& w) {
    w.Show(!w.IsVisible());
}

template <class W>
bool Shown(W* w) {
    return w != nullptr && w->IsVisible();
}

}  // namespace

int GameScreen::OnKey(uint32_t key, uint32_t keyData) {
    // Escape closes the quit window, else reaches a shown trade window, then a shown stall,
    // unless the world map takes every key.
    if (key == VK_ESCAPE && !Shown(windows.Find<WorldMapWnd>())) {
        if (QuitWnd* quit = windows.Find<QuitWnd>(); Shown(quit)) {
            chat.openedByKey = 0;
            quit->Show(false);
            return 1;
        }
        if (ExchangeWnd* trade = windows.Find<ExchangeWnd>(); Shown(trade)) {
            chat.openedByKey = 0;
            return trade->OnKey(27, keyData);
        }
        if (StallWnd* stall = windows.Find<StallWnd>(); Shown(stall)) {
            chat.openedByKey = 0;
            return stall->OnKey(27, keyData);
        }
    }
    keyUsedByWindow_ = 0;
    keyKeptWhole_ = 0;
    dropEnterChar_ = 0;
    GameWindowBase* taker = nullptr;
    if (KeyToWindows(key, keyData, &taker)) {
        keyUsedByWindow_ = key;
        // The bulletin's keys go no further while it stands, and the Enter that closes it
        // leaves the chat line as it was.
        OnLineMsgWnd* bulletin = windows.Find<OnLineMsgWnd>();
        keyKeptWhole_ = bulletin != nullptr && taker == bulletin ? 1 : 0;
        return 1;
    }
    if ((GetKeyState(VK_CONTROL) & 0x8000) != 0) {
        // Ctrl+Enter sends the private chat's typed line; Ctrl+Z is the HUD's mail button.
        if (key == VK_RETURN) {
            if (ChatWnd* chat = windows.Find<ChatWnd>()) {
                chat->SendLine();
                dropEnterChar_ = 1;
            }
            return 1;
        }
        if (key == 'Z') {
            OnHudMailButton();
            return 1;
        }
    }
    const CursorMode modeBefore = cursor.Mode();
    if (key >= '0' && key <= '9') UseShortcutKey(key);
    bool quitAsked = false;
    // The pet command bar stays open on Escape like the others bar (the game keeps it by its
    // slot), and so does the lottery while its draw runs.
    LotteryWnd* lottery = windows.Find<LotteryWnd>();
    const GameWindowBase* kept = lottery != nullptr && !lottery->IsIdle() ? static_cast<GameWindowBase*>(lottery)
                                                                          : windows.Find<PetCmdWnd>();
    const int result = GameKey(key, keyData, kept, quitAsked);
    PutBackStorageDrag(modeBefore);
    if (quitAsked) QuitWindow().Show(true);
    return result;
}

void GameScreen::PutBackStorageDrag(CursorMode modeBefore) {
    if (modeBefore != CursorMode::kCarryStorage || cursor.Is(CursorMode::kCarryStorage)) return;
    if (PawnWnd* pawn = windows.Find<PawnWnd>(); pawn != nullptr && pawn->IsCarrying()) pawn->ClearCarried();
}

void GameScreen::UseShortcutKey(uint32_t key) {
    if (!KeysReachGame() || g_ClientConfig.CheckMap != 0 || (OwnPerson != nullptr && OwnPerson->rush != 0)) return;
    const uint32_t now = timeGetTime();
    const int slot = (key == '0' ? 9 : static_cast<int>(key) - '1') + 10 * hudState.shortcutPage;
    if (ShortcutSlot* s = skills.Shortcut(slot)) {
        // An open stall locks the bar but for skill 12.
        if (g_HeroData != nullptr && g_HeroData->stallOpen != 0 && s->skillId != 12) return;
        s->lastUse = now;
        if (s->HoldsItem()) {
            UseShortcutItem(slot);
        } else if (s->skillId != 0 && skills.ShortcutEntry(slot) != nullptr) {
            const int32_t id = s->skillId;
            cast.highlightSlot = slot;
            UseSkill(slot);
            if (IsApproachSetA(id)) MeleeApproach(slot);
        }
    }
}

int GameScreen::OnChar(uint32_t ch, uint32_t keyData) {
    if (std::exchange(dropEnterChar_, 0) != 0 && (ch == 13 || ch == 10)) return -1;
    if (int result = 0; CharToMapsAndCount(ch, keyData, &result)) return result;
    // The shown trade window takes the characters it uses first: Escape leaves the trade,
    // digits go to its money box while that has the keyboard, even behind another window.
    if (ExchangeWnd* trade = windows.Find<ExchangeWnd>(); Shown(trade) && trade->OnChar(ch, keyData) == 0) return -1;
    if (CharToTradeCounts(ch, keyData)) return -1;
    if (CharToLayoutTool(ch, keyData)) return -1;
    if (ch == 3 && (CopyHoveredPerson() || CopyBagItem() || CopyChatLinePlayer())) return -1;
    // Enter is the GM form's send key, refused or not: its character is no line break in the text.
    if (GmHelpWnd* gm = windows.Find<GmHelpWnd>(); ch == 13 && keyUsedByWindow_ == VK_RETURN && Shown(gm) &&
                                                   InputFocusTarget() == &gm->textBox) {
        keyUsedByWindow_ = 0;
        return -1;
    }
    // A window that used the key keeps its character from the game's letters too; the
    // bulletin keeps it from the chat line as well.
    const uint32_t used = std::exchange(keyUsedByWindow_, 0);
    const bool keptWhole = std::exchange(keyKeptWhole_, 0) != 0;
    const bool usedKey = used != 0 && used == (ch >= 'a' && ch <= 'z' ? ch - ('a' - 'A') : ch);
    if (KeysReachGame()) {
        if (usedKey) return -1;
        const CursorMode modeBefore = cursor.Mode();
        const int result = OnShortcutChar(ch);
        PutBackStorageDrag(modeBefore);
        return result;
    }
    if (usedKey && keptWhole) return -1;
    return CharToChatLine(ch, keyData);
}

bool GameScreen::CharToTradeCounts(uint32_t ch, uint32_t keyData) {
    const OpenWindowStack& stack = ActiveWindowStack();
    GameWindowBase* front = stack.count > 0 ? stack.entries[0] : nullptr;
    if (front == nullptr || !front->IsVisible()) return false;
    // The front stall takes every character (its unfocused box drops it), so no letter
    // shortcut fires behind it; its name box types as the keyboard target.
    if (StallWnd* stall = windows.Find<StallWnd>(); stall == front) {
        if (stall->nameBox.focus != 0) return false;
        stall->OnChar(ch, keyData);
        return true;
    }
    // The shop and the consignment type only into their boxes; otherwise the chat line and
    // the letter keys stay the player's.
    if (ShopWnd* shop = windows.Find<ShopWnd>(); shop == front && shop->quantity.focus != 0) {
        shop->OnChar(ch, keyData);
        return true;
    }
    if (ConsignWnd* consign = windows.Find<ConsignWnd>(); consign == front && consign->priceBox.focus != 0) {
        consign->OnChar(ch, keyData);
        return true;
    }
    return false;
}

bool GameScreen::CopyBagItem() {
    const OpenWindowStack& stack = ActiveWindowStack();
    ItemWnd* items = windows.Find<ItemWnd>();
    if (items == nullptr || !items->IsVisible() || stack.count == 0 || stack.entries[0] != items || !bag) return false;
    const int slot = items->BagSlotAt(mouse.lastX, mouse.lastY);
    if (!bag->HasItem(slot)) return false;
    const int32_t id = bag->GetItemId(slot);
    const HexIdText text(id);
    ClipboardSetGbk(text.c_str());
    char line[120];
    std::snprintf(line, sizeof line, "%s%.31s(%s)%s", "你复制了物品", bag->slots[slot].name, text.c_str(), "的信息");
    if (chat.log) chat.log->AddMessage(line, 0);
    return true;
}

int GameScreen::OnShortcutChar(uint32_t code) {
    if (!KeysReachGame()) return 0;
    uint32_t c = code;
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    switch (c) {
    // The sheet on its tribe (B), character (C) or pets (R) tab.
    case 'B': OpenSheetTab(PersonWnd::kTribeTab); return 1;
    case 'C': OpenSheetTab(PersonWnd::kCharacterTab); return 1;
    case 'R': OpenSheetTab(PersonWnd::kPetsTab); return 1;
    case 'F': {
        // With the mail button up, it first follows whether unread messages remain.
        FriendWnd& friends = windows.Get<FriendWnd>();
        if (mail.flag != 0 || (hudButtons && hudButtons->mailNotice != 0)) UpdateMailIndicator(*this);
        KeyboardToggle(friends);
        return 1;
    }
    case 'H': KeyboardToggle(windows.Get<HelpWnd>()); return 1;
    case 'I': KeyboardToggle(windows.Get<ItemWnd>()); return 1;
    case 'T': KeyboardToggle(windows.Get<SkillWnd>()); return 1;
    case 'G':
        if (cursor.Is(CursorMode::kGive)) {
            cursor.SetMode(CursorMode::kGiveEnd);
        } else if (GiveWnd* give = windows.Find<GiveWnd>(); Shown(give)) {
            give->Show(false);
        } else {
            cursor.SetMode(CursorMode::kGiveStart, "");
        }
        return 1;
    case 'Q': {
        QuestWnd& quest = windows.Get<QuestWnd>();
        if (quest.IsVisible()) {
            quest.Show(false);
        } else {
            SendQuestList();
            quest.Show(true);
        }
        return 1;
    }
    case 'X':
        if (cursor.Is(CursorMode::kTrade)) {
            cursor.SetMode(CursorMode::kTradeEnd);
        } else if (ExchangeWnd* trade = windows.Find<ExchangeWnd>(); Shown(trade)) {
            trade->Cancel();
        } else {
            cursor.SetMode(CursorMode::kTradeStart, PendingExchange());
        }
        return 1;
    default:
        return WinGame::OnShortcutChar(code);
    }
}
