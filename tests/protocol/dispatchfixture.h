#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/appsound.h"
#include "core/clientconfig.h"
#include "core/unhandled.h"
#include "game/bag.h"
#include "game/skillbook.h"
#include "game/wingame.h"
#include "gamescreen/gamescreen.h"
#include "gamescreen/screenrequests.h"
#include "gamescreen/traderequests.h"
#include "model/herodata.h"
#include "model/session.h"
#include "net/netclient.h"
#include "protocol/dispatch.h"
#include "protocol/namedrecords.h"
#include "protocol/router.h"
#include "screens/characterslot.h"
#include "screens/loginscreens.h"
#include "screens/loginwnd.h"
#include "screens/newloginwnd.h"
#include "screens/selpersonwnd.h"
#include "screens/serverwnd.h"
#include "support/gamescreenlink.h"
#include "support/socialrequestsfake.h"
#include "support/guiderequestsfake.h"
#include "support/net/testserver.h"
#include "support/netfakes.h"
#include "support/traderequestsfake.h"
#include "support/payload.h"
#include "support/screenanswers.h"
#include "support/sentlines.h"
#include "support/tempdir.h"
#include "ui/chatlog.h"
#include "ui/gamewindow.h"
#include "ui/inputfocus.h"
#include "wnd/social/friendwnd.h"
#include "wnd/social/sysmsgwnd.h"
#include "world/person.h"

// True when no two-byte GBK character of the text is cut at its end.
inline bool WholeCharacters(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) i += static_cast<uint8_t>(text[i]) >= 0x80 ? 2 : 1;
    return i == text.size();
}

// A record of the type framed as the router reads it, its bytes after the type zero:
// the short form (length byte, type; payload + 2 bytes, at most 255, then one byte past
// the end for a missing terminator) or the long one (0xFF 0xFF, a 16-bit length, type).
// bodyAt is where the bytes after the type begin; end is one past the last counted byte.
struct FramedRecord {
    std::vector<uint8_t> bytes;
    size_t bodyAt = 0;
    size_t end = 0;
};

inline FramedRecord FrameRecord(uint8_t type, size_t payload, bool isLong) {
    FramedRecord r;
    if (isLong) {
        const size_t n = payload + 3;
        r.bytes.assign(n + 3, 0);
        r.bytes[0] = r.bytes[1] = 0xFF;
        r.bytes[2] = static_cast<uint8_t>(n);
        r.bytes[3] = static_cast<uint8_t>(n >> 8);
        r.bytes[4] = type;
        r.bodyAt = 5;
        r.end = n + 2;
    } else {
        const size_t n = std::min<size_t>(payload + 2, 255);
        r.bytes.assign(n + 1, 0);
        r.bytes[0] = static_cast<uint8_t>(n);
        r.bytes[1] = type;
        r.bodyAt = 2;
        r.end = n;
    }
    return r;
}

// What a bounded random test of the router sets up: a scratch working folder, the network
// client the windows send through, and a seeded random source.
struct RandomRouting {
    TempDir dir;
    ScopedCwd cwd{dir.path()};
    NetClient client{std::string()};
    std::mt19937 rng{20261214};

    RandomRouting() { g_NetClient = &client; }
    ~RandomRouting() {
        if (g_NetClient == &client) g_NetClient = nullptr;
    }
    RandomRouting(const RandomRouting&) = delete;
    RandomRouting& operator=(const RandomRouting&) = delete;

    int Pick(int bound) { return static_cast<int>(rng() % static_cast<unsigned>(bound)); }
    // Empties what the windows sent, so that the client's queue never fills.
    void DropSent() {
        uint8_t sink[4096];
        while (client.PopSend(sink, sizeof sink) > 0) {
        }
    }
};

// The record handed to the router whole, or now and then cut short, in a buffer of just
// that size so that the sanitizers see any read past it.
template <typename Rng>
void RouteWholeOrCut(const std::vector<uint8_t>& record, Rng& rng) {
    size_t capacity = record.size();
    if (rng() % 5 == 0) capacity = 1 + static_cast<size_t>(rng() % record.size());
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[capacity]);
    std::memcpy(buffer.get(), record.data(), capacity);
    RouteServerMessage(buffer.get(), capacity);
}

// What a player can see of the skills (rows, entries, texts, basic categories, shortcut
// slots) as one text, to tell whether a record changed any of it.
inline std::string SkillsText(const SkillBook& b) {
    std::string out;
    auto text = [&out](const char* field, size_t size) { out.append(field, strnlen(field, size)).push_back('|'); };
    auto number = [&out](long long n) { out += std::to_string(n) + ","; };
    auto entry = [&](const SkillEntry& e) {
        number(e.id);
        number(e.targetMode);
        number(e.cooldownSeconds);
        number(e.pendingCooldown);
        number(e.manaCost);
        text(e.name, sizeof e.name);
        text(e.description, sizeof e.description);
    };
    for (const SkillRowTable* t : {&b.profession, &b.life})
        for (int r = 0; r < SkillRowTable::kRows; ++r) {
            number(t->ids[r]);
            number(t->levels[r]);
            text(t->names[r], sizeof t->names[r]);
            text(t->descriptions[r], sizeof t->descriptions[r]);
            for (const SkillEntry& e : t->entries[r]) entry(e);
        }
    for (int c = 0; c < BasicSkillTable::kCategories; ++c) {
        text(b.basic.names[c], sizeof b.basic.names[c]);
        text(b.basic.descriptions[c], sizeof b.basic.descriptions[c]);
        for (int32_t m : b.basic.members[c]) number(m);
    }
    for (const SkillEntry& e : b.basic.entries) entry(e);
    for (int k = 0; k < SkillBook::kShortcuts; ++k) {
        const ShortcutSlot& s = *b.Shortcut(k);
        number(s.skillId);
        number(s.position);
        number(s.count);
        text(s.itemName, sizeof s.itemName);
    }
    return out;
}

// A sub-type 11 character slot record.
inline std::vector<uint8_t> FullSlot(int slot, int32_t id, const std::string& name = "hero") {
    Payload p;
    p.u8(55).u8(73).u8(11).u8(slot).i32(id).u8(20).i32(10002);
    for (int i = 0; i < 9; ++i) p.u16(0x1234);
    p.u8(0).u8(5).u16(0xF800).u16(0x001F).field(name, 12).field("刀客", 6).u8(0);
    return p.bytes;
}

// The character FullSlot's record carries, as the selection gets it from the dispatcher.
inline CharacterSlot FullSlotRead(int slot, int32_t id) {
    CharacterSlot c;
    c.slot = slot;
    c.id = id;
    c.level = 20;
    c.model = 10002;
    std::strcpy(c.name, "hero");
    std::strcpy(c.occupation, "刀客");
    c.hasLook = true;
    for (int i = 0; i < 5; ++i) c.colours[i] = 0x1234;
    for (int16_t& look : c.looks) look = 0x1234;
    c.actionValue = 5;
    c.colours[5] = 0xF800;
    c.colours[6] = 0x001F;
    return c;
}

// The handlers with a hero record, the own person (server id 1000) and three persons in
// view (2000, 2001, 2002), a hidden game screen, the recording application object of
// FakeNet() and a clean session.
class DispatchTest : public ::testing::Test {
protected:
    static constexpr size_t kBuffer = 4096;
    static constexpr int32_t kOwnId = 1000;

    // The screen the records reach, made in the sample game's folder: the game library's
    // by default, the program's where a test needs what only that one keeps.
    virtual std::unique_ptr<WinGame> MakeGame() { return std::make_unique<WinGame>(); }

    void SetUp() override {
        savedConfig_ = g_ClientConfig;
        ReleasePersons();
        OwnPerson = new Person();
        OwnPerson->id = kOwnId;
        OwnPerson->is_player = 2;
        OwnPerson->weapon = 60;
        for (int i = 0; i < 3; ++i) {
            Person* p = PersonTable[i] = new Person();
            p->id = 2000 + i;
            p->weapon = 70;
            p->charname[0] = 0;
        }
        g_HeroData = new HeroData();
        g_Session = NetSession();
        NetStopFlag.store(0);
        QuittingFlag = 0;
        MessageTraceFlag = 0;
        MouseButtonConvention = 0;
        // Sound on and music off, as in a shown screen of those settings.
        g_GameSound = {.shown = false, .soundOn = true, .musicOn = false};
        ClearRecentSoundEffects();
        ResetUnhandledCounts();
        SetChatLineFocus(false);
        buffer_.assign(kBuffer, 0);
        {
            ScopedCwd gameFolder(ZV_GAME_DIR);
            game_ = MakeGame();
            social_ = std::make_unique<TableSocialRequests>(*game_);
        }
        g_WinGame = game_.get();
        ConnectTestGameScreenLink();
        answers_ = std::make_unique<ScreenAnswers>(*game_);
        game_->windowContext.guide_ = &guide_;
    }

    void TearDown() override {
        ActiveWindowStack().Clear();
        game_.reset();
        answers_.reset();
        g_WinGame = nullptr;
        DeleteLoginScreens();
        g_GameSound = {};
        ReleasePersons();
        g_ClientConfig = savedConfig_;
        delete g_HeroData;
        g_HeroData = nullptr;
        g_Session = NetSession();
        NetStopFlag.store(0);
        QuittingFlag = 0;
        MessageTraceFlag = 0;
        MouseButtonConvention = 0;
        SetChatLineFocus(false);
    }

    // Routes a record through a cleared buffer, as the frame does; the buffer afterwards.
    const char* Route(const std::vector<uint8_t>& record) {
        buffer_.assign(kBuffer, 0);
        std::memcpy(buffer_.data(), record.data(), std::min(record.size(), kBuffer));
        RouteServerMessage(buffer_.data(), buffer_.size());
        return reinterpret_cast<const char*>(buffer_.data());
    }
    // Routes a record in a buffer of exactly `capacity` bytes, so a read past it is caught;
    // capacity 0 routes it as the frame does.
    void RouteCut(const std::vector<uint8_t>& record, size_t capacity) {
        if (capacity == 0) {
            Route(record);
            return;
        }
        std::unique_ptr<uint8_t[]> buffer(new uint8_t[capacity]);
        std::memcpy(buffer.get(), record.data(), std::min(capacity, record.size()));
        RouteServerMessage(buffer.get(), capacity);
    }
    const char* Attribute(int id, const Payload& p) {
        std::vector<uint8_t> payload{static_cast<uint8_t>(id)};
        for (uint8_t b : p.bytes) payload.push_back(b);
        return Route(Short(MessageType::kHeroAttribute, payload));
    }
    const char* Attribute(HeroAttribute id, const Payload& p) { return Attribute(static_cast<int>(id), p); }
    void Chat(int channel, int32_t sender, const std::string& text) {
        Route(Short(MessageType::kChatLine, Payload().u8(channel).i32(sender).text(text)));
    }

    static void ReleasePersons() {
        delete OwnPerson;
        OwnPerson = nullptr;
        ClearPersonTable();
    }
    // A person in view by server id (null when none).
    static Person* InView(int32_t id) {
        for (Person* p : PersonTable)
            if (p != nullptr && p->id == id) return p;
        return nullptr;
    }

    // The person in view with that id made a player with that number.
    static Person& Player(int32_t id, int32_t number) {
        Person* p = InView(id);
        p->is_player = 1;
        p->real_id = number;
        return *p;
    }
    // The person in view with that id made an NPC with one quest list.
    static Person& QuestNpc(int32_t id, std::initializer_list<int32_t> quests) {
        Person* p = InView(id);
        p->cType = 128;
        p->questListCount = 1;
        p->questLists[0] = QuestList();
        int i = 0;
        for (int32_t q : quests) p->questLists[0].quests[i++] = q;
        return *p;
    }

    HeroData& Hero() { return *g_HeroData; }
    // The real start screens: those named are made and shown, the others hidden.
    static void ShowOnly(std::initializer_list<StartScreens::Screen> screens) {
        for (int s = StartScreens::kServerList; s <= StartScreens::kAgreement; ++s)
            LoginPhase().Show(static_cast<StartScreens::Screen>(s), false);
        for (StartScreens::Screen s : screens) {
            LoginPhase().Create(s);
            LoginPhase().Show(s, true);
        }
    }
    static bool Shown(StartScreens::Screen s) { return LoginPhase().IsShown(s); }
    // The shown screens, in the order of their kinds.
    static std::vector<StartScreens::Screen> ShownScreens() {
        std::vector<StartScreens::Screen> out;
        for (int s = StartScreens::kServerList; s <= StartScreens::kAgreement; ++s)
            if (Shown(static_cast<StartScreens::Screen>(s))) out.push_back(static_cast<StartScreens::Screen>(s));
        return out;
    }
    RecordingShell& Shell() { return FakeNet().shell; }
    // The game screen's chat log: its lines with their senders, the last line ("" when
    // none) and its sender (-1 when none).
    std::vector<std::pair<std::string, int32_t>> ChatLog() {
        std::vector<std::pair<std::string, int32_t>> out;
        for (const ChatLogBox::Line& line : game_->chat.log->Lines()) out.emplace_back(line.text, line.value);
        return out;
    }
    std::string LastChat() { return game_->chat.log->Last(); }
    int32_t LastChatSender() {
        const std::vector<ChatLogBox::Line> lines = game_->chat.log->Lines();
        return lines.empty() ? -1 : lines.back().value;
    }
    // The screen's message 34 text waiting for the next frame, and its message 39 text.
    std::string PendingNotice() { return game_->chat.pendingSystemText; }
    std::string Announcement() { return game_->hudState.serverNoticeText; }
    std::vector<std::string> Banners() {
        std::vector<std::string> out;
        for (const BannerEntry& b : game_->hudState.banners) out.push_back(b.text);
        return out;
    }
    // The screen shown, and how often its cursor left a mode.
    bool ScreenShown() { return game_->IsVisible(); }
    int CursorCancels() { return game_->cursor.cancelCount; }
    int BarBuilds(WinGame::Bar bar) { return game_->hudState.barBuilds[bar]; }

    std::vector<uint8_t> buffer_;
    ClientConfig savedConfig_;
    // A hidden game screen made in the sample game folder, as g_WinGame.
    FakeGuideRequests guide_;
    std::unique_ptr<WinGame> game_;
    std::unique_ptr<TableSocialRequests> social_;
    std::unique_ptr<ScreenAnswers> answers_;
};

// The dispatch fixture with what the inventory and system records change on its screen:
// its bag and hotkey bar, and its system message window.
class GameScreenDispatchTest : public DispatchTest {
protected:
    Bag& TheBag() { return *game_->bag; }
    // The filled bag and equipment slots by server slot number: "s<slot> id picture count
    // type quality level name", and " cd<seconds>" for a running cooldown (a slot with only
    // a cooldown shows that alone).
    std::vector<std::string> BagText() {
        std::vector<std::string> out;
        for (int i = 0; i < Bag::kSlots; ++i) {
            const BagSlot& s = TheBag().slots[i];
            if (s.itemId <= 0 && s.cooldownSeconds == 0) continue;
            std::string line = "s" + std::to_string(i < Bag::kBagSlots ? i + 1 : i + 5);
            if (s.itemId > 0)
                line += " " + std::to_string(s.itemId) + " " + std::to_string(s.pictureId) + " " +
                        std::to_string(s.count) + " " + std::to_string(s.type) + " " + std::to_string(s.quality) +
                        " " + std::to_string(s.requiredLevel) + " " + s.name;
            if (s.cooldownSeconds != 0) line += " cd" + std::to_string(s.cooldownSeconds);
            out.push_back(line);
        }
        return out;
    }

    // The system message window's notices without their time stamps ("2009-03-07
    // 09:05:03 "), and its lines of a chat category (none while the window was never
    // needed). Short texts take one line each.
    std::vector<std::string> SystemNotices() {
        const SysMsgWnd* w = game_->windows.Find<SysMsgWnd>();
        std::vector<std::string> lines = w != nullptr ? w->Lines(0) : std::vector<std::string>();
        for (std::string& line : lines)
            if (line.size() >= 20 && line[4] == '-' && line[13] == ':' && line[19] == ' ') line.erase(0, 20);
        return lines;
    }
    std::vector<std::string> SystemMessages(int category) {
        const SysMsgWnd* w = game_->windows.Find<SysMsgWnd>();
        const int tab = SysMsgWnd::TabOf(category);
        return w != nullptr && tab >= 0 ? w->Lines(tab) : std::vector<std::string>();
    }
    // Every line of the system message window's tabs.
    size_t SystemMessageCount() {
        const SysMsgWnd* w = game_->windows.Find<SysMsgWnd>();
        size_t n = 0;
        for (int tab = 0; w != nullptr && tab < SysMsgWnd::kTabs; ++tab) n += w->Lines(tab).size();
        return n;
    }
    // A player number on the friend window's black list.
    void Blacklist(int32_t number) { game_->stores.contacts.blacklist.push_back({number, "x"}); }
};
