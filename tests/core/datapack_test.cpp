/*
 * Tests reading members out of pack files that are built on the spot by tools/mkpack.py. One
 * fixture packs three text members and checks ReadPackedFile's result, reported size and buffer
 * around the 1000-byte mark. The other packs images, text and a section file twice, rewrites the
 * claimed size of one set, and checks that readers neither stall nor take memory for the claim.
 * Packs are opened by relative name, so each fixture makes its temporary directory current first
 * and closes the pack in TearDown.
 */
#include "core/datapack.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "core/sectionfile.h"
#include "core/tcimage.h"
#include "engine/wfile.h"
#include "platform/clock.h"
#include "support/claimsize.h"
#include "support/tempdir.h"

namespace {

// The position decides the letter (byte 0 is 'a', byte 27 is 'b'), so a read from a wrong offset
// shows up unless the shift is a multiple of 26.
std::string Bytes(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
    return s;
}

class ReadPackedFileTest : public ::testing::Test {
protected:
    TempDir dir;
    // Must stay below dir: members are initialised in declaration order and this one takes
    // dir.path(). Destruction runs in reverse, so cwd ends before dir does.
    ScopedCwd cwd{dir.path()};

    void SetUp() override {
        dir.Write("stage/filter/s999.txt", Bytes(999));
        dir.Write("stage/filter/s1000.txt", Bytes(1000));
        dir.Write("stage/filter/s4097.txt", Bytes(4097));
        // The stage folder is not part of member names: stage/filter/s999.txt is later asked for
        // as filter/s999.txt. The script path is quoted so that spaces in it survive the shell.
        std::string cmd = std::string("python3 \"") + ZV_SOURCE_DIR + "/tools/mkpack.py\" stage filter.dat";
        ASSERT_EQ(0, std::system(cmd.c_str()));
        ASSERT_EQ(0, WFile::OpenDataFile("filter.dat"));
    }
    void TearDown() override { WFile::CloseDataFile("filter.dat"); }
};

TEST_F(ReadPackedFileTest, MembersUnderAThousandBytesAreRefusedWithTheirSize) {
    struct Case {
        const char* path;
        size_t size;
        bool ok;
    };
    // The sizes straddle the limit: 999 is refused, 1000 accepted. The last path is upper case
    // with a backslash, so the lookup has to ignore case and slash style.
    for (const Case& c : {Case{"filter/s999.txt", 999, false}, Case{"filter/s1000.txt", 1000, true},
                          Case{"FILTER\\S4097.TXT", 4097, true}}) {
        char* buffer = nullptr;
        uint32_t size = 0;
        EXPECT_EQ(c.ok, ReadPackedFile(c.path, &buffer, &size)) << c.path;
        EXPECT_EQ(c.size, size) << c.path;
        if (!c.ok) {
            EXPECT_EQ(nullptr, buffer) << c.path;
            continue;
        }
        ASSERT_NE(nullptr, buffer);
        EXPECT_EQ(Bytes(c.size), std::string(buffer, c.size));
        EXPECT_EQ(0, buffer[c.size]);  // the buffer is size + 1 bytes, zero-terminated
        delete[] buffer;
    }
}

TEST_F(ReadPackedFileTest, AMemberThatDoesNotOpenSetsNothing) {
    // A marker that is only compared, not dereferenced. Starting from null and 0 could not tell an
    // untouched output from one that was cleared.
    char* buffer = reinterpret_cast<char*>(this);
    uint32_t size = 12345;
    EXPECT_FALSE(ReadPackedFile("filter/none.txt", &buffer, &size));
    EXPECT_EQ(reinterpret_cast<char*>(this), buffer);
    EXPECT_EQ(12345u, size);
    EXPECT_FALSE(ReadPackedFile(nullptr, &buffer, &size));
}

TEST_F(ReadPackedFileTest, LooseFilesAreReadToo) {
    dir.Write("words.txt", Bytes(1500));
    char* buffer = nullptr;
    uint32_t size = 0;
    // words.txt lies beside the pack, not in it, and the leading backslash must still lead to the
    // current directory.
    ASSERT_TRUE(ReadPackedFile("\\words.txt", &buffer, &size));
    EXPECT_EQ(1500u, size);
    EXPECT_EQ(Bytes(1500), std::string(buffer, size));
    EXPECT_EQ(0, buffer[size]);
    delete[] buffer;
}

// ---- members that claim a size they do not hold ----

const std::string kDataPackFixtures = std::string(ZV_GAME_DIR) + "/../fixtures/images/";

// A file that does not open gives an empty string, because the stream iterator is at its end at
// once.
std::string FileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// ru_maxrss is the high-water mark of the whole process, in kilobytes on Linux. It does not fall
// when memory is freed, so callers compare a value taken before the work with one taken after.
long PeakResidentKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// A pack (built as the game's packs are) whose "claim/" members each claim 0x7FFFFFFF
// bytes; "good/" holds the same members honestly. Built once for the suite.
class ClaimedSizeTest : public ::testing::Test {
protected:
    static inline TempDir* packDir = nullptr;
    std::unique_ptr<ScopedCwd> cwd;

    static void SetUpTestSuite() {
        packDir = new TempDir;
        const char* names[] = {"a.tcb", "a.tca", "a.tcp", "words.txt", "area.ini"};
        const std::string bodies[] = {FileBytes(kDataPackFixtures + "full.tcb"), FileBytes(kDataPackFixtures + "full.tca"),
                                      FileBytes(kDataPackFixtures + "five.tcp"), Bytes(2000), "[area]\nname=north\n"};
        for (size_t i = 0; i < std::size(names); ++i) {
            packDir->Write(std::string("stage/claim/") + names[i], bodies[i]);
            packDir->Write(std::string("stage/good/") + names[i], bodies[i]);
        }
        ScopedCwd here(packDir->path());
        std::string cmd = std::string("python3 \"") + ZV_SOURCE_DIR + "/tools/mkpack.py\" stage plain.dat";
        // No assertion here: a failed script leaves claim.dat unwritten, and SetUp asserts before
        // each test that the pack opens.
        if (std::system(cmd.c_str()) != 0) return;
        std::string zip = packDir->Read("plain.dat");
        // Each pass works on the previous result, so all five claims end up in one archive.
        // 0x7FFFFFFF is 2147483647, the number the loaders' error text must contain.
        for (const char* n : names) zip = ClaimSize(zip, std::string("claim/") + n, 0x7FFFFFFF);
        packDir->Write("claim.dat", zip);
    }
    static void TearDownTestSuite() {
        delete packDir;
        packDir = nullptr;
    }
    void SetUp() override {
        cwd = std::make_unique<ScopedCwd>(packDir->path());
        // FileBytes turns an unreadable fixture into an empty string; this stops the test here
        // instead of letting it look like a loader failure.
        ASSERT_GT(FileBytes(kDataPackFixtures + "five.tcp").size(), 1000u);
        ASSERT_EQ(0, WFile::OpenDataFile("claim.dat"));
    }
    void TearDown() override { WFile::CloseDataFile("claim.dat"); }
};

// Each image loader refuses the claim at once with its usual error and a reason, takes
// no memory from the claim, and loads the honest member of the same pack.
TEST_F(ClaimedSizeTest, ImageLoadersRefuseAtOnceAndAllocateNothingLarge) {
    // The lambdas below hold references to these objects, so they must be declared before cases.
    // header is separate from tca so that LoadHeader is checked on an object that no full load has
    // filled.
    TcbImage tcb;
    TcaAnimation tca, header;
    TcpAnimation tcp;
    struct Case {
        const char* name;
        std::function<int(const std::string&)> load;
        std::function<bool()> empty;
    };
    const Case cases[] = {
        {"a.tcb", [&](const std::string& p) { return tcb.Load(p.c_str()); }, [&] { return !tcb.IsLoaded(); }},
        {"a.tca", [&](const std::string& p) { return tca.Load(p.c_str()); }, [&] { return tca.frames == nullptr; }},
        {"a.tca", [&](const std::string& p) { return header.LoadHeader(p.c_str(), 0); },
         [&] { return header.frameCount == 0 && header.width == 0; }},
        {"a.tcp", [&](const std::string& p) { return tcp.Load(p.c_str()); }, [&] { return tcp.frames == nullptr; }},
    };
    const long peakBefore = PeakResidentKb();
    for (const Case& c : cases) {
        const uint32_t start = timeGetTime();
        EXPECT_EQ(kImageLoadError, c.load(std::string("claim/") + c.name)) << c.name;
        // Unsigned subtraction keeps the elapsed time right even if the millisecond counter wraps
        // between the two calls.
        EXPECT_LT(timeGetTime() - start, 1000u) << c.name;
        EXPECT_NE(std::string::npos, ImageLoadError().find("2147483647")) << c.name << ": " << ImageLoadError();
        EXPECT_TRUE(c.empty()) << c.name;
        // The same object that just refused a claim loads the honest member, so a refusal must
        // also leave it usable.
        EXPECT_EQ(0, c.load(std::string("good/") + c.name)) << c.name << ": " << ImageLoadError();
        EXPECT_FALSE(c.empty()) << c.name;
    }
    // A caller's size past the member is refused the same way.
    EXPECT_EQ(kImageLoadError, tcb.Load("good/a.tcb", 0, 0x7FFFFFFF));
    EXPECT_NE(std::string::npos, ImageLoadError().find("past the end")) << ImageLoadError();
    // tcb still held good/a.tcb from the loop, so a failed load must also drop the earlier
    // picture.
    EXPECT_FALSE(tcb.IsLoaded());
    // Touching a 2 GB buffer would show in the peak; the honest images take far less.
    EXPECT_LT(PeakResidentKb() - peakBefore, 64 * 1024);
}

// ReadPackedFile reports the claimed size but gives no buffer; a section file keeps what
// the member really holds.
TEST_F(ClaimedSizeTest, WholeMemberReadersSizeFromWhatIsRead) {
    const long peakBefore = PeakResidentKb();
    const uint32_t start = timeGetTime();
    char* buffer = nullptr;
    uint32_t size = 0;
    EXPECT_FALSE(ReadPackedFile("claim/words.txt", &buffer, &size));
    EXPECT_EQ(0x7FFFFFFFu, size);
    EXPECT_EQ(nullptr, buffer);
    ASSERT_TRUE(ReadPackedFile("good/words.txt", &buffer, &size));
    EXPECT_EQ(Bytes(2000), std::string(buffer, size));
    delete[] buffer;

    SectionFile area;
    ASSERT_TRUE(area.Load("claim/area.ini"));
    char name[16];
    EXPECT_TRUE(area.GetValue("area", "name", name, sizeof name));
    EXPECT_STREQ("north", name);
    // The real text is 18 bytes long, and that is the length expected, not the 2147483647 claimed.
    EXPECT_EQ(std::string("[area]\nname=north\n").size(), area.Length());
    EXPECT_LT(timeGetTime() - start, 1000u);
    EXPECT_LT(PeakResidentKb() - peakBefore, 64 * 1024);
}

}  // namespace
