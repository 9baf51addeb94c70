/*
 * Checks both outputs of LogPrintf: with a path the text is appended to that file, with a null
 * path it reaches the connected LogDisplay. CapturedLines collects the displayed text in g_lines,
 * which SinkScope empties before a test logs.
 */
#include "app/core/logprintf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/tempdir.h"

namespace {
std::vector<std::string> g_lines;

struct CapturedLines final : LogDisplay {
    void ShowLogLine(const char* text) override { g_lines.emplace_back(text); }
};

struct SinkScope {
    SinkScope() {
        // Static, so the connected display outlives this scope and later calls never reach a
        // destroyed object.
        static CapturedLines display;
        g_lines.clear();
        ConnectLogDisplay(display);
    }
};
}  // namespace

TEST(LogPrintf, AppendsToAFile) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    LogPrintf("\\debug.log", "x=%d %s\n", 5, "a");
    LogPrintf("\\debug.log", "%s\n", "100% %s %n");  // outside text goes in as an argument
    EXPECT_EQ(dir.Read("debug.log"), "x=5 a\n100% %s %n\n");
}

TEST(LogPrintf, WithoutAPathGoesToTheDisplay) {
    SinkScope sink;
    LogPrintf(nullptr, "hp %d/%d", 30, 100);
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0], "hp 30/100");
}

TEST(LogPrintf, CutsTheTextAtItsBuffer) {
    SinkScope sink;
    std::string longText(20000, 'z');
    LogPrintf(nullptr, "%s", longText.c_str());
    ASSERT_EQ(g_lines.size(), 1u);
    // The 20000 characters exceed the buffer, whose last byte holds the terminating zero.
    EXPECT_EQ(g_lines[0].size(), static_cast<size_t>(kLogPrintfBufferSize - 1));

    TempDir dir;
    ScopedCwd cwd(dir.path());
    LogPrintf("big.log", "%s", longText.c_str());
    EXPECT_EQ(dir.Read("big.log").size(), static_cast<size_t>(kLogPrintfBufferSize - 1));
}
