// The traffic trace "record.txt": what the frame writes, and the paced replay.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <utility>

#include "core/clientconfig.h"
#include "game/wingame.h"
#include "model/session.h"
#include "net/netclient.h"
#include "net/trace.h"
#include "platform/clock.h"
#include "protocol/namedrecords.h"
#include "protocol/router.h"
#include "support/net/testserver.h"
#include "support/netfakes.h"
#include "support/screenanswers.h"
#include "support/tempdir.h"
#include "ui/chatlog.h"
#include "ui/gamewindow.h"

namespace {

// What reached the route: the records the persons and the scene take, with their buffers.
struct RouteRecord {
    std::vector<std::vector<uint8_t>> messages;
    std::vector<size_t> capacities;
    std::vector<uint32_t> messageTimes;
    int uncleanBuffers = 0;
};

RouteRecord& Routes() {
    static RouteRecord routes;
    return routes;
}

// The router, with a record of every short record it gets that is neither a session record
// nor a status.
RouteVerdict RecordAndRoute(uint8_t* message, size_t capacity) {
    if (capacity >= 2 && message[0] != 0xFF && message[1] != 73 && message[1] != 255) {
        RouteRecord& r = Routes();
        const size_t n = std::min(capacity, size_t(message[0]) + 1);
        r.messages.emplace_back(message, message + n);
        r.capacities.push_back(capacity);
        r.messageTimes.push_back(timeGetTime());
        for (size_t i = n; i < capacity; ++i) {
            if (message[i] != 0) {
                ++r.uncleanBuffers;
                break;
            }
        }
    }
    return RouteServerMessage(message, capacity);
}

}  // namespace

namespace {

struct TraceTest : ::testing::Test {
    TraceTest() : cwd(dir.path()) {}
    void SetUp() override {
        saved = g_ClientConfig;
        Routes() = RouteRecord();
        g_ClientConfig.Record = 1;
        g_ClientConfig.PlayMode = 0;
        g_Session = NetSession();
        NetStopFlag.store(0);
        {
            ScopedCwd gameFolder(ZV_GAME_DIR);
            game = std::make_unique<WinGame>();
        }
        g_WinGame = game.get();
        answers = std::make_unique<ScreenAnswers>(*game);
    }
    void TearDown() override {
        ActiveWindowStack().Clear();
        game.reset();
        answers.reset();
        g_WinGame = nullptr;
        g_ClientConfig = saved;
        g_Session = NetSession();
        NetStopFlag.store(1);
        QuitRequestFlag.store(false);
    }
    // A client whose receive ring holds these records (plain stream, no thread).
    std::unique_ptr<NetClient> ClientWith(const std::vector<Record>& records) {
        auto client = std::make_unique<NetClient>(std::string());
        const uint8_t hello[7] = {};
        client->FeedReceived(hello, sizeof hello);
        for (const auto& r : records) client->FeedReceived(r.data(), r.size());
        NetStopFlag.store(stop);  // a new client raises the flag, as at start-up
        return client;
    }
    std::string Trace() { return dir.Read("record.txt"); }
    // The short records other than the session's and the statuses that reached the route,
    // each in a cleared buffer of the frame's size.
    const std::vector<Record>& Routed() { return Routes().messages; }
    bool BuffersClean() {
        for (size_t capacity : Routes().capacities)
            if (capacity != kRecordBufferBytes) return false;
        return Routes().uncleanBuffers == 0;
    }
    // The game screen's chat log: its lines joined (a long message wraps over several),
    // and whether every line is not from a player.
    std::string ChatText() {
        std::string text;
        for (const ChatLogBox::Line& line : game->chat.log->Lines()) text += line.text;
        return text;
    }
    bool ChatFromNoPlayer() {
        for (const ChatLogBox::Line& line : game->chat.log->Lines())
            if (line.value != 0) return false;
        return true;
    }
    // One frame's replay as the application's frame runs it: it steps again after a
    // request and keeps what the replay asked for. False when the replay ended.
    bool Frame(TraceReplay& replay) {
        for (;;) {
            switch (replay.Step(RecordAndRoute)) {
            case ReplayStep::kWait:
                return true;
            case ReplayStep::kForgetOwnId:
                ++forgotten;
                break;
            case ReplayStep::kWalk:
                walks.push_back(replay.WalkDigits());
                break;
            case ReplayStep::kFinished:
                finished = true;
                return false;
            case ReplayStep::kStopped:
                return false;
            }
        }
    }
    void ForgetRequests() {
        forgotten = 0;
        walks.clear();
        finished = false;
    }
    uint8_t stop = 0;
    int forgotten = 0;
    std::vector<std::string> walks;
    bool finished = false;

    TempDir dir;
    ScopedCwd cwd;
    ClientConfig saved;
    std::unique_ptr<WinGame> game;
    std::unique_ptr<ScreenAnswers> answers;
};

// The descriptors of this process that are open on a file.
std::vector<int> DescriptorsOn(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target = fs::canonical(file, ec);
    std::vector<int> fds;
    if (ec) return fds;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd", ec)) {
        std::error_code linkError;
        if (fs::read_symlink(entry.path(), linkError) == target && !linkError)
            fds.push_back(std::stoi(entry.path().filename().string()));
    }
    std::sort(fds.begin(), fds.end());
    return fds;
}

// A route whose records take time on the driven clock; one of them may ask to quit.
struct SlowRoute {
    TestClock* clock = nullptr;
    uint32_t step = 3;
    int handled = 0;
    int quitAt = 0;
};

SlowRoute& Slow() {
    static SlowRoute slow;
    return slow;
}

RouteVerdict SlowlyRoute(uint8_t*, size_t) {
    SlowRoute& s = Slow();
    s.clock->Advance(s.step);
    if (++s.handled == s.quitAt) QuitRequestFlag.store(true);
    return RouteVerdict::kTakeMore;
}

Record LoginKeyRecord() {
    Record payload{1, 0xAA, 0xBB};
    for (int i = 0; i < 32; ++i) payload.push_back(static_cast<uint8_t>(0x40 + i));
    for (uint8_t b : {0x10, 0x20, 0x30, 0x40}) payload.push_back(b);
    return Short(MessageType::kSession, payload);
}

}  // namespace

TEST_F(TraceTest, RecordLineForms) {
    EXPECT_EQ(FormatTraceRecord(0x1a2b, Record{5, 61, 3, 1, 2, 0}.data(), 6), "1a2b 05_3d_03_01_02_00_\n");
    // A long message is written without its terminator and decodes with it.
    Record big = Long(120, {1, 2, 3});
    std::string line = FormatTraceRecord(0x10, big.data(), big.size());
    EXPECT_EQ(line, "10 ff_ff_06_00_78_01_02_03_\n");
    uint8_t out[64] = {};
    size_t n = DecodeTraceMessage(line.c_str() + 3, out, sizeof out);
    ASSERT_EQ(CheckMessageFrame(out, n), big.size());
    EXPECT_EQ(Record(out, out + big.size()), big);
    // The login key of message 73 sub-type 1 never reaches the disk.
    Record key = LoginKeyRecord();
    line = FormatTraceRecord(1, key.data(), key.size());
    EXPECT_EQ(line.find("40_41_42"), std::string::npos);
    EXPECT_NE(line.find("49_01_aa_bb_00_00_"), std::string::npos) << line;
    EXPECT_NE(line.find("10_20_30_40_00_"), std::string::npos) << line;
    // Not a whole message: nothing.
    EXPECT_EQ(FormatTraceRecord(1, Record{9, 1, 2}.data(), 3), "");
}

TEST_F(TraceTest, FrameStepTracesAndRoutes) {
    TestClock clock(0x500);
    Record a = Short(MessageType::kWalk, {3, 1, 2});
    Record b = Long(LongMessageType::kChatLogText, Record(300, 'x'));
    Record c = Short(MessageType::kHitEffect, {});
    // The status handler writes its text over the buffer: the next record must not see it.
    auto client = ClientWith({a, {0}, b, Status(kNetConnected), c, LoginKeyRecord()});
    ReceiveNetworkMessages(*client, RecordAndRoute);
    EXPECT_EQ(Routed(), (std::vector<Record>{a, c}));
    EXPECT_TRUE(BuffersClean());
    EXPECT_EQ(ChatText(), std::string(300, 'x'));
    EXPECT_TRUE(ChatFromNoPlayer());
    EXPECT_EQ(g_Session.login.key[0], 0x40);
    EXPECT_EQ(g_Session.login.key[31], 0x5F);
    std::string trace = Trace();
    EXPECT_EQ(trace.substr(0, 22), "500 05_47_03_01_02_00_");
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 5);
    EXPECT_EQ(trace.find("40_41_42"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(stat("record.txt", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

namespace {

// A route that writes over all that a route may after each record (its bytes and the
// text at the buffer's front); with an inner client set, its first record receives that
// client's records inside the handler and tells whether its own record stayed as it came.
struct ScribbleRoute {
    NetClient* inner = nullptr;
    bool outerKept = false;
};

ScribbleRoute& Scribble() {
    static ScribbleRoute scribble;
    return scribble;
}

RouteVerdict ScribblingRoute(uint8_t* message, size_t capacity) {
    const size_t own = CheckMessageFrame(message, capacity);
    const RouteVerdict verdict = RecordAndRoute(message, capacity);
    if (NetClient* inner = std::exchange(Scribble().inner, nullptr)) {
        const Record before(message, message + capacity);
        ReceiveNetworkMessages(*inner, ScribblingRoute);
        Scribble().outerKept = Record(message, message + capacity) == before;
    }
    std::memset(message, 0xEE, std::max(own, kRouteTextBytes));
    return verdict;
}

}  // namespace

// Whatever a handler writes over its record and the text at the buffer's front, every
// record of this frame and of the frames after it comes in a cleared buffer of the
// frame's size; a receive inside a handler takes a buffer of its own and leaves the outer
// record as it was.
TEST_F(TraceTest, EveryFrameHandsItsRecordsAClearedBuffer) {
    TestClock clock(0x500);  // the frame's time budget does not run out meanwhile
    Scribble() = ScribbleRoute();
    const Record a = Short(MessageType::kWalk, {3, 1, 2}), b = Short(MessageType::kHitEffect, {});
    const Record c = Short(MessageType::kWalk, {4, 5, 6, 7}), d = Short(MessageType::kWalk, {9});
    auto first = ClientWith({a, b});
    ReceiveNetworkMessages(*first, ScribblingRoute);
    auto second = ClientWith({c});
    ReceiveNetworkMessages(*second, ScribblingRoute);
    EXPECT_EQ(Routed(), (std::vector<Record>{a, b, c}));
    EXPECT_TRUE(BuffersClean());
    auto outer = ClientWith({a, c});
    auto inner = ClientWith({d, b});
    Scribble().inner = inner.get();
    ReceiveNetworkMessages(*outer, ScribblingRoute);
    EXPECT_TRUE(Scribble().outerKept);
    auto after = ClientWith({b});
    ReceiveNetworkMessages(*after, ScribblingRoute);
    EXPECT_EQ(Routed(), (std::vector<Record>{a, b, c, a, d, b, c, b}));
    EXPECT_TRUE(BuffersClean());
}

namespace {

// A route that counts the records that found anything but zeros past their own bytes in
// a buffer of the frame's size, then writes over all that a route may. It asks to end the
// frame for a map change and throws for a record of type kFailingType.
constexpr uint8_t kFailingType = 0xEE;

struct ZeroCheck {
    std::vector<size_t> lengths;
    int unclean = 0;
};

ZeroCheck& Zeros() {
    static ZeroCheck check;
    return check;
}

RouteVerdict CheckingRoute(uint8_t* message, size_t capacity) {
    const size_t own = CheckMessageFrame(message, capacity);
    ZeroCheck& z = Zeros();
    z.lengths.push_back(own);
    if (own == 0 || capacity != kRecordBufferBytes ||
        std::any_of(message + own, message + capacity, [](uint8_t b) { return b != 0; }))
        ++z.unclean;
    const uint8_t type = message[0] == 0xFF ? message[4] : message[1];
    std::memset(message, 0xEE, std::max(own, kRouteTextBytes));
    if (type == kFailingType) throw std::runtime_error("the handler failed");
    return type == static_cast<uint8_t>(MessageType::kMapChange) ? RouteVerdict::kEndFrame : RouteVerdict::kTakeMore;
}

}  // namespace

// Each record finds zeros past its own bytes, whatever came before it: records of every
// short length and long ones around the route's text and up to the largest, each behind
// a longer one that its route wrote over, the map changes that the one behind them
// replaces, taken but not routed, and a record after a handler that threw.
TEST_F(TraceTest, EveryRecordFindsZerosPastItsOwnBytes) {
    TestClock clock(0x500);  // the frames' time budget never runs out
    Zeros() = ZeroCheck();
    std::vector<Record> records;
    std::vector<size_t> lengths;
    auto add = [&](const Record& r) {
        records.push_back(r);
        lengths.push_back(r.size());
    };
    for (size_t payload : {size_t(65535 - 3), size_t(4000), kRouteTextBytes + 7, kRouteTextBytes - 5,
                           kRouteTextBytes - 6, size_t(0)}) {
        add(Long(LongMessageType::kChatLogText, Record(payload, 'x')));
        add(Short(MessageType::kWalk, {1}));
    }
    for (size_t payload = 253; payload + 1 > 0; --payload) add(Short(MessageType::kWalk, Record(payload, 'y')));
    auto client = ClientWith(records);
    ReceiveNetworkMessages(*client, CheckingRoute);
    EXPECT_EQ(Zeros().lengths, lengths);
    EXPECT_EQ(Zeros().unclean, 0);

    const Record change = Short(MessageType::kMapChange, Record(200, 'm'));
    auto copies = ClientWith({change, change, change, Short(MessageType::kWalk, {2})});
    ReceiveNetworkMessages(*copies, CheckingRoute, PassReplacedServerMessage);
    ReceiveNetworkMessages(*copies, CheckingRoute, PassReplacedServerMessage);
    EXPECT_FALSE(copies->HasReceived());
    const Record failing = Long(kFailingType, Record(3000, 'f'));
    auto failed = ClientWith({Short(MessageType::kWalk, Record(100, 'w')), failing, Short(MessageType::kWalk, {3})});
    EXPECT_THROW(ReceiveNetworkMessages(*failed, CheckingRoute), std::runtime_error);
    ReceiveNetworkMessages(*failed, CheckingRoute);
    EXPECT_FALSE(failed->HasReceived());
    lengths.insert(lengths.end(), {change.size(), 4, 103, failing.size(), 4});
    EXPECT_EQ(Zeros().lengths, lengths);
    EXPECT_EQ(Zeros().unclean, 0);
}

TEST_F(TraceTest, RecordSwitchAndStopFlag) {
    // Record 2: markers and timed lines, but no received messages.
    g_ClientConfig.Record = 2;
    auto client = ClientWith({Short(MessageType::kWalk, {2})});
    ReceiveNetworkMessages(*client, RecordAndRoute);
    TraceCommand("127.0.0.1:8888");
    TraceLine(0, "go2 1,1 1 5\r\n");
    std::string trace = Trace();
    EXPECT_NE(trace.find(" G127.0.0.1:8888\n"), std::string::npos);
    EXPECT_NE(trace.find("0 go2 1,1 1 5\r\n"), std::string::npos);
    EXPECT_EQ(trace.find("_"), std::string::npos);
    EXPECT_EQ(Routed().size(), 1u);
    // Record 0: the frame still makes the file, empty; NetStopFlag: records are drained,
    // not routed.
    std::filesystem::remove(dir.path() / "record.txt");
    g_ClientConfig.Record = 0;
    stop = 1;
    client = ClientWith({Short(MessageType::kWalk, {2})});
    ReceiveNetworkMessages(*client, RecordAndRoute);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "record.txt"));
    EXPECT_EQ(Trace(), "");
    // A replay's frames leave a missing file missing.
    std::filesystem::remove(dir.path() / "record.txt");
    g_ClientConfig.PlayMode = -1;
    ReceiveNetworkMessages(*client, RecordAndRoute);
    g_ClientConfig.PlayMode = 0;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "record.txt"));
    EXPECT_EQ(Routed().size(), 1u);
    EXPECT_FALSE(client->HasReceived());
}

// Every writer's line, byte for byte, each in a file of its own.
TEST_F(TraceTest, TraceLinesKeepTheirBytes) {
    TestClock clock(0xabc);
    struct Case {
        const char* what;
        std::function<void()> write;
        const char* line;
    };
    const Case cases[] = {
        {"timed line", [] { TraceLine(0, "go2 1,1 1 5\r\n"); }, "0 go2 1,1 1 5\r\n"},
        {"stamped line", [] { TraceLine(0x1f, "x y"); }, "1f x y"},
        {"plain line", [] { TraceLine(-1, "E"); }, "E\n"},
        {"marker", [] { TraceCommand("127.0.0.1:8888"); }, "abc G127.0.0.1:8888\n"},
        {"received record",
         [this] {
             auto client = ClientWith({Short(MessageType::kWalk, {3, 1, 2})});
             ReceiveNetworkMessages(*client, RecordAndRoute);
         },
         "abc 05_47_03_01_02_00_\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir.path() / "record.txt");
        c.write();
        EXPECT_EQ(Trace(), c.line);
    }
}

// The file is opened once, by the first frame, and stays open; frames with nothing to
// write never change it. A file deleted under it, or one left with wider rights, is
// opened again owner-only.
TEST_F(TraceTest, RecordFileStaysOpenAndIsOnlyTouchedForALine) {
    namespace fs = std::filesystem;
    const fs::path file = dir.path() / "record.txt";
    TestClock clock(0x20);
    g_ClientConfig.Record = 0;
    auto client = ClientWith({Short(MessageType::kWalk, {1})});
    ReceiveNetworkMessages(*client, RecordAndRoute);
    EXPECT_EQ(Trace(), "");

    g_ClientConfig.Record = 1;
    TraceCommand("first");
    const std::vector<int> open = DescriptorsOn(file);
    ASSERT_EQ(open.size(), 1u);
    struct stat before {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    for (int frame = 0; frame < 20; ++frame) {
        client = ClientWith({});
        ReceiveNetworkMessages(*client, RecordAndRoute);
        EXPECT_EQ(DescriptorsOn(file), open);
    }
    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
    EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
    for (uint8_t frame = 0; frame < 5; ++frame) {
        client = ClientWith({Short(MessageType::kWalk, {frame})});
        ReceiveNetworkMessages(*client, RecordAndRoute);
        TraceLine(0, "go2 1\r\n");
        EXPECT_EQ(DescriptorsOn(file), open);
    }
    std::string lines = Trace();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 11);

    fs::remove(file);
    TraceCommand("again");
    EXPECT_EQ(Trace(), "20 Gagain\n");
    EXPECT_EQ(DescriptorsOn(file).size(), 1u);

    TempDir other;
    other.Write("record.txt", "old\n");
    fs::permissions(other.path() / "record.txt", fs::perms(0644));
    {
        ScopedCwd there(other.path());
        TraceCommand("there");
    }
    EXPECT_EQ(other.Read("record.txt"), "old\n20 Gthere\n");
    struct stat st {};
    ASSERT_EQ(stat((other.path() / "record.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(Trace(), "20 Gagain\n");
}

// A line that would take the file past [LOGIN] RecordLimit ends the recording: the file
// holds whole lines only, stderr says so once, and records are still routed.
TEST_F(TraceTest, RecordingStopsAtTheSizeLimit) {
    g_ClientConfig.RecordLimit = 1;
    const std::string text(999, 'x');  // 1000 bytes a line
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 1100; ++i) TraceLine(-1, text.c_str());
    auto client = ClientWith({Short(MessageType::kWalk, {1})});
    ReceiveNetworkMessages(*client, RecordAndRoute);
    TraceCommand("x");
    std::string err = ::testing::internal::GetCapturedStderr();
    std::string trace = Trace();
    EXPECT_EQ(trace.size(), 1048u * 1000u);  // 1 MiB holds 1048 lines
    EXPECT_EQ(trace.find_first_not_of(text + "\n"), std::string::npos);
    EXPECT_EQ(trace.back(), '\n');
    size_t first = err.find("record.txt reached its size limit of 1 MB");
    EXPECT_NE(first, std::string::npos) << err;
    EXPECT_EQ(err.find("record.txt", first + 1), std::string::npos) << err;
    EXPECT_EQ(Routed().size(), 1u);
}

// The frame's receive step ends after its budget of records; the rest waits in the ring
// in order for the next frames.
TEST_F(TraceTest, FrameStepStopsAtItsRecordBudget) {
    TestClock clock(0x500);  // time stands still: only the count ends the step
    std::vector<Record> records;
    for (int i = 0; i < kReceiveRecordsPerFrame + 7; ++i)
        records.push_back(Short(MessageType::kWalk, {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8 | 0x80)}));
    auto client = ClientWith(records);
    ReceiveNetworkMessages(*client, RecordAndRoute);
    EXPECT_EQ(Routed().size(), static_cast<size_t>(kReceiveRecordsPerFrame));
    EXPECT_TRUE(client->HasReceived());
    ReceiveNetworkMessages(*client, RecordAndRoute);
    EXPECT_EQ(Routed(), records);
    EXPECT_FALSE(client->HasReceived());
    std::string trace = Trace();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), static_cast<long>(records.size()));
}

// Its time budget: no record starts once kReceiveMillisecondsPerFrame have passed (one
// record always goes, however slow), and a quit request ends it before the next record.
TEST_F(TraceTest, FrameStepStopsAtItsTimeBudgetAndAtAQuitRequest) {
    static_assert(kReceiveMillisecondsPerFrame == 8, "the steps below assume 8 ms");
    TestClock clock(1000);
    SlowRoute& slow = Slow();
    slow = SlowRoute();
    slow.clock = &clock;
    std::vector<Record> records;
    for (uint8_t i = 0; i < 20; ++i) records.push_back(Short(MessageType::kWalk, {i}));
    auto client = ClientWith(records);
    ReceiveNetworkMessages(*client, SlowlyRoute);  // records at 0, 3 and 6 ms; the fourth would start at 9
    EXPECT_EQ(slow.handled, 3);
    slow.step = 20;
    ReceiveNetworkMessages(*client, SlowlyRoute);
    EXPECT_EQ(slow.handled, 4);
    slow.step = 3;
    slow.quitAt = 6;
    ReceiveNetworkMessages(*client, SlowlyRoute);
    EXPECT_EQ(slow.handled, 6);
    ReceiveNetworkMessages(*client, SlowlyRoute);  // the request stands: nothing is taken
    EXPECT_EQ(slow.handled, 6);
    QuitRequestFlag.store(false);
    ReceiveNetworkMessages(*client, SlowlyRoute);
    EXPECT_EQ(slow.handled, 9);
    std::string trace = Trace();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 9);  // every record taken was traced
}

TEST_F(TraceTest, ReplayPacing) {
    dir.Write("record.txt",
              "3e8 05_47_03_01_02_00_\n"      // 1000
              "0 go2 1,1 12 5\r\n"            // a timed line: passed over
              "76c 04_48_09_08_00_\n"         // 1900: 900 ms later
              "1af4 G127.0.0.1:8888\n"        // 6900: 5000 ms later, a connect: no walk
              "1af4 G123\n"
              "1af5 03_4a_01_00_\n");         // 6901
    TestClock clock(100000);
    g_ClientConfig.PlayMode = 1;
    TraceReplay replay;
    EXPECT_TRUE(Frame(replay));  // start: references set, nothing fed yet
    EXPECT_EQ(forgotten, 1);
    EXPECT_TRUE(Routed().empty());
    EXPECT_TRUE(Frame(replay));
    ASSERT_EQ(Routed().size(), 1u);
    EXPECT_EQ(Routed()[0], (Record{5, 71, 3, 1, 2, 0}));
    clock.Advance(959);  // 900 ms recorded plays as 960 ms
    EXPECT_TRUE(Frame(replay));
    EXPECT_EQ(Routed().size(), 1u);
    clock.Advance(1);
    EXPECT_TRUE(Frame(replay));
    ASSERT_EQ(Routed().size(), 2u);
    EXPECT_EQ(Routed()[1], (Record{4, 72, 9, 8, 0}));
    // The 5-second pause is cut: the walk comes at once, and the message 1 ms after it
    // is due in the same frame; then the file ends.
    clock.Advance(1);
    EXPECT_FALSE(Frame(replay));
    EXPECT_EQ(walks, std::vector<std::string>{"123"});
    ASSERT_EQ(Routed().size(), 3u);
    EXPECT_TRUE(finished);
    EXPECT_EQ(g_ClientConfig.PlayMode, -10);
    EXPECT_TRUE(BuffersClean());
    EXPECT_TRUE(Frame(replay));  // over: nothing more happens
    EXPECT_EQ(Routed().size(), 3u);
    EXPECT_EQ(forgotten, 1);
    EXPECT_EQ(walks.size(), 1u);
}

TEST_F(TraceTest, ReplayEndings) {
    struct Case {
        const char* what;
        const char* file;
        int routed;
        int playMode;
        bool finished;
    };
    std::vector<Case> cases = {
        {"no file", nullptr, 0, -1, false},
        {"no stamped line", "0 go2 1 2\r\n", 0, -1, false},
        {"markers only", "10 G1\n20 G22\n0 go2 3\r\n", 0, -1, true},
        {"end line", "10 03_40_02_00_\n20 E\n30 03_40_03_00_\n", 1, -1, false},
        {"bad line", "10 03_40_02_00_\nzz\n", 1, -1, true},
        {"bad records are not routed", "10 05_40_03_01_02_07_\n20 ff_ff_ff_ff_\n30 03_40_02_00_\n", 1, -10, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir.path() / "record.txt");
        if (c.file) dir.Write("record.txt", c.file);
        FakeNet() = FakeNetLinks();
        Routes() = RouteRecord();
        ForgetRequests();
        TestClock clock(5000);
        g_ClientConfig.PlayMode = 1;
        TraceReplay replay;
        for (int i = 0; i < 20 && g_ClientConfig.PlayMode > 0; ++i) {
            Frame(replay);
            clock.Advance(100);
        }
        EXPECT_EQ(static_cast<int>(Routed().size()), c.routed);
        EXPECT_EQ(g_ClientConfig.PlayMode, c.playMode);
        EXPECT_EQ(finished, c.finished);
        EXPECT_EQ(ChatText(), "");  // the frame says it, not the replay
    }
}

TEST_F(TraceTest, ReplayFastForward) {
    dir.Write("record.txt", "10 03_40_01_00_\n20 G5\n30 03_40_02_00_\n40 03_40_03_00_\n50 03_40_04_00_\n");
    TestClock clock(1000);
    g_ClientConfig.PlayMode = 3;  // about the first three lines go by at once, walks not applied
    TraceReplay replay;
    Frame(replay);
    EXPECT_EQ(Routed(), (std::vector<Record>{{3, 64, 1, 0}}));
    EXPECT_TRUE(walks.empty());
    EXPECT_EQ(forgotten, 1);
    Frame(replay);
    EXPECT_EQ(Routed().size(), 2u);
    EXPECT_EQ(Routed().back(), (Record{3, 64, 2, 0}));
}

TEST_F(TraceTest, RecordAndReplayRoundTrip) {
    std::vector<Record> records = {Short(MessageType::kWalk, {1}),
                                   Long(LongMessageType::kChatLogText, Record(200, 'c')),
                                   Short(MessageType::kHitEffect, {2, 3}), Short(MessageType::kNumber74, {})};
    std::vector<uint32_t> gaps = {0, 300, 900, 2500};
    {
        TestClock clock(7000);
        for (size_t i = 0; i < records.size(); ++i) {
            clock.Advance(gaps[i]);
            auto client = ClientWith({records[i]});
            ReceiveNetworkMessages(*client, RecordAndRoute);
        }
    }
    game->chat.log->Clear();
    Routes() = RouteRecord();
    TestClock clock(500000);
    g_ClientConfig.PlayMode = 1;
    TraceReplay replay;
    for (int i = 0; i < 500 && g_ClientConfig.PlayMode > 0; ++i) {
        Frame(replay);
        clock.Advance(10);
    }
    EXPECT_EQ(Routed(), (std::vector<Record>{records[0], records[2], records[3]}));
    EXPECT_EQ(ChatText().substr(0, 200), std::string(200, 'c'));
    EXPECT_TRUE(ChatFromNoPlayer());
    const std::vector<uint32_t>& at = Routes().messageTimes;
    ASSERT_EQ(at.size(), 3u);
    // Paced from the frame that started the replay (at 500000): 1200 ms recorded play as 1280.
    EXPECT_EQ(at[1], 500000u + 1280u);
    EXPECT_LE(at[2] - at[1], 10u);  // a pause of 2 s or more is cut
}

TEST_F(TraceTest, ReadTraceFileGivesEveryWholeMessage) {
    dir.Write("t.txt", "10 03_01_01_00_\n20 G5\n0 go2 1 2\r\n30 05_3d_03_01_02_07_\n40 ff_ff_04_00_05_06_\n");
    std::vector<Record> got;
    ASSERT_TRUE(ReadTraceFile("t.txt", [](uint8_t* r, size_t n, void* c) {
        static_cast<std::vector<Record>*>(c)->emplace_back(r, r + n);
    }, &got));
    EXPECT_EQ(got, (std::vector<Record>{{3, 1, 1, 0}, Long(5, {6})}));
    EXPECT_FALSE(ReadTraceFile("missing.txt", [](uint8_t*, size_t, void*) {}, nullptr));
}

TEST_F(TraceTest, RandomTraceFilesNeverBreakTheReplay) {
    std::mt19937 rng(99);
    const char alphabet[] = "0123456789abcdefGEg_ _\n\r\t";
    for (int round = 0; round < 200; ++round) {
        std::string text;
        size_t length = rng() % 3000;
        for (size_t i = 0; i < length; ++i) text += alphabet[rng() % (sizeof alphabet - 1)];
        if (round % 10 == 0) text += std::string(250000, '1') + "_\n";  // longer than a line may be
        dir.Write("record.txt", text);
        TestClock clock(1000);
        g_ClientConfig.PlayMode = 1 + static_cast<int>(rng() % 3);
        FakeNet() = FakeNetLinks();
        Routes() = RouteRecord();
        TraceReplay replay;
        for (int i = 0; i < 50 && g_ClientConfig.PlayMode > 0; ++i) {
            Frame(replay);
            clock.Advance(3000);
        }
        EXPECT_LE(g_ClientConfig.PlayMode, 0);
        for (const auto& r : Routed()) ASSERT_EQ(CheckMessageFrame(r.data(), r.size()), r.size());
        EXPECT_TRUE(BuffersClean());
    }
    // The decoder alone, on raw random text, never writes past its buffer.
    uint8_t out[16];
    for (int round = 0; round < 2000; ++round) {
        std::string word;
        for (size_t i = rng() % 80; i > 0; --i) word += alphabet[rng() % 17];
        size_t n = DecodeTraceMessage(word.c_str(), out, sizeof out);
        ASSERT_LE(n, sizeof out);
    }
}

// A map change loads the map in the frame that takes it: it is the last record routed in
// its frame. A map change with another right behind it is replaced by it: taken and
// traced in the same frame, not routed, so a run of changes (to one map or to several)
// loads only its last map, and the records behind the run come in the next frame. Each
// case: the records, then what each frame routed (a map change as 100 + its map).
TEST_F(TraceTest, ARunOfMapChangesRoutesOnlyItsLast) {
    TestClock clock(0x500);  // time stands still: a slow machine ends no frame early
    auto change = [](uint8_t map) { return Short(MessageType::kMapChange, {map, 0, 24, 0, 22, 0, 'm', 0}); };
    auto walk = [](uint8_t i) { return Short(MessageType::kWalk, {i}); };
    // Too short to name a cell: it loads nothing and replaces nothing.
    const Record stub = Short(MessageType::kMapChange, {5, 0});
    const struct {
        const char* name;
        std::vector<Record> records;
        std::vector<std::vector<int>> frames;
    } cases[] = {
        {"copies of one change",
         {walk(0), change(3), change(3), change(3), walk(1)},
         {{0, 103}, {1}}},
        {"changes to two maps by turns",
         {change(3), change(4), change(3), change(4), change(3), change(4), walk(1)},
         {{104}, {1}}},
        {"runs apart",
         {walk(0), change(3), walk(1), change(3), change(4), change(3), walk(2), change(4)},
         {{0, 103}, {1, 103}, {2, 104}}},
        {"a stub in the run",
         {change(3), stub, change(4), walk(1)},
         {{103}, {105}, {104}, {1}}},
    };
    for (const auto& c : cases) {
        Routes() = RouteRecord();
        std::remove("record.txt");
        auto client = ClientWith(c.records);
        std::vector<std::vector<int>> frames;
        for (size_t frame = 0; frame < 2 * c.records.size() && client->HasReceived(); ++frame) {
            const size_t before = Routed().size();
            ReceiveNetworkMessages(*client, RecordAndRoute, PassReplacedServerMessage);
            std::vector<int> routed;
            for (size_t i = before; i < Routed().size(); ++i) {
                const Record& r = Routed()[i];
                routed.push_back(r[1] == static_cast<uint8_t>(MessageType::kMapChange) ? 100 + r[2] : r[2]);
            }
            frames.push_back(routed);
        }
        EXPECT_EQ(frames, c.frames) << c.name;
        const std::string trace = Trace();
        EXPECT_EQ(static_cast<size_t>(std::count(trace.begin(), trace.end(), '\n')), c.records.size())
            << c.name << ": every record taken is traced";
    }
}

// The replaced records cost a look at the next one each and are not held to the budget of
// routed records: a frame takes thousands of them, and a run longer than that drains over
// the next frames, a map loaded in each, with the record behind it in the frame after its
// end.
TEST_F(TraceTest, ReplacedMapChangesDrainThousandsAFrame) {
    TestClock clock(0x500);
    std::vector<Record> records;
    for (int i = 0; i < kReplacedRecordsPerFrame + 1 + 10; ++i)
        records.push_back(Short(MessageType::kMapChange, {static_cast<uint8_t>(3 + i % 2), 0, 24, 0, 22, 0, 'm', 0}));
    records.push_back(Short(MessageType::kWalk, {9}));
    auto client = ClientWith(records);
    ReceiveNetworkMessages(*client, RecordAndRoute, PassReplacedServerMessage);
    ASSERT_EQ(Routed().size(), 1u);
    EXPECT_EQ(Routed()[0][2], 3 + kReplacedRecordsPerFrame % 2) << "the budget's last, routed";
    ReceiveNetworkMessages(*client, RecordAndRoute, PassReplacedServerMessage);
    ASSERT_EQ(Routed().size(), 2u);
    EXPECT_EQ(Routed()[1], records[records.size() - 2]) << "the run's last";
    EXPECT_TRUE(client->HasReceived()) << "the walk waits for the next frame";
    ReceiveNetworkMessages(*client, RecordAndRoute, PassReplacedServerMessage);
    ASSERT_EQ(Routed().size(), 3u);
    EXPECT_EQ(Routed().back()[1], static_cast<uint8_t>(MessageType::kWalk));
}

// A run has a time of its own: one that begins when the frame's time is nearly spent
// still goes on, and past its own time the change in hand is routed.
TEST_F(TraceTest, ARunOfMapChangesHasATimeOfItsOwn) {
    TestClock clock(0x500);
    static TestClock* slow;
    static int looks;
    slow = &clock;
    looks = 0;
    std::vector<Record> records = {Short(MessageType::kWalk, {1})};
    for (int i = 0; i < 200; ++i)
        records.push_back(Short(MessageType::kMapChange, {static_cast<uint8_t>(3 + i % 2), 0, 24, 0, 22, 0, 'm', 0}));
    auto client = ClientWith(records);
    // The walk in front takes all but a millisecond of the frame's time; each look at the
    // record behind a change takes one.
    ReceiveNetworkMessages(
        *client,
        [](uint8_t* message, size_t capacity) {
            if (message[1] == static_cast<uint8_t>(MessageType::kWalk)) slow->Advance(kReceiveMillisecondsPerFrame - 1);
            return RecordAndRoute(message, capacity);
        },
        [](uint8_t* message, size_t capacity, const uint8_t* next, size_t length) {
            if (message[1] == static_cast<uint8_t>(MessageType::kMapChange)) {
                ++looks;
                slow->Advance(1);
            }
            return PassReplacedServerMessage(message, capacity, next, length);
        });
    ASSERT_EQ(Routed().size(), 2u);
    EXPECT_EQ(looks, static_cast<int>(kReceiveMillisecondsPerFrame) + 1) << "the first, then one a millisecond";
    EXPECT_EQ(Routed()[1], records[static_cast<size_t>(looks) + 1]) << "the change in hand when the time ran out";
    EXPECT_TRUE(client->HasReceived());
}
