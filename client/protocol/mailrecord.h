#pragma once
#include <cstddef>
#include <cstdint>

#include "model/contacts.h"
#include "net/recordreader.h"

// One delivered private message, as message 77 carries it: the kind byte (0: the last
// waiting message), the sender id, 19 bytes of time and 12 of name (both blank-padded),
// then the text to the record's end. The readers never read past the record.
class MailRecord {
public:
    static constexpr size_t kKind = 0;
    static constexpr size_t kSender = 1;
    static constexpr size_t kTime = 5, kTimeBytes = 19;
    static constexpr size_t kName = 24, kNameBytes = 12;
    static constexpr size_t kText = 36;
    // What the chat lines keep of each field, with the terminator.
    static constexpr size_t kNameKept = 40, kTimeKept = 40, kTextKept = 600;

    MailRecord(const uint8_t* data, size_t length) : reader_(data, length) {}
    explicit MailRecord(const RecordReader& reader) : reader_(reader) {}

    const RecordReader& Reader() const { return reader_; }

private:
    RecordReader reader_;
};

uint8_t GetMailKind(const MailRecord& record);
int32_t GetMailSenderId(const MailRecord& record);
// The name: every "#9" code and its digit become blanks, trailing blanks go; display form,
// at most 12 bytes. Each reader writes at most size - 1 bytes and a terminator and returns
// the bytes written.
size_t GetMailSenderName(const MailRecord& record, char* out, size_t size);
// The time text without its trailing blanks, in display form.
size_t GetMailTime(const MailRecord& record, char* out, size_t size);
// The text without TAB bytes and without the emote codes "#88" to "#99"; display form.
size_t GetMailText(const MailRecord& record, char* out, size_t size);

// Whether a record's 12 name bytes are the system contact's.
bool IsSystemSenderName(const char* nameBytes);

// Every field, each cut to what the chat lines keep (whole characters only).
ReceivedMail ReadReceivedMail(const MailRecord& record);
