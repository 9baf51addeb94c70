#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

// The chat panel's log: every chat line, system message and local notice of the game
// ends here. For now a store of the most recent lines with the value passed with each;
// the toolkit's drawing, scrolling and link queries come on top of it.
class ChatLogBox {
public:
    static constexpr size_t kMaxLines = 300;
    static constexpr size_t kMaxLineBytes = 2047;

    struct Line {
        std::string text;
        int32_t value;
    };

    // Appends a line (cut at kMaxLineBytes); the oldest line goes when the log is full.
    void AddMessage(const char* text, int32_t value = 0);
    void Clear();

    const std::deque<Line>& Lines() const { return lines_; }
    size_t Count() const { return lines_.size(); }
    // The newest line's text, empty when there is none.
    std::string Last() const { return lines_.empty() ? std::string() : lines_.back().text; }

private:
    std::deque<Line> lines_;
};
