// Random records of the text, description, inventory and binding types, short and long, in
// buffers of exactly their size (or less): AddressSanitizer sees any read past them, and
// every text handed on stays within its field and ends on a whole character.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "protocol/dispatchfixture.h"
#include "protocol/router.h"
#include "support/tempdir.h"

namespace {

// The text, description, inventory and binding types, by their names in the table.
using M = MessageType;
const M kTypes[] = {M::kSystemNotice, M::kAnnouncement,  M::kBagItem,     M::kBagItemUsedUp, M::kItemCooldown,
                    M::kItemText,     M::kSkillText,     M::kSkillLevelText, M::kStatusText, M::kChatLogText,
                    M::kHotkeyBinding, M::kBagItemCount, M::kBagSwap,     M::kSecondTextDisplay};

}  // namespace

TEST_F(GameScreenDispatchTest, RandomInventoryRecordsStayInBoundsAndInTheirFields) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    NetClient client{std::string()};
    g_NetClient = &client;
    std::mt19937 rng(20261213);
    auto pick = [&](int bound) { return static_cast<int>(rng() % static_cast<unsigned>(bound)); };
    uint8_t sink[4096];
    for (int round = 0; round < 30000; ++round) {
        const uint8_t type = static_cast<uint8_t>(kTypes[pick(std::size(kTypes))]);
        std::vector<uint8_t> record;
        const bool isLong = pick(4) == 0;
        const size_t payload = static_cast<size_t>(pick(isLong ? 1200 : 254));
        if (isLong) {
            const size_t n = payload + 3;
            record.assign(n + 3, 0);
            record[0] = record[1] = 0xFF;
            record[2] = static_cast<uint8_t>(n);
            record[3] = static_cast<uint8_t>(n >> 8);
            record[4] = type;
            for (size_t i = 5; i < n + 2; ++i) record[i] = static_cast<uint8_t>(rng()) | (pick(3) ? 0x80 : 0);
        } else {
            const size_t n = std::min<size_t>(payload + 2, 255);
            record.assign(n + 1, 0);
            record[0] = static_cast<uint8_t>(n);
            record[1] = type;
            for (size_t i = 2; i < n; ++i) record[i] = static_cast<uint8_t>(rng()) | (pick(3) ? 0x80 : 0);
            // Texts without a terminator at times.
            if (pick(3) == 0) record[n] = 0xA1;
        }
        size_t capacity = record.size();
        if (pick(5) == 0) capacity = 1 + static_cast<size_t>(pick(static_cast<int>(record.size())));
        std::unique_ptr<uint8_t[]> buffer(new uint8_t[capacity]);
        std::memcpy(buffer.get(), record.data(), capacity);
        RouteServerMessage(buffer.get(), capacity);
        while (client.PopSend(sink, sizeof sink) > 0) {
        }

        // The skill texts and the shortcut slots' names keep whole characters in their fields.
        const SkillBook& skills = game_->skills;
        for (int k = 0; k < SkillBook::kShortcuts; ++k) {
            const char* name = skills.Shortcut(k)->itemName;
            ASSERT_LT(strnlen(name, 30), 30u);
            ASSERT_TRUE(WholeCharacters(name));
        }
        for (const SkillRowTable* t : {&skills.profession, &skills.life})
            for (int row = 0; row < SkillRowTable::kRows; ++row) {
                ASSERT_LT(strnlen(t->descriptions[row], 200), 200u);
                ASSERT_TRUE(WholeCharacters(t->descriptions[row]));
                for (const SkillEntry& e : t->entries[row]) {
                    ASSERT_LT(strnlen(e.description, 500), 500u);
                    ASSERT_TRUE(WholeCharacters(e.description));
                }
            }
        for (const BagSlot& slot : TheBag().slots) {
            const std::string name(slot.name, strnlen(slot.name, sizeof slot.name));
            ASSERT_LE(name.size(), 31u);
            ASSERT_TRUE(WholeCharacters(name));
            const std::string description(slot.description, strnlen(slot.description, sizeof slot.description));
            ASSERT_LE(description.size(), 499u);
            ASSERT_TRUE(WholeCharacters(description));
        }
        game_->chatLog->Clear();
        ASSERT_LE(PendingNotice().size(), 2046u);
        ASSERT_LE(Announcement().size(), 2047u);
    }
    g_NetClient = nullptr;
}
