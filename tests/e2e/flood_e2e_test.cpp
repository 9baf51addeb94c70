// A server that sends records as fast as the socket takes them: the real program keeps
// drawing its frames, ends at once on SIGTERM, and its record file holds whole lines only,
// up to the size limit of "kq.ini". A run of map changes loads only its last map: the
// records behind it come within a few frames, the world stays drawn and the last change
// wins.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/programrun.h"
#include "support/shots.h"

namespace {

namespace fs = std::filesystem;

// The status text of the game screen (long message 57): cheap for the client, so the
// flood measures the receive step itself.
constexpr char kFloodText[] = "flood of status lines 0123456789abcdefghijklmnopqrstuvwxyz";

std::string FloodScript(int milliseconds) {
    return std::string("hello key\n"
                       "short 73 1 0 0 hex:0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20 i32:1000\n"
                       "flood ") +
           std::to_string(milliseconds) + " long 57 \"text:" + kFloodText + "\"\n";
}

// The trace of the flood record as "record.txt" writes it after its time stamp.
std::string FloodTraceWord() {
    std::vector<uint8_t> bytes = {0xFF, 0xFF, 0, 0, 57};
    for (const char* p = kFloodText; *p; ++p) bytes.push_back(static_cast<uint8_t>(*p));
    size_t n = bytes.size() - 2;  // the length field: the whole record, terminator included, less 3
    bytes[2] = static_cast<uint8_t>(n);
    bytes[3] = static_cast<uint8_t>(n >> 8);
    std::string word;
    char hex[4];
    for (uint8_t b : bytes) {
        std::snprintf(hex, sizeof hex, "%02x_", b);
        word += hex;
    }
    return word;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

size_t FloodCount(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// "kq.ini" of a launcher start with the progress log (the frame writes "in Idle" to
// "log.txt" once a frame: the frame count) and recording on, up to recordLimit MB.
void WriteFloodConfig(const GameCopy& game, int port, int recordLimit) {
    std::ofstream out(game.Path("kq.ini"), std::ios::binary | std::ios::trunc);
    out << "[LOGIN]\r\nNoUpdate=0\r\nWriteLog=1\r\nRecord=1\r\nHost=127.0.0.1\r\nPort=" << port << "\r\n";
    out << "RecordLimit=" << recordLimit << "\r\n";
    out << "[CHS]\r\nLOCAL=1\r\n";
}

size_t FramesSoFar(const GameCopy& game) { return FloodCount(ReadAll(game.Path("log.txt")), "in Idle\n"); }

size_t RecordBytes(const GameCopy& game) {
    std::error_code ec;
    uintmax_t size = fs::file_size(game.Path("record.txt"), ec);
    return ec ? 0 : static_cast<size_t>(size);
}

// A recorded message is whole when its bytes ("%02x_" each) match its own length: a
// short one n + 1 bytes, a long one (ff ff, 16-bit length N) N + 2 without its terminator.
bool WholeRecordWord(const std::string& word) {
    if (word.empty() || word.size() % 3 != 0) return false;
    std::vector<unsigned> bytes;
    for (size_t i = 0; i < word.size(); i += 3) {
        if (word[i + 2] != '_' || !std::isxdigit(static_cast<unsigned char>(word[i])) ||
            !std::isxdigit(static_cast<unsigned char>(word[i + 1])))
            return false;
        bytes.push_back(static_cast<unsigned>(std::stoul(word.substr(i, 2), nullptr, 16)));
    }
    if (bytes.size() > 4 && bytes[0] == 0xFF && bytes[1] == 0xFF) return bytes.size() == (bytes[2] | bytes[3] << 8) + 2u;
    return bytes.size() == bytes[0] + 1u;
}

// Every line of the record file is whole: a time stamp, then the connection marker or a
// whole message. Returns the number of flood lines.
size_t CheckRecordLines(const std::string& trace, std::string* problem) {
    const std::string flood = FloodTraceWord();
    if (trace.empty() || trace.back() != '\n') {
        *problem = "the file does not end with a whole line";
        return 0;
    }
    size_t floodLines = 0;
    std::string_view rest(trace);
    while (!rest.empty()) {
        std::string_view line = rest.substr(0, rest.find('\n'));
        rest.remove_prefix(line.size() + 1);
        size_t blank = line.find(' ');
        std::string_view word = blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
        bool stamped = blank != std::string_view::npos && blank > 0 &&
                       line.find_first_not_of("0123456789abcdef") == blank;
        if (stamped && word == flood) {
            ++floodLines;
        } else if (!stamped || (word.substr(0, 11) != "G127.0.0.1:" && !WholeRecordWord(std::string(word)))) {
            *problem = "unexpected line: " + std::string(line.substr(0, 120));
            return floodLines;
        }
    }
    return floodLines;
}

struct FloodRun {
    ScriptedServer server;
    GameCopy game;
    std::unique_ptr<ProgramRun> run;

    FloodRun(int floodMs, int recordLimit) : server(FloodScript(floodMs)) {
        if (!server.Started() || !game.Copied()) return;
        game.WriteServerList(server.Port());
        WriteFloodConfig(game, server.Port(), recordLimit);
        run = std::make_unique<ProgramRun>("zvmain", std::vector<std::string>{"run", "ticket-42"}, game.Folder(),
                                           std::vector<std::pair<std::string, std::string>>{{"ZV_CHARS_AT_START", "13"}});
    }
    // The flood has begun and the frame runs.
    bool WaitFlooding() {
        if (!run || !server.WaitLine("E flood started", 10000)) return false;
        for (uint64_t deadline = NowMs() + 10000; NowMs() < deadline && run->Running(); usleep(10000))
            if (FramesSoFar(game) > 0) return true;
        return false;
    }
};

}  // namespace

// Under the flood the frame goes on at 30 frames a second or more (the receive step takes
// a budget of records a frame; the rest waits in the ring and in the socket), SIGTERM ends
// the program within a second, and every line it recorded is whole.
TEST(Flood, FrameKeepsDrawingAndSigtermEndsTheProgramAtOnce) {
    // A limit far above what the run writes: the recording goes on until the signal.
    FloodRun f(15000, 1024);
    ASSERT_TRUE(f.run && f.run->Result().started) << (f.run ? f.run->Result().output : "no server or game");
    ASSERT_TRUE(f.WaitFlooding()) << f.server.Log() << "\n" << Describe(f.run->Wait(100));
    usleep(500000);  // the ring and the socket fill up

    // The sanitizer tree's program runs several times slower: its pace is measured against
    // the same goals stretched as the harness stretches its waits.
    const double slower = HarnessMs(1000) / 1000.0;
    // The pace over 1.5 s. The test server is a script: beside other tests it can fall
    // behind for a moment and leave the client nothing to take, so a slow stretch is
    // measured again, up to three stretches in all.
    double fps = 0, recordsPerSecond = 0;
    size_t frames = 0;
    double seconds = 0;
    for (int stretch = 0; stretch < 3 && recordsPerSecond <= 1000.0 / slower; ++stretch) {
        uint64_t start = NowMs();
        size_t framesBefore = FramesSoFar(f.game);
        size_t bytesBefore = RecordBytes(f.game);
        usleep(1500000);
        frames = FramesSoFar(f.game) - framesBefore;
        // The records taken: the trace grew by their lines (a time stamp of about 7 digits each).
        size_t lines = (RecordBytes(f.game) - bytesBefore) / (FloodTraceWord().size() + 9);
        seconds = static_cast<double>(NowMs() - start) / 1000.0;
        fps = static_cast<double>(frames) / seconds;
        recordsPerSecond = static_cast<double>(lines) / seconds;
    }

    std::string log = f.server.Log();
    uint64_t signalled = NowMs();
    f.run->Signal(SIGTERM);
    const RunResult& r = f.run->Wait(10000);
    double exitSeconds = static_cast<double>(NowMs() - signalled) / 1000.0;
    std::printf("flood: %.1f frames/s, %.0f records/s taken; SIGTERM to exit %.3f s\n", fps, recordsPerSecond,
                exitSeconds);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r);
    EXPECT_LT(exitSeconds, 1.0 * slower) << Describe(r);
    EXPECT_GE(fps, 30.0 / slower) << frames << " frames in " << seconds << " s";
    // The flood was still running: the server had more to send than the client took.
    EXPECT_EQ(log.find("E flood ended"), std::string::npos) << log.substr(0, 2000);
    EXPECT_GT(recordsPerSecond, 1000.0 / slower);

    std::string problem;
    size_t floodLines = CheckRecordLines(ReadAll(f.game.Path("record.txt")), &problem);
    EXPECT_EQ(problem, "");
    EXPECT_GT(floodLines, 0u);
    EXPECT_EQ(r.output.find("reached its size limit"), std::string::npos) << r.output;
}

// "kq.ini" [LOGIN] RecordLimit=1: the record file stops below 1 MiB, with whole lines,
// and the program says so once; the frame goes on.
TEST(Flood, RecordFileStopsAtItsLimit) {
    FloodRun f(15000, 1);
    ASSERT_TRUE(f.run && f.run->Result().started) << (f.run ? f.run->Result().output : "no server or game");
    ASSERT_TRUE(f.WaitFlooding()) << f.server.Log() << "\n" << Describe(f.run->Wait(100));
    const std::string record = f.game.Path("record.txt");
    // Until a flood line no longer fits: then the file stands still.
    const size_t lineBytes = FloodTraceWord().size() + 10;
    for (uint64_t deadline = NowMs() + 20000; NowMs() < deadline && f.run->Running(); usleep(20000)) {
        std::error_code ec;
        uintmax_t size = fs::file_size(record, ec);
        if (!ec && size + lineBytes > (1u << 20)) break;
    }
    size_t frames = FramesSoFar(f.game);
    usleep(300000);
    EXPECT_GT(FramesSoFar(f.game), frames);
    f.run->Signal(SIGTERM);
    const RunResult& r = f.run->Wait(10000);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r);

    std::string trace = ReadAll(record);
    EXPECT_LE(trace.size(), 1u << 20);
    EXPECT_GT(trace.size() + lineBytes, 1u << 20);
    std::string problem;
    CheckRecordLines(trace, &problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(FloodCount(r.output, "record.txt reached its size limit of 1 MB"), 1u) << r.output;
}

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// Map changes as the server writes them: to map 3 (大地图) and to the town (新手村, map
// 100), both on (24, 22).
constexpr char kToMap3[] = "0e3c030018001600b4f3b5d8cdbc00";
constexpr char kToTown[] = "0e3c640018001600d0c2cad6b4e500";
constexpr int kAlternatingPairs = 1000;

// A monster of the town's kind placed on (x, 22).
std::string Monster(int id, int x) {
    return "short 105 128 i32:" + std::to_string(id) + " i16:" + std::to_string(x) +
           U8(u8" i16:22 5 128 1 i32:1201 0 0 i32:0 \"text:史莱姆|||| 怪物\" zero:41");
}

// A chat line holding `word` brings a monster (the mark of the flood's start), then in one
// write 2,000 map changes to one map and the other, the last to `last`, then a monster
// beside the hero on that map.
std::string AlternatingRule(const std::string& word, int mark, const char* other, const char* last, int monster) {
    std::string rule = "match \".*" + word + ".*\": " + Monster(mark, 28) + " ; raw hex:";
    for (int i = 0; i < kAlternatingPairs; ++i) rule += std::string(other) + last;
    return rule + " ; " + Monster(monster, 26) + " ; event " + word + " sent\n";
}

// The frame (counted by the progress log's "in Idle") in which each record of a person
// other than the hero was handled, in order.
std::vector<size_t> PersonRecordFrames(const GameCopy& game) {
    std::vector<size_t> frames;
    std::istringstream log(ReadAll(game.Path("log.txt")));
    size_t frame = 0;
    for (std::string line; std::getline(log, line);) {
        if (line == "in Idle") ++frame;
        if (line == "find person") frames.push_back(frame);
    }
    return frames;
}

}  // namespace

// Two floods of 2,000 map changes back and forth between two maps, each between two
// monsters: the frames from the first monster to the second are a handful, not one for
// each change (only the last map of a run is loaded), the hero and the monster after the
// run stand on the run's last map, and its ground is drawn under the same HUD. Counted in
// frames: the wall clock's drain is printed.
class AlternatingMapFlood : public ::testing::TestWithParam<const char*> {};

TEST_P(AlternatingMapFlood, ARunOfChangesLoadsItsLastMapAndTheRecordsBehindItComeAtOnce) {
    ScriptedServer server(QuietLoginScript(AlternatingRule("floodthere", 2002, kToTown, kToMap3, 2001) +
                                           AlternatingRule("floodback", 2003, kToMap3, kToTown, 2004)));
    GameCopy game;
    ASSERT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, true);  // the progress log counts the frames
    auto shot = [&](const std::string& name) {
        const std::string path = ShotPath(std::string(GetParam()) + "_" + name);
        std::filesystem::remove(path);
        return path;
    };
    const std::string before = shot("altflood_before.bmp"), mid = shot("altflood_mid.bmp"),
                      after = shot("altflood_after.bmp");
    const std::string input = std::string(kDemoLoginInput) + "wait at 24,22;30:shot " + before +
                              ";32:chars floodthere;34:key 13;wait person 2001;wait map 3;shot " + mid +
                              ";2:key 13;4:chars floodback;6:key 13;wait person 2004;wait map 100;shot " + after + ";2:quit";
    ProgramRun run(GetParam(), {}, game.Folder(),
                   Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    // The wall clock from each flood's write to the monster behind it, for the printed line.
    double drainSeconds[2] = {-1, -1};
    for (int k = 0; k < 2; ++k) {
        if (!server.WaitLine(k == 0 ? "E floodthere sent" : "E floodback sent", 120000)) break;
        const uint64_t sent = NowMs();
        while (run.Running() && PersonRecordFrames(game).size() < 2u * (k + 1) && NowMs() - sent < 120000) usleep(5000);
        drainSeconds[k] = static_cast<double>(NowMs() - sent) / 1000.0;
    }
    const RunResult& r = run.Wait(240000);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << server.Log().substr(0, 4000);

    const std::vector<size_t> frames = PersonRecordFrames(game);
    for (size_t k = 0; k + 1 < frames.size(); k += 2)
        std::printf("%s: %d alternating map changes drained in %zu frames, %.2f s\n", GetParam(), 2 * kAlternatingPairs,
                    frames[k + 1] - frames[k], drainSeconds[k / 2]);
    ASSERT_EQ(frames.size(), 4u) << "the two marks and the two monsters\n" << server.Log().substr(0, 4000);
    // One load a change was 2,000 frames. A frame takes the run up to its own budget of
    // records and time, so a busy machine may cut it a few times more.
    for (size_t k : {size_t{0}, size_t{2}}) {
        EXPECT_GE(frames[k + 1], frames[k] + 1);
        EXPECT_LE(frames[k + 1] - frames[k], 100u);
    }

    BmpPicture town, other, last;
    ASSERT_TRUE(town.Load(before) && other.Load(mid) && last.Load(after));
    // The world between the hero's panel and the chat display; the HUD's most opaque parts
    // (the ground shows through its panels): the portrait, the hero's bars and the chat
    // display's buttons.
    constexpr Rect kWorld = {0, 70, 800, 420};
    EXPECT_GT(Differing(town, other, kWorld), kWorld.Area() / 3) << "map 3's ground is drawn";
    for (Rect hud : {Rect{6, 6, 54, 56}, Rect{62, 26, 210, 52}, Rect{4, 462, 34, 586}})
        EXPECT_LT(Differing(town, other, hud), hud.Area() / 5) << "under the game screen's HUD";
    EXPECT_LT(Differing(town, last, kWorld), kWorld.Area() / 10) << "the town again";
}

INSTANTIATE_TEST_SUITE_P(Programs, AlternatingMapFlood, ::testing::Values("zvmain", "vorlek"));

namespace {

// The town's scene; a chat line holding "floodnow" brings two seconds of map changes to
// the town again, as fast as the socket takes them, then a monster beside the hero.
std::string SameMapFloodScript() {
    return U8(u8"match \".*floodnow.*\": event flood begins ; flood 2000 short 60 i16:100 i16:24 i16:22 "
              u8"\"text:新手村\" ; short 105 128 i32:2001 i16:26 i16:22 5 128 1 i32:1201 0 0 i32:0 "
              u8"\"text:史莱姆|||| 怪物\" zero:41 ; event monster sent\n") +
           LoginScriptWithScene();
}

}  // namespace

// After a two-second flood of map changes the record behind them arrives within a bounded
// time (the changes to the same map are cheap, several go in a frame), and the frames go
// on while the backlog drains. The server's writes wait while the socket is full: its
// flood ends once the client has taken all but the socket's backlog. The flood takes
// three processors for its length, so it stays out of the sanitizer tree's runs beside
// the flood that measures the receive step's pace.
TEST(MapFlood, TheRecordAfterTwoSecondsOfOneMapChangeArrivesSoon) {
    ScriptedServer server(SameMapFloodScript());
    GameCopy game;
    ASSERT_TRUE(server.Started() && game.Copied());
    game.WriteServerList(server.Port());
    game.WriteConfig(server.Port(), 1, true);  // the log counts the frames
    const std::string input =
        std::string(kDemoLoginInput) + "wait at 24,22;2:chars floodnow;4:key 13;wait person 2001;2:quit";
    ProgramRun run("zvmain", {}, game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "200000"}});
    ASSERT_TRUE(server.WaitLine("E flood started", 40000)) << server.Log();
    const uint64_t started = NowMs();
    const size_t framesBefore = FramesSoFar(game);
    const RunResult& r = run.Wait(50000);
    const double seconds = static_cast<double>(NowMs() - started) / 1000.0, drain = seconds - 2.0;
    const double fps = static_cast<double>(FramesSoFar(game) - framesBefore) / seconds;
    std::string log = server.Log();
    const size_t count = log.find("E flood ended: ");
    std::printf("map change flood: %s; drained in %.1f s at %.0f frames/s\n",
                count == std::string::npos ? "?" : log.substr(count, log.find('\n', count) - count).c_str(), drain, fps);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << log.substr(0, 4000);
    // Beside the other tests the frame rate halves: the bound is a frame every 66 ms.
    const double slower = HarnessMs(1000) / 1000.0;
    EXPECT_LT(drain, 30.0 * slower);
    EXPECT_GE(fps, 15.0 / slower);
}
