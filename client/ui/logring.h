#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The ring of fixed-size line buffers behind the log controls. The slot at the end is
// the line being filled, so at most capacity - 1 complete lines are held; adding to a
// full ring drops the oldest.
class LogRing {
public:
    static constexpr int kMax = 300;
    // Values outside 0..299 become 300.
    static int ClampSize(int v) { return v < 0 || v > 299 ? kMax : v; }

    void Allocate(int capacity, int lineWidth);
    void Clear();

    int Capacity() const { return capacity_; }
    int LineWidth() const { return width_; }
    int Start() const { return start_; }
    int End() const { return end_; }
    void SetStart(int s) { start_ = s; }
    int Count() const { return capacity_ > 0 ? (end_ - start_ + capacity_) % capacity_ : 0; }
    int Next(int i) const { return capacity_ > 0 ? (i + 1) % capacity_ : 0; }
    int Prev(int i) const { return capacity_ > 0 ? (i + capacity_ - 1) % capacity_ : 0; }
    // Distance from the start to ring index i.
    int Offset(int i) const { return capacity_ > 0 ? (i - start_ + capacity_) % capacity_ : 0; }

    // The buffer of slot i (lineWidth + 1 bytes), null when out of range.
    char* Line(int i) { return i >= 0 && i < capacity_ ? &data_[static_cast<size_t>(i) * Stride()] : nullptr; }
    const char* Line(int i) const {
        return i >= 0 && i < capacity_ ? &data_[static_cast<size_t>(i) * Stride()] : nullptr;
    }

    struct Flags {
        uint8_t saved = 0, raised = 0, marker = 0;
        uint32_t time = 0;
        int32_t value = 0;
    };
    Flags& At(int i) { return flags_[static_cast<size_t>(i)]; }
    const Flags& At(int i) const { return flags_[static_cast<size_t>(i)]; }

    // Writes bytes (cut to the line) into the end slot at offset from, stores the flags
    // and moves the end on. Returns true when the oldest line was dropped.
    bool Push(const char* bytes, size_t n, size_t from, const Flags& flags);

private:
    size_t Stride() const { return static_cast<size_t>(width_) + 1; }
    int capacity_ = 0, width_ = 0;
    int start_ = 0, end_ = 0;
    std::vector<char> data_;
    std::vector<Flags> flags_;
};
