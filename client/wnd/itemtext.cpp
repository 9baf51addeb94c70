/*
 * Keeps the request cycle of item descriptions and converts items to and from the text forms used
 * in the chat line and on the cursor. A description buffer moves from empty to an "X" stamp and
 * then to the text, and the functions over plain buffers carry the rule that the DescText members
 * call on their own storage. The carried text is written by one function and read back by another,
 * which must agree on number, space, name, space, number. The formatters return 0 when there is no
 * buffer to write to.
 */
#include "wnd/itemtext.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/itemicons.h"
#include "ui/linktag.h"

namespace {

// The second after an "X" stamp; 0 when unreadable.
std::time_t StampedAt(const char* buffer) {
    // strtoll sets errno on overflow but never clears it, so an older error would otherwise make a
    // good stamp look unreadable.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(buffer + 1, &end, 10);
    if (end == buffer + 1 || errno != 0) return 0;
    return static_cast<std::time_t>(value);
}

}  // namespace

bool DescriptionRequestDue(const char* buffer, std::time_t now) {
    if (buffer == nullptr) return false;
    if (buffer[0] == '\0') return true;
    // A stamp of 1000 is not due at 1010 but is at 1011. An unreadable stamp counts as second 0,
    // so with a present-day clock the slot is asked again at once instead of waiting forever.
    return buffer[0] == 'X' && now - StampedAt(buffer) > ItemDescText::kRetrySeconds;
}

void StampDescriptionRequest(char* buffer, size_t size, std::time_t now) {
    if (buffer != nullptr && size > 0) std::snprintf(buffer, size, "X%" PRId64, static_cast<int64_t>(now));
}

template <size_t N>
std::time_t DescText<N>::AskedAt() const {
    return GetState() == State::kAsked ? StampedAt(text_) : 0;
}

template <size_t N>
bool DescText<N>::NeedsRequest(std::time_t now) const {
    return DescriptionRequestDue(text_, now);
}

template <size_t N>
void DescText<N>::MarkAsked(std::time_t now) {
    StampDescriptionRequest(text_, N, now);
}

template <size_t N>
void DescText<N>::Set(const char* text) {
    CopyGbkText(text_, N, text);
}

// The member bodies above are visible only in this source file, so a buffer size used elsewhere
// with these members needs its own line here or it will not link.
template class DescText<200>;
template class DescText<300>;
template class DescText<500>;

int FormatItemChatLink(char* out, size_t size, uint32_t colour, const char* name, int32_t player, int32_t itemId) {
    if (out == nullptr || size == 0) return 0;
    char clean[256];
    size_t n = 0;
    // Skipped TABs do not count towards the 255 bytes that fit in the local copy.
    for (const char* p = name != nullptr ? name : ""; *p != '\0' && n < sizeof clean - 1; ++p)
        if (*p != '\t') clean[n++] = *p;
    clean[n] = '\0';
    return ItemChatLink(out, size, colour, clean, player, itemId);
}

int FormatCarriedItemText(char* out, size_t size, int32_t pictureId, const char* name, int32_t itemId) {
    if (out == nullptr || size == 0) return 0;
    char head[16], tail[16];
    const int headLength = std::snprintf(head, sizeof head, "%" PRId32 " ", pictureId);
    const int tailLength = std::snprintf(tail, sizeof tail, " %" PRId32, itemId);
    // Equality fails too, since the terminator needs a byte. For picture 12 and item 345 the head
    // "12 " takes 3 and the tail " 345" takes 4, so a size of 7 is refused and 8 leaves room for
    // an empty name.
    if (static_cast<size_t>(headLength + tailLength) >= size) {
        out[0] = '\0';
        return 0;
    }
    std::memcpy(out, head, static_cast<size_t>(headLength));
    const size_t nameLength = CopyGbkText(out + headLength, size - static_cast<size_t>(headLength + tailLength), name);
    // The extra byte copies the tail's terminator, which ends the whole text.
    std::memcpy(out + headLength + nameLength, tail, static_cast<size_t>(tailLength) + 1);
    return headLength + static_cast<int>(nameLength) + tailLength;
}

bool ParseCarriedItemText(const char* text, int32_t* pictureId, int32_t* itemId) {
    if (text == nullptr) return false;
    errno = 0;
    char* afterFirst = nullptr;
    const long first = std::strtol(text, &afterFirst, 10);
    if (afterFirst == text || errno != 0) return false;
    // Searching from the end lets the name contain spaces: "12 Red Gem 345" gives 12 and 345. A
    // space before the end of the first number, as in " 12", means there is no second number.
    const char* lastSpace = std::strrchr(text, ' ');
    if (lastSpace == nullptr || lastSpace < afterFirst) return false;
    char* afterLast = nullptr;
    const long last = std::strtol(lastSpace + 1, &afterLast, 10);
    if (afterLast == lastSpace + 1 || *afterLast != '\0' || errno != 0) return false;
    // long is wider than 32 bits on some platforms, so strtol alone does not guarantee that the
    // narrowing below keeps the value.
    if (first < INT32_MIN || first > INT32_MAX || last < INT32_MIN || last > INT32_MAX) return false;
    if (pictureId != nullptr) *pictureId = static_cast<int32_t>(first);
    if (itemId != nullptr) *itemId = static_cast<int32_t>(last);
    return true;
}

TooltipAnswer ShowItemTooltip(const char* text, int pictureId, TooltipContent* out) {
    out->text = text;
    out->drawer = TooltipDrawer::TextBox;
    if (TcbImage* big = LoadItemBigIcon(pictureId)) {
        out->drawer = TooltipDrawer::IconBox;
        out->icon = big;
    }
    return TooltipAnswer::Show;
}

