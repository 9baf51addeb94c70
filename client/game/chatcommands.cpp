// The chat line as the client's command line: each entered line becomes one server
// command (a channel line, a whisper, a mail, a slash command) or is handled locally (the
// auto-fight switch, chat-first mode, the layout tool, the diagnostic words).
#include "game/chatcommands.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "commands/gamecommands.h"
#include "core/branding.h"
#include "core/clientconfig.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "core/appsound.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "net/trace.h"
#include "platform/winpath.h"
#include "ui/chatedit.h"
#include "ui/chatlog.h"
#include "ui/editbox.h"
#include "ui/inputfocus.h"
#include "ui/noticebox.h"
#include "ui/uimaker.h"
#include "world/appearance.h"
#include "world/gamemap.h"
#include "world/person.h"

namespace {

// Byte limits, from wide to narrow: the taken line, then a command, then channel text. The later
// cuts work on a line that has already had the first.
constexpr size_t kLineCut = 246;
constexpr size_t kCommandCut = 240;
constexpr size_t kChannelCut = 200;
constexpr const char* kHelpText =
    "给目标玩家密语:/w 名字 内容\n跟周围的玩家说话:/s 文字\n在队伍频道内说话:/t 文字\n在职业频道内说话:/v 文字\n"
    "在部落频道里说话:/b 文字\n退出游戏:/exit";

// A typed command line leaves as it is, then CR LF.
void SendTyped(const char* text) { NoticeSensitiveWord(SendTypedCommand(text)); }

// Tests a prefix alone, so "/helpme" also begins with "/help". Words that need an argument
// therefore include their blank.
bool Begins(const char* line, const char* word) { return std::strncmp(line, word, std::strlen(word)) == 0; }

void Cut(char* line, size_t max) { line[GbkCutLength(line, max)] = '\0'; }

// The chat display (texts of this file are turned into the display form).
void ChatCommandsChat(WinGame& g, const char* text) {
    if (g.chat.log) g.chat.log->AddMessage(ToDisplayText(text), 0);
}

void Notice(WinGame& g, const char* text) {
    if (g.chat.notice) g.chat.notice->SetText(text);
}

// Searches by real_id, the number players are addressed by, not by the table id; null when no such
// player is in the table.
Person* FindPlayer(int32_t playerId) {
    for (Person* p : PersonTable)
        if (p != nullptr && p->id > 0 && p->is_player != 0 && p->real_id == playerId) return p;
    return nullptr;
}

}  // namespace

// Accepts 1 to 19 bytes that name a single path component, since callers build paths from the
// name. Spaces and bytes from 0x80 up pass, but a GBK character whose second byte is 0x5C reads as
// a backslash and is refused.
bool IsPlainMapName(const char* name) {
    const size_t n = strnlen(name, 32);
    if (n == 0 || n > 19) return false;
    if (std::strstr(name, "..") != nullptr) return false;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c == '/' || c == '\\' || c == ':' || c < 0x20) return false;
    }
    return true;
}

// Writes width and height, then two bit planes over the whole map: first the cells whose block
// value is 2, then those with 1. False on a bad number or a failed directory, open, write or
// close.
bool WriteBlockFile(const GameMap& map, int32_t mapNumber) {
    // Keeps the number to the four digits the path is built for.
    if (mapNumber < 0 || mapNumber > 9999) return false;
    char folder[32], path[48];
    std::snprintf(folder, sizeof folder, "map\\%04d", static_cast<int>(mapNumber));
    std::snprintf(path, sizeof path, "map\\%04d\\%04d.block", static_cast<int>(mapNumber), static_cast<int>(mapNumber));
    // The result is ignored here because the folder may already be there; a real failure shows up
    // in the next calls.
    MakeDirectory("map");
    if (!MakeDirectory(folder)) return false;
    std::FILE* f = OpenFile(path, "wb+");
    if (f == nullptr) return false;
    const int32_t size[2] = {map.walkW, map.walkH};
    uint8_t head[8];
    // Bytes are taken by shifts, low byte first, so the file does not depend on the machine's byte
    // order: a width of 300 becomes 2C 01 00 00.
    for (int k = 0; k < 2; ++k)
        for (int b = 0; b < 4; ++b) head[k * 4 + b] = static_cast<uint8_t>(static_cast<uint32_t>(size[k]) >> (8 * b));
    bool ok = std::fwrite(head, 1, sizeof head, f) == sizeof head;
    for (int value : {2, 1}) {
        for (int y = 0; y < map.walkH && ok; ++y) {
            // A word covers 15 cells, the leftmost in bit 14, and bit 15 stays 0. A row starts a
            // new word, so a width of 32 takes three words, the last holding 2 cells.
            for (int x = 0; x < map.walkW && ok; x += 15) {
                uint16_t word = 0;
                for (int j = 0; j < 15 && x + j < map.walkW; ++j)
                    if (map.GetBlock(x + j, y) == value) word |= static_cast<uint16_t>(1u << (14 - j));
                const uint8_t bytes[2] = {static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8)};
                ok = std::fwrite(bytes, 1, 2, f) == 2;
            }
        }
    }
    // The close comes first in the test so that it runs after a failed write too; its own result
    // matters because buffered bytes may be written only then.
    return std::fclose(f) == 0 && ok;
}

bool QueueDodgeRecord(int32_t ownId) {
    // The first byte counts the bytes after it, 6 in a record of 7. The id follows the type, low
    // byte first, and the last byte stays 0.
    uint8_t record[7] = {6, kDodgeRecordType};
    for (int b = 0; b < 4; ++b) record[2 + b] = static_cast<uint8_t>(static_cast<uint32_t>(ownId) >> (8 * b));
    return QueueLocalRecord(record, sizeof record);
}

bool QueueThrowRecord(int32_t ownId, int x, int y, int dx, int dy) {
    // The dart the figures throw in their attacks (personaction.cpp).
    constexpr uint16_t kDartEffect = 16101;
    // Same head as the dodge record: 26 bytes follow the first. Bytes that are not set below stay
    // 0.
    uint8_t record[27] = {26, kThrowRecordType};
    // Stores the low 16 bits, low byte first; a negative cell such as -1 becomes FF FF.
    auto put16 = [&record](int at, int value) {
        record[at] = static_cast<uint8_t>(value & 0xFF);
        record[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
    };
    for (int b = 0; b < 4; ++b) record[2 + b] = static_cast<uint8_t>(static_cast<uint32_t>(ownId) >> (8 * b));
    put16(10, x);
    put16(12, y);
    // The throw is given as an offset: from x 100 a dx of -3 ends at 97.
    put16(14, x + dx);
    put16(16, y + dy);
    put16(18, kDartEffect);
    return QueueLocalRecord(record, sizeof record);
}

// Looks after a '*' or '+' for a comma and then for '=', and measures the name between them: 28
// bytes pass, 29 are too long. Text without that pattern is accepted.
bool ItemLinkNameTooLong(const char* text) {
    for (size_t i = 0; text[i] != '\0'; ++i) {
        // A two-byte character is stepped over as a pair, so its second byte is not tested as a
        // mark. If the text ends in half a character the loop stops instead of stepping past the
        // terminator.
        if (static_cast<uint8_t>(text[i]) >= 0x80) {
            if (text[i + 1] == '\0') break;
            ++i;
            continue;
        }
        if (text[i] != '*' && text[i] != '+') continue;
        const char* comma = std::strchr(text + i + 1, ',');
        // With no comma after this mark there is none after a later one either, so the scan can
        // end.
        if (comma == nullptr) return false;
        const char* equals = std::strchr(comma + 1, '=');
        if (equals == nullptr) return false;
        if (equals - comma >= 30) return true;
    }
    return false;
}

// Drops the codes #88 to #97 and keeps the others: "a#90b#12" becomes "ab#12". It works in place,
// which holds because the write index does not pass the read index.
void RemoveChannelPictures(char* text) {
    size_t out = 0;
    for (size_t i = 0; text[i] != '\0';) {
        // The tests run left to right, so a '#' at the end of the text stops at the terminator and
        // nothing beyond it is read.
        if (text[i] == '#' && std::isdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isdigit(static_cast<unsigned char>(text[i + 2]))) {
            const int code = (text[i + 1] - '0') * 10 + (text[i + 2] - '0');
            if (code >= 88 && code <= 97) {
                i += 3;
                continue;
            }
        }
        text[out++] = text[i++];
    }
    text[out] = '\0';
}

void WinGame::RunChatLine(const char* typed) {
    char line[ChatEditBox::kTextSize];
    if (TakeChatLine(typed, line, sizeof line)) RunTakenChatLine(line, sizeof line);
}

// Returns true when line holds a non-empty text to run. Without chat focus nothing is touched; in
// the other cases any marking mode of the cursor is ended first.
bool WinGame::TakeChatLine(const char* typed, char* line, size_t size) {
    if (typed == nullptr || !ChatLineHasFocus()) return false;
    if (IsChatMarking(cursor.Mode()))
        cursor.SetMode(CursorMode::kChatMarkEnd);
    // The Enter that opens the chat line reaches it again (as its key and as its character
    // 13): that empty line leaves the line open until the next key; an empty line sent on a
    // line already open closes it.
    if (typed[0] == '\0') {
        if (chat.openedByKey == 0 && chatState.chatFirst == 0) OpenChatLine(false);
        return false;
    }
    if (chatState.chatFirst == 0) OpenChatLine(false);
    // A private copy: no CR or LF of the typed text reaches a command.
    std::snprintf(line, size, "%s", typed);
    // Blanks replace the line breaks one for one, so the length stays the same.
    for (char* c = line; *c != '\0'; ++c)
        if (*c == '\r' || *c == '\n') *c = ' ';
    if (line[0] == '\0') return false;
    Cut(line, kLineCut);
    // Cleared after the copy is made, so the text is not lost even if typed points into the edit's
    // own buffer.
    chat.edit->Clear();
    return true;
}

// The first match wins, so the order of the tests is part of the behaviour: local words, fixed
// slash forms, lines led by a mark, then the whisper target or the current channel. The line is
// edited in place, and size bounds the rewrite with the VIP colour.
void WinGame::RunTakenChatLine(char* line, size_t size) {

    if (g_ClientConfig.AutoFight != 0 && Begins(line, "/daguai")) {
        if (OwnPerson != nullptr) {
            OwnPerson->botRunning ^= 1;
            // The bot picks its first target at once rather than on the next frame.
            if (OwnPerson->botRunning != 0) AutoFightStep(*OwnPerson);
            if (!CurrentBranding().second) SendBotSwitch();
            ChatCommandsChat(*this, OwnPerson->botRunning != 0 ? "内置外挂开启" : "内置外挂关闭");
        }
        return;
    }
    // Map words are tried before the diagnostic words and need the CheckMap setting.
    if (g_ClientConfig.CheckMap != 0 && RunCheckMapWord(line)) return;
    // A word handled there does not reach the server, so a line that is exactly "block" or "user"
    // cannot be said in chat. Keep this in mind when adding words.
    if (RunDiagnosticWord(line)) return;

    if (switches.useChatFirst != 0) {
        char lower[100];
        // Only the start of the line is compared, so cutting the lower-case copy to 99 bytes
        // changes nothing.
        std::snprintf(lower, sizeof lower, "%.99s", line);
        for (char* c = lower; *c != '\0'; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        if (Begins(lower, "/chatfirst")) {
            chatState.chatFirst = 1;
            return;
        }
        if (Begins(lower, "/nochatfirst")) {
            chatState.chatFirst = 0;
            return;
        }
    }
    if (switches.useUiMaker != 0 && strncasecmp(line, "/ui", 3) == 0) {
        UIMakerWnd& maker = windows.Get<UIMakerWnd>();
        const char* words = line + 3;
        // One blank after "/ui" is dropped; with no words the tool gets an empty command and is
        // still shown.
        if (*words == ' ') ++words;
        maker.RunCommand(words);
        maker.Show(true);
        return;
    }

    if (line[0] == '/') {
        Cut(line, kCommandCut);
        // "/b", "/s", "/t", "/v" and "/w", a blank, then the text.
        if (line[1] != '\0' && line[2] == ' ') {
            const char* text = line + 3;
            switch (line[1]) {
            case 'b': NoticeSensitiveWord(SendChannelChat(ChatChannel::kTribe, text)); return;
            case 's': NoticeSensitiveWord(SendChannelChat(ChatChannel::kSay, text)); return;
            case 't': NoticeSensitiveWord(SendChannelChat(ChatChannel::kTeam, text)); return;
            case 'v': NoticeSensitiveWord(SendChannelChat(ChatChannel::kOccupation, text)); return;
            case 'w': NoticeSensitiveWord(SendWhisperByName(text)); return;
            default: break;
            }
        }
        if (Begins(line + 1, "help")) {
            ChatCommandsChat(*this, kHelpText);
            return;
        }
    }
    if (std::strcmp(line, "debug") == 0) {
        MessageTraceFlag = MessageTraceFlag > 0 ? 0 : 1;
        return;
    }
    if (std::strcmp(line, "reset") == 0) {
        frameTimeTotal = frameTimeCount = 0;
        return;
    }

    // Lines without a slash have not had this cut yet.
    Cut(line, kCommandCut);
    // Unsigned, so that the lead byte of a two-byte character compares as 0x80 or more; 0 when the
    // line has one character.
    const unsigned char second = static_cast<unsigned char>(line[1]);
    if (line[0] == '!') {
        // "!hello" is said as "hello"; a second mark, in either width, drops the line.
        if (line[1] != '!' && !Begins(line + 1, "！"))
            NoticeSensitiveWord(SendChannelChat(ChatChannel::kSay, line + 1));
        return;
    }
    // "/123 text" mails "text" to number 123. Without a blank there is no text, and "123" goes out
    // as a typed command.
    if (line[0] == '/' && std::isdigit(second)) {
        const char* blank = std::strchr(line, ' ');
        if (blank == nullptr) {
            SendTyped(line + 1);
            return;
        }
        SendMail(std::atoi(line + 1), blank + 1);
        return;
    }
    // The form is /name(id)text with a name that starts with a two-byte character. The mail goes
    // out only when name and id belong to the same entry of the whisper ring; a line without both
    // brackets or with id 0 goes out as a typed command.
    if (line[0] == '/' && second >= 0x80) {
        char* open = std::strchr(line + 1, '(');
        char* close = open != nullptr ? std::strchr(open + 1, ')') : nullptr;
        const int32_t id = open != nullptr ? std::atoi(open + 1) : 0;
        if (open == nullptr || close == nullptr || id == 0) {
            SendTyped(line + 1);
            return;
        }
        const size_t nameLength = static_cast<size_t>(open - (line + 1));
        // Lengths are compared before the bytes, so a name that merely begins like the stored one
        // does not match and memcmp stays inside the entry.
        for (const WhisperEntry& e : chat.whisperRing) {
            if (e.playerId != id || strnlen(e.name, sizeof e.name) != nameLength ||
                std::memcmp(e.name, line + 1, nameLength) != 0)
                continue;
            SendMail(id, close + 1);
            return;
        }
        ChatCommandsChat(*this, "邮件接收者的名字和数字ID不符");
        return;
    }
    if (line[0] == '/') {
        // What no case above took is sent as a command without its slash.
        SendTyped(line + 1);
        return;
    }
    if (line[0] == '@' || line[0] == '~') return;
    if (Begins(line, "～") || Begins(line, "！") || Begins(line, "◎")) return;
    // In this mode a plain line is a command too, and it keeps its first character.
    if (switches.cmd >= 1) {
        SendTyped(line);
        return;
    }
    // Guards the conversion of the channel number to ChatChannel at the end.
    if (chat.channel < 0 || chat.channel >= kChatChannelCount) return;

    if (g_HeroData != nullptr && g_HeroData->vipFlag != 0 && chatState.vipColour != 0 && line[0] != '*') {
        char coloured[ChatEditBox::kTextSize];
        // The prefix takes 6 bytes with the colour, so the cut to 200 below leaves 194 for the
        // text. A line that starts with '*' is left uncoloured.
        std::snprintf(coloured, sizeof coloured, "^vip*%c%.240s", chatState.vipColour, line);
        Cut(coloured, kChannelCut);
        std::snprintf(line, size, "%s", coloured);
    }
    if (chat.whisperTarget && chat.whisperTarget->GetText()[0] != '\0') {
        NoticeSensitiveWord(SendTell(std::atoi(chat.whisperTarget->GetText()), line));
        // The target serves for one line; the next one goes to the channel unless a target is set
        // again.
        chat.whisperTarget->Clear();
        fullRedraw = 1;
        return;
    }
    Cut(line, kChannelCut);
    // A leading '#' stays only before 0 to 8 or when it stands alone. This runs before the picture
    // codes are removed, so "#90 hi" becomes " 90 hi" and keeps its digits, while "#88 hi" loses
    // its code.
    if (line[0] == '#' && line[1] != '\0' && !(line[1] >= '0' && line[1] <= '8')) line[0] = ' ';
    if (ItemLinkNameTooLong(line)) {
        Notice(*this, "物品名字超出限制范围!");
        return;
    }
    RemoveChannelPictures(line);
    // A line made of removed codes alone is empty by now and is not sent.
    if (line[0] == '\0') return;
    NoticeSensitiveWord(SendChannelChat(static_cast<ChatChannel>(chat.channel), line));
}

// True means the line is used up, also when its arguments are bad or the map does not load; false
// passes it on to the next tests.
bool WinGame::RunCheckMapWord(const char* line) {
    if (Begins(line, "findobj")) {
        char word[16];
        int group = 0, index = 0;
        if (std::sscanf(line, "%15s %d %d", word, &group, &index) != 3) return true;
        for (int ta = 0; ta < map->w; ++ta) {
            for (int tb = 0; tb < map->h; ++tb) {
                const uint32_t v = static_cast<uint32_t>(map->GetObjectCell(ta, tb));
                // The group is spread over the cell value: bits 4 to 9, then bit 3 worth 64 and
                // bit 2 worth 128; the index is in bits 10 to 15. A value of 5224 gives 6 + 64 =
                // group 70 and index 5.
                const int g = static_cast<int>(((v >> 4) & 0x3F) + 64 * ((v >> 3) & 1) + 128 * ((v >> 2) & 1));
                const int i = static_cast<int>((v >> 10) & 0x3F);
                // A cell with group 0 or index 0 is passed over, so asking for 0 finds nothing.
                if (g != group || i != index || g == 0 || i == 0) continue;
                // Diamond cells become pixels first, then walking cells of 48 by 32. On a map of
                // width 100, cell 10, 6 gives px 512 and py 64, which is shown as 10, 48.
                const int px = 32 * (ta + tb), py = 16 * (ta - tb);
                char text[160];
                std::snprintf(text, sizeof text, "物品 %d-%d 所在坐标：菱形坐标(%d, %d) 直角坐标(%d, %d)", g, i, ta, tb,
                              px / 48, (16 * map->w - py) / 32);
                ChatCommandsChat(*this, text);
            }
        }
        return true;
    }
    if (Begins(line, "open ")) {
        // Loading another map would drop the edited blocks, so it is refused until "save" has
        // cleared the mark.
        if (mapBlockEdited != 0) {
            Notice(*this, "请先输入save指令保存阻档信息");
            return true;
        }
        const char* name = line + 5;
        if (!IsPlainMapName(name)) return true;
        char base[40];
        std::snprintf(base, sizeof base, "map/%s", name);
        if (!map->Load(base)) return true;
        if (g_HeroData != nullptr) {
            // Takes the first run of digits in the name, so "0012" gives 12 and a name without
            // digits gives 0. "save" later builds its path from this number.
            g_HeroData->mapNumber = std::atoi(name + std::strcspn(name, "0123456789"));
            std::snprintf(g_HeroData->mapName, sizeof g_HeroData->mapName, "%.19s", name);
        }
        if (OwnPerson != nullptr) {
            OwnPerson->x = OwnPerson->end_x = OwnPerson->cur_x = 0;
            OwnPerson->y = OwnPerson->end_y = OwnPerson->cur_y = map->walkW / 2;
            map->SetViewCenter(OwnPerson->x, OwnPerson->y);
        }
        RedrawGroundNow(true);
        return true;
    }
    return false;
}

// Handles one local word and returns true when the line is used up, which includes known words
// with unusable arguments. Words matched whole must have nothing after them.
bool WinGame::RunDiagnosticWord(const char* line) {
    auto is = [line](const char* word) { return std::strcmp(line, word) == 0; };
    if (is("dodge")) {
        if (OwnPerson != nullptr) QueueDodgeRecord(OwnPerson->id);
        return true;
    }
    if (Begins(line, "throw ")) {
        int dx = 0, dy = 0;
        // The offsets are separated by a comma, as in "throw 3,-2"; without both numbers nothing
        // is queued.
        if (OwnPerson != nullptr && std::sscanf(line + 6, "%d,%d", &dx, &dy) == 2)
            QueueThrowRecord(OwnPerson->id, OwnPerson->x, OwnPerson->y, dx, dy);
        return true;
    }
    if (is("rbconvention") || is("lbconvention")) {
        MouseButtonConvention = line[0] == 'r' ? 1 : 0;
        return true;
    }
    if (is("showanimarea")) {
        chatState.showAnimAreas ^= 1;
        return true;
    }
    if (Begins(line, "chartest ")) {
        int n = -1;
        // 0 switches the test figure off and 1 is the first figure; the upper limit maps to
        // kLastTestFigure itself.
        if (std::sscanf(line + 9, "%d", &n) == 1 && n >= 0 && n <= kLastTestFigure - kFirstTestFigure + 1) {
            FigureDiagnostics& diag = AppearanceDiagnostics();
            diag.testModel = n == 0 ? 0 : kFirstTestFigure + n - 1;
            diag.testState = 1;
            if (OwnPerson != nullptr) OwnPerson->LoadAppearance();
        }
        return true;
    }
    if (Begins(line, "music ")) {
        char name[64], path[80];
        // The same name check as for maps, so the music name is also held to 19 bytes without
        // separators.
        if (std::sscanf(line + 6, "%63s", name) == 1 && IsPlainMapName(name)) {
            std::snprintf(path, sizeof path, "music\\%s.mp3", name);
            if (FileExists(path)) PlayChatMusic(name);
        }
        return true;
    }
    if (Begins(line, "color ")) {
        char name[32];
        unsigned value = 0;
        // The value is read as hexadecimal.
        if (std::sscanf(line + 6, "%31s %x", name, &value) == 2) {
            std::snprintf(chatState.colourName, sizeof chatState.colourName, "%s", name);
            chatState.colourValue = value;
            fullRedraw = 1;
        }
        return true;
    }
    if (is("checkitem")) {
        for (Person* p : PersonTable)
            if (p != nullptr && p->id > 0 && p->iFlag == kPersonGroundItem) map->DebugFindPerson(p->id);
        return true;
    }
    if (Begins(line, "findchar ")) {
        const char* number = line + 9;
        const size_t n = std::strlen(number);
        // "1F#" is read as 31: strtol stops at the '#', which only chooses the base.
        const int32_t id = static_cast<int32_t>(n > 0 && number[n - 1] == '#' ? std::strtol(number, nullptr, 16)
                                                                            : std::strtol(number, nullptr, 10));
        // A cell's main occupant is what lies there; the lists hold who stands there.
        for (int x = 0; x < map->walkW; ++x) {
            for (int y = 0; y < map->walkH; ++y) {
                const GameMap::CellEntry* cell = map->CellPersons(x, y);
                if (cell == nullptr || cell->main == nullptr || cell->main->id != id) continue;
                char text[64];
                std::snprintf(text, sizeof text, "在直角系(%d, %d)有此物品", x, y);
                ChatCommandsChat(*this, text);
            }
        }
        map->DebugFindPerson(id);
        return true;
    }
    if (Begins(line, "writecharstate ")) {
        // A trailing '#' gives the id in hexadecimal.
        const char* number = line + 15;
        const size_t n = std::strlen(number);
        const long id = n > 0 && number[n - 1] == '#' ? std::strtol(number, nullptr, 16) : std::strtol(number, nullptr, 10);
        if (chat.log) DumpPersonDebug(*chat.log, static_cast<int32_t>(id));
        return true;
    }
    FigureDiagnostics& diag = AppearanceDiagnostics();
    if (is("debug_framecount")) {
        diag.animationOverride = !diag.animationOverride;
        return true;
    }
    if (is("debug_new_char")) {
        // The look is copied from the own figure only while no preview model is set, so a model
        // set earlier survives switching the preview off and on.
        diag.modelPreview = !diag.modelPreview;
        if (diag.modelPreview && OwnPerson != nullptr) {
            // The preview starts from the hero's own look.
            if (diag.model == 0) {
                diag.model = OwnPerson->cloth;
                diag.weaponCode = OwnPerson->weapon;
                diag.weaponLook = OwnPerson->weaponlevel;
            }
            OwnPerson->LoadAppearance();
        }
        return true;
    }
    // The word ends in "= ", so it is typed as "setframecount= 8". It takes effect only while the
    // "debug_framecount" override is on, and counts below 1 become 1.
    if (Begins(line, "setframecount= ")) {
        if (diag.animationOverride) {
            const int n = std::atoi(line + 15);
            diag.frameCount = n < 1 ? 1 : n;
        }
        return true;
    }
    if (Begins(line, "trans ")) {
        char name[32];
        int percent = 0;
        if (std::sscanf(line + 6, "%31s %d", name, &percent) == 2) {
            percent = percent < 0 ? 0 : percent > 100 ? 100 : percent;
            // Scales 0 to 100 percent onto 0 to 255, rounding down: 50 gives 127.
            chatState.transparency = percent * 255 / 100;
            fullRedraw = 1;
        }
        return true;
    }
    if (is("cls")) {
        if (chat.log) chat.log->NewLine();
        return true;
    }
    if (is("block")) {
        chatState.showBlocks ^= 1;
        return true;
    }
    if (Begins(line, "play\t")) {
        // Ends the traffic record here; the next recorded line opens it anew.
        CloseTraceFile();
        return true;
    }
    // These words are swallowed without any effect.
    if (Begins(line, "font ") || Begins(line, "test ")) return true;
    // Without CheckMap this word is not handled here and the line goes on as chat.
    if (Begins(line, "go ") && g_ClientConfig.CheckMap >= 1) {
        int x = 0, y = 0;
        if (std::sscanf(line + 3, "%d,%d", &x, &y) == 2 && OwnPerson != nullptr && x >= 0 && y >= 0 &&
            x < map->walkW && y < map->walkH) {
            // The figure is taken off the map while x and y still name the old cell and filed
            // again once they name the new one. Changing them first would leave the removal
            // looking at the wrong cell.
            UnfilePersonFromMap(OwnPerson);
            OwnPerson->x = OwnPerson->end_x = OwnPerson->cur_x = x;
            OwnPerson->y = OwnPerson->end_y = OwnPerson->cur_y = y;
            FilePersonInMap(OwnPerson, 1);
            map->SetViewCenter(x, y);
            fullRedraw = 1;
        }
        return true;
    }
    if (Begins(line, "follow ") || Begins(line, "/follow ")) {
        // Both accepted forms contain a blank, so strchr finds one. Text that is no number gives 0
        // and takes the branch for following no one.
        const int32_t id = std::atoi(std::strchr(line, ' ') + 1);
        if (id == OwnPlayerNumber() && id != 0) {
            Notice(*this, "你无法跟随自己");
        } else if (id <= 0) {
            Notice(*this, "你决定不跟随任何人");
        } else if (Person* p = FindPlayer(id)) {
            bool member = false;
            // The roster has 12 places and is filled from the front, so the first 0 ends the
            // search.
            for (int slot = 0; slot < 12 && !member; ++slot) {
                const int32_t m = roster.memberId[slot];
                if (m == 0) break;
                member = m == id;
            }
            if (member) {
                char text[96];
                std::snprintf(text, sizeof text, "你决定跟随(%d)%.39s", id, p->charname);
                ChatCommandsChat(*this, text);
            } else {
                Notice(*this, "你只能跟随队友");
            }
        }
        return true;
    }
    if (is("user")) {
        int shown = 0, count = 0;
        for (Person* p : PersonTable) {
            // Free table places and entries without a positive id are neither listed nor counted.
            if (p == nullptr || p->id <= 0) continue;
            ++count;
            // A figure the scene has not drawn yet is marked as such.
            const bool drawn = p->lastDrawnFrame >= 0;
            char text[160];
            std::snprintf(text, sizeof text, "%s%.39s(%x):%d,%d %d,%d(%d %d)", drawn ? "" : "没有绘画", p->charname,
                          static_cast<unsigned>(p->id), p->x, p->y, p->end_x, p->end_y, p->cur_x, p->cur_y);
            ChatCommandsChat(*this, text);
            if (drawn) ++shown;
        }
        if (OwnPerson != nullptr) {
            char text[120];
            std::snprintf(text, sizeof text, "自己:%d,%d[%d,%d](%d %d)", OwnPerson->x, OwnPerson->y, OwnPerson->end_x,
                          OwnPerson->end_y, OwnPerson->cur_x, OwnPerson->cur_y);
            ChatCommandsChat(*this, text);
        }
        char text[120];
        std::snprintf(text, sizeof text, "现在你周围共用%d个物体, 记录%d, 绘画了%d", count, count, shown);
        ChatCommandsChat(*this, text);
        return true;
    }
    if (is("savefile")) {
        // The earlier file goes first, so nothing of it remains whichever way the dump opens the
        // path.
        RemoveFile(kSavedChatFile);
        if (chat.log) chat.log->DumpToFile(ResolvePath(kSavedChatFile).c_str());
        return true;
    }
    // The edit mark is cleared only after the whole file was written, so a failed save still holds
    // back "open ".
    if (is("save")) {
        // The blocks go only into the game folder's "map/".
        if (g_HeroData != nullptr && WriteBlockFile(*map, g_HeroData->mapNumber)) mapBlockEdited = 0;
        return true;
    }
    // Not a local word: the caller goes on to treat the line as a command or as chat.
    return false;
}
