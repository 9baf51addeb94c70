/*
 * Builds a small pack from generated files and checks what ReadPackedFile returns for packed
 * members, missing names and loose files. SetUp creates and opens filter.dat before each test, and
 * TearDown closes it again. After a successful read the test owns the buffer and frees it with
 * delete[].
 */
#include "app/core/datapack.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/wfile.h"
#include "support/tempdir.h"

namespace {

std::string Bytes(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
    return s;
}

class ReadPackedFileTest : public ::testing::Test {
protected:
    TempDir dir;
    // Declared after dir, so it is constructed once the directory exists and destroyed before dir
    // is.
    ScopedCwd cwd{dir.path()};

    void SetUp() override {
        dir.Write("stage/filter/s999.txt", Bytes(999));
        dir.Write("stage/filter/s1000.txt", Bytes(1000));
        dir.Write("stage/filter/s4097.txt", Bytes(4097));
        // Members are named relative to stage, so stage/filter/s999.txt is read as
        // filter/s999.txt.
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
    // The last path differs from the written name in case and slash direction, yet must find the
    // same member.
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
    // A non-null marker that is never dereferenced, so even a write of nullptr would show.
    char* buffer = reinterpret_cast<char*>(this);
    uint32_t size = 12345;
    EXPECT_FALSE(ReadPackedFile("filter/none.txt", &buffer, &size));
    EXPECT_EQ(reinterpret_cast<char*>(this), buffer);
    EXPECT_EQ(12345u, size);
    EXPECT_FALSE(ReadPackedFile(nullptr, &buffer, &size));
}

TEST_F(ReadPackedFileTest, LooseFilesAreReadToo) {
    // Written after the pack was built and outside stage, so these bytes can only come from disk.
    dir.Write("words.txt", Bytes(1500));
    char* buffer = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(ReadPackedFile("\\words.txt", &buffer, &size));
    EXPECT_EQ(1500u, size);
    EXPECT_EQ(Bytes(1500), std::string(buffer, size));
    EXPECT_EQ(0, buffer[size]);
    delete[] buffer;
}

}  // namespace
