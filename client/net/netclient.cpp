#include "net/netclient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/threads.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

NetStopSignal NetStopFlag{1};
std::atomic<int32_t> NetBusyCount{0};
NetClient* g_NetClient = nullptr;

namespace {

// Counts an operation in NetBusyCount for the exit wait.
struct BusyScope {
    BusyScope() { NetBusyCount.fetch_add(1); }
    ~BusyScope() { NetBusyCount.fetch_sub(1); }
};

constexpr uint16_t kConnectRequest = 0;
constexpr uint16_t kCloseRequest = 0xFFFF;
constexpr int kConnectTimeoutMilliseconds = 20000;
constexpr int kPassWithoutWakeMs = 10;
// Held bytes this few are moved to the front of the receive buffer whenever no record
// waits, so that the reads keep to the buffer's first, cached, bytes.
constexpr size_t kSmallHeldBytes = 4096;
// Less room than this before the buffer's end: the held bytes go to the front if it is free.
constexpr size_t kWrapBelowBytes = 16384;

void SleepMs(int ms) { usleep(static_cast<useconds_t>(ms) * 1000); }

// The real clock, in milliseconds: the tests' driven clock must not stretch a connect wait.
uint64_t MonotonicMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

}  // namespace

// ---------------------------------------------------------------- RecordRing

RecordRing::RecordRing(size_t size) : bytes_(new uint8_t[size]()), size_(size), mask_(size - 1) {}

RecordRing::~RecordRing() { delete[] bytes_; }

void RecordRing::CopyIn(uint64_t at, const void* data, size_t length) {
    size_t pos = static_cast<size_t>(at) & mask_;
    if (length == 4 && pos + 4 <= size_) {  // a record header: the common, unwrapped case
        std::memcpy(bytes_ + pos, data, 4);
        return;
    }
    size_t first = length < size_ - pos ? length : size_ - pos;
    std::memcpy(bytes_ + pos, data, first);
    if (length > first) std::memcpy(bytes_, static_cast<const uint8_t*>(data) + first, length - first);
}

void RecordRing::CopyOut(uint64_t at, void* data, size_t length) const {
    size_t pos = static_cast<size_t>(at) & mask_;
    if (length == 4 && pos + 4 <= size_) {
        std::memcpy(data, bytes_ + pos, 4);
        return;
    }
    size_t first = length < size_ - pos ? length : size_ - pos;
    std::memcpy(data, bytes_ + pos, first);
    if (length > first) std::memcpy(static_cast<uint8_t*>(data) + first, bytes_, length - first);
}

bool RecordRing::Push(const void* payload, size_t length) { return Push2(payload, length, nullptr, 0); }

bool RecordRing::Push2(const void* head, size_t headLength, const void* body, size_t bodyLength) {
    if ((!head && headLength) || (!body && bodyLength)) return false;
    size_t length = headLength + bodyLength;
    if (length > MaxPayload()) return false;
    uint64_t w = write_.load(std::memory_order_relaxed);
    uint64_t r = read_.load(std::memory_order_acquire);
    if (size_ - static_cast<size_t>(w - r) < length + 4) return false;
    uint8_t header[4] = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                         static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
    CopyIn(w, header, 4);
    if (headLength) CopyIn(w + 4, head, headLength);
    if (bodyLength) CopyIn(w + 4 + headLength, body, bodyLength);
    write_.store(w + 4 + length, std::memory_order_release);
    return true;
}

int RecordRing::PeekLength() const {
    uint64_t r = read_.load(std::memory_order_relaxed);
    uint64_t w = write_.load(std::memory_order_acquire);
    if (r == w) return 0;
    uint8_t header[4];
    CopyOut(r, header, 4);
    return static_cast<int>(header[0] | header[1] << 8 | header[2] << 16 |
                            static_cast<uint32_t>(header[3]) << 24);
}

int RecordRing::Peek(void* out, size_t capacity) const {
    const int length = PeekLength();
    if (length <= 0) return 0;
    CopyOut(read_.load(std::memory_order_relaxed) + 4, out, std::min(static_cast<size_t>(length), capacity));
    return length;
}

int RecordRing::Pop(void* out, size_t capacity) {
    uint64_t r = read_.load(std::memory_order_relaxed);
    uint64_t w = write_.load(std::memory_order_acquire);
    if (r == w) return 0;
    uint8_t header[4];
    CopyOut(r, header, 4);
    size_t length = header[0] | header[1] << 8 | header[2] << 16 | static_cast<size_t>(header[3]) << 24;
    if (length > capacity) return -1;
    CopyOut(r + 4, out, length);
    read_.store(r + 4 + length, std::memory_order_release);
    return static_cast<int>(length);
}

void RecordRing::Drop() {
    int length = PeekLength();
    if (length <= 0 && Empty()) return;
    uint64_t r = read_.load(std::memory_order_relaxed);
    read_.store(r + 4 + static_cast<uint64_t>(length), std::memory_order_release);
}

void RecordRing::Clear() { read_.store(write_.load(std::memory_order_acquire), std::memory_order_release); }

bool RecordRing::Empty() const {
    return read_.load(std::memory_order_acquire) == write_.load(std::memory_order_acquire);
}

size_t RecordRing::FreeSpace() const {
    return size_ - static_cast<size_t>(write_.load(std::memory_order_acquire) -
                                       read_.load(std::memory_order_acquire));
}

// ---------------------------------------------------------------- NetClient

NetClient::NetClient() : statusRing_(kStatusRingBytes), sendRing_(kSendRingBytes) { Init(ProgramFolder()); }

NetClient::NetClient(const std::string& cipherFolder) : statusRing_(kStatusRingBytes), sendRing_(kSendRingBytes) {
    Init(cipherFolder);
}

void NetClient::Init(const std::string& cipherFolder) {
    buffer_.reset(new uint8_t[kReceiveBufferBytes]());
    slots_.reset(new ReceiveSlot[kReceiveSlots]());
    if (!cipherFolder.empty()) library_.Load(cipherFolder);
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    handshake_.store(0);
    NetStopFlag.store(1);
    NetBusyCount.store(0);
}

NetClient::~NetClient() {
    Disconnect();
    StopThread();
    NetStopFlag.ClearWake(this);
    if (wakeFd_ >= 0) close(wakeFd_);
    // No thread runs any more: the socket is ours to close.
    int fd = socket_.exchange(-1);
    if (fd >= 0) close(fd);
}

void NetClient::WakeThread() {
    if (wakeFd_ < 0) return;
    uint64_t one = 1;
    ssize_t n = write(wakeFd_, &one, sizeof one);
    (void)n;
}

void NetClient::StopThread() {
    if (!thread_.joinable()) return;
    NetStopFlag.store(1);
    {
        // A write blocked on a server that reads nothing must end too.
        std::lock_guard<std::mutex> lock(socketMutex_);
        int fd = socket_.load();
        if (fd >= 0) {
            closeRequested_.store(true);
            shutdown(fd, SHUT_RDWR);
        }
    }
    WakeThread();
    thread_.join();
}

void NetClient::Connect(const char* address) {
    BusyScope busy;
    StopThread();
    // The previous thread has ended: both directions are ours to reset.
    sendRing_.Clear();
    statusRing_.Clear();
    slotRead_.store(0, std::memory_order_relaxed);
    slotWrite_.store(0, std::memory_order_relaxed);
    slotReadSeen_ = 0;
    start_ = 0;
    held_ = ready_ = 0;
    frameBlocked_ = false;
    handshake_.store(0, std::memory_order_release);
    closeRequested_.store(false);
    NetStopFlag.store(0);
    if (!address || std::strlen(address) > kMaxAddressChars) {
        PostStatus(kNetConnectFailed);
        return;
    }
    size_t length = std::strlen(address);
    uint8_t payload[2 + kMaxAddressChars + 1] = {};
    std::memcpy(payload + 2, address, length);
    sendRing_.Push(payload, 2 + length + 1);
    threadRunning_.store(true);
    NetBusyCount.fetch_add(1);  // the thread's hold, released when it ends
    // The flag is raised from many places; the sleeping thread must see it at once.
    NetStopFlag.SetWake([](void* self) { static_cast<NetClient*>(self)->WakeThread(); }, this);
    thread_ = std::thread([this] { ThreadMain(); });
}

void NetClient::Disconnect() {
    BusyScope busy;
    {
        std::lock_guard<std::mutex> lock(socketMutex_);
        int fd = socket_.load();
        if (fd >= 0) {
            closeRequested_.store(true);
            shutdown(fd, SHUT_RDWR);
        }
    }
    if (thread_.joinable()) {
        uint8_t payload[2] = {0xFF, 0xFF};
        sendRing_.Push(payload, 2);
        WakeThread();
    }
}

int NetClient::Send(const void* data, int length) {
    BusyScope busy;
    if (!data || length < 1 || length > static_cast<int>(kMaxCommandBytes)) return 0;
    uint8_t line[2 + kMaxCommandBytes + kCipherBlock] = {};
    uint8_t* body = line + 2;
    std::memcpy(body, data, static_cast<size_t>(length));
    size_t size = static_cast<size_t>(length);
    int state = handshake_.load(std::memory_order_acquire);
    if (state == -1 || state >= 2) {
        size = kCipherBlock * ((size + kCipherBlock) / kCipherBlock);  // 1 to 16 zero bytes
        if (state >= 2) cipher_.EncryptBlocks(body, size);
    }
    uint16_t c = static_cast<uint16_t>(size + 2);
    line[0] = static_cast<uint8_t>(c);
    line[1] = static_cast<uint8_t>(c >> 8);
    if (!sendRing_.Push(line, size + 2)) return -1;
    WakeThread();
    return static_cast<int>(size);
}

int NetClient::Receive(void* buffer, size_t capacity) {
    // Not counted in NetBusyCount: it runs on the main thread, which is also the one that
    // waits for the count at exit, so it can never overlap that wait.
    if (!buffer) return 0;
    for (;;) {
        uint32_t r = slotRead_.load(std::memory_order_relaxed);
        if (r == slotWrite_.load(std::memory_order_acquire)) return 0;
        const ReceiveSlot slot = slots_[r & (kReceiveSlots - 1)];
        int n;
        if (slot.length == kStatusSlot) {
            n = statusRing_.Pop(buffer, capacity);
            if (n < 0) statusRing_.Drop();
        } else if (slot.length <= capacity) {
            std::memcpy(buffer, buffer_.get() + (slot.position & kReceiveMask), slot.length);
            n = static_cast<int>(slot.length);
        } else {
            n = -1;  // longer than the caller can take: dropped, it would block the queue
        }
        // Released: the thread may read over its bytes from now on.
        slotRead_.store(r + 1, std::memory_order_release);
        // Pairs with the thread's fence between asking for room and looking again.
        std::atomic_thread_fence(std::memory_order_seq_cst);
        if (roomWanted_.load(std::memory_order_relaxed) && roomWanted_.exchange(false)) WakeThread();
        if (n > 0) return n;
    }
}

int NetClient::PeekNext(void* buffer, size_t capacity) const {
    if (buffer == nullptr) return 0;
    const uint32_t r = slotRead_.load(std::memory_order_relaxed);
    if (r == slotWrite_.load(std::memory_order_acquire)) return 0;
    const ReceiveSlot slot = slots_[r & (kReceiveSlots - 1)];
    if (slot.length == kStatusSlot) return statusRing_.Peek(buffer, capacity);
    std::memcpy(buffer, buffer_.get() + (slot.position & kReceiveMask), std::min<size_t>(slot.length, capacity));
    return static_cast<int>(slot.length);
}

int NetClient::PopSend(void* buffer, size_t capacity) {
    if (thread_.joinable() || !buffer) return 0;
    int n = sendRing_.Pop(buffer, capacity);
    return n < 0 ? 0 : n;
}

bool NetClient::HasReceived() const {
    return slotRead_.load(std::memory_order_acquire) != slotWrite_.load(std::memory_order_acquire);
}

bool NetClient::HasSendPending() const {
    if (NetStopFlag.load()) return false;
    return !sendRing_.Empty();
}

size_t NetClient::ReceivedBytesWaiting() const {
    size_t waiting = statusRing_.Size() - statusRing_.FreeSpace();
    uint32_t r = slotRead_.load(std::memory_order_acquire);
    uint32_t w = slotWrite_.load(std::memory_order_acquire);
    if (r == w) return waiting;
    const ReceiveSlot& last = slots_[(w - 1) & (kReceiveSlots - 1)];
    uint32_t end = last.position + (last.length == kStatusSlot ? 0 : last.length);
    return waiting + (end - slots_[r & (kReceiveSlots - 1)].position);
}

bool NetClient::QueueSlot(uint32_t position, uint32_t length) {
    uint32_t w = slotWrite_.load(std::memory_order_relaxed);
    if (w - slotReadSeen_ >= kReceiveSlots) {
        slotReadSeen_ = slotRead_.load(std::memory_order_acquire);
        if (w - slotReadSeen_ >= kReceiveSlots) return false;
    }
    slots_[w & (kReceiveSlots - 1)] = {position, length};
    slotWrite_.store(w + 1, std::memory_order_release);
    return true;
}

bool NetClient::PushReceived(const void* bytes, size_t length, bool wait) {
    for (;;) {
        uint32_t w = slotWrite_.load(std::memory_order_relaxed);
        bool slotFree = w - slotRead_.load(std::memory_order_acquire) < kReceiveSlots;
        if (slotFree && statusRing_.Push(bytes, length)) break;
        if (!wait || length > statusRing_.MaxPayload() || NetStopFlag.load()) return false;
        SleepMs(1);
    }
    // At the framing position: the records before it came first.
    return QueueSlot(start_, kStatusSlot);
}

size_t NetClient::ReadRoom() {
    const size_t at = start_ & kReceiveMask;
    const uint32_t r = slotRead_.load(std::memory_order_acquire);
    slotReadSeen_ = r;
    const bool waiting = r != slotWrite_.load(std::memory_order_relaxed);
    const uint32_t oldest = waiting ? slots_[r & (kReceiveSlots - 1)].position : 0;
    // A byte a whole buffer ahead of the oldest waiting record would be written over it.
    auto freeFrom = [&](uint32_t from) -> size_t {
        if (!waiting) return kReceiveBufferBytes - held_;
        size_t used = static_cast<uint32_t>(from - oldest) + held_;
        return used < kReceiveBufferBytes ? kReceiveBufferBytes - used : 0;
    };
    const size_t tail = std::min(kReceiveBufferBytes - at - held_, freeFrom(start_));
    if (at == 0 || (tail >= kWrapBelowBytes && (waiting || held_ > kSmallHeldBytes))) return tail;
    const uint32_t front = (start_ | static_cast<uint32_t>(kReceiveMask)) + 1;  // the next lap's start
    const size_t room = freeFrom(front);
    if (room <= tail) return tail;
    std::memmove(buffer_.get(), buffer_.get() + at, held_);
    start_ = front;
    return room;
}

void NetClient::PostStatus(uint8_t code) {
    uint8_t record[4] = {3, kStatusType, code, 0};
    PushReceived(record, sizeof record, true);
}

void NetClient::PostSocketError(int error) {
    uint32_t e = static_cast<uint32_t>(error);
    uint8_t record[8] = {7, kStatusType, kNetReadFailed, static_cast<uint8_t>(e), static_cast<uint8_t>(e >> 8),
                         static_cast<uint8_t>(e >> 16), static_cast<uint8_t>(e >> 24), 0};
    PushReceived(record, sizeof record, true);
}

namespace {

// The length of the message at the front of bytes, 0 when it is incomplete, -1 when its
// terminator is wrong. A lone zero (the padding) is a message of 1 byte.
int MessageLength(const uint8_t* bytes, size_t count) {
    if (count < 1) return 0;
    if (count > 5 && bytes[0] == 0xFF && bytes[1] == 0xFF) {
        size_t n = bytes[2] | static_cast<size_t>(bytes[3]) << 8;
        if (n < 3) return -1;  // shorter than its own length and type bytes
        if (n > count - 3) return 0;
        if (bytes[n + 2] != 0) return -1;
        return static_cast<int>(n + 3);
    }
    size_t n = bytes[0];
    if (n == 0) return 1;
    if (n > count - 1) return 0;
    if (bytes[n] != 0) return -1;
    return static_cast<int>(n + 1);
}

// The first byte from offset on (below end) that is not zero padding. The padding that
// ends a server's write is shorter than a block: one compare passes over it.
size_t SkipPadding(const uint8_t* bytes, size_t offset, size_t end) {
#if defined(__SSE2__)
    while (offset + 16 <= end) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + offset));
        unsigned zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_setzero_si128())));
        if (zeros != 0xFFFF) return offset + static_cast<size_t>(__builtin_ctz(~zeros));
        offset += 16;
    }
#endif
    while (offset < end && bytes[offset] == 0) ++offset;
    return offset;
}

}  // namespace

int NetClient::FrameMessage(const uint8_t* bytes, size_t count) {
    int total = MessageLength(bytes, count);
    // A lone zero is padding: every consumer skips it, so it is not queued.
    if (total <= 0 || bytes[0] == 0) return total;
    if (!PushReceived(bytes, static_cast<size_t>(total), false)) return -2;
    return total;
}

size_t NetClient::Resync(const uint8_t* bytes, size_t count) {
    if (count == 0) return 0;
    size_t skip = count;
    for (size_t i = 0; i + 1 < count; ++i) {
        if (bytes[i] == 0 && bytes[i + 1] != 0) {
            skip = i + 1;
            break;
        }
    }
    size_t reported = skip > 0xFFFF ? 0xFFFF : skip;
    uint8_t countRecord[6] = {5, kStatusType, kNetResyncCount, static_cast<uint8_t>(reported),
                              static_cast<uint8_t>(reported >> 8), 0};
    PushReceived(countRecord, sizeof countRecord, true);
    // The byte report is a short record: only its first bytes fit the length byte.
    size_t shown = skip > kMaxResyncReport ? kMaxResyncReport : skip;
    uint8_t bytesRecord[kMaxResyncReport + 4];
    bytesRecord[0] = static_cast<uint8_t>(shown + 3);
    bytesRecord[1] = kStatusType;
    bytesRecord[2] = kNetResyncBytes;
    std::memcpy(bytesRecord + 3, bytes, shown);
    bytesRecord[shown + 3] = 0;
    PushReceived(bytesRecord, shown + 4, true);
    return skip;
}

void NetClient::Consume(size_t count) {
    if (count > held_) count = held_;
    start_ += static_cast<uint32_t>(count);
    held_ -= count;
    ready_ = ready_ > count ? ready_ - count : 0;
}

bool NetClient::FrameReady() {
    const uint8_t* bytes = Held();
    size_t offset = 0;
    bool error = false;
    bool blocked = false;
    // Status records queue at the framing position: the records framed so far go first.
    auto catchUp = [&] {
        Consume(offset);
        bytes += offset;
        offset = 0;
    };
    for (;;) {
        if (!error) offset = SkipPadding(bytes, offset, ready_);
        size_t available = ready_ - offset;
        int r = MessageLength(bytes + offset, available);
        if (r > 0) {
            // The message waits where it is; a lone zero is passed over.
            if (bytes[offset] != 0 && !QueueSlot(start_ + static_cast<uint32_t>(offset), static_cast<uint32_t>(r))) {
                blocked = true;  // the queue is full: the rest waits, and so does the socket
                break;
            }
            offset += static_cast<size_t>(r);
            error = false;
            continue;
        }
        if (r == -1) {
            error = true;
            catchUp();
            PostStatus(kNetFramingError);
            offset += Resync(bytes, available);
            continue;
        }
        if (!error || available == 0) break;
        // An incomplete message right after a framing error is not trusted.
        catchUp();
        offset += Resync(bytes, available);
    }
    Consume(offset);
    frameBlocked_ = blocked;
    return !blocked;
}

void NetClient::DecipherPending() {
    size_t whole = (held_ - ready_) / kCipherBlock * kCipherBlock;
    cipher_.DecryptBlocks(Held() + ready_, whole);
    ready_ += whole;
}

void NetClient::AfterRead() {
    uint8_t* bytes = Held();
    switch (handshake_.load(std::memory_order_relaxed)) {
        case 0:
            if (held_ >= 40) {  // a server without key exchange
                handshake_.store(-1, std::memory_order_release);
                ready_ = held_;
                FrameReady();
            } else if (held_ == 7) {
                cipherMode_ = bytes[4];
                cipherParameter_ = static_cast<int16_t>(bytes[5] | bytes[6] << 8);
                held_ = ready_ = 0;
                if (cipherMode_ == 0) {
                    handshake_.store(-1, std::memory_order_release);
                    break;
                }
                uint8_t message[kKeyMessageBytes];
                if (!rsa_.Generate() || !BuildKeyMessage(library_.Digest(), rsa_, message)) {
                    PostStatus(kNetConnectFailed);
                    CloseSocket();
                    break;
                }
                // The key message goes out raw and unpadded, straight from this thread.
                int fd = socket_.load();
                size_t sent = 0;
                while (fd >= 0 && sent < sizeof message) {
                    ssize_t n = send(fd, message + sent, sizeof message - sent, MSG_NOSIGNAL);
                    if (n <= 0) break;
                    sent += static_cast<size_t>(n);
                }
                if (sent < sizeof message) {
                    if (!closeRequested_.load()) PostStatus(kNetWriteFailed);
                    CloseSocket();
                    break;
                }
                handshake_.store(1, std::memory_order_release);
            } else {
                ready_ = 0;
            }
            break;
        case 1: {
            if (held_ < kKeyReplyBytes) {
                ready_ = 0;
                break;
            }
            uint8_t key[64];
            int length = rsa_.Decrypt(bytes, 64, key, sizeof key);
            if (length != static_cast<int>(kSessionKeyBytes)) {
                PostStatus(kNetConnectFailed);
                CloseSocket();
                break;
            }
            std::memcpy(sessionKey_, key, kSessionKeyBytes);
            cipherMode_ = bytes[64];
            cipher_.Setup(sessionKey_, cipherMode_, cipherParameter_, library_);
            // Published only now that both directions are keyed.
            handshake_.store(2, std::memory_order_release);
            ready_ = 0;
            Consume(kKeyReplyBytes);
            DecipherPending();
            if (ready_ > 0) FrameReady();
            break;
        }
        case 2:
            handshake_.store(3, std::memory_order_release);
            [[fallthrough]];
        case 3:
            // Whole blocks are framed at once, even with part of a block still to come:
            // waiting until a read ends on a block boundary could fill the buffer with
            // unframed bytes and stall the connection for good.
            DecipherPending();
            if (ready_ > 0) FrameReady();
            break;
        default:  // plain
            ready_ = held_;
            FrameReady();
            break;
    }
}

size_t NetClient::FeedReceived(const uint8_t* data, size_t length) {
    if (frameBlocked_ && !FrameReady()) return 0;
    if (length == 0) return 0;
    size_t room = ReadRoom();
    if (length > room) length = room;
    if (length == 0) return 0;
    std::memcpy(Held() + held_, data, length);
    held_ += length;
    AfterRead();
    return length;
}

void NetClient::StartSession(const uint8_t key[kSessionKeyBytes], uint8_t mode) {
    std::memcpy(sessionKey_, key, kSessionKeyBytes);
    cipherMode_ = mode;
    cipher_.Setup(sessionKey_, mode, cipherParameter_, library_);
    handshake_.store(3, std::memory_order_release);
}

void NetClient::CloseSocket() {
    std::lock_guard<std::mutex> lock(socketMutex_);
    int fd = socket_.exchange(-1);
    if (fd >= 0) close(fd);
    held_ = ready_ = 0;
    frameBlocked_ = false;
}

void NetClient::OpenConnection(const char* address) {
    CloseSocket();
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        PostStatus(kNetSocketFailed);
        return;
    }
    char host[kMaxAddressChars + 1] = {};
    std::strncpy(host, address, kMaxAddressChars);
    int port = 8888;
    char* separator = std::strpbrk(host, ":#");
    if (separator) {
        port = std::atoi(separator + 1);
        *separator = 0;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    bool ok = inet_aton(host, &to.sin_addr) != 0;  // dotted addresses only, no name lookup
    if (ok) {
        // Non-blocking connect, so that a stop request is noticed while it waits.
        int flags = fcntl(fd, F_GETFL, 0);
        fcntl(fd, F_SETFL, flags | O_NONBLOCK);
        int r = connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
        if (r != 0 && errno == EINPROGRESS) {
            ok = false;
            const uint64_t started = MonotonicMs();
            while (!NetStopFlag.load()) {
                const uint64_t waited = MonotonicMs() - started;
                if (waited >= static_cast<uint64_t>(kConnectTimeoutMilliseconds)) break;
                // A stop request wakes the wait through the wake-up descriptor.
                pollfd p[2] = {{fd, POLLOUT, 0}, {wakeFd_, POLLIN, 0}};
                const int left = kConnectTimeoutMilliseconds - static_cast<int>(waited);
                int n = poll(p, wakeFd_ >= 0 ? 2 : 1, wakeFd_ >= 0 ? left : std::min(left, kPassWithoutWakeMs));
                wakeups_.fetch_add(1, std::memory_order_relaxed);
                if (n > 0 && p[0].revents) {
                    int error = 0;
                    socklen_t len = sizeof error;
                    getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len);
                    ok = error == 0;
                    break;
                }
                if (n > 0 && (p[1].revents & POLLIN)) DrainWake();
                if (n < 0 && errno != EINTR) break;
            }
        } else {
            ok = r == 0;
        }
        fcntl(fd, F_SETFL, flags);
    }
    if (!ok) {
        close(fd);
        PostStatus(kNetConnectFailed);
        return;
    }
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // A link that dies without a word (a cable pulled, a router gone) is noticed within
    // about a minute: the kernel probes a quiet connection and, unanswered, fails the next
    // read (status 8). A server that is alive but silent answers the probes and stays.
    int idle = kKeepAliveIdleSeconds, interval = kKeepAliveIntervalSeconds, probes = kKeepAliveProbes;
    unsigned userTimeout = (kKeepAliveIdleSeconds + kKeepAliveIntervalSeconds * kKeepAliveProbes) * 1000u;
    setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
    // Data sent into a dead link is given up after as long.
    setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeout, sizeof userTimeout);
    {
        std::lock_guard<std::mutex> lock(socketMutex_);
        socket_.store(fd);
    }
    rsa_.Reset();
    held_ = ready_ = 0;
    frameBlocked_ = false;
    handshake_.store(0, std::memory_order_release);
    PostStatus(kNetConnected);
}

void NetClient::HandleSendPayload(const uint8_t* payload, size_t length) {
    if (length < 2) return;
    uint16_t c = static_cast<uint16_t>(payload[0] | payload[1] << 8);
    if (c == kConnectRequest) {
        char address[kMaxAddressChars + 1] = {};
        size_t n = length - 2 < kMaxAddressChars ? length - 2 : kMaxAddressChars;
        std::memcpy(address, payload + 2, n);
        closeRequested_.store(false);
        OpenConnection(address);
        return;
    }
    if (c == kCloseRequest) {
        CloseSocket();
        closeRequested_.store(false);
        return;
    }
    int fd = socket_.load();
    if (fd < 0) {
        PostStatus(kNetNotConnected);
        return;
    }
    size_t size = length - 2;
    size_t sent = 0;
    while (sent < size) {
        ssize_t n = send(fd, payload + 2 + sent, size - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (!closeRequested_.load()) PostStatus(kNetWriteFailed);
            return;  // the rest of the line is dropped
        }
        sent += static_cast<size_t>(n);
    }
}

void NetClient::ReadSocket() {
    int fd = socket_.load();
    if (fd < 0) return;
    size_t room = ReadRoom();
    if (room == 0) return;
    ssize_t n = recv(fd, Held() + held_, room, MSG_DONTWAIT);
    if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
        int error = errno;
        bool asked = closeRequested_.load();
        CloseSocket();
        if (!asked) PostSocketError(error);
        return;
    }
    if (n == 0) {
        bool asked = closeRequested_.load();
        CloseSocket();
        if (!asked) PostStatus(kNetServerClosed);
        return;
    }
    held_ += static_cast<size_t>(n);
    AfterRead();
}

void NetClient::DrainWake() {
    uint64_t value;
    ssize_t drained = read(wakeFd_, &value, sizeof value);
    (void)drained;
}

bool NetClient::OutOfRoom(int fd) { return (frameBlocked_ && !FrameReady()) || (fd >= 0 && ReadRoom() == 0); }

void NetClient::ThreadMain() {
    RaiseCurrentThreadPriority();
    uint8_t payload[kSendRingBytes];
    // The thread sleeps until there is something to do: the socket is readable, or the
    // wake-up descriptor says a line was queued, a record taken or a stop asked for.
    for (;;) {
        while (HasSendPending()) {
            int n = sendRing_.Pop(payload, sizeof payload);
            if (n <= 0) break;
            HandleSendPayload(payload, static_cast<size_t>(n));
        }
        if (NetStopFlag.load()) break;
        int fd = socket_.load();
        // The queue or the buffer is full: leave the data in the socket until the main
        // thread takes a record (it wakes the thread when asked to).
        bool full = OutOfRoom(fd);
        if (full) {
            roomWanted_.store(true, std::memory_order_relaxed);
            std::atomic_thread_fence(std::memory_order_seq_cst);
            full = OutOfRoom(fd);
            if (!full) roomWanted_.store(false, std::memory_order_relaxed);
        }
        pollfd polls[2] = {{wakeFd_, POLLIN, 0}, {fd, POLLIN, 0}};
        int count = fd >= 0 && !full ? 2 : 1;
        parked_.store(true, std::memory_order_release);
        // Without a wake-up descriptor (none could be made) the thread looks round each pass.
        int r = poll(polls, static_cast<nfds_t>(count), wakeFd_ >= 0 ? -1 : kPassWithoutWakeMs);
        parked_.store(false, std::memory_order_relaxed);
        wakeups_.fetch_add(1, std::memory_order_relaxed);
        if (r > 0 && (polls[0].revents & POLLIN)) DrainWake();
        if (count == 2 && r > 0 && polls[1].revents) ReadSocket();
    }
    sendRing_.Clear();
    CloseSocket();
    threadRunning_.store(false);
    NetBusyCount.fetch_sub(1);
}
