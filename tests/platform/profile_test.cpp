#include "platform/profile.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/tempdir.h"
#include "support/unprivileged.h"

namespace fs = std::filesystem;

namespace {

std::string Get(const char* section, const char* key, const char* def, const std::string& file,
                uint32_t size = 256) {
    std::vector<char> buf(size + 1, '\x7F');
    uint32_t n = GetPrivateProfileStringA(section, key, def, buf.data(), size, file.c_str());
    EXPECT_LT(n, size);
    EXPECT_EQ(buf[n], '\0');
    EXPECT_EQ(buf[size], '\x7F') << "wrote past the buffer";
    return std::string(buf.data(), n);
}

// A zero-separated list as a vector, checking the double zero at its end.
std::vector<std::string> List(const char* section, const std::string& file, uint32_t size = 256) {
    std::vector<char> buf(size + 1, '\x7F');
    uint32_t n = GetPrivateProfileStringA(section, nullptr, "x", buf.data(), size, file.c_str());
    EXPECT_LE(n + 1, size);
    EXPECT_EQ(buf[size], '\x7F');
    std::vector<std::string> names;
    size_t i = 0;
    while (i < n) {
        std::string name(buf.data() + i);
        names.push_back(name);
        i += name.size() + 1;
    }
    EXPECT_EQ(buf[n], '\0');
    if (n > 0) {
        EXPECT_EQ(buf[n - 1], '\0');
    }
    return names;
}

std::vector<std::string> DirEntries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

const char kSample[] =
    "; client settings\r\n"
    "[LOGIN]\r\n"
    "  NoUpdate = 1  \r\n"
    "Name=\xC4\xE3\xBA\xC3\r\n"  // GBK text, the trail byte 0xC3 is kept as is
    "garbage line without equals\r\n"
    "\r\n"
    "[Syssetting]\r\n"
    "Music=80\r\n"
    "Quoted=\"  spaced  \"\r\n";

}  // namespace

TEST(Profile, ReadsWithCaseFoldingTrimmingAndDefaults) {
    TempDir dir;
    std::string file = dir.Write("kq.ini", kSample);
    EXPECT_EQ(Get("login", "noupdate", "0", file), "1");
    EXPECT_EQ(Get("LOGIN", "NAME", "", file), "\xC4\xE3\xBA\xC3");
    EXPECT_EQ(Get("SYSSETTING", "music", "", file), "80");
    EXPECT_EQ(Get(" syssetting ", " Music\t", "", file), "80");
    EXPECT_EQ(Get("syssetting", "Quoted", "", file), "  spaced  ");
    // Missing key, missing section, missing file: the default (trailing blanks dropped).
    EXPECT_EQ(Get("LOGIN", "nothing", "dflt  ", file), "dflt");
    EXPECT_EQ(Get("NOSECTION", "NoUpdate", "7", file), "7");
    EXPECT_EQ(Get("LOGIN", "NoUpdate", "7", dir.str() + "/missing.ini"), "7");
    EXPECT_EQ(Get("LOGIN", "nothing", nullptr, file), "");
    // Comments and unknown lines are not keys.
    EXPECT_EQ(Get("LOGIN", "garbage line without equals", "d", file), "d");
    EXPECT_EQ(Get("LOGIN", "; client settings", "d", file), "d");
}

TEST(Profile, WindowsNamesResolveWithoutCase) {
    TempDir dir;
    dir.Write("KQ.INI", kSample);
    ScopedCwd cwd(dir.path());
    EXPECT_EQ(Get("LOGIN", "NoUpdate", "0", "\\kq.ini"), "1");
    EXPECT_EQ(Get("LOGIN", "NoUpdate", "0", dir.str() + "\\kq.ini"), "1");
    ASSERT_TRUE(WritePrivateProfileStringA("LOGIN", "NoUpdate", "0", "\\kq.ini"));
    EXPECT_EQ(DirEntries(dir.path()), std::vector<std::string>{"KQ.INI"});
}

TEST(Profile, SizeRuleTruncatesAndTerminates) {
    TempDir dir;
    std::string file = dir.Write("a.ini", "[s]\nk=abcdef\n");
    struct Case {
        uint32_t size;
        const char* want;
    } cases[] = {{1, ""}, {2, "a"}, {6, "abcde"}, {7, "abcdef"}, {100, "abcdef"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Get("s", "k", "", file, c.size), c.want) << c.size;
        EXPECT_EQ(Get("s", "none", "123456789", file, c.size), std::string("123456789").substr(0, c.size - 1));
    }
    char untouched = 'z';
    EXPECT_EQ(GetPrivateProfileStringA("s", "k", "", &untouched, 0, file.c_str()), 0u);
    EXPECT_EQ(untouched, 'z');
    EXPECT_EQ(GetPrivateProfileStringA("s", "k", "", nullptr, 10, file.c_str()), 0u);
}

TEST(Profile, ListsSectionsAndKeys) {
    TempDir dir;
    std::string file = dir.Write("kq.ini", kSample);
    EXPECT_EQ(List(nullptr, file), (std::vector<std::string>{"LOGIN", "Syssetting"}));
    EXPECT_EQ(List("login", file), (std::vector<std::string>{"NoUpdate", "Name"}));
    EXPECT_TRUE(List("none", file).empty());
    EXPECT_TRUE(List(nullptr, dir.str() + "/missing.ini").empty());

    // Too small: cut, still double-zero terminated, size - 2 reported.
    char buf[10];
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(GetPrivateProfileStringA(nullptr, nullptr, "", buf, 9, file.c_str()), 7u);
    EXPECT_EQ(std::string(buf, 10), std::string("LOGIN\0S\0\0x", 10));
    EXPECT_EQ(GetPrivateProfileStringA(nullptr, nullptr, "", buf, 1, file.c_str()), 0u);
    EXPECT_EQ(buf[0], '\0');
}

TEST(Profile, IntFollowsWindowsParsing) {
    TempDir dir;
    std::string file = dir.Write("a.ini",
                                 "[n]\n"
                                 "plain=42\n"
                                 "neg=-17\n"
                                 "plus=+5\n"
                                 "lead=   9\n"
                                 "tail=12abc\n"
                                 "word=abc\n"
                                 "empty=\n"
                                 "big=4294967297\n");
    struct Case {
        const char* key;
        uint32_t want;
    } cases[] = {{"plain", 42},      {"neg", static_cast<uint32_t>(-17)},
                 {"plus", 5},        {"lead", 9},
                 {"tail", 12},       {"word", 0},
                 {"empty", 99},      {"missing", 99},
                 {"big", 1}};
    for (const Case& c : cases) EXPECT_EQ(GetPrivateProfileIntA("n", c.key, 99, file.c_str()), c.want) << c.key;
    EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA("x", "y", -3, file.c_str())), -3);
}

TEST(Profile, RoundTripKeepsCommentsUnknownLinesAndLineEndings) {
    TempDir dir;
    std::string file = dir.Write("kq.ini", kSample);
    ASSERT_TRUE(WritePrivateProfileStringA("login", "noupdate", "0", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("LOGIN", "NewKey", "\xB9\xFE\x7C", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("USER", "id", "abc", file.c_str()));
    EXPECT_EQ(dir.Read("kq.ini"),
              "; client settings\r\n"
              "[LOGIN]\r\n"
              "NoUpdate=0\r\n"
              "Name=\xC4\xE3\xBA\xC3\r\n"
              "garbage line without equals\r\n"
              "NewKey=\xB9\xFE\x7C\r\n"
              "\r\n"
              "[Syssetting]\r\n"
              "Music=80\r\n"
              "Quoted=\"  spaced  \"\r\n"
              "\r\n"
              "[USER]\r\n"
              "id=abc\r\n");
    EXPECT_EQ(Get("LOGIN", "newkey", "", file), "\xB9\xFE\x7C");

    // LF files stay LF, a last line without an ending gets one before anything is added.
    std::string lf = dir.Write("lf.ini", "[a]\nx=1");
    ASSERT_TRUE(WritePrivateProfileStringA("a", "y", "2", lf.c_str()));
    EXPECT_EQ(dir.Read("lf.ini"), "[a]\nx=1\ny=2\n");
}

TEST(Profile, WriteCreatesFileAndSkipsNeedlessRewrite) {
    TempDir dir;
    std::string file = dir.str() + "/new.ini";
    EXPECT_TRUE(WritePrivateProfileStringA("CHS", "Big5", "1", file.c_str()));
    EXPECT_EQ(dir.Read("new.ini"), "[CHS]\r\nBig5=1\r\n");
    struct stat before, after;
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    EXPECT_TRUE(WritePrivateProfileStringA("chs", "BIG5", "1", file.c_str()));
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino) << "an unchanged value must not rewrite the file";
    // Deleting from a missing file neither fails nor creates it.
    EXPECT_TRUE(WritePrivateProfileStringA("a", nullptr, nullptr, (dir.str() + "/none.ini").c_str()));
    EXPECT_FALSE(fs::exists(dir.path() / "none.ini"));
    // A folder that does not exist: failure, nothing written.
    EXPECT_FALSE(WritePrivateProfileStringA("a", "b", "c", (dir.str() + "/no/dir.ini").c_str()));
}

TEST(Profile, DeletesKeysAndSectionsEverywhere) {
    TempDir dir;
    std::string file = dir.Write("d.ini",
                                 "[A]\nk=1\nK=2\nother=3\n; note\n"
                                 "[B]\nk=4\n"
                                 "[a]\nk=5\nz=6\n");
    ASSERT_TRUE(WritePrivateProfileStringA("a", "K", nullptr, file.c_str()));
    EXPECT_EQ(dir.Read("d.ini"), "[A]\nother=3\n; note\n[B]\nk=4\n[a]\nz=6\n");
    ASSERT_TRUE(WritePrivateProfileStringA("A", nullptr, nullptr, file.c_str()));
    EXPECT_EQ(dir.Read("d.ini"), "[B]\nk=4\n");
    EXPECT_EQ(Get("a", "z", "gone", file), "gone");
}

TEST(Profile, FirstOfDuplicateSectionsAndKeysWins) {
    TempDir dir;
    std::string file = dir.Write("d.ini", "[s]\nk=1\nk=2\n[S]\nk=3\nonly=4\n");
    EXPECT_EQ(Get("s", "k", "", file), "1");
    EXPECT_EQ(Get("s", "only", "none", file), "none");
    ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "9", file.c_str()));
    EXPECT_EQ(dir.Read("d.ini"), "[s]\nk=9\nk=2\n[S]\nk=3\nonly=4\n");
}

TEST(Profile, RefusesNamesAndValuesThatWouldForgeLines) {
    TempDir dir;
    std::string file = dir.Write("kq.ini", "[USER]\nid=1\n");
    // A typed text with a line break must not add a section or key of its own.
    ASSERT_TRUE(WritePrivateProfileStringA("USER", "reply", "hello\r\n[LOGIN]\r\nNoUpdate=1", file.c_str()));
    EXPECT_EQ(Get("USER", "reply", "", file), "hello");
    EXPECT_EQ(List(nullptr, file), std::vector<std::string>{"USER"});
    EXPECT_FALSE(WritePrivateProfileStringA("USER", "a=b", "1", file.c_str()));
    EXPECT_FALSE(WritePrivateProfileStringA("USER", ";c", "1", file.c_str()));
    EXPECT_FALSE(WritePrivateProfileStringA("US\nER", "a", "1", file.c_str()));
    EXPECT_EQ(dir.Read("kq.ini"), "[USER]\nid=1\nreply=hello\n");
}

// The file is replaced by rename: a reader holding the old file keeps the whole old text,
// and no temporary file is left next to it.
TEST(Profile, RewriteReplacesTheFileAtomically) {
    TempDir dir;
    std::string file = dir.Write("kq.ini", kSample);
    chmod(file.c_str(), 0640);
    std::ifstream oldReader(file, std::ios::binary);
    ASSERT_TRUE(WritePrivateProfileStringA("LOGIN", "NoUpdate", "0", file.c_str()));
    std::stringstream old;
    old << oldReader.rdbuf();
    EXPECT_EQ(old.str(), kSample);
    EXPECT_EQ(DirEntries(dir.path()), std::vector<std::string>{"kq.ini"});
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the new file keeps the old permissions";
}

// A reader that bypasses our lock sees only whole versions while another thread writes.
TEST(Profile, ConcurrentRawReaderNeverSeesATornFile) {
    TempDir dir;
    std::string pad(4000, 'p');
    std::string file = dir.Write("kq.ini", "[a]\npad=" + pad + "\nv=0\n");
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done.load()) {
            std::ifstream in(file, std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            std::string s = ss.str();
            if (s.size() < 4000 || s.compare(s.size() - 1, 1, "\n") != 0) torn++;
        }
    });
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(WritePrivateProfileStringA("a", "v", std::to_string(i + 1).c_str(), file.c_str()));
    done = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(Get("a", "v", "", file), "200");
}

// When the rename cannot happen, the temporary file is removed again.
TEST(Profile, FailedReplaceLeavesNoTemporaryFile) {
    TempDir dir;
    fs::create_directory(dir.path() / "kq.ini");  // a folder where the file should be
    EXPECT_FALSE(WritePrivateProfileStringA("a", "b", "c", (dir.str() + "/kq.ini").c_str()));
    EXPECT_EQ(DirEntries(dir.path()), std::vector<std::string>{"kq.ini"});
    EXPECT_TRUE(fs::is_directory(dir.path() / "kq.ini"));
}

// Checked as an unprivileged user (root ignores folder permissions).
TEST(Profile, ReadOnlyFolderKeepsOldContent) {
    TempDir dir;
    std::string file = dir.Write("ro/kq.ini", kSample);
    ASSERT_EQ(chmod(dir.str().c_str(), 0755), 0);
    ASSERT_EQ(chmod((dir.str() + "/ro").c_str(), 0555), 0);
    int refused = RunUnprivileged([&] { return !WritePrivateProfileStringA("LOGIN", "NoUpdate", "0", file.c_str()); });
    chmod((dir.str() + "/ro").c_str(), 0755);
    ASSERT_NE(refused, -1) << "cannot drop privileges here";
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(dir.Read("ro/kq.ini"), kSample);
    EXPECT_EQ(DirEntries(dir.path() / "ro"), std::vector<std::string>{"kq.ini"});
}

TEST(Profile, ThreadsWritingDifferentKeysLoseNothing) {
    TempDir dir;
    std::string file = dir.str() + "/t.ini";
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                std::string key = "k" + std::to_string(t) + "_" + std::to_string(i);
                WritePrivateProfileStringA("s", key.c_str(), std::to_string(i).c_str(), file.c_str());
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(List("s", file, 4096).size(), 80u);
    EXPECT_EQ(Get("s", "K3_19", "", file), "19");
}

// A write killed between its temporary file and the rename leaves the temporary behind;
// the next process to touch the file removes those of processes that are gone and keeps
// the one another running program is still writing.
TEST(Profile, StaleTemporariesOfEndedProcessesAreRemoved) {
    TempDir dir;
    std::string file = dir.Write("kq.ini", kSample);
    pid_t ended = fork();
    if (ended == 0) _exit(0);
    ASSERT_GT(ended, 0);
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
    const std::string stale = ".kq.ini.tmp" + std::to_string(ended) + "_3";
    const std::string live = ".kq.ini.tmp" + std::to_string(getppid()) + "_0";
    dir.Write(stale, "[LOGIN]\r\nNoUpdate=7\r\n");
    dir.Write(live, "[LOGIN]\r\n");
    dir.Write(".kq.ini.tmpx_1", "");  // not a name our writes make
    EXPECT_EQ(Get("LOGIN", "NoUpdate", "", file), "1");
    EXPECT_EQ(DirEntries(dir.path()), (std::vector<std::string>{".kq.ini.tmp" + std::to_string(getppid()) + "_0",
                                                                 ".kq.ini.tmpx_1", "kq.ini"}));
}

// The parsed file is kept: a large file is not read again for every key, and yet a change
// another program makes, in place or by replacing the file, is seen at the next read.
TEST(Profile, KeptFileFollowsChangesOnDisk) {
    TempDir dir;
    std::string big = "[LOGIN]\nNoUpdate=1\n[JUNK]\n";
    for (int i = 0; i < 200000; ++i) big += "junk" + std::to_string(i) + "=" + std::string(80, 'x') + "\n";
    std::string file = dir.Write("kq.ini", big);
    auto seconds = [] {
        timespec t;
        clock_gettime(CLOCK_MONOTONIC, &t);
        return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
    };
    // The first read parses the file; read whole each time, the next 200 would take 200 times
    // as long.
    double start = seconds();
    ASSERT_EQ(Get("LOGIN", "NoUpdate", "", file), "1");
    const double firstRead = seconds() - start;
    start = seconds();
    for (int i = 0; i < 200; ++i) ASSERT_EQ(Get("LOGIN", "NoUpdate", "", file), "1");
    EXPECT_LT(seconds() - start, 20 * firstRead);

    ASSERT_TRUE(WritePrivateProfileStringA("LOGIN", "NoUpdate", "2", file.c_str()));
    EXPECT_EQ(Get("LOGIN", "NoUpdate", "", file), "2");
    {
        std::ofstream out(file, std::ios::binary | std::ios::app);  // in place, longer
        out << "[MORE]\nk=v\n";
    }
    EXPECT_EQ(Get("MORE", "k", "", file), "v");
    dir.Write("kq.ini.new", "[LOGIN]\nNoUpdate=3\n");
    fs::rename(dir.path() / "kq.ini.new", file);  // replaced
    EXPECT_EQ(Get("LOGIN", "NoUpdate", "", file), "3");
    // A small file rewritten in place at once, with the same size.
    for (const char* v : {"4", "5", "6"}) {
        std::ofstream(file, std::ios::binary) << "[LOGIN]\nNoUpdate=" << v << "\n";
        EXPECT_EQ(Get("LOGIN", "NoUpdate", "", file), v);
    }
    fs::remove(file);
    EXPECT_EQ(Get("LOGIN", "NoUpdate", "gone", file), "gone");
}

namespace {

// Counts the times a file of a folder is replaced (renamed onto), from now on.
// The temporaries' moves are watched too: the kernel merges an unread event into the one
// before it when they are alike, and two renames onto one name are alike.
class Replacements {
public:
    explicit Replacements(const fs::path& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0) inotify_add_watch(fd_, folder.c_str(), IN_MOVED_FROM | IN_MOVED_TO);
    }
    ~Replacements() {
        if (fd_ >= 0) close(fd_);
    }
    int Of(const std::string& name) {
        alignas(inotify_event) char buf[4096];
        for (ssize_t n; (n = read(fd_, buf, sizeof buf)) > 0;)
            for (char* p = buf; p < buf + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                if ((e->mask & IN_MOVED_TO) != 0 && e->len > 0) ++seen_[e->name];
                p += sizeof(inotify_event) + e->len;
            }
        return seen_[name];
    }

private:
    int fd_;
    std::map<std::string, int> seen_;
};

}  // namespace

// The writes of one batch replace the file once, when the batch ends; reads see them at
// once, on any thread; a batch whose changes come back to the file's text writes nothing;
// an inner batch waits for the outer one; another thread's write is not held back.
TEST(Profile, ABatchOfWritesReplacesTheFileOnce) {
    TempDir dir;
    std::string big = "[LOGIN]\r\nNoUpdate=1\r\n[PAD]\r\n";
    for (int i = 0; i < 20000; ++i) big += "k" + std::to_string(i) + "=" + std::string(40, 'x') + "\r\n";
    const std::string file = dir.Write("kq.ini", big);
    const std::string other = dir.str() + "/other.ini";
    Replacements replaced(dir.path());
    {
        ProfileWriteBatch batch;
        ASSERT_TRUE(WritePrivateProfileStringA("LOGIN", "System", "0", file.c_str()));
        ASSERT_TRUE(WritePrivateProfileStringA("CHS", "LOCAL", "1", file.c_str()));
        {
            ProfileWriteBatch inner;
            ASSERT_TRUE(WritePrivateProfileStringA("CHS", "LOCAL", "0", file.c_str()));
            ASSERT_TRUE(WritePrivateProfileStringA("CHS", "ACP", "0", file.c_str()));
            ASSERT_TRUE(WritePrivateProfileStringA("USER", "name", "demo", other.c_str()));
        }
        EXPECT_EQ(replaced.Of("kq.ini"), 0);
        EXPECT_FALSE(fs::exists(other));
        EXPECT_EQ(Get("CHS", "LOCAL", "", file), "0");
        std::string seen;
        std::thread([&] { seen = Get("USER", "name", "", other); }).join();
        EXPECT_EQ(seen, "demo");
        EXPECT_EQ(dir.Read("kq.ini"), big);
    }
    EXPECT_EQ(replaced.Of("kq.ini"), 1);
    EXPECT_EQ(replaced.Of("other.ini"), 1);
    std::string written = big + "\r\n[CHS]\r\nLOCAL=0\r\nACP=0\r\n";
    written.insert(std::string("[LOGIN]\r\nNoUpdate=1\r\n").size(), "System=0\r\n");
    EXPECT_EQ(dir.Read("kq.ini"), written);
    EXPECT_EQ(dir.Read("other.ini"), "[USER]\r\nname=demo\r\n");

    // Changed and changed back: the file stays as it is.
    {
        ProfileWriteBatch batch;
        ASSERT_TRUE(WritePrivateProfileStringA("CHS", "LOCAL", "1", file.c_str()));
        ASSERT_TRUE(WritePrivateProfileStringA("CHS", "LOCAL", "0", file.c_str()));
    }
    EXPECT_EQ(replaced.Of("kq.ini"), 1);

    // Another thread's write goes out at once, and takes the batch's changes with it.
    {
        ProfileWriteBatch batch;
        ASSERT_TRUE(WritePrivateProfileStringA("USER", "name", "guest", file.c_str()));
        std::thread([&] { EXPECT_TRUE(WritePrivateProfileStringA("LOGIN", "NoUpdate", "0", file.c_str())); }).join();
        EXPECT_EQ(replaced.Of("kq.ini"), 2);
    }
    EXPECT_EQ(replaced.Of("kq.ini"), 2);
    EXPECT_EQ(Get("USER", "name", "", file), "guest");
    EXPECT_EQ(Get("LOGIN", "NoUpdate", "", file), "0");
    EXPECT_EQ(DirEntries(dir.path()), (std::vector<std::string>{"kq.ini", "other.ini"}));
}
