#include "ui/chatlog.h"

#include <cstring>

void ChatLogBox::AddMessage(const char* text, int32_t value) {
    if (text == nullptr) return;
    if (lines_.size() >= kMaxLines) lines_.pop_front();
    lines_.push_back({std::string(text, strnlen(text, kMaxLineBytes)), value});
}

void ChatLogBox::Clear() { lines_.clear(); }
