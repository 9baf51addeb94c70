// The tutorial tips file under a burst of the server's tips: it is written once the burst
// has passed, holds every tip then and at the session's end, and the bytes the program
// writes stay near the file's size; a large tips file at the start costs little memory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/programrun.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// A tip record (message 99): 16-bit id, its title blank-padded to 20 bytes, a text of
// about 200 bytes.
std::string TipTitle(int id) { return "tip " + std::to_string(id); }
std::string TipText(int id) { return "text of tip " + std::to_string(id) + " " + std::string(180, 'x'); }

// The records as the server's raw bytes, one "hex:" word each (the server reads many short
// words much faster than one long one).
std::string TipsHex(int first, int count) {
    std::string hex;
    char byte[3];
    for (int id = first; id < first + count; ++id) {
        std::string payload;
        payload += static_cast<char>(id & 0xFF);
        payload += static_cast<char>(id >> 8 & 0xFF);
        std::string title = TipTitle(id);
        title.resize(20, ' ');
        payload += title + TipText(id);
        std::string record;
        record += static_cast<char>(payload.size() + 2);
        record += static_cast<char>(99);
        record += payload;
        record += '\0';
        hex += " hex:";
        for (unsigned char c : record) {
            std::snprintf(byte, sizeof byte, "%02x", c);
            hex += byte;
        }
    }
    return hex;
}

std::string TipLines(int first, int count) {
    std::string lines;
    for (int id = first; id < first + count; ++id)
        lines += std::to_string(id) + "$" + TipTitle(id) + "$" + TipText(id) + "$\n";
    return lines;
}

std::string MonsterRecord(int id) {
    return U8(u8"short 105 128 i32:") + std::to_string(id) +
           U8(u8" i16:26 i16:22 5 128 1 i32:1201 0 0 i32:0 \"text:史莱姆|||| 怪物\" zero:41");
}

std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A number of a /proc text ("wchar: 123", "VmHWM:  4567 kB"); -1 when it is missing.
long long ProcNumber(const std::string& text, const std::string& key) {
    const size_t at = text.find(key + ":");
    if (at == std::string::npos) return -1;
    return std::atoll(text.c_str() + at + key.size() + 1);
}


constexpr int kBurst = 3000, kLate = 3;

}  // namespace

// A burst of tips, then (once the file was seen whole) three more just before the session
// ends: the file holds the burst while the program runs and every tip after it ends, and
// the program wrote a few times the file's size, not the file once for each tip.
TEST(TutorialTipsE2E, ABurstOfTipsIsWrittenOnceItHasPassedAndAtTheEnd) {
    const std::string script = "match \".*tipsnow.*\": raw" + TipsHex(1, kBurst) + " ; event burst sent ; pause 4000 ; " +
                               MonsterRecord(7001) + " ; event first monster sent\n" + "match \".*moretips.*\": raw" +
                               TipsHex(kBurst + 1, kLate) + " ; " + MonsterRecord(7002) + "\n";
    DemoGame demo(QuietLoginScript(script));
    ASSERT_TRUE(demo.Ready());
    const std::string input = std::string(kDemoLoginInput) +
                              "2:chars tipsnow;4:key 13;wait person 7001;2:key 13;4:chars moretips;6:key 13;wait person 7002;2:quit";
    ProgramRun run("zvmain", {}, demo.game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    const std::string file = demo.game.Path("menu/tutorial/info.dat");
    const std::string burst = TipLines(1, kBurst);
    ASSERT_TRUE(demo.server.WaitLine("E burst sent", 30000)) << demo.server.Log();
    bool whole = false;
    for (uint64_t deadline = NowMs() + HarnessMs(3500); !whole && NowMs() < deadline; usleep(20000))
        whole = ReadFileText(file) == burst;
    const std::string io = run.ProcFile("io"), status = run.ProcFile("status");
    EXPECT_TRUE(whole) << "the burst's tips are in the file while the program runs";
    const long long written = ProcNumber(io, "wchar"), peakKb = ProcNumber(status, "VmHWM");
    std::printf("%d tips: %lld bytes written, peak memory %lld kB\n", kBurst, written, peakKb);
    ASSERT_GE(written, 0) << io;
    EXPECT_LT(written, static_cast<long long>(3 * burst.size() + (4 << 20)));

    const RunResult& r = run.Wait(60000);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << demo.server.Log();
    EXPECT_EQ(ReadFileText(file), TipLines(1, kBurst + kLate)) << "the late tips are written at the end";
    for (const auto& entry : std::filesystem::directory_iterator(demo.game.Path("menu/tutorial")))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// A 16 MB tips file of short lines: the game screen comes up, the program's peak memory
// stays far below what a tip for each line would take, and the file is left as it was.
TEST(TutorialTipsE2E, ALargeTipsFileAtStartCostsLittleMemory) {
    DemoGame demo(QuietLoginScript("match \".*ready.*\": event ready ; pause 1500 ; " + MonsterRecord(7001) + "\n"));
    ASSERT_TRUE(demo.Ready());
    const std::string file = demo.game.Path("menu/tutorial/info.dat");
    std::filesystem::create_directories(demo.game.Path("menu/tutorial"));
    std::string lines;
    for (int i = 0; lines.size() < (16u << 20); ++i) lines += std::to_string(i % 100) + "$$$\n";
    std::ofstream(file, std::ios::binary) << lines;
    const std::string input = std::string(kDemoLoginInput) + "2:chars ready;4:key 13;wait person 7001;2:quit";
    ProgramRun run("zvmain", {}, demo.game.Folder(), Env{{"ZV_INPUT_AT_START", input}, {"ZV_QUIT_AFTER_FRAMES", "20000"}});
    ASSERT_TRUE(demo.server.WaitLine("E ready", 40000)) << demo.server.Log();
    const long long peakKb = ProcNumber(run.ProcFile("status"), "VmHWM");
    std::printf("a %zu byte tips file: peak memory %lld kB\n", lines.size(), peakKb);
    EXPECT_GT(peakKb, 0);
    EXPECT_LT(peakKb, 400 * 1024);
    const RunResult& r = run.Wait(60000);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r) << "\nserver log:\n" << demo.server.Log();
    EXPECT_EQ(ReadFileText(file).size(), lines.size());
}
