#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class RecordReader;

// A task offer from its mode byte on: the mode, an unused byte, a 16-bit value, then the
// text (the body, an ESC and the command line).
struct TaskOffer {
    static constexpr size_t kBodyBytes = 4096;
    static constexpr size_t kCommandBytes = 200;
    // The mode byte: 0 hides the window; 1 and 3 choose the action button; any other keeps
    // the one chosen before.
    enum Mode : uint8_t { kHide = 0, kTake = 1, kComplete = 3 };
    uint8_t mode = kHide;
    int32_t value = 0;
    // No further than the body, its ESC and one line of command.
    std::string text;

    // Nothing without a mode byte.
    static std::optional<TaskOffer> Read(const RecordReader& offer);
};

// The casting bar's record from its sub-type byte on: start (16-bit seconds, 0 for one
// second, and the caption's first 20 bytes), result (1 success, 0 failure, any other or
// none nothing), hide.
struct ProgressRecord {
    static constexpr size_t kCaptionBytes = 20;
    enum Message : uint8_t { kStart = 0, kResult = 1, kHide = 255 };
    enum Result : int8_t { kNoResult = -1, kFailure = 0, kSuccess = 1 };
    uint8_t message = kHide;
    uint32_t seconds = 0;
    char caption[kCaptionBytes + 1] = {};
    Result result = kNoResult;

    // Nothing without a sub-type byte.
    static std::optional<ProgressRecord> Read(const RecordReader& r);
};

// The level dictionary's record from its sub-type byte on: hide, open (the level-up byte
// and the level), something new, or a tab's pages (the tab byte and the text).
struct DictionaryRecord {
    static constexpr size_t kTextBytes = 5119;
    enum Kind : uint8_t { kHide = 0, kOpen = 1, kSomethingNew = 6, kPages = 8 };
    uint8_t kind = kHide;
    int32_t levelUp = 0;
    int32_t level = 0;
    int32_t tab = 0;
    std::string text;  // the pages, each ending in an ESC; no further than kTextBytes

    // Nothing for another kind or one too short for its fields.
    static std::optional<DictionaryRecord> Read(const RecordReader& r);
};

// A prompt as its record carries it: the mode byte, one number (four for the text modes,
// eight for the quantity and remembered ones) and the prompt, then after an ESC the
// command format. Another mode byte is no mode: the prompt starts at it.
struct AnswerPrompt {
    static constexpr size_t kTextBytes = 255;
    uint8_t mode = 0;
    int32_t limit = 0;  // the largest number, or the text modes' length limit
    int32_t value = 0;  // the quantity's unit price, or the remembered number
    char prompt[kTextBytes + 1] = {};
    char format[kTextBytes + 1] = {};
};
