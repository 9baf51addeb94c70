// Random records of the world's rows (every sub-type of 162 in both forms, 165 sub-types 1
// and 2, 168 sub-types 0 and 1, 93 and 129) in buffers of exactly their size or less: the
// sanitizers see any read past them, the ids often name the persons in view, and every
// text kept stays inside its field and ends on a whole character.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "protocol/dispatchfixture.h"
#include "protocol/messagetable.h"
#include "protocol/router.h"
#include "support/tempdir.h"
#include "wnd/character/personwnd.h"

namespace {

bool WholeField(const char* text, size_t size) {
    const size_t n = strnlen(text, size);
    return n < size && ::WholeCharacters(std::string(text, n));
}

}  // namespace

TEST_F(GameScreenDispatchTest, RandomWorldRowsStayInBoundsAndInTheirFields) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    NetClient client{std::string()};
    g_NetClient = &client;
    OwnPerson->real_id = 1;
    for (int i = 0; i < 3; ++i) PersonTable[i]->real_id = 5000 + i;
    game_->roster.memberId[0] = 5001;
    std::strcpy(Hero().tribeName, "青龙");
    std::mt19937 rng(20261214);
    auto pick = [&](int bound) { return static_cast<int>(rng() % static_cast<unsigned>(bound)); };
    // Ids that name someone more often than not: server ids, player numbers, the own ones.
    const int32_t kIds[] = {kOwnId, 2000, 2001, 2002, 1, 5000, 5001, 5002, 0, -1};
    uint8_t sink[4096];
    for (int round = 0; round < 30000; ++round) {
        uint8_t type, sub;
        bool isLong = false;
        switch (pick(6)) {
        case 0: type = static_cast<uint8_t>(MessageType::kTitleAndGroup), sub = static_cast<uint8_t>(pick(20)), isLong = pick(2) == 0; break;
        case 1: type = static_cast<uint8_t>(MessageType::kScreenTexts), sub = static_cast<uint8_t>(1 + pick(2)); break;
        case 2: type = static_cast<uint8_t>(MessageType::kSignShop), sub = static_cast<uint8_t>(pick(2)); break;
        case 3: type = static_cast<uint8_t>(MessageType::kSecondTextDisplay), sub = static_cast<uint8_t>(rng()), isLong = pick(2) == 0; break;
        default: type = static_cast<uint8_t>(MessageType::kOwnStates), sub = static_cast<uint8_t>(rng()); break;
        }
        // Payload after the type: the sub-type, an id at times, random bytes.
        std::vector<uint8_t> payload{sub};
        if (pick(3) != 0) {
            int32_t id = kIds[pick(std::size(kIds))];
            if (type == static_cast<uint8_t>(MessageType::kOwnStates)) id = pick(2) ? 810032 : (pick(2) ? 9002 : 11);
            for (int b = 0; b < 4; ++b) payload.push_back(static_cast<uint8_t>(static_cast<uint32_t>(id) >> (8 * b)));
        }
        const size_t extra = static_cast<size_t>(pick(isLong ? 600 : 250));
        for (size_t i = 0; i < extra; ++i) payload.push_back(static_cast<uint8_t>(rng()) | (pick(3) ? 0x80 : 0));
        std::vector<uint8_t> record;
        if (isLong) {
            const size_t n = payload.size() + 3;
            record = {0xFF, 0xFF, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), type};
            record.insert(record.end(), payload.begin(), payload.end());
            record.push_back(pick(3) == 0 ? 0xA1 : 0);
        } else {
            payload.resize(std::min<size_t>(payload.size(), 253));
            record = {static_cast<uint8_t>(payload.size() + 2), type};
            record.insert(record.end(), payload.begin(), payload.end());
            record.push_back(pick(3) == 0 ? 0xA1 : 0);
        }
        size_t capacity = record.size();
        if (pick(5) == 0) capacity = 1 + static_cast<size_t>(pick(static_cast<int>(record.size())));
        std::unique_ptr<uint8_t[]> buffer(new uint8_t[capacity]);
        std::memcpy(buffer.get(), record.data(), capacity);
        RouteServerMessage(buffer.get(), capacity);
        while (client.PopSend(sink, sizeof sink) > 0) {
        }

        for (Person* p : {OwnPerson, PersonTable[0], PersonTable[1], PersonTable[2]}) {
            ASSERT_TRUE(WholeField(p->sign, sizeof p->sign));
            ASSERT_TRUE(WholeField(p->signShown, sizeof p->signShown));
            ASSERT_LE(p->signLines, 5);
        }
        ASSERT_TRUE(WholeField(game_->frame.centreTitle, sizeof game_->frame.centreTitle));
        ASSERT_TRUE(WholeField(game_->frame.centreSubtitle, sizeof game_->frame.centreSubtitle));
        ASSERT_LE(Hero().titleCount, HeroData::kTitles);
        for (const HeroTitleEntry& t : Hero().titles) ASSERT_TRUE(WholeField(t.text, sizeof t.text));
        ASSERT_GE(Hero().pkValue, 0);
        if (PersonWnd* sheet = game_->windows.Find<PersonWnd>()) {
            ASSERT_LT(std::strlen(sheet->Character().signBox.GetText()), sizeof OwnPerson->sign);
        }
        game_->chat.log->Clear();
        // The persons stay in view for the next records.
        OwnPerson->id = kOwnId;
        for (int i = 0; i < 3; ++i) PersonTable[i]->id = 2000 + i;
    }
    StateTypes().Clear();
    g_NetClient = nullptr;
}
