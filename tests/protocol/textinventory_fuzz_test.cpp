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
        const bool isLong = pick(4) == 0;
        FramedRecord r = FrameRecord(type, static_cast<size_t>(pick(isLong ? 1200 : 254)), isLong);
        for (size_t i = r.bodyAt; i < r.end; ++i) r.bytes[i] = static_cast<uint8_t>(rng()) | (pick(3) ? 0x80 : 0);
        // Texts without a terminator at times.
        if (!isLong && pick(3) == 0) r.bytes[r.end] = 0xA1;
        RouteWholeOrCut(r.bytes, rng);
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
        game_->chat.log->Clear();
        ASSERT_LE(PendingNotice().size(), 2046u);
        ASSERT_LE(Announcement().size(), 2047u);
    }
    g_NetClient = nullptr;
}
