#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/globals.h"
#include "net/cipher.h"

// The client's one link to the game server.
//
// One TCP connection at a time, served by a network thread of its own. The main thread
// talks to it through a send ring, which carries connect and close requests and the
// (padded, enciphered) command lines to the thread, and a receive queue, which carries
// whole server messages and local status records (type 255) back.
//
// The messages are not copied on their way back: the socket reads land in the receive
// buffer, are deciphered there in place, and each framed message waits where it lies; a
// queue slot says where. The main thread copies a message out and releases its slot, and
// the thread never writes over bytes of a slot not yet released; when they fill the
// buffer, the socket waits. Status records, which are not part of the stream, wait in a
// small ring of their own and keep their order through slots of their own.
//
// Server messages:
//   short  [n][type][sub-type and payload ...][0]                 n + 1 bytes
//   long   [FF][FF][N lo][N hi][type][payload ...][0]             N + 3 bytes
//   a lone 0 is a short message with n = 0 (the padding between messages); every reader
//   skips it, so the framer consumes it without queueing it
// Local status records:
//   [3][255][code][0], a socket error [7][255][8][errno, 32-bit LE][0],
//   a resynchronisation [5][255][15][count, 16-bit LE][0] then [k+3][255][20][k bytes][0].

// Status codes of the local type-255 records.
enum NetStatus : uint8_t {
    kNetConnected = 0,
    kNetSocketFailed = 1,
    kNetConnectFailed = 2,   // also: address too long, key exchange failed
    kNetTimeoutFailed = 3,
    kNetNotConnected = 5,
    kNetWriteFailed = 6,
    kNetReadFailed = 8,
    kNetServerClosed = 9,
    kNetFramingError = 10,
    kNetResyncCount = 15,
    kNetResyncBytes = 20,
};

constexpr uint8_t kStatusType = 255;

// The keep-alive of the game connection: probes after this many quiet seconds, then at
// this interval; the link counts as dead when that many go unanswered.
constexpr int kKeepAliveIdleSeconds = 20;
constexpr int kKeepAliveIntervalSeconds = 10;
constexpr int kKeepAliveProbes = 4;
constexpr size_t kMaxServerMessage = 65538;      // a long message with N = 65535
// The thread's receive buffer: the reads, and the framed messages waiting in place
// (a power of two, so that its positions run on modulo 2^32).
constexpr size_t kReceiveBufferBytes = 1u << 18;
constexpr size_t kRecordBufferBytes = 196616;    // what the frame hands the handlers
constexpr size_t kMaxCommandBytes = 2045;
constexpr size_t kMaxAddressChars = 59;
// What a short record's length byte can carry without reading as a long form (255 255).
constexpr size_t kMaxResyncReport = 251;

// A single-producer, single-consumer ring of records: a 32-bit little-endian payload
// length followed by the payload, written and read byte by byte modulo the ring size
// (so a record may wrap). The producer owns the write index, the consumer the read index;
// a record that does not fit is refused, never made room for.
class RecordRing {
public:
    explicit RecordRing(size_t size);  // size: a power of two
    ~RecordRing();
    RecordRing(const RecordRing&) = delete;
    RecordRing& operator=(const RecordRing&) = delete;

    // Producer. False (nothing written) when the record does not fit now or ever.
    bool Push(const void* payload, size_t length);
    bool Push2(const void* head, size_t headLength, const void* body, size_t bodyLength);
    // Consumer. The payload length, 0 when empty, -1 when the next record is longer than
    // capacity (it stays in the ring).
    int Pop(void* out, size_t capacity);
    int PeekLength() const;
    // The oldest record's payload length, and its first bytes (up to capacity) copied
    // out; it stays in the ring. 0 when empty.
    int Peek(void* out, size_t capacity) const;
    // Consumer: drops the oldest record.
    void Drop();
    // Consumer: drops everything written so far.
    void Clear();

    bool Empty() const;
    size_t FreeSpace() const;
    size_t Size() const { return size_; }
    // The largest payload the ring can ever hold.
    size_t MaxPayload() const { return size_ - 4; }

private:
    void CopyIn(uint64_t at, const void* data, size_t length);
    void CopyOut(uint64_t at, void* data, size_t length) const;

    uint8_t* bytes_;
    size_t size_;
    size_t mask_;
    std::atomic<uint64_t> write_{0};
    std::atomic<uint64_t> read_{0};
};

class NetClient {
public:
    // What the waiting messages may take: they wait in the receive buffer itself.
    static constexpr size_t kReceiveRingBytes = kReceiveBufferBytes;
    static constexpr size_t kReceiveSlots = 1u << 14;
    static constexpr size_t kStatusRingBytes = 1u << 17;  // a copied message of any length fits
    static constexpr size_t kSendRingBytes = 4096;

    // Loads the cipher library from the program's own folder.
    NetClient();
    // Loads it from the given absolute folder (an empty text: no library).
    explicit NetClient(const std::string& cipherFolder);
    ~NetClient();
    NetClient(const NetClient&) = delete;
    NetClient& operator=(const NetClient&) = delete;

    // "a.b.c.d:port" ('#' may stand for ':'; port 8888 without one). Ends the previous
    // connection's thread first, then starts a new one. An address of 60 characters or
    // more posts status 2 and starts nothing.
    void Connect(const char* address);
    // Asks the network thread to close the socket (it shuts down at once).
    void Disconnect();

    // Queues one line (1..2045 bytes): unpadded while the key exchange runs, else padded
    // with 1 to 16 zero bytes to whole blocks and enciphered when a key is agreed.
    // The bytes queued; 0 for an ignored line; -1 when the send ring is full.
    int Send(const void* data, int length);

    // Pops the oldest message into buffer; its length, 0 when none is waiting. A message
    // longer than capacity is dropped (the frame's buffer holds any).
    int Receive(void* buffer, size_t capacity = kRecordBufferBytes);
    bool HasReceived() const;
    // The length of the oldest waiting message, its first bytes (up to capacity) copied
    // into buffer; it stays waiting. 0 when none is waiting.
    int PeekNext(void* buffer, size_t capacity) const;
    bool HasSendPending() const;

    // Handshake state: 0 waiting for the hello, 1 for the key reply, 2 key agreed,
    // 3 enciphered stream, -1 plain stream.
    int HandshakeState() const { return handshake_.load(std::memory_order_acquire); }
    uint8_t CipherMode() const { return cipherMode_; }
    const CipherLibrary& Library() const { return library_; }
    bool ThreadRunning() const { return threadRunning_.load(); }
    // Bytes the waiting records take (for tests and diagnostics).
    size_t ReceivedBytesWaiting() const;
    // The times the network thread's waits have ended, and whether it sleeps in one now
    // (a wait without a deadline); for tests and diagnostics.
    uint64_t ThreadWakeups() const { return wakeups_.load(std::memory_order_relaxed); }
    bool ThreadParked() const { return parked_.load(std::memory_order_acquire); }

    // --- network-thread side; public so that tests and the benchmark can drive the
    // receive path without a socket (never while a thread runs) ---

    // Frames one message at the front of bytes and queues a copy of it: its length, 0 when
    // it is incomplete, -1 when its terminator is wrong, -2 when the queue has no room.
    int FrameMessage(const uint8_t* bytes, size_t count);
    // Skips to just after the first terminator that is followed by something, posting the
    // two resynchronisation records; the number of bytes skipped (at most count).
    size_t Resync(const uint8_t* bytes, size_t count);
    // Posts [3][255][code][0]; waits while the queue is full (unless stopping).
    void PostStatus(uint8_t code);
    void PostSocketError(int error);
    // Appends bytes as if the socket had delivered them and runs the handshake and framing
    // step; the number of bytes taken (less when the buffer is full of waiting records).
    size_t FeedReceived(const uint8_t* data, size_t length);
    // Puts the receiving side straight into the enciphered stream (benchmark, tests).
    void StartSession(const uint8_t key[kSessionKeyBytes], uint8_t mode);
    // Takes the oldest send-ring payload ([C lo][C hi][bytes]); only while no thread runs.
    int PopSend(void* buffer, size_t capacity);
    // The held bytes not framed yet.
    size_t HeldBytes() const { return held_; }

private:
    void Init(const std::string& cipherFolder);
    void StopThread();
    void ThreadMain();
    void HandleSendPayload(const uint8_t* payload, size_t length);
    void OpenConnection(const char* address);
    void CloseSocket();
    void ReadSocket();
    void AfterRead();
    void DecipherPending();
    bool FrameReady();
    void Consume(size_t count);
    bool PushReceived(const void* bytes, size_t length, bool wait);
    void WakeThread();
    void DrainWake();
    // The receive queue or buffer has no room for more of the socket's bytes.
    bool OutOfRoom(int fd);

    // Where one waiting record is: its position in the receive buffer (modulo its size)
    // and its length, or kStatusSlot for the next record of the status ring.
    struct ReceiveSlot {
        uint32_t position;
        uint32_t length;
    };
    static constexpr uint32_t kStatusSlot = 0xFFFFFFFFu;
    static constexpr size_t kReceiveMask = kReceiveBufferBytes - 1;

    uint8_t* Held() { return buffer_.get() + (start_ & kReceiveMask); }
    bool QueueSlot(uint32_t position, uint32_t length);
    // Room for the next read after the held bytes, moving them to the front of the buffer
    // when that gives more (or keeps the buffer's hot part small).
    size_t ReadRoom();

    RecordRing statusRing_;
    RecordRing sendRing_;
    std::unique_ptr<ReceiveSlot[]> slots_;
    std::atomic<uint32_t> slotWrite_{0};  // the network thread's
    std::atomic<uint32_t> slotRead_{0};   // the main thread's: a slot below it is released
    uint32_t slotReadSeen_ = 0;           // the network thread's last look at slotRead_

    CipherLibrary library_;
    SessionCipher cipher_;
    RsaSessionKey rsa_;
    uint8_t sessionKey_[kSessionKeyBytes] = {};
    uint8_t cipherMode_ = 0;
    int16_t cipherParameter_ = 0;
    std::atomic<int> handshake_{0};

    // Network thread state.
    std::unique_ptr<uint8_t[]> buffer_;
    uint32_t start_ = 0;  // the position of the held bytes: the records before it are framed
    size_t held_ = 0;   // received, not framed yet
    size_t ready_ = 0;  // plain bytes at the front that may be framed
    bool frameBlocked_ = false;

    std::mutex socketMutex_;  // guards closing against another thread's shutdown
    std::atomic<int> socket_{-1};
    std::atomic<bool> closeRequested_{false};
    int wakeFd_ = -1;
    std::atomic<bool> roomWanted_{false};  // the thread waits for the main thread to take a record
    std::atomic<bool> parked_{false};
    std::atomic<uint64_t> wakeups_{0};
    std::thread thread_;
    std::atomic<bool> threadRunning_{false};
};

