#include "net/router.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/textconv.h"
#include "net/dispatch.h"
#include "net/herodata.h"
#include "net/laterhandlers.h"
#include "net/netlinks.h"
#include "net/protocol.h"
#include "net/recordreader.h"
#include "net/textinventory.h"

int32_t MessageTraceFlag = 0;

namespace {

// How much of the buffer the trace shows after the dispatch.
constexpr size_t kMaxTraceText = 1024;

// A received text as a display-converted, terminated copy.
std::string TextCopy(const RecordReader& r, size_t offset) {
    std::string text(r.TextLength(offset), '\0');
    if (!text.empty()) std::memcpy(text.data(), r.Data() + offset, text.size());
    ToDisplayTextInPlace(text.data());
    return text;
}

void RouteLong(const RecordReader& r) {
    if (!r.Has(4, 1)) return;
    using L = LongMessageType;
    switch (static_cast<L>(r.U8(4))) {
    case L::kSystemNotice: {
        // The screen keeps 2046 bytes of it; the system message window the whole text.
        std::string text = TextCopy(r, 5);
        char notice[2048] = {};
        CopyField(notice, sizeof notice, text.c_str(), 2046);
        NetGame().SetSystemNotice(notice);
        NetSocialWindows().AddSystemNotice(text.c_str());
        return;
    }
    case L::kTrade:
        NoteHandledLater("HandleTradeMessage");
        return;
    case L::kAnnouncement: {
        char text[2048] = {};
        r.Text(5, text, sizeof text, 2047);
        ToDisplayTextInPlace(text);
        NetGame().SetAnnouncement(text);
        return;
    }
    case L::kStatusText:  // the screen shows no status text
        return;
    case L::kQuestFlags:
        if (r.U8(5) != kQuestFlagRecord || g_HeroData == nullptr) return;
        {
            size_t n = r.U16(2);
            for (size_t i = 6; i < n && i < 6 + HeroData::kQuestFlagBytes && r.Has(i, 1); ++i) {
                g_HeroData->QuestFlagBits[i - 6] = r.U8(i);
            }
        }
        return;
    case L::kChatLogText:
        NetGame().AddChatLog(TextCopy(r, 5).c_str(), 0);
        return;
    case L::kSecondTextDisplay: {
        std::string text = TextCopy(r, 5);
        NetGame().AddSecondTextDisplay(text.c_str());
        NetSocialWindows().AddSystemNotice(text.c_str());
        return;
    }
    default:
        break;
    }
    // The long descriptions: the short form's bytes from the type on.
    const uint8_t type = r.U8(4);
    if ((type == 49 || type == 53 || type == 55) && HandleTextInventoryMessage(r.From(3))) return;
    switch (r.U8(4)) {
    // The equipment view and the learning texts: the whole long record, in the receive
    // buffer the reader looks at.
    case 54: case 86:
        NetCharacterWindows().HandleCharacterMessage(const_cast<uint8_t*>(r.Data()), r.Length());
        return;
    // Long forms of the window feeds.
    case 49: case 51: case 52: case 53: case 55: case 58: case 59: case 77: case 81:
    case 87: case 145: case 149: case 162: case 166:
        NoteHandledLater("LongWindowMessage");
        return;
    default:
        return;
    }
}

}  // namespace

void RouteServerMessage(uint8_t* message, size_t capacity) {
    if (message == nullptr || capacity == 0) return;
    if (capacity >= 2 && message[0] == 0xFF && message[1] == 0xFF) {
        const RecordReader r = RecordReader::ForRecord(message, capacity);
        // The tribe tab's records come long too (the tag at byte 5).
        if (r.U8(4) == 149 && IsTribeSheetRecord(r.U8(5))) {
            NetCharacterWindows().HandleCharacterMessage(message, capacity);
            return;
        }
        RouteLong(r);
        return;
    }
    // Short: the trace is built before the handler writes over the buffer.
    std::string trace;
    bool tracing = MessageTraceFlag > 0;
    if (tracing) {
        size_t n = message[0];
        char hex[4];
        for (size_t i = 0; i <= n && i < capacity; ++i) {
            std::snprintf(hex, sizeof hex, "%x ", message[i]);
            trace += hex;
        }
    }
    DispatchServerMessage(message, capacity);
    if (tracing) {
        size_t limit = capacity < kMaxTraceText ? capacity : kMaxTraceText;
        trace.append(reinterpret_cast<const char*>(message), strnlen(reinterpret_cast<const char*>(message), limit));
        NetGame().AddChatLog(trace.c_str(), 0);
    }
}
