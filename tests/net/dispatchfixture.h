#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "app/clientconfig.h"
#include "game/cursor.h"
#include "game/wingame.h"
#include "net/dispatch.h"
#include "net/herodata.h"
#include "net/laterhandlers.h"
#include "net/netclient.h"
#include "net/router.h"
#include "net/startscreens.h"
#include "net/testserver.h"
#include "ui/chatlog.h"
#include "wnd/social/sysmsgwnd.h"
#include "world/person.h"

// Payload bytes for records: little-endian fields and GBK texts.
struct Payload {
    std::vector<uint8_t> bytes;
    Payload& u8(int v) {
        bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    Payload& u16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    Payload& i32(int64_t v) {
        uint32_t u = static_cast<uint32_t>(v);
        return u8(u & 0xFF).u8((u >> 8) & 0xFF).u8((u >> 16) & 0xFF).u8(u >> 24);
    }
    Payload& text(const std::string& t) {
        for (char c : t) u8(static_cast<uint8_t>(c));
        return *this;
    }
    // A text in a fixed field of width bytes (zero-padded, cut when longer).
    Payload& field(const std::string& t, size_t width) {
        for (size_t i = 0; i < width; ++i) u8(i < t.size() ? static_cast<uint8_t>(t[i]) : 0);
        return *this;
    }
    Payload& zero(size_t n) {
        bytes.insert(bytes.end(), n, 0);
        return *this;
    }
    operator const std::vector<uint8_t>&() const { return bytes; }
};

// Everything the handlers pass on to later parts, by entry and message type.
struct RecordingLater : LaterHandlers {
    struct Call {
        std::string entry;
        int type;
    };
    void PersonMessage(uint8_t* m, size_t) override { calls.push_back({"person", m[1]}); }
    void TextInventoryMessage(uint8_t* m, size_t) override { calls.push_back({"text", m[1]}); }
    void WindowFeedMessage(uint8_t* m, size_t) override { calls.push_back({"feed", m[1]}); }
    void TradeMessage(uint8_t* m, size_t n) override {
        calls.push_back({"trade", m[1]});
        tradeSubType = n > 2 ? m[2] : -1;
    }
    void HotkeyBinding(uint8_t* m, size_t) override { calls.push_back({"hotkey", m[1]}); }
    void LongWindowMessage(uint8_t* m, size_t) override { calls.push_back({"longwindow", m[4]}); }
    void SetSettingToggle(int toggle, int value) override { toggles.push_back({toggle, value}); }
    bool AreAllChannelsOff() override { return allChannelsOff; }
    bool IsChannelOff(int channel) override { return offChannels.count(channel) > 0; }
    bool IsBlacklisted(int32_t sender) override { return blacklisted.count(sender) > 0; }
    void PlaySoundEffect(int id) override { sounds.push_back(id); }
    void UpdateTitle() override { ++titleUpdates; }
    void PostQuit() override { ++quits; }
    void ReleaseInputFocus() override { ++focusReleases; }
    void AddSecondTextDisplay(const char* text) override { secondDisplay.push_back(text); }
    void RefreshQuestMarker(Person* npc, int32_t flag) override { questRefreshes.push_back({npc->serverId, flag}); }
    bool IsFullScreen() override { return fullScreen; }
    void ApplyScreenMode(bool full) override { screenModes.push_back(full); }
    int LaunchMode() override { return launchMode; }
    void StartSkillCooldown(int32_t skill) override { cooldowns.push_back(skill); }

    std::string Last() const { return calls.empty() ? std::string() : calls.back().entry; }

    std::vector<Call> calls;
    std::vector<std::pair<int, int>> toggles;
    std::vector<std::pair<int32_t, int32_t>> questRefreshes;
    std::set<int> offChannels;
    std::set<int32_t> blacklisted;
    std::vector<int> sounds;
    std::vector<std::string> secondDisplay;
    std::vector<bool> screenModes;
    std::vector<int32_t> cooldowns;
    bool allChannelsOff = false;
    bool fullScreen = false;
    int launchMode = 0;
    int titleUpdates = 0;
    int quits = 0;
    int focusReleases = 0;
    int tradeSubType = -1;
};

// Start screens with a shown set chosen by the test; every call is recorded by name.
struct RecordingScreens : StartScreens {
    bool Exists(Screen s) override { return existing.count(s) > 0 || shown.count(s) > 0; }
    bool IsShown(Screen s) override { return shown.count(s) > 0; }
    void Create(Screen s) override {
        if (!Exists(s)) calls.push_back("create " + std::to_string(s));
        existing.insert(s);
    }
    void Show(Screen s, bool on) override {
        if (!Exists(s)) return;
        if (on) {
            shown.insert(s);
        } else {
            shown.erase(s);
        }
    }
    Purpose SelPersonPurpose() override { return purpose; }
    void SelPersonSendDelete(int mode) override { calls.push_back("delete " + std::to_string(mode)); }
    void SelPersonSendEnter() override { calls.push_back("enter"); }
    void NewLoginSendCreate() override { calls.push_back("create-character"); }
    void LoginSendLogin() override { calls.push_back("login"); }
    void ServerSendLauncherLogin() override { calls.push_back("launcher-login"); }
    bool LoginRemembersName() override { return rememberName; }
    void ServerAddRecentServer() override { calls.push_back("recent-server"); }
    void SelPersonSetSlot(bool alt, const uint8_t* m, size_t n) override {
        calls.push_back(alt ? "slot-alt" : "slot");
        slotLength = n;
    }
    void SelPersonCheckEmpty() override { calls.push_back("check-empty"); }
    void SelPersonSetSlotFlag(const uint8_t*, size_t) override { calls.push_back("slot-flag"); }
    void LoginSubmitUsable() override { calls.push_back("login-submit-usable"); }
    void LoginEmptyTextBoxes() override { calls.push_back("login-empty-boxes"); }
    void LoginEmptyPassword() override { calls.push_back("login-empty-password"); }
    void NewLoginClearBusy() override { calls.push_back("newlogin-clear-busy"); }
    void NewLoginEmptyName() override { calls.push_back("newlogin-empty-name"); }
    void NewLoginSubmitUsable() override { calls.push_back("newlogin-submit-usable"); }
    void NewLoginFocusName() override { calls.push_back("newlogin-focus"); }
    void SelPersonEnterUsable() override { calls.push_back("selperson-enter-usable"); }
    void ClearBusyFlags() override { calls.push_back("clear-busy"); }

    bool Called(const std::string& what) const {
        for (const auto& c : calls) {
            if (c == what) return true;
        }
        return false;
    }

    std::set<Screen> existing;
    std::set<Screen> shown;
    Purpose purpose = kEnter;
    bool rememberName = false;
    std::vector<std::string> calls;
    size_t slotLength = 0;
};

// A game with its screen, hero record, own person and a few persons in view.
class DispatchTest : public ::testing::Test {
protected:
    static constexpr size_t kBuffer = 4096;

    void SetUp() override {
        g_HeroData = new HeroData();
        g_WinGame = new WinGame();
        own_.Reset();
        own_.serverId = 1000;
        own_.playerNumber = 77;
        own_.actionBase = 60;
        OwnPerson = &own_;
        for (int i = 0; i < 3; ++i) {
            others_[i].Reset();
            PersonTable[i] = &others_[i];
        }
        others_[0].serverId = 2000;   // an NPC with quests
        others_[0].classByte = 128;
        others_[1].serverId = 2001;   // a player
        others_[1].playerNumber = 88;
        others_[1].relation = 1;
        others_[2].serverId = 2002;
        others_[2].classByte = 128;
        SetLaterHandlers(&later_);
        SetStartScreens(&screens_);
        NetStopFlag.store(0);
        QuittingFlag = 0;
        MessageTraceFlag = 0;
        savedConfig_ = g_ClientConfig;
        buffer_.assign(kBuffer, 0);
    }

    void TearDown() override {
        g_ClientConfig = savedConfig_;
        SetLaterHandlers(nullptr);
        SetStartScreens(nullptr);
        for (auto& p : PersonTable) p = nullptr;
        OwnPerson = nullptr;
        delete g_WinGame;
        g_WinGame = nullptr;
        delete g_HeroData;
        g_HeroData = nullptr;
        NetStopFlag.store(0);
        QuittingFlag = 0;
        MessageTraceFlag = 0;
    }

    // Routes a record through a cleared buffer, as the frame does; the buffer afterwards.
    const char* Route(const std::vector<uint8_t>& record) {
        buffer_.assign(kBuffer, 0);
        std::memcpy(buffer_.data(), record.data(), std::min(record.size(), kBuffer));
        RouteServerMessage(buffer_.data(), buffer_.size());
        return reinterpret_cast<const char*>(buffer_.data());
    }
    const char* Attribute(int id, const Payload& p) {
        std::vector<uint8_t> payload{static_cast<uint8_t>(id)};
        for (uint8_t b : p.bytes) payload.push_back(b);
        return Route(Short(61, payload));
    }
    void Chat(int channel, int32_t sender, const std::string& text) {
        Route(Short(67, Payload().u8(channel).i32(sender).text(text)));
    }
    ChatLogBox& ChatLog() { return *g_WinGame->windows.chatLog; }
    HeroData& Hero() { return *g_HeroData; }

    RecordingLater later_;
    RecordingScreens screens_;
    Person own_;
    Person others_[3];
    std::vector<uint8_t> buffer_;
    ClientConfig savedConfig_;
};
