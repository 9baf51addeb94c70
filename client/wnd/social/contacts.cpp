/*
 * Fills a contact's two message queues: each text is cut to the line limit and appended at the
 * back, and lines beyond 300 drop off the front, oldest first.
 */
#include "wnd/social/contacts.h"

#include "wnd/itemtext.h"

namespace {

std::string Line(const char* text) {
    char line[MessageHistory::kLineBytes + 1];
    CopyGbkText(line, sizeof line, text);
    return line;
}

void Bound(std::deque<std::string>& queue) {
    while (queue.size() > MessageHistory::kQueueLines) queue.pop_front();
}

}  // namespace

MessageHistory::MessageHistory(int32_t contactId, const char* contactName) : id(contactId) {
    CopyGbkText(name, sizeof name, contactName);
}

size_t MessageHistory::AddUnread(const char* text) {
    unread.push_back(Line(text));
    Bound(unread);
    return unread.size();
}

size_t MessageHistory::AddRead(const char* text) {
    read.push_back(Line(text));
    Bound(read);
    return read.size();
}

void MessageHistory::MarkOneRead() {
    if (unread.empty()) return;
    read.push_back(std::move(unread.front()));
    unread.pop_front();
    // A full read queue loses its oldest line here: 300 lines plus the moved one make 301.
    Bound(read);
}
