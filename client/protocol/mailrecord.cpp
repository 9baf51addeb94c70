/*
 * Decodes a mail record into a ReceivedMail with kind, sender id, name, time and text.
 * ReadReceivedMail calls the getters, which copy a field out of the record, clean it, cut it to
 * the caller's buffer and convert it for display. The check for the system contact works on the
 * raw name bytes instead, before any cleaning.
 */
#include "protocol/mailrecord.h"

#include <cstring>
#include <string>

#include "core/textconv.h"
#include "wnd/itemtext.h"

namespace {

bool IsMailDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// The display form keeps the length of the text.
size_t MailToDisplay(char* out) {
    ToDisplayTextInPlace(out);
    return std::strlen(out);
}

// Drops trailing blanks of a field of n bytes.
size_t TrimMailBlanks(const char* field, size_t n) {
    while (n > 0 && (field[n - 1] == ' ' || field[n - 1] == '\0')) --n;
    return n;
}

// The name field of the system contact: its name and blanks to 12 bytes. The server must
// refuse this name to players, or any of them could write as the system.
constexpr char kSystemName[] = "万事通";

}  // namespace

// Needs 12 readable bytes at nameBytes, as the whole field is compared without regard to a
// terminator. Padding must be blanks: the same name padded with zeros does not match.
bool IsSystemSenderName(const char* nameBytes) {
    char field[MailRecord::kNameBytes];
    std::memset(field, ' ', sizeof field);
    std::memcpy(field, kSystemName, std::strlen(kSystemName));
    return nameBytes != nullptr && std::memcmp(nameBytes, field, sizeof field) == 0;
}

ReceivedMail ReadReceivedMail(const MailRecord& record) {
    ReceivedMail mail;
    mail.kind = GetMailKind(record);
    mail.senderId = GetMailSenderId(record);
    char nameBytes[MailRecord::kNameBytes] = {};
    record.Reader().Bytes(MailRecord::kName, nameBytes, sizeof nameBytes);
    mail.fromSystem = IsSystemSenderName(nameBytes);
    char name[MailRecord::kNameKept], time[MailRecord::kTimeKept], text[MailRecord::kTextKept];
    // Each getter fills its buffer and returns the text's length before assign reads the buffer,
    // so the order of the two arguments does not matter.
    mail.name.assign(name, GetMailSenderName(record, name, sizeof name));
    mail.time.assign(time, GetMailTime(record, time, sizeof time));
    mail.text.assign(text, GetMailText(record, text, sizeof text));
    return mail;
}

uint8_t GetMailKind(const MailRecord& record) { return record.Reader().U8(MailRecord::kKind); }

int32_t GetMailSenderId(const MailRecord& record) { return record.Reader().I32(MailRecord::kSender); }

size_t GetMailSenderName(const MailRecord& record, char* out, size_t size) {
    // With no room even for a terminator, nothing is written and the length is 0.
    if (out == nullptr || size == 0) return 0;
    char field[MailRecord::kNameBytes + 1] = {};
    record.Reader().Bytes(MailRecord::kName, field, MailRecord::kNameBytes);
    // The codes #90 to #99 become three blanks, not removed, so the rest keeps its place. "Tom#91"
    // ends up as "Tom" after the trim, while "#91Tom" keeps its three leading blanks.
    for (size_t i = 0; i + 2 < MailRecord::kNameBytes; ++i)
        if (field[i] == '#' && field[i + 1] == '9' && IsMailDigit(static_cast<uint8_t>(field[i + 2])))
            field[i] = field[i + 1] = field[i + 2] = ' ';
    // n can be the full 12; the field's extra byte takes the terminator then. An all-blank name
    // gives 0 and so an empty text.
    const size_t n = TrimMailBlanks(field, MailRecord::kNameBytes);
    field[n] = '\0';
    CopyGbkText(out, size, field);
    return MailToDisplay(out);
}

size_t GetMailTime(const MailRecord& record, char* out, size_t size) {
    if (out == nullptr || size == 0) return 0;
    char field[MailRecord::kTimeBytes + 1] = {};
    record.Reader().Bytes(MailRecord::kTime, field, MailRecord::kTimeBytes);
    field[TrimMailBlanks(field, MailRecord::kTimeBytes)] = '\0';
    CopyGbkText(out, size, field);
    return MailToDisplay(out);
}

size_t GetMailText(const MailRecord& record, char* out, size_t size) {
    if (out == nullptr || size == 0) return 0;
    const RecordReader& r = record.Reader();
    const std::string text = r.TextString(MailRecord::kText);
    const size_t length = text.size();
    size_t n = 0;
    // The bound on n keeps one byte of out free for the terminator; a text that does not fit is
    // cut.
    for (size_t i = 0; i < length && n + 1 < size;) {
        const uint8_t c = static_cast<uint8_t>(text[i]);
        if (c == '\t') {
            ++i;
            continue;
        }
        if (c == '#' && i + 2 < length && IsMailDigit(text[i + 1]) && IsMailDigit(text[i + 2])) {
            const int code = (text[i + 1] - '0') * 10 + (text[i + 2] - '0');
            // Only codes 88 to 99 vanish: "a#90b" becomes "ab", while "a#87b" is copied unchanged,
            // since its # falls through to the plain copy below.
            if (code >= 88 && code <= 99) {
                i += 3;
                continue;
            }
        }
        if (c >= 0x80) {
            // A pair needs two bytes and the terminator after it: with size 10 it still fits at n
            // = 7, but at n = 8 the copy ends.
            if (i + 1 >= length || n + 2 >= size) break;  // never half a character
            out[n++] = static_cast<char>(text[i++]);
            out[n++] = static_cast<char>(text[i++]);
            continue;
        }
        out[n++] = static_cast<char>(text[i++]);
    }
    out[n] = '\0';
    return MailToDisplay(out);
}
