// Random records of messages 58 and 49, short and long, in buffers of exactly their size (or
// less): AddressSanitizer sees any read past them. Random dialogue texts, rich in ESC, LF
// and two-byte characters, keep the dialogue within its limits.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "protocol/dispatchfixture.h"
#include "protocol/router.h"
#include "support/guiderequestsfake.h"
#include "support/tempdir.h"
#include "wnd/guide/talkwnd.h"

namespace {

// Dialogue bytes: ESC, LF, blanks, single bytes and whole two-byte characters, so that a
// character the client cuts in two is its own doing.
void FillDialogue(uint8_t* out, size_t n, std::mt19937& rng) {
    for (size_t i = 0; i < n; ++i) {
        switch (rng() % 8) {
        case 0: out[i] = 0x1B; break;
        case 1: out[i] = '\n'; break;
        case 2:
        case 3:
            if (i + 1 < n) {
                out[i++] = static_cast<uint8_t>(0x81 + rng() % 0x7E);
                out[i] = static_cast<uint8_t>(0x40 + rng() % 0xBF);
            } else {
                out[i] = ' ';
            }
            break;
        default: out[i] = static_cast<uint8_t>(0x20 + rng() % 0x60); break;
        }
    }
}

void CheckDialogue(const TalkWnd& talk) {
    ASSERT_LE(talk.OptionCount(), TalkWnd::kMaxOptions);
    ASSERT_LE(std::strlen(talk.Body()), static_cast<size_t>(TalkWnd::kBodyBytes));
    for (int i = 0; i < talk.OptionCount(); ++i) {
        const std::string command = talk.Command(i);
        ASSERT_LE(command.size(), static_cast<size_t>(TalkWnd::kCommandBytes));
        ASSERT_EQ(command.find('\n'), std::string::npos);
        ASSERT_TRUE(WholeCharacters(command));
        const std::string row = talk.options[i]->text;
        ASSERT_LE(row.size(), static_cast<size_t>(TalkWnd::kLabelBytes + 4));
    }
}

}  // namespace

TEST_F(GameScreenDispatchTest, RandomTalkAndItemTextRecordsStayInBounds) {
    RandomRouting run;
    std::mt19937& rng = run.rng;
    auto pick = [&run](int bound) { return run.Pick(bound); };
    for (int round = 0; round < 20000; ++round) {
        const bool talkRecord = pick(3) != 0;
        const uint8_t type = static_cast<uint8_t>(talkRecord ? MessageType::kTalk : MessageType::kItemText);
        const bool isLong = pick(3) == 0;
        FramedRecord r = FrameRecord(type, static_cast<size_t>(pick(isLong ? 5000 : 254)), isLong);
        // The sub-type, then a dialogue's text.
        if (r.end > r.bodyAt + 1) FillDialogue(&r.bytes[r.bodyAt + 1], r.end - r.bodyAt - 1, rng);
        if (r.end > r.bodyAt) r.bytes[r.bodyAt] = static_cast<uint8_t>(talkRecord ? pick(7) : rng());
        // Texts without a terminator at times.
        if (!isLong && pick(3) == 0) r.bytes[r.end] = 0xA1;
        RouteWholeOrCut(r.bytes, rng);
        if (TalkWnd* talk = game_->windows.Find<TalkWnd>()) {
            CheckDialogue(*talk);
            // Now and then an option is taken: its command goes out whole, or nothing does.
            if (talk->OptionCount() > 0 && pick(4) == 0) {
                talk->chosen = pick(talk->OptionCount());
                talk->OnOptionClicked();
            }
        }
        run.DropSent();
    }
}

TEST(TalkParserFuzz, RandomDialoguesKeepTheirLimits) {
    TestGuideContext talkContext;
    TalkWnd talk(talkContext.context);
    std::mt19937 rng(41);
    for (int round = 0; round < 20000; ++round) {
        std::string text(rng() % 5000, '\0');
        FillDialogue(reinterpret_cast<uint8_t*>(text.data()), text.size(), rng);
        talk.SetDialogue(text.c_str());
        CheckDialogue(talk);
        ASSERT_FALSE(talk.IsVisible());
    }
}
