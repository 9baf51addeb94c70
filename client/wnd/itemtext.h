#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>

#include "core/itemquality.h"
#include "core/textconv.h"
#include "ui/tooltip.h"

// An item's tooltip: its description in a text box, beside the item's large picture when
// the picture loads.
TooltipAnswer ShowItemTooltip(const char* text, int pictureId, TooltipContent* out);

// The description rule over a plain buffer of a slot (the bag and the skill book keep plain
// buffers): whether a request is due at now, the stamp a sent request leaves, and whether
// the buffer holds the text itself.
bool DescriptionRequestDue(const char* buffer, std::time_t now);
void StampDescriptionRequest(char* buffer, size_t size, std::time_t now);
inline bool DescriptionKnown(const char* buffer) { return buffer != nullptr && buffer[0] != '\0' && buffer[0] != 'X'; }
// The hover step over a plain buffer, as DescText::AskIfDue.
template <class Send>
bool AskDescriptionIfDue(char* buffer, size_t size, std::time_t now, Send&& send) {
    if (!DescriptionRequestDue(buffer, now)) return false;
    send();
    StampDescriptionRequest(buffer, size, now);
    return true;
}

// The description a window keeps per item slot, in one buffer whose first byte tells
// its state: 0 not asked yet, "X" and the calendar second of the request ("X%d") asked,
// anything else the description itself (GBK with colour codes). A slot is asked again
// only when more than ten seconds passed since its request, until the text arrives.
template <size_t N>
class DescText {
public:
    static constexpr size_t kSize = N;
    static constexpr std::time_t kRetrySeconds = 10;
    enum class State { kNotAsked, kAsked, kKnown };

    State GetState() const {
        if (DescriptionKnown(text_)) return State::kKnown;
        return text_[0] == 'X' ? State::kAsked : State::kNotAsked;
    }
    bool HasText() const { return GetState() == State::kKnown; }
    // The second stamped by the last request (0 when none or unreadable).
    std::time_t AskedAt() const;
    // Whether a request should go out now.
    bool NeedsRequest(std::time_t now) const;
    // Stamps a request sent at now.
    void MarkAsked(std::time_t now);
    // The hover step of every window with a cache, now being the calendar second
    // (CalendarTime): when a request is due, send runs (it sends the slot's request line)
    // and the slot is stamped. True when it sent.
    template <class Send>
    bool AskIfDue(std::time_t now, Send&& send) {
        return AskDescriptionIfDue(text_, N, now, send);
    }
    // The description: at most N - 1 bytes, never half a two-byte character.
    void Set(const char* text);
    void Clear() { text_[0] = '\0'; }
    // The buffer as it stands (empty, the stamp or the text).
    const char* Raw() const { return text_; }
    // What a tooltip shows: the text when it is known, else "".
    const char* Shown() const { return HasText() ? text_ : ""; }

private:
    char text_[N] = {};
};

// The 500-byte form every item slot uses; the skill windows reuse it for skill texts.
using ItemDescText = DescText<500>;

// The item link dropped into the chat line (the toolkit's ItemChatLink,
// "\t*%d,[%s]=%d,%d,%d\t/"): the name's colour (0xRRGGBB as a decimal number), the item
// name, the own player number, the item id and 0. Returns the length written, or 0 (and
// an empty text) when the link does not fit whole; a TAB inside the name, which would
// end the tag, is left out.
int FormatItemChatLink(char* out, size_t size, uint32_t colour, const char* name, int32_t player, int32_t itemId);

// The cursor's carried text while an item is carried: "%d %s %d" with the picture id, the
// name and the item id. Returns the length written (a name that does not fit is cut at a
// character boundary), 0 when not even the numbers fit.
int FormatCarriedItemText(char* out, size_t size, int32_t pictureId, const char* name, int32_t itemId);
// Reads the picture id (the first number) and the item id (the last one) of a carried item
// text; false when either is missing.
bool ParseCarriedItemText(const char* text, int32_t* pictureId, int32_t* itemId);
