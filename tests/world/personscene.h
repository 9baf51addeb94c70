#pragma once
#include <cstdio>
// The world of the person tests: a map, the own person and an empty person table, the
// sample game as the working folder (the figures load), a driven clock and the fake
// network links; everything emptied again after each test.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/appsound.h"
#include "core/clientconfig.h"
#include "model/herodata.h"
#include "net/recordreader.h"
#include "platform/clock.h"
#include "platform/winrand.h"
#include "support/gamechatlog.h"
#include "support/tempdir.h"
#include "world/gamemap.h"
#include "world/person.h"
#include "world/personaction.h"
#include "world/persondraw.h"
#include "world/personmessages.h"
#include "world/personstates.h"
#include "world/personupdates.h"

// A short server record built field by field for the world's handler of its kind; Send
// hands it over as the message table's row does. The type byte stays 0: the handler is
// named here, not looked up.
class SceneRecord {
public:
    using OutcomeHandler = PersonRecordOutcome (*)(const RecordReader&);
    explicit SceneRecord(OutcomeHandler handler) : handler_(handler) {}
    explicit SceneRecord(SceneHandler handler)
        : handler_([handler](const RecordReader& r) {
              handler(r);
              return PersonRecordOutcome{};
          }) {}
    SceneRecord& U8(int v) {
        bytes_.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    SceneRecord& I16(int v) {
        U8(v & 0xFF);
        return U8((v >> 8) & 0xFF);
    }
    SceneRecord& I32(int32_t v) {
        const uint32_t u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) U8((u >> (8 * i)) & 0xFF);
        return *this;
    }
    SceneRecord& Text(const char* text, size_t width = 0) {
        const size_t n = std::strlen(text);
        for (size_t i = 0; i < n; ++i) U8(static_cast<uint8_t>(text[i]));
        for (size_t i = n; i < width; ++i) U8(0);
        return *this;
    }
    // The record with its length byte and terminator.
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> b = bytes_;
        b[0] = static_cast<uint8_t>(b.size());
        b.push_back(0);
        return b;
    }
    // slack: zero bytes after the terminator, as a receive buffer has them.
    PersonRecordOutcome Send(size_t slack = 0) const {
        std::vector<uint8_t> b = Bytes();
        b.resize(b.size() + slack, 0);
        return handler_(RecordReader::ForRecord(b.data(), b.size()));
    }

private:
    std::function<PersonRecordOutcome(const RecordReader&)> handler_;
    std::vector<uint8_t> bytes_{0, 0};
};

constexpr int32_t kOwnId = 1001;
constexpr int kOwnX = 100, kOwnY = 100;
constexpr int32_t kSlime = 1201;  // a monster-set figure of the sample game

// The full record of another player (model 10002, action base 60).
inline SceneRecord PlayerRecord(int32_t id, int x, int y, const char* name = "路人") {
    SceneRecord r(OnFullPersonRecord);
    r.U8(0).I32(id).I16(x).I16(y).U8(1).U8(5).U8(1);
    r.I32(10002).I16(0).U8(60).U8(0).U8(100).U8(0).U8(0);
    r.U8(0).I32(5000 + id).Text(name, 16).Text("称号");
    return r;
}

// The full record of a creature of the monster set (class 130, it wanders).
inline SceneRecord CreatureRecord(int32_t id, int x, int y) {
    SceneRecord r(OnFullPersonRecord);
    r.U8(128).I32(id).I16(x).I16(y).U8(1).U8(130).U8(1);
    r.I32(kSlime).U8(0);
    r.U8(0).I32(0).Text("史莱姆|||| 怪物", 60);
    return r;
}

// A walk record: from (x, y) by (dx, dy) along the digits.
inline SceneRecord WalkRecord(int32_t id, int x, int y, int dx, int dy, const char* digits) {
    SceneRecord r(OnWalkRecord);
    r.I32(id).I32(0).I16(x).I16(y).U8(dx & 0xFF).U8(dy & 0xFF).U8(0).Text(digits);
    return r;
}

// Empty when two canvases of `width` pixels a row agree; else how many pixels differ and
// the first of them.
inline std::string PixelDifference(const std::vector<uint16_t>& got, const std::vector<uint16_t>& want, int width) {
    int count = 0, first = -1;
    for (size_t i = 0; i < got.size() && i < want.size(); ++i) {
        if (got[i] == want[i]) continue;
        if (first < 0) first = static_cast<int>(i);
        ++count;
    }
    if (count == 0) return "";
    char text[120];
    std::snprintf(text, sizeof text, "%d pixels differ, first at (%d, %d): %04X, wanted %04X", count, first % width,
                  first / width, got[static_cast<size_t>(first)], want[static_cast<size_t>(first)]);
    return text;
}

class PersonScene : public ::testing::Test {
protected:
    void SetUp() override {
        Release();
        // The scene plays no sound or music.
        g_GameSound = {.shown = true, .soundOn = false, .musicOn = false};
        config_ = g_ClientConfig;
        map_ = std::make_unique<GameMap>();
        g_GameMap = map_.get();
        g_HeroData = &hero_;
        g_PersonDrawing = &drawing_;
        ResetHeroView();
        PersonsInView() = 0;
        ClearNpcQuestTable();
        win::srand(1);
        CreateOwnPerson();
        Person* own = OwnPerson;
        own->id = kOwnId;
        own->is_player = 2;
        own->cloth = 10002;
        own->weapon = 60;
        own->x = own->end_x = kOwnX;
        own->y = own->end_y = kOwnY;
        FilePersonInMap(own, 1);
        own->LoadAppearance();
    }
    void TearDown() override {
        Release();
        g_GameSound = {};
        g_GameMap = nullptr;
        g_HeroData = nullptr;
        g_PersonDrawing = nullptr;
        g_ClientConfig = config_;
        ResetHeroView();
        SelectedTarget.Clear();
    }
    static void Release() {
        delete OwnPerson;
        OwnPerson = nullptr;
        ClearPersonTable();
    }
    static Person* Place(const SceneRecord& record, int32_t id) {
        record.Send();
        return FindTablePersonById(id);
    }
    // Updates until the person leaves its cell (at most limit times); the count taken.
    static int UpdatesUntilMoved(Person* p, int limit = 100) {
        const int x = p->x, y = p->y;
        for (int i = 1; i <= limit; ++i) {
            p->Update(nullptr, 0);
            if (p->x != x || p->y != y) return i;
        }
        return -1;
    }

    ScopedCwd cwd_{ZV_GAME_DIR};
    TestClock clock_{100000};
    ClientConfig config_;
    HeroData hero_;
    std::unique_ptr<GameMap> map_;
    PersonDrawContext drawing_;  // what a game screen would lend the drawing: nothing unless a test fills it
    TestGameChatLog chat_;
};
