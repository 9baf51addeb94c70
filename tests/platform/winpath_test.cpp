#include "platform/winpath.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/tempdir.h"

namespace fs = std::filesystem;

TEST(WinPath, FoldsCaseAndSlashesAgainstExistingEntries) {
    TempDir dir;
    dir.Write("Menu/Share/NewMap.TXT", "x");
    dir.Write("KQ.INI", "y");
    ScopedCwd cwd(dir.path());
    struct Case {
        const char* in;
        const char* want;
    } cases[] = {
        {"menu\\share\\newmap.txt", "Menu/Share/NewMap.TXT"},
        {"menu/SHARE\\NEWMAP.txt", "Menu/Share/NewMap.TXT"},
        {"\\kq.ini", "KQ.INI"},                         // relative to the working directory
        {"\\menu\\\\share\\.\\newmap.txt", "Menu/Share/NewMap.TXT"},
        {"menu\\share\\new.txt", "Menu/Share/new.txt"},  // a new file in existing folders
        {"menu\\nodir\\Sub\\f.txt", "Menu/nodir/Sub/f.txt"},
        {"menu\\", "Menu/"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolvePath(c.in), c.want) << c.in;
}

TEST(WinPath, AbsoluteNamesAndTheWorkingDirectory) {
    TempDir dir;
    dir.Write("Sub/kq.ini", "y");
    ScopedCwd cwd(dir.path());
    std::string here = GetWorkingDirectory();
    EXPECT_EQ(fs::path(here), fs::canonical(dir.path()));
    EXPECT_NE(here.back(), '/');
    EXPECT_EQ(ResolvePath(here + "\\sub\\KQ.ini"), here + "/Sub/kq.ini");
    EXPECT_TRUE(SetWorkingDirectory("SUB"));
    EXPECT_EQ(GetWorkingDirectory(), here + "/Sub");
    EXPECT_TRUE(FileExists("\\KQ.INI"));
}

TEST(WinPath, ExactMatchWinsAndDoubleByteTrailsDoNotFold) {
    TempDir dir;
    dir.Write("a.txt", "lower");
    dir.Write("A.txt", "upper");
    // 0x81 0x61 and 0x81 0x41 are two different GBK characters.
    dir.Write("\x81\x61.txt", "dbcs");
    ScopedCwd cwd(dir.path());
    EXPECT_EQ(ResolvePath("A.txt"), "A.txt");
    EXPECT_EQ(ResolvePath("a.txt"), "a.txt");
    EXPECT_EQ(ResolvePath("a.TXT"), "A.txt");  // both fit: the same one every time
    EXPECT_EQ(ResolvePath("\x81\x61.TXT"), "\x81\x61.txt");
    EXPECT_EQ(ResolvePath("\x81\x41.txt"), "\x81\x41.txt");
    EXPECT_FALSE(FileExists("\x81\x41.txt"));
}

TEST(WinPath, FileHelpersResolveFirst) {
    TempDir dir;
    dir.Write("Data/Old.TXT", "content");
    ScopedCwd cwd(dir.path());
    EXPECT_TRUE(FileExists("data\\old.txt"));
    EXPECT_FALSE(FileExists("data\\none.txt"));
    EXPECT_FALSE(FileExists(nullptr));

    std::FILE* f = OpenFile("\\DATA\\old.txt", "rb");
    ASSERT_NE(f, nullptr);
    char buf[16] = {};
    EXPECT_EQ(std::fread(buf, 1, sizeof buf, f), 7u);
    std::fclose(f);
    EXPECT_EQ(OpenFile("data\\none.txt", "rb"), nullptr);

    f = OpenFile("DATA\\Created.txt", "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(fs::exists(dir.path() / "Data" / "Created.txt"));

    EXPECT_TRUE(RenameFile("data\\old.txt", "DATA\\New.txt"));
    EXPECT_EQ(dir.Read("Data/New.txt"), "content");
    EXPECT_TRUE(RemoveFile("data\\new.TXT"));
    EXPECT_FALSE(fs::exists(dir.path() / "Data" / "New.txt"));
    EXPECT_FALSE(RemoveFile("data\\new.TXT"));

    EXPECT_TRUE(MakeDirectory("data\\Bmp"));
    EXPECT_TRUE(MakeDirectory("DATA\\bmp"));  // already there (as "Bmp")
    EXPECT_TRUE(fs::is_directory(dir.path() / "Data" / "Bmp"));
    EXPECT_FALSE(MakeDirectory("data\\created.txt"));  // a file, not a folder
}

// The folders' entries are kept between lookups while a folder is unchanged: every file
// added, removed or renamed after a lookup is found as it now is, in a folder settled
// long before or just changed, and a new folder in an old one's place is read anew.
TEST(WinPath, KeptFolderEntriesFollowEveryChange) {
    TempDir dir;
    dir.Write("Pics/Hero.tcp", "h");
    ScopedCwd cwd(dir.path());
    const fs::path pics = dir.path() / "Pics";
    // Settled: its time lies well before the lookups (a new time each step).
    const auto settle = [&](int secondsAgo) {
        fs::last_write_time(pics, fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
    };
    settle(100);
    EXPECT_EQ(ResolvePath("pics\\HERO.TCP"), "Pics/Hero.tcp");
    EXPECT_EQ(ResolvePath("pics\\cape.tcp"), "Pics/cape.tcp");
    EXPECT_FALSE(FileExists("pics\\cape.tcp"));
    dir.Write("Pics/CAPE.tcp", "c");  // just changed
    EXPECT_EQ(ResolvePath("pics\\cape.tcp"), "Pics/CAPE.tcp");
    EXPECT_TRUE(FileExists("PICS\\Cape.Tcp"));
    settle(50);
    EXPECT_EQ(ResolvePath("pics\\cape.tcp"), "Pics/CAPE.tcp");
    fs::rename(pics / "CAPE.tcp", pics / "Cape.TCP");
    settle(40);
    EXPECT_EQ(ResolvePath("pics\\CAPE.tcp"), "Pics/Cape.TCP");
    fs::remove(pics / "Cape.TCP");
    settle(30);
    EXPECT_FALSE(FileExists("pics\\cape.tcp"));
    EXPECT_EQ(ResolvePath("pics\\hero.tcp"), "Pics/Hero.tcp");
    // Another folder of the same name and time in its place.
    fs::rename(pics, dir.path() / "Old");
    dir.Write("Pics/hero.TCP", "n");
    settle(100);
    EXPECT_EQ(ResolvePath("pics\\HERO.TCP"), "Pics/hero.TCP");
    EXPECT_EQ(ResolvePath("old\\HERO.TCP"), "Old/Hero.tcp");
}
