/*
 * Takes long records whole and passes their texts, converted for display, to the screen and the
 * notice windows, or copies quest flags into the hero's data. The texts start at byte 5, the flags
 * at byte 6.
 */
#include "protocol/longmessages.h"

#include <cstring>
#include <string>

#include "core/textconv.h"
#include "game/screenmessages.h"
#include "model/herodata.h"
#include "net/recordreader.h"
#include "protocol/socialnotices.h"

namespace {

// A received text as a display-converted, terminated copy.
std::string TextCopy(const RecordReader& r, size_t offset) {
    // The reader's text becomes an owned string, so the conversion in place leaves the message
    // buffer as it was.
    std::string text = r.TextString(offset);
    ToDisplayTextInPlace(text.data());
    return text;
}

RecordReader Reader(const uint8_t* message, size_t capacity) { return RecordReader::ForRecord(message, capacity); }

}  // namespace

void LongSystemNotice(uint8_t* message, size_t capacity) {
    // The screen keeps 2046 bytes of it; the system message window the whole text.
    const std::string text = TextCopy(Reader(message, capacity), 5);
    char notice[2048] = {};
    CopyField(notice, sizeof notice, text.c_str(), 2046);
    SetScreenSystemNotice(g_WinGame, notice);
    AddSystemNotice(text.c_str());
}

void LongAnnouncement(uint8_t* message, size_t capacity) {
    char text[2048] = {};
    // At most 2047 bytes are taken, which leaves the last of the 2048 for the terminator.
    Reader(message, capacity).Text(5, text, sizeof text, 2047);
    ToDisplayTextInPlace(text);
    SetScreenAnnouncement(g_WinGame, text);
}

void LongQuestFlags(uint8_t* message, size_t capacity) {
    if (g_HeroData == nullptr) return;
    const RecordReader r = Reader(message, capacity);
    const size_t n = r.U16(2);
    // Three limits end the copy: the length the record states, the size of the flag array and the
    // bytes really held. A stated length of 10 sets flag bytes 0 to 3; the later ones keep their
    // values.
    for (size_t i = 6; i < n && i < 6 + HeroData::kQuestFlagBytes && r.Has(i, 1); ++i) {
        g_HeroData->QuestFlagBits[i - 6] = r.U8(i);
    }
}

void LongChatLogText(uint8_t* message, size_t capacity) {
    AddChatLogMessage(g_WinGame, TextCopy(Reader(message, capacity), 5).c_str(), 0);
}

void LongSecondTextDisplay(uint8_t* message, size_t capacity) {
    const std::string text = TextCopy(Reader(message, capacity), 5);
    AddSecondDisplayText(g_WinGame, text.c_str());
    AddSystemNotice(text.c_str());
}
