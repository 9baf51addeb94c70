#include "net/router.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/textconv.h"
#include "game/wingame.h"
#include "net/dispatch.h"
#include "net/herodata.h"
#include "net/laterhandlers.h"
#include "net/recordreader.h"
#include "ui/chatlog.h"
#include "wnd/social/sysmsgwnd.h"
#include "world/person.h"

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

ChatLogBox* ChatLog() { return g_WinGame ? g_WinGame->windows.chatLog : nullptr; }

void RouteLong(uint8_t* message, size_t capacity, const RecordReader& r) {
    if (!r.Has(4, 1)) return;
    LaterHandlers& later = GetLaterHandlers();
    uint8_t type = r.U8(4);
    switch (type) {
    case 34: {
        if (g_WinGame == nullptr) return;
        std::memset(g_WinGame->systemNotice, 0, sizeof g_WinGame->systemNotice);
        std::string text = TextCopy(r, 5);
        CopyField(g_WinGame->systemNotice, sizeof g_WinGame->systemNotice, text.c_str(), 2046);
        MakeWindow(g_WinGame->windows.sysMsg)->AddNotice(text.c_str());
        return;
    }
    case 38:
        // The handler sees the sub-type at its byte 2.
        if (capacity > 3) later.TradeMessage(message + 3, capacity - 3);
        return;
    case 39:
        if (g_WinGame == nullptr) return;
        std::memset(g_WinGame->announcement, 0, sizeof g_WinGame->announcement);
        r.Text(5, g_WinGame->announcement, sizeof g_WinGame->announcement, 2047);
        ToDisplayTextInPlace(g_WinGame->announcement);
        return;
    case 57:
        if (g_WinGame == nullptr) return;
        // The server's text may be longer than the 500-byte field: it is cut.
        CopyField(g_WinGame->statusText, sizeof g_WinGame->statusText, TextCopy(r, 9).c_str());
        return;
    case 61:
        if (r.U8(5) != 32 || g_HeroData == nullptr) return;
        {
            size_t n = r.U16(2);
            for (size_t i = 6; i < n && i < 6 + HeroData::kQuestFlagBytes && r.Has(i, 1); ++i) {
                g_HeroData->QuestFlagBits[i - 6] = r.U8(i);
            }
        }
        return;
    case 62:
        if (ChatLog() != nullptr) ChatLog()->AddMessage(TextCopy(r, 5).c_str());
        return;
    case 93: {
        std::string text = TextCopy(r, 5);
        later.AddSecondTextDisplay(text.c_str());
        if (g_WinGame != nullptr) MakeWindow(g_WinGame->windows.sysMsg)->AddNotice(text.c_str());
        return;
    }
    case 49: case 51: case 52: case 53: case 54: case 55: case 58: case 59: case 77: case 81:
    case 86: case 87: case 145: case 149: case 162: case 166:
        later.LongWindowMessage(message, capacity);
        return;
    default:
        return;
    }
}

}  // namespace

void RouteServerMessage(uint8_t* message, size_t capacity) {
    if (message == nullptr || capacity == 0) return;
    if (capacity >= 2 && message[0] == 0xFF && message[1] == 0xFF) {
        RouteLong(message, capacity, RecordReader::ForRecord(message, capacity));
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
        if (ChatLog() != nullptr) ChatLog()->AddMessage(trace.c_str());
    }
}

int32_t GameNetHooks::UpdateActionClock() { return g_WinGame ? g_WinGame->UpdateActionClock() : 0; }
int32_t GameNetHooks::ServerClock() { return g_WinGame ? g_WinGame->serverClock : 0; }
std::time_t GameNetHooks::ServerClockLocalBase() { return g_WinGame ? g_WinGame->serverClockTime : 0; }
void GameNetHooks::SetWalkTimer(uint32_t when) {
    if (g_WinGame != nullptr) g_WinGame->walkTimer = when;
}
void GameNetHooks::ForgetOwnPersonId() {
    if (OwnPerson != nullptr) OwnPerson->serverId = -1;
}
int32_t GameNetHooks::PersonServerId(const Person* person) { return person ? person->serverId : -1; }
void GameNetHooks::AddChatLog(const char* text) {
    if (ChatLog() != nullptr) ChatLog()->AddMessage(text);
}
void GameNetHooks::RouteMessage(uint8_t* record) { RouteServerMessage(record, kRecordBufferBytes); }
