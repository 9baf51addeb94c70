// Random records of messages 59, 63, 87 and 90, short and long, in buffers of exactly their
// size (or less): AddressSanitizer sees any read past them. The windows keep their limits,
// and what OK and the take button send is one whole line within its limit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "protocol/dispatchfixture.h"
#include "support/sentlines.h"
#include "support/tempdir.h"
#include "wnd/guide/answerwnd.h"
#include "wnd/guide/progresswnd.h"
#include "wnd/guide/taketaskwnd.h"
#include "wnd/guide/tipswnd.h"

namespace {

// Server text bytes rich in ESC, LF, "%" and format letters, and whole two-byte characters.
void FillText(uint8_t* out, size_t n, std::mt19937& rng) {
    // Picked from with sizeof minus 1, so the string's own terminating zero is not one of the
    // pieces.
    static const char kPieces[] = "%sdnx5% ";
    for (size_t i = 0; i < n; ++i) {
        switch (rng() % 9) {
        case 0: out[i] = 0x1B; break;
        case 1: out[i] = '\n'; break;
        case 2: out[i] = static_cast<uint8_t>(kPieces[rng() % (sizeof kPieces - 1)]); break;
        case 3:
            // A pair takes two places, with a lead byte of 0x81 to 0xFE and a second byte of 0x40
            // to 0xFE. With one place left, a plain letter is written instead of running past the
            // buffer. The fully random bytes can still leave half a character.
            if (i + 1 < n) {
                out[i++] = static_cast<uint8_t>(0x81 + rng() % 0x7E);
                out[i] = static_cast<uint8_t>(0x40 + rng() % 0xBF);
            } else {
                out[i] = 'a';
            }
            break;
        default: out[i] = static_cast<uint8_t>(rng()); break;
        }
    }
}

}  // namespace

TEST_F(GameScreenDispatchTest, RandomGuideRecordsStayInBounds) {
    RandomRouting run;
    ScopedCwd gameFolder(ZV_GAME_DIR);
    std::mt19937& rng = run.rng;
    auto pick = [&run](int bound) { return run.Pick(bound); };
    const uint8_t types[] = {59, 63, 87, 90};
    // The six prompt modes 1, 2, 3, 16, 32 and 64, mixed with 0, 5 and 255, which are outside that
    // set.
    const uint8_t modes[] = {0, 1, 2, 3, 16, 32, 64, 5, 255};
    for (int round = 0; round < 20000; ++round) {
        const uint8_t type = types[pick(4)];
        // Only types 59 and 87 are sent in the long form, about one time in three, with up to 4999
        // body bytes against 253 for a short record.
        const bool isLong = (type == 59 || type == 87) && pick(3) == 0;
        FramedRecord r = FrameRecord(type, static_cast<size_t>(pick(isLong ? 5000 : 254)), isLong);
        // An empty body is skipped: there is no first byte to overwrite.
        if (r.end > r.bodyAt) FillText(&r.bytes[r.bodyAt], r.end - r.bodyAt, rng);
        // A known mode or sub-type most of the time, its numbers at random.
        if (r.end > r.bodyAt && pick(4) != 0) {
            if (type == 63) r.bytes[r.bodyAt] = modes[pick(9)];
            if (type == 87) r.bytes[r.bodyAt] = static_cast<uint8_t>(pick(5));
            // 0 starts the bar, 1 ends it and 255 hides it; a third of these records hide it.
            if (type == 90) r.bytes[r.bodyAt] = pick(3) == 0 ? 255 : static_cast<uint8_t>(pick(2));
        }
        if (!isLong && pick(3) == 0) r.bytes[r.end] = 0xA1;
        RouteWholeOrCut(r.bytes, rng);

        if (AnswerWnd* answer = game_->windows.Find<AnswerWnd>(); answer != nullptr && answer->IsVisible()) {
            ASSERT_LE(std::strlen(answer->Prompt()), static_cast<size_t>(AnswerWnd::kTextBytes));
            ASSERT_LE(std::strlen(answer->Format()), static_cast<size_t>(AnswerWnd::kTextBytes));
            if (pick(3) == 0) {
                // 1 to 40 bytes, all overwritten by FillText. SetText gets a C string, so a random
                // zero byte ends the typed text early.
                std::string typed(static_cast<size_t>(1 + pick(40)), 'a');
                FillText(reinterpret_cast<uint8_t*>(typed.data()), typed.size(), rng);
                answer->edit.SetText(typed.c_str());
                if (pick(2) == 0) answer->OnKey(38, 0);
                // Whatever this sends is collected in SentCommandLines and checked at the end of
                // the round.
                answer->OnOk();
            }
            char lines[6][AnswerWnd::kTextBytes + 1];
            // The count may not exceed the six lines that the buffer has room for.
            ASSERT_LE(answer->PromptLines(lines, 6, 12), 6);
        }
        if (TakeTaskWnd* task = game_->windows.Find<TakeTaskWnd>()) {
            ASSERT_LE(std::strlen(task->Body()), static_cast<size_t>(TakeTaskWnd::kBodyBytes));
            ASSERT_LE(std::strlen(task->Command()), static_cast<size_t>(TakeTaskWnd::kCommandBytes));
            // The command goes out as one line, so a line feed left inside it would split it into
            // two commands.
            ASSERT_EQ(std::strchr(task->Command(), '\n'), nullptr);
            if (task->IsVisible() && pick(4) == 0) task->OnCommand();
        }
        if (TipsWnd* tips = game_->windows.Find<TipsWnd>()) {
            ASSERT_LE(std::strlen(tips->Body()), static_cast<size_t>(TipsWnd::kBodyBytes));
            tips->Draw(nullptr);
        }
        if (ProgressWnd* bar = game_->windows.Find<ProgressWnd>()) {
            ASSERT_LE(std::strlen(bar->Caption()), static_cast<size_t>(ProgressWnd::kCaptionBytes));
            ASSERT_TRUE(WholeCharacters(bar->Caption()));
            bar->Draw(nullptr);
        }
        for (const std::string& line : SentCommandLines()) {
            // The prompt and the task offer send into the same list, so a line is held to the
            // larger of their two limits, plus 2 bytes for the closing CR and LF.
            ASSERT_LE(line.size(), AnswerWnd::kSendBytes > TakeTaskWnd::kCommandBytes
                                       ? AnswerWnd::kSendBytes + 2
                                       : static_cast<size_t>(TakeTaskWnd::kCommandBytes) + 2);
            // The first line feed must be the last byte, so server or typed text cannot add a
            // second command.
            ASSERT_EQ(line.find('\n'), line.size() - 1);
            ASSERT_TRUE(WholeCharacters(line));
        }
        // Cleared so that the next round checks only its own lines.
        SentCommandLines().clear();
        run.DropSent();
    }
}
