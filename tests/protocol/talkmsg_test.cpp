// Message 58 through the message table fills the NPC dialogue window, in both forms.
#include <gtest/gtest.h>

#include <string>

#include "protocol/dispatchfixture.h"
#include "support/tempdir.h"
#include "wnd/guide/talkwnd.h"

namespace {

// Routes dialogue records and checks the window they leave: its visibility, body, pin, portrait
// and options. Talk frames a payload in the short or long form and handles it inside the sample
// game's folder; OpenOld uses it to set a known starting state. A dialogue text is a body followed
// by its options, each an ESC and two lines, and this constant is the ESC the tests build them
// with.
const std::string kTalkMsgEsc = "\x1b";

// The sample game holds the portraits 2001, 2301 and 2302.
class TalkDispatch : public GameScreenDispatchTest {
protected:
    void Talk(bool isLong, const std::vector<uint8_t>& payload) {
        ScopedCwd cwd(ZV_GAME_DIR);
        const Record record = isLong ? Long(LongMessageType::kTalk, payload) : Short(MessageType::kTalk, payload);
        // RouteCut takes the number of bytes to hand over; the full size means that nothing is cut
        // here.
        RouteCut(record, record.size());
    }
    TalkWnd* Window() { return game_->windows.Find<TalkWnd>(); }
    // A shown, pinned dialogue with portrait 2001 and one option.
    void OpenOld() {
        // Sub-type 4 sets both the pin and the portrait, so a later record that clears the one or
        // keeps the other can be seen to do so.
        Talk(false, Payload().u8(4).u16(2001).text("old\n" + kTalkMsgEsc + "a\nx\n"));
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_NE(Window(), nullptr);
        ASSERT_TRUE(Window()->IsVisible());
        ASSERT_EQ(Window()->pinned, 1);
        ASSERT_EQ(Window()->CurrentPortrait(), 2001);
    }
};

TEST_F(TalkDispatch, EverySubTypeInBothForms) {
    struct Case {
        const char* what;
        bool isLong;
        Payload payload;
        bool shown;
        std::string body;
        // Sub-types 2 and 4 pin the window; the other accepted records clear the pin, even an
        // empty text or a hide. A value of 1 with the old body therefore marks a refused record.
        int pinned;
        // Stays 2001 unless the record brings a number; one that is not in the pack gives 0, not
        // the old portrait.
        int portrait;
        int options;
    };
    // Two options against the old dialogue's one, so the count also tells whether the text was
    // replaced.
    const std::string fresh = "new\n" + kTalkMsgEsc + "b\ny\n" + kTalkMsgEsc + "c\nz\n";
    const Case cases[] = {
        {"58/0 hides", false, Payload().u8(0), false, "old\n", 0, 2001, 1},
        {"long 58/0 shows the previous dialogue", true, Payload().u8(0), true, "old\n", 0, 2001, 1},
        {"58/1 keeps the portrait", false, Payload().u8(1).text(fresh), true, "new\n", 0, 2001, 2},
        {"long 58/1", true, Payload().u8(1).text(fresh), true, "new\n", 0, 2001, 2},
        {"58/2 pins", false, Payload().u8(2).text(fresh), true, "new\n", 1, 2001, 2},
        {"long 58/2", true, Payload().u8(2).text(fresh), true, "new\n", 1, 2001, 2},
        {"58/3 with a portrait", false, Payload().u8(3).u16(2302).text(fresh), true, "new\n", 0, 2302, 2},
        {"long 58/3", true, Payload().u8(3).u16(2301).text(fresh), true, "new\n", 0, 2301, 2},
        {"58/4 pins with a portrait", false, Payload().u8(4).u16(2301).text(fresh), true, "new\n", 1, 2301, 2},
        {"long 58/4", true, Payload().u8(4).u16(2302).text(fresh), true, "new\n", 1, 2302, 2},
        {"58/3 with a portrait not in the pack", false, Payload().u8(3).u16(777).text(fresh), true, "new\n", 0, 0, 2},
        {"58/5: the sub-type is the text's first byte", false, Payload().u8(5).text("ab\n"), true, "\x05" "ab\n", 0,
         2001, 0},
        {"long 58/'H'", true, Payload().u8('H').text("i\n" + kTalkMsgEsc + "b\ny\n"), true, "Hi\n", 0, 2001, 1},
        {"58/255", false, Payload().u8(255).text("\xa1\n"), true, "\xff\xa1\n", 0, 2001, 0},
        // Refused whole: too short for the portrait number.
        {"58/3 cut in its portrait", false, Payload().u8(3).u8(7), true, "old\n", 1, 2001, 1},
        {"long 58/4 cut in its portrait", true, Payload().u8(4), true, "old\n", 1, 2001, 1},
        // An empty text drops the options and keeps the body; the window shows.
        {"58/1 empty", false, Payload().u8(1), true, "old\n", 0, 2001, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one window, so the old dialogue is set up again before each.
        OpenOld();
        Talk(c.isLong, c.payload);
        TalkWnd& talk = *Window();
        EXPECT_EQ(talk.IsVisible(), c.shown);
        EXPECT_EQ(talk.Body(), c.body);
        EXPECT_EQ(talk.pinned, c.pinned);
        EXPECT_EQ(talk.CurrentPortrait(), c.portrait);
        EXPECT_EQ(talk.OptionCount(), c.options);
        // The active window stack has to agree with visibility both ways: a shown window is in it,
        // a hidden one is not.
        EXPECT_EQ(ActiveWindowStack().Contains(&talk), c.shown);
    }
}

TEST_F(TalkDispatch, ARecordWithNothingAfterItsTypeMakesNoWindow) {
    // Length 2: the type and nothing after it.
    RouteCut({2, static_cast<uint8_t>(MessageType::kTalk), 0}, 3);
    // The same record without its closing zero, so the buffer ends at the type byte.
    RouteCut({2, static_cast<uint8_t>(MessageType::kTalk)}, 2);
    RouteCut({0xFF, 0xFF, 3, 0, static_cast<uint8_t>(LongMessageType::kTalk), 0}, 6);
    EXPECT_EQ(Window(), nullptr);
}

TEST_F(TalkDispatch, ALongDialogueStopsAtItsLimit) {
    // Twelve options after a body that leaves the sixteenth beyond byte 4096.
    std::string text(4000, 'a');
    text += "\n";
    // Options 0 to 9 take 7 bytes each and the last two 9 each, 88 in all. After the body's 4001
    // bytes the text ends at 4089, below 4096, so all twelve are read.
    for (int i = 0; i < 12; ++i) text += kTalkMsgEsc + "o" + std::to_string(i) + "\nc" + std::to_string(i) + "\n";
    Talk(true, Payload().u8(1).text(text));
    TalkWnd& talk = *Window();
    EXPECT_EQ(std::string(talk.Body()).size(), 4001u);
    EXPECT_EQ(talk.OptionCount(), 12);
    // Past 4096 bytes nothing is read.
    text = std::string(4095, 'b') + "\n" + kTalkMsgEsc + "late\nnever\n";
    // The body alone takes 4095 + 1 = 4096 bytes, so the option's ESC is the first byte left out
    // and the count falls from twelve to none.
    Talk(true, Payload().u8(1).text(text));
    EXPECT_EQ(talk.OptionCount(), 0);
}

}  // namespace
