// A pack member that claims far more bytes than it holds, met by the real program.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "e2e/programrun.h"

namespace {

std::string FileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Makes a member of a zip archive claim another size, in its local header and in the
// central directory alike. Returns how many places were changed (2 when found).
int ClaimSize(std::string* zip, const std::string& member, uint32_t size) {
    std::string& z = *zip;
    auto u16 = [&](size_t at) { return static_cast<size_t>(static_cast<uint8_t>(z[at]) | static_cast<uint8_t>(z[at + 1]) << 8); };
    auto put32 = [&](size_t at) {
        for (int k = 0; k < 4; ++k) z[at + k] = static_cast<char>(size >> (8 * k));
    };
    int patched = 0;
    for (size_t at = 0; (at = z.find("PK", at)) != std::string::npos; ++at) {
        if (z.compare(at, 4, "PK\x03\x04") == 0 && at + 30 <= z.size() && u16(at + 26) == member.size() &&
            z.compare(at + 30, member.size(), member) == 0) {
            put32(at + 22);
            ++patched;
        } else if (z.compare(at, 4, "PK\x01\x02") == 0 && at + 46 <= z.size() && u16(at + 28) == member.size() &&
                   z.compare(at + 46, member.size(), member) == 0) {
            put32(at + 24);
            ++patched;
        }
    }
    return patched;
}

// The address space the program is started with outside the sanitizer build: far below
// the 2 GB a buffer sized from the claim would need, far above what a run takes.
#if defined(__SANITIZE_ADDRESS__)
constexpr rlim_t kAddressLimit = 0;  // the sanitizer reserves terabytes of shadow
#else
constexpr rlim_t kAddressLimit = rlim_t{1536} << 20;
#endif

}  // namespace

// The server list's background claims 0x7FFFFFFF bytes in its pack: the picture is
// refused at once, and the program starts, shows the rest of the server list and ends
// after its frames as any run does.
TEST(HugeMember, IsRefusedAndTheServerListStillShows) {
    GameCopy game;
    ASSERT_TRUE(game.Copied());
    game.WriteServerList(9);
    game.WriteConfig(9, 1, false);
    std::string pack = FileBytes(game.Path("menu/server.dat"));
    ASSERT_EQ(2, ClaimSize(&pack, "menu/server/back.tcb", 0x7FFFFFFF));
    std::ofstream(game.Path("menu/server.dat"), std::ios::binary | std::ios::trunc) << pack;
    std::string shot = (game.dir().path() / "last.bmp").string();

    rlimit saved{};
    ASSERT_EQ(0, getrlimit(RLIMIT_AS, &saved));
    if (kAddressLimit != 0) {
        rlimit limited{kAddressLimit, saved.rlim_max};
        ASSERT_EQ(0, setrlimit(RLIMIT_AS, &limited));
    }
    // The child keeps the limit it was started with; this process gets its own back.
    ProgramRun run("zvmain", {}, game.Folder(),
                   {{"ZV_QUIT_AFTER_FRAMES", "40"}, {"ZV_SCREENSHOT_AT_EXIT", shot}});
    ASSERT_EQ(0, setrlimit(RLIMIT_AS, &saved));
    const RunResult& r = run.Wait(20000);
    ASSERT_TRUE(r.exited && r.exitCode == 0) << Describe(r);

    BmpPicture picture;
    ASSERT_TRUE(picture.Load(shot)) << Describe(r);
    // No background picture (its panels are part of it); the selected group and server
    // rows, drawn from the pack's other members, are there.
    EXPECT_EQ(0u, picture.At(40, 40));
    EXPECT_EQ(0u, picture.At(225, 330));
    for (auto [x, y] : {std::pair{140, 185}, std::pair{570, 182}}) {
        uint32_t rgb = picture.At(x, y);
        EXPECT_NEAR(static_cast<int>(rgb >> 16 & 0xFF), 90, 16) << x << "," << y;
        EXPECT_NEAR(static_cast<int>(rgb & 0xFF), 160, 16) << x << "," << y;
    }
}
