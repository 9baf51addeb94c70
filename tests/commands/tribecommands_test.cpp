// The tribe windows' and the master windows' lines, as the network client gets them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "commands/socialcommands.h"
#include "commands/tribecommands.h"
#include "model/session.h"
#include "net/netclient.h"

namespace {

// Calls the functions behind the tribe and master windows and compares the exact text they leave
// in the client's send queue. The fixture points g_NetClient at its own client, a case's function
// queues a line there, and Sent() drains the queue into strings. The last test bypasses the queue
// and checks the text TribeNoteLine builds around its byte limit.
struct TribeCommands : ::testing::Test {
    void SetUp() override {
        g_Session = NetSession();
        g_NetClient = &client;  // no thread, no key exchange: lines queue as they are
    }
    void TearDown() override {
        g_NetClient = nullptr;
        g_Session = NetSession();
    }
    std::vector<std::string> Sent() {
        std::vector<std::string> lines;
        uint8_t buffer[4096];
        int n;
        // The first two bytes of a packet are not part of the line, so n bytes yield n - 2
        // characters. Popping until nothing is left also keeps one case's line out of the next.
        while ((n = client.PopSend(buffer, sizeof buffer)) > 0)
            lines.emplace_back(reinterpret_cast<char*>(buffer) + 2, static_cast<size_t>(n - 2));
        return lines;
    }

    NetClient client{std::string()};
};

struct TribeLineCase {
    const char* what;
    std::function<void()> send;
    std::string line;
};

}  // namespace

TEST_F(TribeCommands, EachVerbSendsItsLine) {
    // More than a line holds: after the 10 bytes of "teacher 2." there is room for 2033 of these
    // letters before CR LF.
    const std::string longNote(3000, 'n');
    const std::vector<TribeLineCase> cases = {
        {"upgrade", [] { SendTribeUpgrade(0x1f4); }, "talk 1f4# upgrade\r\n"},
        {"upgrade of a negative id", [] { SendTribeUpgrade(-2); }, "talk fffffffe# upgrade\r\n"},
        {"donation", [] { SendTribeDonation(0x1f4, "5000"); }, "talk 1f4# savings.5000\r\n"},
        {"donation cut to 16 bytes", [] { SendTribeDonation(0x1f4, "12345678901234567890"); },
         "talk 1f4# savings.1234567890123456\r\n"},
        {"empty donation", [] { SendTribeDonation(0x1f4, nullptr); }, "talk 1f4# savings.\r\n"},
        {"donation without control bytes", [] { SendTribeDonation(0x1f4, "50\r\n00"); }, "talk 1f4# savings.5000\r\n"},
        {"learn", [] { SendTribeSkillLearn(0x1f4, 560010); }, "learn 1f4# ! 560010\r\n"},
        {"notice", [] { SendTribeNote(0x1f4, 1, "一\n二\r三"); }, "talk 1f4# note.1.一^N二三\r\n"},
        {"events left empty", [] { SendTribeNote(0x1f4, 2, ""); }, "talk 1f4# note.2.\r\n"},
        {"war challenge", [] { SendTribeWarChallenge(0x1f4, 0x2a); }, "talk 1f4# war.2a#\r\n"},
        {"join", [] { SendTribeJoin(3); }, "talk 3# join\r\n"},
        {"star promotion", [] { SendStarPromotion(); }, "teacher 1\r\n"},
        {"declaration title", [] { SendDeclarationTitle("收徒\t"); }, "teacher 1.收徒\r\n"},
        {"declaration text", [] { SendDeclarationText("第一行\n第二行"); }, "teacher 2.第一行^N第二行\r\n"},
        {"declaration text cut to the line", [&] { SendDeclarationText(longNote.c_str()); },
         "teacher 2." + std::string(2043 - 10, 'n') + "\r\n"},
    };
    for (const TribeLineCase& c : cases) {
        c.send();
        // Comparing the whole list also fails when a verb queues no line or a second one.
        EXPECT_EQ(Sent(), std::vector<std::string>{c.line}) << c.what;
    }
}

// The prefix "talk 1f4# note.1." takes 17 bytes, which leaves 2028 of the 2045. After 2025 letters
// a two-byte character reaches 2027, and the next is dropped whole because one byte is left. A
// line break becomes the two characters ^N, which may be parted: after 2027 letters just the ^
// fits.
TEST_F(TribeCommands, NoteLineIsCutOnACharacter) {
    const struct {
        const char* what;
        std::string typed, line;
    } cases[] = {
        {"up to the limit", std::string(kTribeNoteLineBytes - 17, 'n'), "talk 1f4# note.1." + std::string(2028, 'n')},
        {"past the limit", std::string(3000, 'n'), "talk 1f4# note.1." + std::string(2028, 'n')},
        {"a character across the limit", std::string(2025, 'w') + "一二", "talk 1f4# note.1." + std::string(2025, 'w') + "一"},
        {"a line break across the limit", std::string(2027, 'w') + "\n", "talk 1f4# note.1." + std::string(2027, 'w') + "^"},
    };
    for (const auto& c : cases) {
        const std::string line = TribeNoteLine(0x1f4, 1, c.typed.c_str());
        EXPECT_LE(line.size(), kTribeNoteLineBytes) << c.what;
        EXPECT_EQ(line, c.line) << c.what;
    }
}
