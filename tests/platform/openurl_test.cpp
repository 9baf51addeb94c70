// Web links: only http and https, handed to the opener as one argument.
#include <gtest/gtest.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/openurl.h"
#include "support/tempdir.h"

namespace {

// Tries the check alone, without starting an opener: the scheme matches in either case, while a
// bare scheme, a blank, a control byte or a null pointer is refused.
TEST(OpenUrl, OnlyHttpAndHttpsAddresses) {
    struct Case { const char* url; bool ok; };
    const Case cases[] = {
        {"http://example.com/", true},   {"HTTPS://example.com/a?b=c&d", true}, {"http://", false},
        {"https://", false},             {"ftp://example.com", false},          {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},  {"http://a b", false},                 {"http://a\nb", false},
        {"http://a\x7f", false},         {"-http://x", false},                  {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsOpenableUrl(c.url), c.ok) << (c.url ? c.url : "(null)");
    std::string huge = "http://" + std::string(3000, 'a');
    EXPECT_FALSE(IsOpenableUrl(huge.c_str()));
}

TEST(OpenUrl, PassesTheAddressAsOneArgumentWithoutAShell) {
    TempDir dir;
    std::string out = dir.str() + "/args.txt";
    // The script writes one line per argument, so a split address would show as several lines. The
    // mv puts the file in place only when it is complete, so the loop below cannot read half of
    // it.
    std::string script = dir.Write("opener.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + out +
                                                    ".tmp\"\nmv \"" + out + ".tmp\" \"" + out + "\"\n");
    chmod(script.c_str(), 0755);
    SetUrlOpenerForTests(script.c_str());
    // Shell syntax inside the address stays text.
    EXPECT_TRUE(OpenUrl("http://example.com/?a=1;touch${IFS}x&b=$(id)"));
    std::string got;
    // The script may still be running when OpenUrl returns, so its file is polled for up to 200
    // times 10 ms. A file not there yet reads as empty and keeps the loop going.
    for (int i = 0; i < 200 && got.empty(); ++i) {
        usleep(10000);
        std::ifstream f(out);
        std::stringstream ss;
        ss << f.rdbuf();
        got = ss.str();
    }
    EXPECT_EQ(got, "http://example.com/?a=1;touch${IFS}x&b=$(id)\n");
    EXPECT_FALSE(OpenUrl("file:///etc/passwd"));
    // The address is a good one, so false here reports an opener that cannot be started.
    SetUrlOpenerForTests("/nonexistent/opener");
    EXPECT_FALSE(OpenUrl("http://example.com/"));
    // The next test expects xdg-open as the first argument, so the opener set here must not stay.
    SetUrlOpenerForTests(nullptr);
}

// Random addresses of random bytes, often behind a web scheme in mixed case: the opener
// starts exactly for an http or https address of printable bytes without blanks, and gets
// that address alone.
TEST(OpenUrl, RandomAddressesOpenOnlyPlainWebLinks) {
    std::vector<std::vector<std::string>> started;
    // Records the arguments instead of starting a process, and returns true so that the answer of
    // OpenUrl hangs on the address alone.
    SetUrlSpawnerForTests([&](const std::vector<std::string>& argv) {
        started.push_back(argv);
        return true;
    });
    std::mt19937 rng(20261214);
    const char* const prefixes[] = {"", "http://", "https://", "HtTp://", "hTTPS://", "http:/", "https:", "ftp://",
                                    "file://", "javascript:"};
    auto webLink = [](const std::string& url) {
        const size_t scheme = strncasecmp(url.c_str(), "http://", 7) == 0    ? 7
                              : strncasecmp(url.c_str(), "https://", 8) == 0 ? 8
                                                                             : 0;
        // The address needs at least one byte after its scheme, and 2047 bytes is the longest that
        // passes.
        if (scheme == 0 || url.size() <= scheme || url.size() >= 2048) return false;
        // Unsigned matters: as negative chars, bytes from 0x80 up would count as blanks.
        for (unsigned char c : url)
            if (c <= 0x20 || c == 0x7F) return false;
        return true;
    };
    int opened = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string url = prefixes[rng() % std::size(prefixes)];
        const size_t length = rng() % 8 == 0 ? 2030 + rng() % 40 : rng() % 24;
        // Mostly printable bytes, so that many addresses pass; now and then any byte.
        const bool anyByte = rng() % 4 == 0;
        for (size_t i = 0; i < length; ++i) {
            // Neither range holds a zero, which would end c_str() early while url.size() still
            // counted the rest. The printable range is 0x21 to 0x7E.
            const unsigned char c = anyByte ? static_cast<unsigned char>(1 + rng() % 255)
                                            : static_cast<unsigned char>(0x21 + rng() % 0x5E);
            url.push_back(static_cast<char>(c));
        }
        started.clear();
        const bool ok = OpenUrl(url.c_str());
        ASSERT_EQ(ok, webLink(url)) << round;
        ASSERT_EQ(started.size(), ok ? 1u : 0u) << round;
        if (ok) {
            ++opened;
            ASSERT_EQ(started[0], (std::vector<std::string>{"xdg-open", url})) << round;
        }
    }
    EXPECT_GT(opened, 1000) << "the rounds reach the opener often";
    SetUrlSpawnerForTests(nullptr);
}

}  // namespace
