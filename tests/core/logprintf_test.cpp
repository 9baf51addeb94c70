#include "core/logprintf.h"

#include <gtest/gtest.h>

#include <string>

#include "core/clientconfig.h"
#include "support/tempdir.h"

TEST(LogPrintf, AppendsToAFile) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    LogPrintf("\\debug.log", "x=%d %s\n", 5, "a");
    LogPrintf("\\debug.log", "%s\n", "100% %s %n");  // outside text goes in as an argument
    EXPECT_EQ(dir.Read("debug.log"), "x=5 a\n100% %s %n\n");
}

TEST(LogPrintf, CutsTheTextAtItsBuffer) {
    std::string longText(20000, 'z');
    TempDir dir;
    ScopedCwd cwd(dir.path());
    LogPrintf("big.log", "%s", longText.c_str());
    EXPECT_EQ(dir.Read("big.log").size(), static_cast<size_t>(kLogPrintfBufferSize - 1));
}

// [LOGIN] RecordLimit in megabytes; a value below 1 stands for the default of 64.
TEST(LogPrintf, SizeLimitFollowsRecordLimit) {
    ClientConfig saved = g_ClientConfig;
    const std::pair<int, uint64_t> cases[] = {{1, 1u << 20}, {3, 3u << 20}, {64, 64u << 20}, {0, 64u << 20}, {-5, 64u << 20}};
    for (const auto& [megabytes, bytes] : cases) {
        g_ClientConfig.RecordLimit = megabytes;
        EXPECT_EQ(LogFileLimitBytes(), bytes) << megabytes;
    }
    g_ClientConfig = saved;
    EXPECT_EQ(LogFileLimitBytes(), 64u << 20);
}

// "log.txt" stops at the limit: whole lines only, not even a short line after the first
// that did not fit, and one line on stderr; other files go on.
TEST(LogPrintf, ProgressLogStopsAtTheSizeLimit) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    ClientConfig saved = g_ClientConfig;
    g_ClientConfig.RecordLimit = 1;
    g_ClientConfig.WriteLog = 1;
    const std::string text(999, 'p');  // 1000 bytes a line with its line feed
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 1100; ++i) ProgressLog(text.c_str());
    ProgressLog("x");
    LogPrintf("\\other.txt", "%s\n", "y");
    std::string err = ::testing::internal::GetCapturedStderr();
    g_ClientConfig = saved;
    std::string log = dir.Read("log.txt");
    EXPECT_EQ(log.size(), 1048u * 1000u);
    EXPECT_EQ(log.find_first_not_of(text + "\n"), std::string::npos);
    size_t first = err.find("log.txt reached its size limit of 1 MB");
    EXPECT_NE(first, std::string::npos) << err;
    EXPECT_EQ(err.find("log.txt", first + 1), std::string::npos) << err;
    EXPECT_EQ(dir.Read("other.txt"), "y\n");
}
