#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The pieces every verb's line is made of, and the one rule for texts that go inside a line.

// How a command line names an object: the 32-bit id in lower-case hexadecimal followed by
// "#" ("3039#", -3 as "fffffffd#"), the empty reference as "0#". The shop ids -1 (the sign
// shop) and -2 (the gold shop) never reach it: the shop lines send them in forms of their
// own ("sign buy %d", "buy_adv -2 %d %d").
struct HexIdText {
    explicit HexIdText(int32_t id);
    const char* c_str() const { return text; }
    char text[16] = {};
};
// An amount of money inside an offer: "$120".
std::string MoneyText(int32_t amount);

// What a line break inside a text becomes: the mail lines write it as the two characters
// "\n", the talk and teacher lines as "^N" (the edit box turns it back); elsewhere it goes.
enum class LineBreak { kDrop, kBackslashN, kCaretN };

// A text made fit to stand inside one command line: CR, NUL and every other control byte
// (and DEL) are dropped, LF follows the rule, and at most limit bytes are kept, never half
// of a two-byte character (a lone lead byte at the end goes too).
std::string CommandArgText(const char* text, size_t limit, LineBreak breaks = LineBreak::kDrop);

// A line built piece by piece: words, numbers, ids and sanitised texts, then CR LF. The
// whole line before CR LF is capped on a character boundary.
class CommandLine {
public:
    explicit CommandLine(size_t limit = kLineLimit) : limit_(limit) {}
    // The server takes 2,045 bytes of a line.
    static constexpr size_t kLineLimit = 2043;

    CommandLine& Word(const char* word);  // a fixed word of the verb's own, as it is
    CommandLine& Number(int64_t value);
    CommandLine& Id(int32_t id) { return Word(HexIdText(id).c_str()); }
    CommandLine& Money(int32_t amount) { return Word(MoneyText(amount).c_str()); }
    CommandLine& Text(const char* text, LineBreak breaks = LineBreak::kDrop);
    CommandLine& Space() { return Word(" "); }
    // The finished line: the capped text, CR LF.
    std::string Finish() const;
    // The capped text without its line end: what a question box keeps until OK.
    std::string Body() const;

private:
    size_t limit_;
    std::string text_;
};
