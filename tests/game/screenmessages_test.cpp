// What the lower libraries and the server's messages change on a real game screen and
// character record (game/screenmessages.h, the toolkit's screen parts), and the window
// table of the screen.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/appsound.h"
#include "core/shellscreens.h"
#include "core/unhandled.h"
#include "game/gamewindowtable.h"
#include "game/inventorylinks.h"
#include "game/screenmessages.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "net/netclient.h"
#include "platform/clock.h"
#include "support/netfakes.h"
#include "support/screenparts.h"
#include "support/sentlines.h"
#include "support/tempdir.h"
#include "ui/chatlog.h"
#include "ui/linktag.h"
#include "ui/messagewnd.h"
#include "ui/noticebox.h"
#include "ui/tooltip.h"

namespace {

// Windows of the table's test rows; they count how many of them exist.
struct CountedWnd : GameWindowBase {
    CountedWnd() : GameWindowBase(0, 0, 0, 0) { ++alive; }
    ~CountedWnd() override { --alive; }
    void Show(bool on) override { shown = on; }
    bool IsVisible() override { return shown; }
    bool shown = false;
    static int alive;
};
int CountedWnd::alive = 0;
struct FirstTestWnd : CountedWnd {};
struct SecondTestWnd : CountedWnd {};

// A game screen made in the sample game folder (its packs give the chat list, the
// notice box and the emotes) as g_WinGame, and a character record as g_HeroData.
class ScreenMessages : public ::testing::Test {
protected:
    void SetUp() override {
        game_ = std::make_unique<WinGame>();
        g_WinGame = game_.get();
        g_HeroData = &hero_;
        g_GameScreenPointers = {};
        ResetUnhandledCounts();
    }
    void TearDown() override {
        ActiveWindowStack().Clear();
            game_.reset();
        g_WinGame = nullptr;
        g_HeroData = nullptr;
        g_GameScreenPointers = {};
    }

    ScopedCwd cwd_{ZV_GAME_DIR};
    TestClock clock_{5000};
    HeroData hero_;
    std::unique_ptr<WinGame> game_;
};

}  // namespace

TEST_F(ScreenMessages, HpAndMpBarsArePartsOfTheirFullWidth) {
    struct Case {
        int full;
        int32_t current, maximum;
        int width;  // -1: the bar is left as it was
    } cases[] = {
        {100, 50, 100, 50},
        {137, 1, 3, 45},                       // multiplied before divided
        {100, 150, 100, 100},                  // above the maximum: full
        {100, 100, 100, 100},
        {100, 0, 100, 0},
        {100, 2000000000, 2100000000, 95},     // no overflow of full * current
        {100, 5, 0, -1},                       // no maximum: not rebuilt
        {100, 5, -3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << "/" << c.maximum);
        for (int bar : {WinGame::kHpBar, WinGame::kMpBar}) {
            game_->hudState.barFullWidth[bar] = c.full;
            game_->hudState.barWidth[bar] = 33;
            const int builds = game_->hudState.barBuilds[bar];
            if (bar == WinGame::kHpBar) {
                hero_.hp = c.current;
                hero_.maxHp = c.maximum;
                RefreshHpBar(game_.get());
            } else {
                hero_.mp = c.current;
                hero_.maxMp = c.maximum;
                RefreshMpBar(game_.get(), false);
            }
            EXPECT_EQ(game_->hudState.barWidth[bar], c.width < 0 ? 33 : c.width) << bar;
            EXPECT_EQ(game_->hudState.barBuilds[bar], builds + (c.width < 0 ? 0 : 1)) << bar;
        }
        // A whole MP bar is full whatever the values.
        RefreshMpBar(game_.get(), true);
        EXPECT_EQ(game_->hudState.barWidth[WinGame::kMpBar], c.full);
    }
}

TEST_F(ScreenMessages, ExperienceBarComparesLargeValuesInHundreds) {
    struct Case {
        int full;
        int32_t e, m;
        int width;
    } cases[] = {
        {100, 300, 200, 100},                  // e >= m: full
        {100, 200, 200, 100},
        {1000, 99999, 100000, 999},            // up to 99999: full * e / m
        {137, 1, 3, 45},
        {1000, 100000, 100199, 999},           // above: full * (e / 100) / (m / 100), not 998
        {100, 2000000000, 2100000000, 95},
        {100, 5, 0, 100},                      // m 0 counts as 1
        {100, 0, 0, 0},
        {100, -5, 100, 0},                     // below 0 the bar is empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.e << "/" << c.m);
        game_->hudState.barFullWidth[WinGame::kExpBar] = c.full;
        hero_.experience = c.e;
        hero_.experienceToNext = c.m;
        RefreshExpBar(game_.get());
        EXPECT_EQ(game_->hudState.barWidth[WinGame::kExpBar], c.width);
    }
}

TEST_F(ScreenMessages, BarsNeedTheScreenAndTheRecord) {
    hero_.hp = hero_.maxHp = 10;
    g_HeroData = nullptr;
    RefreshHpBar(game_.get());
    RefreshMpBar(game_.get(), true);
    RefreshExpBar(game_.get());
    g_HeroData = &hero_;
    g_WinGame = nullptr;
    RefreshHpBar(nullptr);
    RefreshMpBar(nullptr, true);
    RefreshExpBar(nullptr);
    for (int bar = 0; bar < 3; ++bar) EXPECT_EQ(game_->hudState.barBuilds[bar], 0) << bar;
}

TEST_F(ScreenMessages, BannersArriveNowAndTheOldestGoBeyondAHundred) {
    AddChatBanner(game_.get(), "first");
    ASSERT_EQ(game_->hudState.banners.size(), 1u);
    EXPECT_EQ(game_->hudState.banners[0].kind, 1);
    EXPECT_EQ(game_->hudState.banners[0].value, 255);
    EXPECT_EQ(game_->hudState.banners[0].arrival, 5000u);
    EXPECT_STREQ(game_->hudState.banners[0].text, "first");
    for (int i = 1; i < 105; ++i) {
        clock_.Advance(10);
        AddChatBanner(game_.get(), ("b" + std::to_string(i)).c_str());
    }
    ASSERT_EQ(game_->hudState.banners.size(), WinGame::kMaxBanners);
    EXPECT_STREQ(game_->hudState.banners.front().text, "b5");
    EXPECT_EQ(game_->hudState.banners.front().arrival, 5050u);
    EXPECT_STREQ(game_->hudState.banners.back().text, "b104");
    // A banner keeps 208 bytes of its text.
    AddChatBanner(game_.get(), std::string(300, 'z').c_str());
    EXPECT_EQ(std::strlen(game_->hudState.banners.back().text), 208u);
}

TEST_F(ScreenMessages, ScreenTextsAreCutToTheirFields) {
    const std::string text(3000, 't');
    SetScreenSystemNotice(game_.get(), text.c_str());
    SetScreenAnnouncement(game_.get(), text.c_str());
    EXPECT_EQ(std::strlen(game_->chat.pendingSystemText), 2047u);
    EXPECT_EQ(std::strlen(game_->hudState.serverNoticeText), 2047u);
}

TEST_F(ScreenMessages, SecondDisplayTextsJoinTheChatLogAtOnce) {
    // The screen has no second text display: the text is a chat log line not from a
    // player, there before the next frame, and a pending system notice stays pending.
    SetScreenSystemNotice(game_.get(), "notice");
    AddSecondDisplayText(game_.get(), "第二行");
    AddSecondDisplayText(game_.get(), "third");
    std::vector<ChatLogBox::Line> lines = game_->chat.log->Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "第二行");
    EXPECT_EQ(lines[0].value, 0);
    EXPECT_EQ(lines[1].text, "third");
    EXPECT_STREQ(game_->chat.pendingSystemText, "notice");
    g_WinGame = nullptr;
    AddSecondDisplayText(nullptr, "lost");
    EXPECT_EQ(game_->chat.log->Count(), 2u);
}

TEST_F(ScreenMessages, RenamedBagItemsShowTheRecordsName) {
    ItemRecord item;
    item.count = 1;
    item.type = 20;
    std::memcpy(item.name, "old", 4);
    Bag& bag = *game_->bag;
    bag.SetItem(77, 3, item);    // bag slot 3
    bag.SetItem(77, 101, item);  // equipment slot 1 holds the same id
    bag.SetItem(78, 4, item);
    struct Case {
        std::string record;  // the 31 bytes, zero-padded
        std::string shown;
    } cases[] = {
        {"新名字", "新名字"},
        {std::string(31, 'n'), std::string(31, 'n')},       // no terminator in the record
        {std::string(30, 'a') + "\xD6", std::string(30, 'a')},  // a cut character is left out
    };
    for (const Case& c : cases) {
        uint8_t record[31] = {};
        std::memcpy(record, c.record.data(), c.record.size());
        RenameBagItem(game_.get(), 77, record);
        EXPECT_EQ(std::string(bag.GetItemName(2)), c.shown);
        EXPECT_EQ(std::string(bag.GetItemName(Bag::IndexOfServerSlot(101))), c.shown);
        EXPECT_STREQ(bag.GetItemName(3), "old");
    }
    // Unknown ids and a missing screen change nothing.
    const uint8_t other[31] = {'x'};
    RenameBagItem(game_.get(), 99, other);
    RenameBagItem(game_.get(), 0, other);
    g_WinGame = nullptr;
    RenameBagItem(nullptr, 77, other);
    EXPECT_EQ(bag.Count(), 3);
    EXPECT_EQ(std::string(bag.GetItemName(2)), std::string(30, 'a'));
}

TEST_F(ScreenMessages, ResetEmptiesTheScreenAndHidesItsWindows) {
    AddChatLogMessage(game_.get(), "hello", 42);
    AddGameChatLine("world");
    std::vector<ChatLogBox::Line> lines = game_->chat.log->Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "hello");
    EXPECT_EQ(lines[0].value, 42);
    EXPECT_EQ(lines[1].value, 0);
    ShowWaitingCursor(game_.get());
    EXPECT_EQ(game_->cursor.Mode(), Cursor::kWaitingMode);
    SetScreenSystemNotice(game_.get(), "notice");
    SetScreenAnnouncement(game_.get(), "announcement");
    AddChatBanner(game_.get(), "banner");
    FirstTestWnd& window = game_->windows.Get<FirstTestWnd>();
    window.Show(true);

    ResetGameScreenAfterLoss(game_.get());
    EXPECT_EQ(game_->chat.log->Count(), 0u);
    EXPECT_EQ(game_->cursor.Mode(), CursorMode::kNormal);
    EXPECT_FALSE(window.IsVisible());
    EXPECT_STREQ(game_->chat.pendingSystemText, "");
    EXPECT_STREQ(game_->hudState.serverNoticeText, "");
    EXPECT_TRUE(game_->hudState.banners.empty());

    // Clearing the chat log leaves everything else.
    AddChatLogMessage(game_.get(), "again", 0);
    SetScreenAnnouncement(game_.get(), "announcement");
    ClearGameChatLog(game_.get());
    EXPECT_EQ(game_->chat.log->Count(), 0u);
    EXPECT_STREQ(game_->hudState.serverNoticeText, "announcement");
}

TEST_F(ScreenMessages, ScreenStateForTheToolkitAndTheHandlers) {
    EXPECT_FALSE(GameScreenShown(game_.get()));
    ShowGameScreen(game_.get(), true);
    EXPECT_TRUE(game_->IsVisible());
    EXPECT_TRUE(GameScreenShown(game_.get()));

    // The toolkit works the screen's own pointer.
    game_->cursor.SetMode(CursorMode::kPickUp);
    game_->cursor.x = 120;
    game_->cursor.y = 340;
    int x = 0, y = 0;
    ScreenCursorPosition(&x, &y);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 340);
    CancelScreenCursorMode();
    EXPECT_EQ(ScreenCursorMode(), CursorMode::kPickUpEnd) << "pick-up ends through its end state";
    EXPECT_EQ(game_->cursor.cancelCount, 1);

    // A released box leaves the keyboard to the chat line only while Enter opened it.
    game_->OpenChatLine(true);
    ReleaseInputFocus();
    EXPECT_TRUE(ChatLineHasFocus());
    game_->OpenChatLine(false);
    ReleaseInputFocus();
    EXPECT_FALSE(ChatLineHasFocus());

    int person = 0;
    g_GameScreenPointers.highlighted = reinterpret_cast<Person*>(&person);
    g_GameScreenPointers.third = 1;
    ClearGameScreenPointers();
    EXPECT_EQ(g_GameScreenPointers.highlighted, nullptr);
    EXPECT_EQ(g_GameScreenPointers.third, 0);

    // Without a game screen every call does nothing and the answers are those of no screen.
    g_WinGame = nullptr;
    ShowGameScreen(nullptr, false);
    AddChatLogMessage(nullptr, "lost", 1);
    AddChatBanner(nullptr, "lost");
    LoadEmoteTable(nullptr);
    ShowWaitingCursor(nullptr);
    ResetGameScreenAfterLoss(nullptr);
    EXPECT_FALSE(GameScreenShown(nullptr));
    EXPECT_FALSE(IsChatChannelOff(nullptr, 10));
    EXPECT_TRUE(game_->IsVisible());
    EXPECT_EQ(game_->chat.log->Count(), 0u);
    EXPECT_TRUE(game_->hudState.banners.empty());
    EXPECT_FALSE(game_->emotesLoaded);

    // Once the screen went the toolkit's calls reach nothing, and the chat line no longer
    // gives up the keyboard.
    game_.reset();
    ShowGameTooltip("lost", 1, 2);
    TimedNotice("lost");
    AddGameChatLine("lost");
    CancelScreenCursorMode();
    EXPECT_EQ(ScreenCursorMode(), CursorMode::kNormal);
    ScreenCursorPosition(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    ReleaseInputFocus();
    EXPECT_TRUE(ChatLineHasFocus());
}

TEST_F(ScreenMessages, SettingToggleRowsAndChannels) {
    SetSettingToggle(game_.get(), 13, 0);  // the system channel
    EXPECT_TRUE(IsChatChannelOff(game_.get(), 10));
    EXPECT_FALSE(IsChatChannelOff(game_.get(), 1));
    SetSettingToggle(game_.get(), 12, 0);  // a heading: never set
    EXPECT_EQ(game_->settings.Value(12), 1);
    for (int row = 14; row <= 20; ++row) SetSettingToggle(game_.get(), row, 0);
    EXPECT_TRUE(IsChatChannelOff(game_.get(), 11));
    SetSettingToggle(game_.get(), 20, 1);
    EXPECT_FALSE(IsChatChannelOff(game_.get(), 11));
}

TEST_F(ScreenMessages, ChatTextIsMaskedWithTheScreensChatList) {
    std::string line = "a chatban 违禁词";
    MaskChatText(game_.get(), line.data());
    EXPECT_EQ(line, "a ******* ******");
    std::string clean = "hello there";
    MaskChatText(game_.get(), clean.data());
    EXPECT_EQ(clean, "hello there");
    MaskChatText(game_.get(), nullptr);
}

TEST_F(ScreenMessages, EmoteTableIsLoadedOnce) {
    // The table exists from the start (the chat displays draw with it), without pictures.
    ASSERT_TRUE(game_->emotes);
    EmoteTable* first = game_->emotes.get();
    EXPECT_FALSE(first->HasFrames(0));
    LoadEmoteTable(game_.get());
    EXPECT_TRUE(game_->emotesLoaded);
    EXPECT_EQ(game_->emotes.get(), first);
    EXPECT_TRUE(first->HasFrames(0));   // "emote/01.tca"
    EXPECT_TRUE(first->HasFrames(98));  // "emote/99.tca"
    EXPECT_FALSE(first->HasFrames(10));
    LoadEmoteTable(game_.get());
    EXPECT_EQ(game_->emotes.get(), first);
}

TEST_F(ScreenMessages, TooltipIsPinnedWhereTheToolkitAsks) {
    ShowGameTooltip("hint", 30, 65);
    EXPECT_EQ(game_->tooltip->anchor[0], 65);
    EXPECT_EQ(game_->tooltip->anchor[1], 65);
    EXPECT_EQ(game_->tooltip->anchor[2], 30);
    EXPECT_EQ(game_->tooltip->pinned, 1);
    EXPECT_STREQ(game_->tooltip->text, "hint");
    ShowGameTooltip(std::string(600, 'h').c_str(), 1, 2);
    EXPECT_EQ(std::strlen(game_->tooltip->text), 499u);
    ShowGameTooltip(nullptr, 9, 9);  // nothing to show: left as it was
    EXPECT_EQ(game_->tooltip->anchor[2], 1);
}

TEST_F(ScreenMessages, NoticeShowsInTheScreensBox) {
    EXPECT_FALSE(game_->chat.notice->IsShown());
    TimedNotice("背包已满");
    EXPECT_TRUE(game_->chat.notice->IsShown());
    EXPECT_STREQ(game_->chat.notice->text, "背包已满");
    // At most 70 bytes, never half a character.
    std::string wide = "a";
    for (int i = 0; i < 40; ++i) wide += "满";
    TimedNotice(wide.c_str());
    EXPECT_EQ(std::strlen(game_->chat.notice->text), 69u);
}

TEST_F(ScreenMessages, SoundStateFollowsTheScreenAndItsSettings) {
    EXPECT_FALSE(g_GameSound.shown);
    game_->Show(true);
    EXPECT_TRUE(g_GameSound.shown);
    EXPECT_FALSE(SoundSwitchedOff());
    EXPECT_TRUE(g_GameSound.musicOn);
    game_->settings.SetToggle(GameSettings::kSoundRow, 0);
    EXPECT_TRUE(SoundSwitchedOff());
    EXPECT_TRUE(g_GameSound.musicOn);
    game_->settings.SetToggle(GameSettings::kMusicRow, 0);
    EXPECT_FALSE(g_GameSound.musicOn);

    // The map music's caller reads the own map from the record: 0 before there is one.
    hero_.mapNumber = 80;
    EXPECT_EQ(OwnMapNumber(), 80);
    g_HeroData = nullptr;
    EXPECT_EQ(OwnMapNumber(), 0);

    // Without the screen there are no settings: the music plays, the persons' perform
    // sounds keep quiet.
    game_.reset();
    EXPECT_FALSE(g_GameSound.shown);
    EXPECT_TRUE(g_GameSound.musicOn);
    EXPECT_TRUE(SoundSwitchedOff());
}

TEST_F(ScreenMessages, ServerDialogAsksAndItsOkAnswers) {
    ShowGameScreen(game_.get(), true);
    // Message 89's text as its handler hands it over: the question, then LF ESC, the code
    // and two unread bytes before each command (1 OK, 2 Cancel).
    const std::string dialog = std::string("加入帮会？") + "\n\x1b\x01" "xx" "guild join 7" +
                               "\n\x1b\x02" "xx" "guild refuse 7";
    auto route = [this](const std::string& text) { ShowServerDialog(game_.get(), text); };
    PendingDialogFlag = 1;
    route(dialog);
    MessageWnd* box = game_->windows.Find<MessageWnd>();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->IsVisible());
    EXPECT_EQ(box->Text(), "加入帮会？");
    EXPECT_EQ(ActiveWindowStack().entries[0], box) << "the question stands in front";

    // The player clicks OK: its command goes out, the box goes and the team button calms.
    ImageButton& ok = *box->okButton;
    ASSERT_GT(ok.rect.width, 2) << "the sample game's button art";
    const PackedPoint onOk =
        MakePackedPoint(box->x + ok.rect.x + ok.rect.width / 2, box->y + ok.rect.y + ok.rect.height / 2);
    box->OnLButtonDown(0, onOk);
    box->OnLButtonUp(0, onOk);
    EXPECT_FALSE(box->IsVisible());
    EXPECT_EQ(SentCommandLines(), std::vector<std::string>{"guild join 7\r\n"});
    EXPECT_EQ(PendingDialogFlag, 0);

    // Another question answered with Esc sends its Cancel command; an empty dialog hides
    // the box unanswered.
    route(dialog);
    ASSERT_TRUE(box->IsVisible());
    box->OnKey(27, 0);
    EXPECT_EQ(SentCommandLines().back(), "guild refuse 7\r\n");
    route(dialog);
    route("");
    EXPECT_FALSE(box->IsVisible());
    EXPECT_EQ(SentCommandLines().size(), 2u);
}

TEST(GameWindowTableTest, WindowsAreMadeOnceAndHiddenTogether) {
    CountedWnd::alive = 0;
    {
        GameWindowTable table;
        EXPECT_EQ(table.Find<FirstTestWnd>(), nullptr);
        EXPECT_EQ(table.Find<SecondTestWnd>(), nullptr);
        table.HideAll();  // empty rows are passed over
        FirstTestWnd& first = table.Get<FirstTestWnd>();
        EXPECT_EQ(&table.Get<FirstTestWnd>(), &first);
        EXPECT_EQ(table.Find<FirstTestWnd>(), &first);
        EXPECT_EQ(table.Find<SecondTestWnd>(), nullptr);
        EXPECT_EQ(CountedWnd::alive, 1);
        SecondTestWnd& second = table.Get<SecondTestWnd>();
        EXPECT_NE(static_cast<CountedWnd*>(&second), static_cast<CountedWnd*>(&first));
        first.Show(true);
        second.Show(true);
        table.HideAll();
        EXPECT_FALSE(first.IsVisible());
        EXPECT_FALSE(second.IsVisible());
        EXPECT_EQ(CountedWnd::alive, 2);
    }
    EXPECT_EQ(CountedWnd::alive, 0);  // the table deletes its windows
}
