#include "engine/wfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "support/claimsize.h"
#include "support/storedzip.h"
#include "support/tempdir.h"

namespace {

std::string Pattern(size_t n, unsigned seed = 0) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + seed) & 0xFF);
    return s;
}

// Everything the file object can read of a name; empty and false when it does not open.
std::pair<bool, std::string> ReadAll(const char* path) {
    WFile f;
    if (f.Open(path) != 0) return {false, {}};
    std::string s(f.GetSize(), '\0');
    uint32_t got = 0;
    if (f.Read(s.data(), static_cast<uint32_t>(s.size()), &got) != 0) return {false, {}};
    s.resize(got);
    return {true, s};
}

class WFileTest : public ::testing::Test {
protected:
    TempDir dir;
    ScopedCwd cwd{dir.path()};
    std::vector<std::string> registered;

    void TearDown() override {
        // Registration is process-wide: leave nothing behind for the next test.
        for (const auto& p : registered)
            while (WFile::DataFileCount(p.c_str()) > 0) WFile::CloseDataFile(p.c_str());
    }

    std::string Pack(const std::string& rel, const std::vector<std::pair<std::string, std::string>>& members) {
        return dir.Write(rel, StoredZip(members));
    }
    int Register(const std::string& packPath) {
        registered.push_back(packPath);
        return WFile::OpenDataFile(packPath.c_str());
    }
};

TEST_F(WFileTest, RegistrationIsCounted) {
    Pack("menu/share.dat", {{"menu/share/a.txt", "A"}});
    ASSERT_EQ(0, Register("menu/share.dat"));
    ASSERT_EQ(0, Register("menu/share.dat"));
    EXPECT_EQ(2, WFile::DataFileCount("menu/share.dat"));

    // A window registers and unregisters the application's permanent pack: it stays.
    EXPECT_EQ(0, WFile::CloseDataFile("menu/share.dat"));
    EXPECT_EQ(1, WFile::DataFileCount("menu/share.dat"));
    EXPECT_EQ(std::make_pair(true, std::string("A")), ReadAll("menu/share/a.txt"));

    EXPECT_EQ(0, WFile::CloseDataFile("menu/share.dat"));
    EXPECT_EQ(0, WFile::DataFileCount("menu/share.dat"));
    EXPECT_FALSE(ReadAll("menu/share/a.txt").first);

    EXPECT_NE(0, WFile::CloseDataFile("menu/share.dat"));
    EXPECT_NE(0, WFile::CloseDataFile("never.dat"));
    EXPECT_NE(0, WFile::CloseDataFile(""));
    EXPECT_NE(0, WFile::CloseDataFile(nullptr));
}

TEST_F(WFileTest, PackAndMemberNamesFoldCaseAndSlashes) {
    Pack("Menu/Share.dat", {{"Menu/Share/NewMap.txt", "map"}});
    ASSERT_EQ(0, Register("MENU\\SHARE.DAT"));
    for (const char* spelling : {"menu/share.dat", "Menu\\Share.dat", "./menu/share.dat", "\\menu\\share.dat",
                                 ".\\MENU/share.DAT"}) {
        EXPECT_EQ(1, WFile::DataFileCount(spelling)) << spelling;
    }
    for (const char* name : {"menu/share/newmap.txt", "MENU\\SHARE\\NEWMAP.TXT", "Menu/Share/NewMap.txt",
                             "./menu/share/newmap.txt", ".\\menu\\share/newmap.txt", "\\menu\\share\\newmap.txt",
                             "menu//share\\\\newmap.txt"}) {
        EXPECT_EQ(std::make_pair(true, std::string("map")), ReadAll(name)) << name;
    }
    for (const char* name : {"menu/share", "menu/share/newmap", "share/newmap.txt", "", "/", "\\\\menu\\share\\newmap.txt"}) {
        EXPECT_FALSE(ReadAll(name).first) << name;
    }
    EXPECT_EQ(0, WFile::CloseDataFile("menu\\share.dat"));
    EXPECT_EQ(0, WFile::DataFileCount("MENU/SHARE.DAT"));
}

TEST_F(WFileTest, DoubleByteTrailBytesAreNotFolded) {
    // 0x81 0x41 and 0x81 0x61 are two different characters.
    Pack("gbk.dat", {{"a/\x81\x41.txt", "upper"}, {"a/\x81\x61.txt", "lower"}});
    ASSERT_EQ(0, Register("gbk.dat"));
    EXPECT_EQ(std::make_pair(true, std::string("upper")), ReadAll("A/\x81\x41.TXT"));
    EXPECT_EQ(std::make_pair(true, std::string("lower")), ReadAll("a\\\x81\x61.txt"));
    EXPECT_FALSE(ReadAll("a/\x81\x42.txt").first);
}

TEST_F(WFileTest, PacksWinOverLooseFilesNewestPackFirst) {
    dir.Write("menu/x.txt", "loose");
    dir.Write("Other/Only.TXT", "only loose");
    Pack("one.dat", {{"menu/x.txt", "one"}, {"menu/y.txt", "one-y"}});
    Pack("two.dat", {{"MENU/X.TXT", "two"}});

    EXPECT_EQ(std::make_pair(true, std::string("loose")), ReadAll("menu/x.txt"));
    ASSERT_EQ(0, Register("one.dat"));
    EXPECT_EQ(std::make_pair(true, std::string("one")), ReadAll("menu/x.txt"));
    ASSERT_EQ(0, Register("two.dat"));
    EXPECT_EQ(std::make_pair(true, std::string("two")), ReadAll("menu\\X.txt"));
    // A member only the older pack has is still found.
    EXPECT_EQ(std::make_pair(true, std::string("one-y")), ReadAll("menu/y.txt"));
    // Registering the older pack again counts it; it does not move it to the front.
    ASSERT_EQ(0, Register("one.dat"));
    EXPECT_EQ(std::make_pair(true, std::string("two")), ReadAll("menu/x.txt"));

    ASSERT_EQ(0, WFile::CloseDataFile("two.dat"));
    EXPECT_EQ(std::make_pair(true, std::string("one")), ReadAll("menu/x.txt"));
    ASSERT_EQ(0, WFile::CloseDataFile("one.dat"));
    ASSERT_EQ(0, WFile::CloseDataFile("one.dat"));
    EXPECT_EQ(std::make_pair(true, std::string("loose")), ReadAll("menu/x.txt"));

    // Loose names fold too, and the leading-backslash form is relative to the working folder.
    EXPECT_EQ(std::make_pair(true, std::string("only loose")), ReadAll("other/only.txt"));
    EXPECT_EQ(std::make_pair(true, std::string("only loose")), ReadAll("\\OTHER\\ONLY.txt"));
    EXPECT_EQ(std::make_pair(true, std::string("only loose")), ReadAll("./other/only.txt"));
    // A folder is not a file.
    EXPECT_FALSE(ReadAll("other").first);
}

TEST_F(WFileTest, AbsoluteNamesInsideTheWorkingFolderFindMembers) {
    // Start-up's data check: the pack and the member are both named from the folder.
    Pack("menu/quit.dat", {{"menu/quit/back.tcb", "TCB back"}});
    const std::string cwd = dir.str();
    ASSERT_EQ(0, Register(cwd + "\\menu\\quit.dat"));
    EXPECT_EQ(1, WFile::DataFileCount("menu/quit.dat"));
    EXPECT_EQ(std::make_pair(true, std::string("TCB back")), ReadAll((cwd + "/menu/quit/back.tcb").c_str()));
    EXPECT_EQ(std::make_pair(true, std::string("TCB back")), ReadAll((cwd + "\\menu\\quit\\back.tcb").c_str()));
    EXPECT_EQ(std::make_pair(true, std::string("TCB back")), ReadAll((cwd + "/MENU/QUIT/BACK.TCB").c_str()));
    EXPECT_EQ(0, WFile::CloseDataFile((cwd + "/menu/quit.dat").c_str()));
    EXPECT_FALSE(ReadAll((cwd + "/menu/quit/back.tcb").c_str()).first);

    // A loose file outside the working folder opens by its absolute name.
    TempDir other;
    std::string outside = other.Write("Far/away.txt", "far");
    EXPECT_EQ(std::make_pair(true, std::string("far")), ReadAll(outside.c_str()));
    EXPECT_EQ(std::make_pair(true, std::string("far")), ReadAll((other.str() + "\\far\\AWAY.txt").c_str()));
}

TEST_F(WFileTest, MissingOrCorruptPacksAreRefusedWithOneLine) {
    std::string zip = StoredZip({{"a.txt", Pattern(300)}});
    dir.Write("random.dat", Pattern(5000, 3));
    dir.Write("truncated.dat", zip.substr(0, zip.size() - 30));
    dir.Write("empty.dat", "");
    std::filesystem::create_directories(dir.path() / "folder.dat" / "a");
    dir.Write("folder.dat/a.txt", "x");

    dir.Write("oneshort.dat", zip.substr(0, zip.size() - 1));
    std::string flipped = zip;
    flipped[zip.size() - 22 - (46 + 5)] ^= 0x40;  // the signature of a.txt's directory entry
    dir.Write("flipped.dat", flipped);
    // Overwritten after byte 64 at its size: damaged, not cut short.
    const std::string big = StoredZip({{"a.txt", Pattern(300)}, {"b.txt", Pattern(400, 5)}});
    dir.Write("overwritten.dat", big.substr(0, 64) + Pattern(big.size() - 64, 9));
    dir.Write("zeroed.dat", big.substr(0, 64) + std::string(big.size() - 64, '\0'));
    std::string endFlipped = zip;
    endFlipped[zip.size() - 22] ^= 0x40;  // the end record's signature, the size kept
    dir.Write("endflipped.dat", endFlipped);

    // Each says what is wrong with the file, not the archive reader's last error.
    const std::pair<const char*, const char*> cases[] = {
        {"missing.dat", "not found"},         {"random.dat", "not a zip archive"},
        {"truncated.dat", "cut short"},       {"oneshort.dat", "cut short"},
        {"empty.dat", "empty"},               {"folder.dat", "is a folder, not a pack"},
        {"flipped.dat", "directory is damaged"}, {"endflipped.dat", "end record is damaged"},
        {"overwritten.dat", "damaged from byte 335 on"}, {"zeroed.dat", "damaged from byte 335 on"}};
    for (const auto& [pack, why] : cases) {
        testing::internal::CaptureStderr();
        EXPECT_NE(0, Register(pack)) << pack;
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, err.find(pack)) << err;
        EXPECT_NE(std::string::npos, err.find(why)) << err;
        EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n')) << err;
        EXPECT_NE(std::string::npos, WFile::PackProblem(pack).find(why)) << pack;
        if (std::string(why) != "cut short") {
            EXPECT_EQ(std::string::npos, err.find("cut short")) << err;
        }
        EXPECT_EQ(0, WFile::DataFileCount(pack)) << pack;
        EXPECT_NE(0, WFile::CloseDataFile(pack)) << pack;
    }
    EXPECT_FALSE(ReadAll("a/a.txt").first);  // nothing of the folder leaked in as a pack
    // A pack made good and registered again has no problem left.
    dir.Write("endflipped.dat", zip);
    EXPECT_EQ(0, Register("endflipped.dat"));
    EXPECT_EQ("", WFile::PackProblem("endflipped.dat"));
    EXPECT_EQ(0, WFile::CloseDataFile("endflipped.dat"));
    EXPECT_NE(0, WFile::OpenDataFile(""));
    EXPECT_NE(0, WFile::OpenDataFile(nullptr));
}

// One member whose header is damaged costs that member alone: the others of its folder
// and of the pack are read, and one line names the pack and the member; registering the
// same pack again does not say it again.
TEST_F(WFileTest, ADamagedMemberIsLeftOutAndNamed) {
    const ZipMembers members = {{"menu/main/a.tcb", Pattern(300, 1)},
                                {"menu/main/b.tcb", Pattern(200, 2)},
                                {"menu/main/c.tcb", Pattern(100, 3)},
                                {"menu/other.txt", "other"}};
    std::string zip = StoredZip(members);
    const size_t bAt = 30 + members[0].first.size() + members[0].second.size();
    ASSERT_EQ(zip.substr(bAt, 4), std::string("PK\x03\x04"));
    for (size_t i = 0; i < 4; ++i) zip[bAt + i] = static_cast<char>(zip[bAt + i] ^ 0x5A);  // b's signature
    dir.Write("menu/main.dat", zip);
    testing::internal::CaptureStderr();
    ASSERT_EQ(0, Register("menu/main.dat"));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::make_pair(true, Pattern(300, 1)), ReadAll("menu/main/a.tcb"));
    EXPECT_EQ(std::make_pair(true, Pattern(100, 3)), ReadAll("menu/main/c.tcb"));
    EXPECT_EQ(std::make_pair(true, std::string("other")), ReadAll("menu/other.txt"));
    EXPECT_FALSE(ReadAll("menu/main/b.tcb").first);
    EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n')) << err;
    EXPECT_NE(std::string::npos, err.find("\"menu/main.dat\"")) << err;
    EXPECT_NE(std::string::npos, err.find("\"menu/main/b.tcb\" is damaged")) << err;
    EXPECT_EQ(std::string::npos, err.find("a.tcb")) << err;
    EXPECT_EQ("", WFile::PackProblem("menu/main.dat"));  // the pack itself is in use
    ASSERT_EQ(0, WFile::CloseDataFile("menu/main.dat"));
    // A window registers its pack each time it loads: the damage was said already.
    testing::internal::CaptureStderr();
    ASSERT_EQ(0, Register("menu/main.dat"));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_EQ(std::make_pair(true, Pattern(100, 3)), ReadAll("menu/main/c.tcb"));
}

// Many damaged members: a few are named, the rest counted, in a few lines.
TEST_F(WFileTest, ManyDamagedMembersAreCountedNotListed) {
    ZipMembers members;
    for (int i = 0; i < 40; ++i) members.push_back({"m/" + std::to_string(100 + i) + ".bin", Pattern(20, i)});
    std::string zip = StoredZip(members);
    size_t at = 0;
    for (int i = 0; i < 40; ++i) {
        if (i != 0) zip[at] = 'X';  // every header but the first
        at += 30 + members[i].first.size() + members[i].second.size();
    }
    dir.Write("many.dat", zip);
    testing::internal::CaptureStderr();
    ASSERT_EQ(0, Register("many.dat"));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::make_pair(true, Pattern(20, 0)), ReadAll("m/100.bin"));
    EXPECT_FALSE(ReadAll("m/139.bin").first);
    EXPECT_LE(std::count(err.begin(), err.end(), '\n'), 6) << err;
    EXPECT_NE(std::string::npos, err.find("39 members")) << err;
}

TEST_F(WFileTest, MissingMemberDoesNotOpen) {
    Pack("p.dat", {{"a.txt", "A"}});
    ASSERT_EQ(0, Register("p.dat"));
    WFile f;
    EXPECT_NE(0, f.Open("b.txt"));
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(0u, f.GetSize());
    uint32_t got = 77;
    EXPECT_NE(0, f.Read(&got, 4, &got));
    EXPECT_EQ(0u, got);
    EXPECT_NE(0, f.Skip(1));
    EXPECT_NE(0, f.Open(nullptr));
    // A file object can be used again after a failed open.
    EXPECT_EQ(0, f.Open("A.TXT"));
    EXPECT_EQ(1u, f.GetSize());
}

// The same bounds for a stored member, a deflated member (built by mkpack) and a loose file.
class WFileBoundsTest : public WFileTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        const std::string content = Pattern(100);
        std::string kind = GetParam();
        if (kind == "stored") {
            Pack("p.dat", {{"m/data.bin", content}});
            ASSERT_EQ(0, Register("p.dat"));
        } else if (kind == "deflated") {
            dir.Write("stage/M/Data.bin", content);
            std::string cmd = std::string("python3 \"") + ZV_SOURCE_DIR + "/tools/mkpack.py\" stage p.dat";
            ASSERT_EQ(0, std::system(cmd.c_str()));
            ASSERT_EQ(0, Register("p.dat"));
        } else {
            dir.Write("m/data.bin", content);
        }
    }
};

TEST_P(WFileBoundsTest, SkipTellAndReadStayInsideTheFile) {
    const std::string content = Pattern(100);
    WFile f;
    ASSERT_EQ(0, f.Open("m/data.bin"));
    EXPECT_TRUE(f.IsOpen());
    EXPECT_EQ(100u, f.GetSize());
    EXPECT_EQ(0u, f.Tell());

    EXPECT_EQ(0, f.Skip(10));
    EXPECT_EQ(10u, f.Tell());
    char buf[200] = {};
    uint32_t got = 0;
    ASSERT_EQ(0, f.Read(buf, 5, &got));
    EXPECT_EQ(5u, got);
    EXPECT_EQ(content.substr(10, 5), std::string(buf, 5));
    EXPECT_EQ(15u, f.Tell());

    EXPECT_EQ(0, f.Skip(-5));  // back, as far as the file allows
    EXPECT_EQ(10u, f.Tell());
    EXPECT_NE(0, f.Skip(-1000));
    EXPECT_EQ(0u, f.Tell());
    ASSERT_EQ(0, f.Read(buf, 3, &got));
    EXPECT_EQ(content.substr(0, 3), std::string(buf, 3));

    EXPECT_NE(0, f.Skip(1000));
    EXPECT_EQ(100u, f.Tell());
    ASSERT_EQ(0, f.Read(buf, 10, &got));  // at the end: success, nothing read
    EXPECT_EQ(0u, got);

    EXPECT_EQ(0, f.Skip(-20));
    ASSERT_EQ(0, f.Read(buf, sizeof buf, &got));  // more than is left
    EXPECT_EQ(20u, got);
    EXPECT_EQ(content.substr(80), std::string(buf, 20));
    EXPECT_EQ(100u, f.Tell());
    EXPECT_EQ(0, f.Read(buf, 0, nullptr));
    EXPECT_NE(0, f.Read(nullptr, 4, &got));

    f.Close();
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(0u, f.Tell());
    EXPECT_NE(0, f.Read(buf, 1, &got));

    // ReadUpTo: from the position on, as much as is there.
    ASSERT_EQ(0, f.Open("m/data.bin"));
    std::vector<uint8_t> bytes(7, 7);
    ASSERT_EQ(0, f.Skip(10));
    ASSERT_EQ(0, f.ReadUpTo(&bytes, 50));
    EXPECT_EQ(content.substr(10, 50), std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ(0, f.ReadUpTo(&bytes, 1000));
    EXPECT_EQ(content.substr(60), std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ(0, f.ReadUpTo(&bytes, 1000));
    EXPECT_TRUE(bytes.empty());
    f.Close();
    bytes.assign(3, 3);
    EXPECT_NE(0, f.ReadUpTo(&bytes, 10));
    EXPECT_TRUE(bytes.empty());

    WFile loader;
    ASSERT_EQ(0, loader.Load("M\\DATA.BIN"));
    EXPECT_FALSE(loader.IsOpen());
    EXPECT_EQ(content, std::string(loader.Data().begin(), loader.Data().end()));
    EXPECT_NE(0, loader.Load("m/none.bin"));
    EXPECT_TRUE(loader.Data().empty());
}

INSTANTIATE_TEST_SUITE_P(Sources, WFileBoundsTest, ::testing::Values("stored", "deflated", "loose"));

// A member whose pack claims 0x7FFFFFFF bytes: its size is reported as claimed, but a
// read costs only what the member holds (stored: the reader runs on to the end of the
// pack; deflated: to the end of the member), Load refuses it at once, and the pack's
// other members read as before.
class WFileClaimTest : public WFileTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(WFileClaimTest, AMemberClaimingTwoGigabytesCostsWhatItHolds) {
    // Large enough to come in several growing pieces, each kilobyte marked so that no
    // piece reads as another.
    std::string content = Pattern(300000, 9);
    for (size_t i = 0; i < content.size(); i += 1000) content[i] = static_cast<char>(i / 1000);
    const std::string other = Pattern(500, 4);
    const bool stored = std::string(GetParam()) == "stored";
    std::string zip;
    if (stored) {
        zip = StoredZip({{"big/claim.bin", content}, {"big/other.bin", other}});
    } else {
        dir.Write("stage/big/claim.bin", content);
        dir.Write("stage/big/other.bin", other);
        std::string cmd = std::string("python3 \"") + ZV_SOURCE_DIR + "/tools/mkpack.py\" stage plain.dat";
        ASSERT_EQ(0, std::system(cmd.c_str()));
        zip = dir.Read("plain.dat");
    }
    dir.Write("claim.dat", ClaimSize(zip, "big/claim.bin", 0x7FFFFFFF));
    ASSERT_EQ(0, Register("claim.dat"));

    const uint32_t start = timeGetTime();
    WFile f;
    ASSERT_EQ(0, f.Open("big/claim.bin"));
    EXPECT_EQ(0x7FFFFFFFu, f.GetSize());
    std::vector<uint8_t> bytes;
    ASSERT_EQ(0, f.ReadUpTo(&bytes, f.GetSize()));
    ASSERT_GE(bytes.size(), content.size());
    EXPECT_LE(bytes.size(), stored ? zip.size() : content.size());
    EXPECT_LT(bytes.capacity(), 1u << 20);
    EXPECT_EQ(content, std::string(bytes.begin(), bytes.begin() + static_cast<long>(content.size())));
    WFile loader;
    EXPECT_NE(0, loader.Load("big/claim.bin"));
    EXPECT_EQ(0u, loader.Data().capacity());
    EXPECT_LT(timeGetTime() - start, 1000u);

    ASSERT_EQ(0, loader.Load("big/other.bin"));
    EXPECT_EQ(other, std::string(loader.Data().begin(), loader.Data().end()));
}

INSTANTIATE_TEST_SUITE_P(Packs, WFileClaimTest, ::testing::Values("stored", "deflated"));

TEST_F(WFileTest, LoadReadsLargeMembersWhole) {
    const std::string big = Pattern(300000, 5);
    Pack("big.dat", {{"big.bin", big}, {"empty.bin", ""}});
    ASSERT_EQ(0, Register("big.dat"));
    WFile f;
    ASSERT_EQ(0, f.Load("big.bin"));
    EXPECT_EQ(big, std::string(f.Data().begin(), f.Data().end()));
    ASSERT_EQ(0, f.Load("empty.bin"));
    EXPECT_TRUE(f.Data().empty());
}

TEST_F(WFileTest, OpenFileOutlivesItsPacksRegistration) {
    Pack("w.dat", {{"w/a.bin", Pattern(50)}});
    ASSERT_EQ(0, Register("w.dat"));
    WFile f;
    ASSERT_EQ(0, f.Open("w/a.bin"));
    ASSERT_EQ(0, WFile::CloseDataFile("w.dat"));
    EXPECT_NE(0, WFile().Open("w/a.bin"));  // no longer found by name
    char buf[50];
    uint32_t got = 0;
    ASSERT_EQ(0, f.Read(buf, 50, &got));
    EXPECT_EQ(Pattern(50), std::string(buf, got));

    // Registered again while the file is still open, then after it closed.
    ASSERT_EQ(0, Register("w.dat"));
    EXPECT_TRUE(ReadAll("w/a.bin").first);
    ASSERT_EQ(0, WFile::CloseDataFile("w.dat"));
    f.Close();
    ASSERT_EQ(0, Register("w.dat"));
    EXPECT_TRUE(ReadAll("w/a.bin").first);
}

TEST_F(WFileTest, WorkerThreadsOpenWhilePacksComeAndGo) {
    Pack("menu/share.dat", {{"menu/share/a.bin", Pattern(4000, 1)}});
    Pack("menu/win.dat", {{"menu/win/b.bin", Pattern(3000, 2)}});
    ASSERT_EQ(0, Register("menu/share.dat"));
    registered.push_back("menu/win.dat");
    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 3; ++t) {
        workers.emplace_back([&] {
            while (!stop.load()) {
                auto [ok, data] = ReadAll("menu/share/a.bin");
                if (!ok || data != Pattern(4000, 1)) failures.fetch_add(1);
                auto [ok2, data2] = ReadAll("menu/win/b.bin");
                if (ok2 && data2 != Pattern(3000, 2)) failures.fetch_add(1);
            }
        });
    }
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(0, WFile::OpenDataFile("menu/win.dat"));
        ASSERT_EQ(0, WFile::OpenDataFile("menu/share.dat"));
        ASSERT_EQ(0, WFile::CloseDataFile("menu/share.dat"));
        ASSERT_EQ(0, WFile::CloseDataFile("menu/win.dat"));
    }
    stop = true;
    for (auto& w : workers) w.join();
    EXPECT_EQ(0, failures.load());
    EXPECT_EQ(1, WFile::DataFileCount("menu/share.dat"));
}

TEST_F(WFileTest, GarbageAndDamagedPacksNeverCrash) {
    const std::vector<std::pair<std::string, std::string>> members = {
        {"a/one.bin", Pattern(700, 1)}, {"a/two.bin", Pattern(40, 2)}, {"b.txt", "hello"}};
    const std::string good = StoredZip(members);
    std::mt19937 rng(12345);
    int mounted = 0, opened = 0;
    for (int round = 0; round < 400; ++round) {
        std::string bytes = good;
        switch (round % 4) {
        case 0:  // flipped bytes anywhere
            for (int k = 0, n = 1 + static_cast<int>(rng() % 8); k < n; ++k) bytes[rng() % bytes.size()] = static_cast<char>(rng());
            break;
        case 1:  // cut short
            bytes.resize(rng() % bytes.size());
            break;
        case 2:  // damaged directory and headers only (the last 200 bytes hold them)
            for (int k = 0; k < 4; ++k) bytes[bytes.size() - 1 - rng() % 200] = static_cast<char>(rng());
            break;
        default:  // noise with a zip tail
            bytes.assign(rng() % 2000, '\0');
            for (char& c : bytes) c = static_cast<char>(rng());
            bytes += good.substr(good.size() - 22);
            break;
        }
        const std::string name = "fuzz" + std::to_string(round) + ".dat";
        dir.Write(name, bytes);
        testing::internal::CaptureStderr();
        int rc = Register(name);
        testing::internal::GetCapturedStderr();
        if (rc != 0) continue;
        ++mounted;
        for (const char* m : {"a/one.bin", "a/two.bin", "b.txt"}) {
            WFile f;
            if (f.Open(m) != 0) continue;
            ++opened;
            char buf[256];
            uint32_t got = 0;
            for (int k = 0; k < 6; ++k) {
                f.Skip(static_cast<int32_t>(rng() % 600) - 300);
                EXPECT_LE(f.Tell(), f.GetSize());
                if (f.Read(buf, sizeof buf, &got) == 0) {
                    EXPECT_LE(got, sizeof buf);
                }
            }
            WFile loader;
            loader.Load(m);
            EXPECT_LE(loader.Data().size(), loader.Data().capacity());
        }
        EXPECT_EQ(0, WFile::CloseDataFile(name.c_str()));
    }
    // The damage must leave enough packs readable for the member reads to be exercised.
    EXPECT_GT(mounted, 40);
    EXPECT_GT(opened, 40);
}

}  // namespace

// A pack the game may not have yet is registered when it is there and passed over in
// silence when it is not; one that is there but damaged is still reported.
TEST_F(WFileTest, OptionalPackIsQuietOnlyWhenMissing) {
    testing::internal::CaptureStderr();
    EXPECT_NE(0, WFile::OpenOptionalDataFile("surface/tile.dat"));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_EQ(0, WFile::DataFileCount("surface/tile.dat"));

    dir.Write("surface/bad.dat", "not a zip archive");
    registered.push_back("surface/bad.dat");
    testing::internal::CaptureStderr();
    EXPECT_NE(0, WFile::OpenOptionalDataFile("surface/bad.dat"));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("surface/bad.dat"));

    Pack("surface/tile.dat", {{"surface/tile/1.til", "T"}});
    registered.push_back("surface/tile.dat");
    EXPECT_EQ(0, WFile::OpenOptionalDataFile("SURFACE\\Tile.dat"));
    EXPECT_EQ(0, WFile::OpenOptionalDataFile("surface/tile.dat"));
    EXPECT_EQ(2, WFile::DataFileCount("surface/tile.dat"));
    EXPECT_EQ(std::make_pair(true, std::string("T")), ReadAll("surface/tile/1.til"));
}
