#include "net/trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cassert>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/clientconfig.h"
#include "core/logprintf.h"
#include "net/netclient.h"
#include "platform/clock.h"
#include "platform/winpath.h"

namespace {

// "record.txt", opened at its first line and kept open for the session. Each line is one
// write, so nothing waits in a buffer and a line is never cut by the end of the program.
// A file deleted or replaced under it (or another working directory) is opened anew; a
// line that would take the file past the size limit, or a failed write, ends the
// recording into it, with one line on stderr. Used by the main thread only.
class TraceFile {
public:
    TraceFile() : path_(ResolvePath(kTraceFileName)) {}
    ~TraceFile() { Close(); }

    // The file open for appending, made anew when it is missing; false when it cannot be.
    bool Ready() {
        struct stat st = {};
        bool exists = stat(path_.c_str(), &st) == 0;
        if (fd_ >= 0 && (!exists || st.st_dev != dev_ || st.st_ino != ino_)) Close();
        if (stopped_) return false;
        return fd_ >= 0 || Open();
    }

    void Append(const char* text, size_t length) {
        if (length == 0 || !Ready()) return;
        uint64_t limit = LogFileLimitBytes();
        if (size_ + length > limit) {
            stopped_ = true;
            ReportLogFileFull(kTraceFileName, limit);
            return;
        }
        size_t done = 0;
        while (done < length) {
            ssize_t n = write(fd_, text + done, length - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // A cut line would spoil the next one too: nothing more is written.
                stopped_ = true;
                std::fprintf(stderr, "%s: a write failed (%s): recording stops\n", kTraceFileName,
                             std::strerror(n < 0 ? errno : ENOSPC));
                break;
            }
            done += static_cast<size_t>(n);
        }
        size_ += done;
    }

    void Close() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        stopped_ = false;
        size_ = 0;
    }

private:
    bool Open() {
        fd_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd_ < 0) return false;
        fchmod(fd_, 0600);  // an older trace may have been made with wider rights
        struct stat st = {};
        fstat(fd_, &st);
        dev_ = st.st_dev;
        ino_ = st.st_ino;
        size_ = static_cast<uint64_t>(st.st_size);
        return true;
    }

    std::string path_;  // relative: it follows the working directory
    int fd_ = -1;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
    uint64_t size_ = 0;
    bool stopped_ = false;  // kept with the open file, so that it lasts as long as that file
};

TraceFile& Trace() {
    static TraceFile file;
    return file;
}

void AppendTrace(const std::string& line) { Trace().Append(line.data(), line.size()); }

// Opens a working-directory file for appending, created readable by its owner only.
std::FILE* OpenPrivateAppend(const char* name) {
    std::string path = ResolvePath(name);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    fchmod(fd, 0600);  // an older trace may have been made with wider rights
    std::FILE* file = fdopen(fd, "a");
    if (!file) close(fd);
    return file;
}

bool Recording() { return g_ClientConfig.Record != 0 && g_ClientConfig.PlayMode == 0; }

bool IsLong(const uint8_t* bytes, size_t count) { return count > 5 && bytes[0] == 0xFF && bytes[1] == 0xFF; }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%x" of a token: hexadecimal digits up to the first other character; false when none.
bool ParseHex(const char* p, const char* end, uint32_t* value) {
    uint32_t v = 0;
    bool any = false;
    while (p < end && HexValue(*p) >= 0) {
        v = v * 16 + static_cast<uint32_t>(HexValue(*p));
        any = true;
        ++p;
    }
    *value = v;
    return any;
}

// The digits '1'..'8' of a walk, and nothing else.
bool IsWalkMarker(const char* text) {
    if (*text == 0) return false;
    for (; *text != 0; ++text)
        if (*text < '1' || *text > '8') return false;
    return true;
}

constexpr uint8_t kLoginKeySubType = 1;
constexpr size_t kLoginKeyFirst = 5;
constexpr size_t kLoginKeyLast = 36;

}  // namespace

void TraceLine(int time, const char* text) {
    if (!text || !Recording()) return;
    char stamp[16] = "";
    if (time != -1) std::snprintf(stamp, sizeof stamp, "%x ", static_cast<unsigned>(time));
    AppendTrace(std::string(stamp) + text + (time == -1 ? "\n" : ""));
}

void TraceCommand(const char* text) {
    if (!text || !Recording()) return;
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "%x G", timeGetTime());
    AppendTrace(std::string(stamp) + text + "\n");
}

void CloseTraceFile() { Trace().Close(); }

void WriteTempLog(const char* text) {
    if (!text) return;
    std::FILE* file = OpenPrivateAppend("templog.txt");
    if (!file) return;
    std::fprintf(file, "%x %s\n", timeGetTime(), text);
    std::fclose(file);
}

size_t CheckMessageFrame(const uint8_t* bytes, size_t count) {
    if (!bytes || count < 1) return 0;
    if (IsLong(bytes, count)) {
        size_t n = bytes[2] | static_cast<size_t>(bytes[3]) << 8;
        if (n < 3 || n > count - 3 || bytes[n + 2] != 0) return 0;
        return n + 3;
    }
    size_t n = bytes[0];
    if (n > count - 1 || bytes[n] != 0) return 0;
    return n + 1;
}

std::string FormatTraceRecord(uint32_t time, const uint8_t* record, size_t length) {
    size_t whole = CheckMessageFrame(record, length);
    if (whole == 0) return std::string();
    // A long message is written without its terminator; the replay adds it back.
    size_t shown = IsLong(record, length) ? whole - 1 : whole;
    bool loginKey = !IsLong(record, length) && record[0] > kLoginKeyFirst && record[1] == kTraceSessionType &&
                    record[2] == kLoginKeySubType;
    static const char* digits = "0123456789abcdef";
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "%x ", time);
    std::string line(stamp);
    line.reserve(line.size() + shown * 3 + 1);
    for (size_t i = 0; i < shown; ++i) {
        uint8_t b = record[i];
        if (loginKey && i >= kLoginKeyFirst && i <= kLoginKeyLast) b = 0;  // never write the key
        line += digits[b >> 4];
        line += digits[b & 15];
        line += '_';
    }
    line += '\n';
    return line;
}

size_t DecodeTraceMessage(const char* text, uint8_t* out, size_t capacity) {
    if (!text || !out || capacity == 0) return 0;
    size_t count = 0;
    const char* p = text;
    bool first = true;
    while (*p && count + 1 < capacity) {
        const char* end = std::strchr(p, '_');
        bool last = !end || end[1] == 0;
        if (!end) end = p + std::strlen(p);
        uint32_t value;
        if (!ParseHex(p, end, &value)) break;
        if (first && value > 256 && count + 2 < capacity) {
            out[count++] = static_cast<uint8_t>(value >> 8);
            out[count++] = static_cast<uint8_t>(value);
        } else {
            out[count++] = static_cast<uint8_t>(value);
        }
        first = false;
        if (last) break;
        p = end + 1;
    }
    if (count < capacity) out[count++] = 0;
    return count;
}

namespace {

std::vector<std::vector<uint8_t>>& LocalRecords() {
    static std::vector<std::vector<uint8_t>> records;
    return records;
}

// The frame's record buffer, kept cleared from one frame to the next: clearing its
// kRecordBufferBytes anew each frame cost more than routing the frame's records. Only
// what a record and its route can have written is cleared after it: the record's bytes
// and the route's text at the front (kRouteTextBytes). A receive inside a handler (a
// frame within a frame) takes a cleared buffer of its own.
class FrameRecordBuffer {
public:
    FrameRecordBuffer() {
        Kept& kept = Held();
        if (kept.lent) {
            own_.assign(kRecordBufferBytes, 0);
            data_ = own_.data();
            return;
        }
        if (kept.bytes.empty()) kept.bytes.assign(kRecordBufferBytes, 0);
        kept.lent = true;
        data_ = kept.bytes.data();
    }
    ~FrameRecordBuffer() {
        if (!own_.empty()) return;
        // Left by a handler that threw too: the next frame finds it cleared.
        Clear();
        Held().lent = false;
    }
    FrameRecordBuffer(const FrameRecordBuffer&) = delete;
    FrameRecordBuffer& operator=(const FrameRecordBuffer&) = delete;
    uint8_t* data() { return data_; }
    size_t size() const { return kRecordBufferBytes; }
    uint8_t& operator[](size_t i) { return data_[i]; }
    // Bytes 0 .. length - 1 may be non-zero now.
    void Written(size_t length) {
        if (length > dirty_) dirty_ = length < kRecordBufferBytes ? length : kRecordBufferBytes;
    }
    // Holds length bytes of a record for a route, which may write its text over the front.
    void Route(size_t length) { Written(length > kRouteTextBytes ? length : kRouteTextBytes); }
    // Every byte is zero again.
    void Clear() {
        std::memset(data_, 0, dirty_);
        dirty_ = 0;
        assert(data_[0] == 0 && std::memcmp(data_, data_ + 1, kRecordBufferBytes - 1) == 0 &&
               "a route wrote past its record and its text");
    }

private:
    struct Kept {
        std::vector<uint8_t> bytes;
        bool lent = false;
    };
    static Kept& Held() {
        thread_local Kept kept;
        return kept;
    }
    std::vector<uint8_t> own_;
    uint8_t* data_ = nullptr;
    size_t dirty_ = 0;  // bytes from the front that may not be zero
};

}  // namespace

bool QueueLocalRecord(const uint8_t* record, size_t length) {
    if (record == nullptr || length < 3 || CheckMessageFrame(record, length) != length) return false;
    LocalRecords().emplace_back(record, record + length);
    return true;
}

size_t LocalRecordsWaiting() { return LocalRecords().size(); }

void ReceiveNetworkMessages(NetClient& client, RecordRoute route, RecordReplace replace) {
    uint32_t start = timeGetTime();
    FrameRecordBuffer buffer;
    std::array<uint8_t, kReplaceLookBytes> next{};
    // A handler may queue another: only those waiting now are routed. They are the
    // client's own, so the network's stop flag does not hold them back (the offline map
    // check has no connection at all).
    std::vector<std::vector<uint8_t>> local;
    local.swap(LocalRecords());
    for (const std::vector<uint8_t>& record : local) {
        buffer.Route(record.size());
        std::memcpy(buffer.data(), record.data(), record.size());
        route(buffer.data(), buffer.size());
        buffer.Clear();
    }
    // The frame keeps the trace file there, an empty one too when Record is off.
    if (g_ClientConfig.PlayMode == 0) Trace().Ready();
    int replaced = 0;
    uint32_t replacedFrom = 0;
    auto take = [&]() {
        const int length = client.Receive(buffer.data(), buffer.size());
        if (length <= 0) return false;
        buffer.Route(static_cast<size_t>(length));
        if (g_ClientConfig.Record == 1 && buffer[0] != 0)
            AppendTrace(FormatTraceRecord(timeGetTime(), buffer.data(), static_cast<size_t>(length)));
        return true;
    };
    for (int taken = 0; taken < kReceiveRecordsPerFrame && g_ClientConfig.PlayMode == 0; ++taken) {
        // What is left waits in the ring for the next frame, and the socket holds the rest.
        if (QuitRequestFlag.load()) break;
        if (taken > 0 && timeGetTime() - start >= kReceiveMillisecondsPerFrame) break;
        if (!take()) break;
        // A record that the one right behind it replaces (a flood of map changes, to one
        // map or to several) leaves its route undone: only the last of them costs a load.
        // They get a time budget of their own, as the frame's may be spent already.
        bool routed = !NetStopFlag.load() && buffer[0] != 0;
        while (routed && replace != nullptr && replaced < kReplacedRecordsPerFrame && !QuitRequestFlag.load() &&
               (replaced == 0 || timeGetTime() - replacedFrom < kReceiveMillisecondsPerFrame)) {
            const int nextLength = client.PeekNext(next.data(), next.size());
            if (nextLength <= 0 || !replace(buffer.data(), buffer.size(), next.data(), static_cast<size_t>(nextLength)))
                break;
            if (replaced++ == 0) replacedFrom = timeGetTime();
            buffer.Clear();
            routed = take() && !NetStopFlag.load() && buffer[0] != 0;
        }
        const bool endFrame = routed && route(buffer.data(), buffer.size()) == RouteVerdict::kEndFrame;
        buffer.Clear();
        if (endFrame) break;
    }
}

bool ReadTraceFile(const char* path, void (*callback)(uint8_t*, size_t, void*), void* context) {
    if (!path || !callback) return false;
    std::FILE* file = OpenFile(path, "r");
    if (!file) return false;
    std::vector<char> line(TraceReplay::kMaxLineBytes + 2);
    std::vector<uint8_t> record(kRecordBufferBytes);
    while (std::fgets(line.data(), static_cast<int>(line.size()), file)) {
        bool whole = std::strchr(line.data(), '\n') != nullptr;
        if (!whole) {  // over-long line: pass over the rest of it
            int c;
            while ((c = std::fgetc(file)) != EOF && c != '\n') {
            }
            continue;
        }
        char* p = line.data();
        while (*p && !std::isspace(static_cast<unsigned char>(*p))) ++p;  // the time
        while (*p == ' ') ++p;
        char* word = p;
        while (*p && !std::isspace(static_cast<unsigned char>(*p))) ++p;
        *p = 0;
        if (!*word || *word == 'G' || *word == 'E' || *word == 'g') continue;
        std::fill(record.begin(), record.end(), 0);
        size_t n = DecodeTraceMessage(word, record.data(), record.size());
        size_t message = CheckMessageFrame(record.data(), n);
        if (message > 0) callback(record.data(), message, context);
    }
    std::fclose(file);
    return true;
}

// ---------------------------------------------------------------- replay

TraceReplay::TraceReplay()
    : line_(new char[kMaxLineBytes + 2]), record_(new uint8_t[kRecordBufferBytes]()) {}

TraceReplay::~TraceReplay() { Close(); }

void TraceReplay::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

bool TraceReplay::ReadLine(uint32_t* time, bool* timeIsZero) {
    for (;;) {
        if (!std::fgets(line_.get(), static_cast<int>(kMaxLineBytes + 2), file_)) return false;
        if (!std::strchr(line_.get(), '\n')) {
            // Longer than any recorded message: pass over the rest; the word is cut and
            // fails the framing check.
            int c;
            while ((c = std::fgetc(file_)) != EOF && c != '\n') {
            }
        }
        char* p = line_.get();
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
        if (!*p) continue;  // blank lines are passed over, as word reading does
        char* end = p;
        uint32_t value = 0;
        if (!ParseHex(p, p + std::strlen(p), &value)) {
            badLine_ = true;
            return false;
        }
        while (HexValue(*end) >= 0) ++end;
        while (*end == ' ' || *end == '\t') ++end;
        char* word = end;
        while (*end && !std::isspace(static_cast<unsigned char>(*end))) ++end;
        *end = 0;
        if (!*word) {
            badLine_ = true;
            return false;
        }
        *time = value;
        *timeIsZero = value == 0;
        word_ = word;
        ++linesRead_;
        if (started_ && g_ClientConfig.PlayMode > 0) ++g_ClientConfig.PlayMode;
        return true;
    }
}

bool TraceReplay::ReadStampedLine() {
    uint32_t time;
    bool zero;
    do {
        if (!ReadLine(&time, &zero)) return false;
    } while (zero);  // timed walk lines (time 0) are passed over
    time_ = time;
    return true;
}

void TraceReplay::FeedMessage(const char* word, RecordRoute route) {
    std::memset(record_.get(), 0, kRecordBufferBytes);
    size_t n = DecodeTraceMessage(word, record_.get(), kRecordBufferBytes);
    // A replayed record passes the same checks as a received one.
    if (CheckMessageFrame(record_.get(), n) == 0 || record_[0] == 0) return;
    route(record_.get(), kRecordBufferBytes);
}

ReplayStep TraceReplay::End(int playMode, bool announce) {
    g_ClientConfig.PlayMode = playMode;
    ended_ = true;
    Close();
    return announce ? ReplayStep::kFinished : ReplayStep::kStopped;
}

ReplayStep TraceReplay::Start() {
    started_ = true;
    CloseTraceFile();
    skip_ = g_ClientConfig.PlayMode;
    file_ = OpenFile(kTraceFileName, "r");
    if (!file_) return End(-1, false);
    linesRead_ = 0;
    if (!ReadStampedLine()) return End(-1, false);
    localReference_ = timeGetTime();
    recordedReference_ = time_;
    fastForward_ = true;
    return ReplayStep::kForgetOwnId;
}

ReplayStep TraceReplay::FastForward(RecordRoute route) {
    fastForward_ = false;
    // The first lines are fed without pacing.
    while (linesRead_ < skip_) {
        if (word_[0] == 'E') return End(-1, false);
        if (word_[0] != 'G') FeedMessage(word_, route);
        if (!ReadStampedLine()) return End(-1, true);
    }
    localReference_ = timeGetTime();
    recordedReference_ = time_;
    lastFed_ = time_;
    return ReplayStep::kWait;
}

ReplayStep TraceReplay::Step(RecordRoute route) {
    if (ended_ || g_ClientConfig.PlayMode <= 0) return ReplayStep::kWait;
    if (!started_) return Start();
    if (fastForward_) return FastForward(route);
    if (afterWalk_) {
        afterWalk_ = false;
        if (!ReadStampedLine()) return End(-1, true);
    }
    for (;;) {
        uint32_t now = timeGetTime();
        int64_t played = static_cast<int32_t>(now - localReference_);
        int64_t recorded = static_cast<int32_t>(time_ - recordedReference_);
        if (played < recorded * 32 / 30) {
            if (static_cast<int32_t>(time_ - lastFed_) < 2000) return ReplayStep::kWait;
            localReference_ = now;  // a long pause in the recording is cut out
            recordedReference_ = time_;
        }
        lastFed_ = time_;
        if (word_[0] == 'E') return End(-1, false);
        if (word_[0] == 'G' && IsWalkMarker(word_ + 1)) {
            afterWalk_ = true;
            return ReplayStep::kWalk;
        }
        // A connect address is a marker too, and its digits are no walk.
        if (word_[0] != 'G') FeedMessage(word_, route);
        if (!ReadStampedLine()) return End(!badLine_ ? -10 : -1, true);
    }
}

TraceReplay& GetTraceReplay() {
    static TraceReplay replay;
    return replay;
}
