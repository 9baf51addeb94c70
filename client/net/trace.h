#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class NetClient;

// The traffic trace "record.txt" in the working directory, and its replay.
//
// Lines (time stamps are timeGetTime values in lower-case hexadecimal):
//   received message  "<time> 05_3d_03_01_02_00_"   short: bytes 0..n; long: 0..N+1
//   marker            "<time> G<text>"               connect addresses, walk digits
//   timed line        "0 <walk line with CR LF>"
//   end               a word beginning with "E" ends a replay (put in by hand)
// The file is created readable by its owner only, and the login key of message 73
// sub-type 1 is written as zero bytes. The frame's network step opens it (an empty file
// when Record is off) unless a replay runs, and it stays open; every line reaches the
// file whole at once. A line that would take it past
// LogFileLimitBytes() ([LOGIN] RecordLimit) ends the recording, with one line on stderr.

constexpr const char* kTraceFileName = "record.txt";
// The type of the session record whose sub-type 1 carries the login key.
constexpr uint8_t kTraceSessionType = 73;

// What the frame's network step takes from the receive ring at most; the rest waits
// there for the next frame (and the socket holds what the ring cannot).
constexpr int kReceiveRecordsPerFrame = 500;
constexpr uint32_t kReceiveMillisecondsPerFrame = 8;
// Records that the record right behind them replaces (a map change behind a map change)
// are not routed and cost little: a frame takes this many of them at most, within a time
// budget of their own.
constexpr int kReplacedRecordsPerFrame = 8192;

// Appends "%x %s" (time -1: "%s\n") when Record is on and no replay runs.
void TraceLine(int time, const char* text);
// Appends "%x G%s\n" with the current time, under the same condition.
void TraceCommand(const char* text);
// Appends "%x %s\n" to "templog.txt".
void WriteTempLog(const char* text);
// Closes "record.txt" (a replay reads it; the next line opens it again).
void CloseTraceFile();

// The trace line of one received record (with its line feed); empty for a record that
// is not a whole message.
std::string FormatTraceRecord(uint32_t time, const uint8_t* record, size_t length);

// The length of the whole message at the front of bytes, by the framer's rules; 0 when
// count does not hold one.
size_t CheckMessageFrame(const uint8_t* bytes, size_t count);

// Decodes the hexadecimal form of a message ("05_3d_..._00_") into out, adding the zero
// byte that the recording of a long message leaves out; the number of bytes written.
size_t DecodeTraceMessage(const char* text, uint8_t* out, size_t capacity);

// The frame's network step: takes the waiting records from the client, writes their
// trace lines (Record exactly 1) and routes each unless NetStopFlag is set. It stops at
// an empty ring, after kReceiveRecordsPerFrame records, once kReceiveMillisecondsPerFrame
// have passed since it began (after its first record), and before any further record
// when QuitRequestFlag is set. Each record reaches the router in a cleared buffer of
// kRecordBufferBytes. A record whose route asks to end the frame (a map change, whose
// loading takes a frame's time) is the last one routed in that frame. Before a record is
// routed, replace (when given) is asked whether the record right behind it replaces it
// whole: a replaced record is taken and traced, and replace does what it still must do
// in place of the route (a run of map changes loads only its last map), within the
// budget of kReplacedRecordsPerFrame records and a time of their own; at the budget's
// end the record in hand is routed.
// Where received and replayed records go (the protocol's router, above this library).
// A route writes nothing past the record's bytes but a readable text of what it did
// over the front of the buffer, kRouteTextBytes at most (the message trace shows it):
// only those bytes are cleared for the next record.
enum class RouteVerdict { kTakeMore, kEndFrame };
using RecordRoute = RouteVerdict (*)(uint8_t* message, size_t capacity);
constexpr size_t kRouteTextBytes = 1024;
// Whether next (nextLength bytes in all, its first kReplaceLookBytes at most at hand)
// replaces message whole; when it does, what message still must do is done, as a route
// would (the same buffer and rules), and the answer is true.
constexpr size_t kReplaceLookBytes = 256;
using RecordReplace = bool (*)(uint8_t* message, size_t capacity, const uint8_t* next, size_t nextLength);
void ReceiveNetworkMessages(NetClient& client, RecordRoute route, RecordReplace replace = nullptr);

// Records the client makes for itself (the chat line's test words, the map check's start):
// a whole short message ([n][type]...[0]) waits on the main thread and reaches the router
// at the next network step, before the server's records and whether or not the network
// is stopped. False for a record that is not one whole message.
bool QueueLocalRecord(const uint8_t* record, size_t length);
size_t LocalRecordsWaiting();

// Reads a trace file and hands every well-formed recorded message to the callback.
// False when the file cannot be opened.
bool ReadTraceFile(const char* path, void (*callback)(uint8_t* record, size_t length, void* context),
                   void* context);

// What one replay step asks of the frame, which steps again after kForgetOwnId and kWalk.
enum class ReplayStep {
    kWait,         // nothing more in this frame; the frame goes on
    kForgetOwnId,  // the replay starts: the own person's server id goes
    kWalk,         // a recorded walk: WalkDigits() go to the own person
    kFinished,     // the replay ended: the chat log says kFinishedText; the frame stops
    kStopped,      // the replay ended without a word; the frame stops
};

// The replay of "record.txt" (PlayMode above 0), paced at 30/32 of the recorded speed
// with pauses of 2 seconds or more cut out.
class TraceReplay {
public:
    static constexpr size_t kMaxLineBytes = 200000;  // a recorded 65,538-byte message fits
    static constexpr const char* kFinishedText = "播放结束";

    TraceReplay();
    ~TraceReplay();
    TraceReplay(const TraceReplay&) = delete;
    TraceReplay& operator=(const TraceReplay&) = delete;

    // One step of the frame's replay: records are handed to route as they come due.
    ReplayStep Step(RecordRoute route);
    // The digits of the walk that kWalk reported (valid until the next step).
    const char* WalkDigits() const { return word_ != nullptr ? word_ + 1 : ""; }
    void Close();
    bool Started() const { return started_; }

private:
    ReplayStep Start();
    ReplayStep FastForward(RecordRoute route);
    // Reads the next line that has a time other than 0; false at the end or on a bad line.
    bool ReadStampedLine();
    bool ReadLine(uint32_t* time, bool* timeIsZero);
    void FeedMessage(const char* word, RecordRoute route);
    ReplayStep End(int playMode, bool announce);

    std::FILE* file_ = nullptr;
    bool started_ = false;
    bool ended_ = false;
    uint32_t time_ = 0;
    std::unique_ptr<char[]> line_;
    const char* word_ = nullptr;
    std::unique_ptr<uint8_t[]> record_;
    uint32_t localReference_ = 0;
    uint32_t recordedReference_ = 0;
    uint32_t lastFed_ = 0;
    long linesRead_ = 0;
    bool badLine_ = false;
    bool fastForward_ = false;  // the start's skipped lines are still to be fed
    bool afterWalk_ = false;    // the walk line reported last is still the current line
    int skip_ = 0;
};

// The process's replay (used by the frame while PlayMode is above 0).
TraceReplay& GetTraceReplay();
