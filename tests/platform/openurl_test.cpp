// Web links: only http and https, handed to the opener as one argument.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/openurl.h"
#include "support/tempdir.h"

namespace {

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
    std::string script = dir.Write("opener.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + out +
                                                    ".tmp\"\nmv \"" + out + ".tmp\" \"" + out + "\"\n");
    chmod(script.c_str(), 0755);
    SetUrlOpenerForTests(script.c_str());
    // Shell syntax inside the address stays text.
    EXPECT_TRUE(OpenUrl("http://example.com/?a=1;touch${IFS}x&b=$(id)"));
    std::string got;
    for (int i = 0; i < 200 && got.empty(); ++i) {
        usleep(10000);
        std::ifstream f(out);
        std::stringstream ss;
        ss << f.rdbuf();
        got = ss.str();
    }
    EXPECT_EQ(got, "http://example.com/?a=1;touch${IFS}x&b=$(id)\n");
    EXPECT_FALSE(OpenUrl("file:///etc/passwd"));
    SetUrlOpenerForTests("/nonexistent/opener");
    EXPECT_FALSE(OpenUrl("http://example.com/"));
    SetUrlOpenerForTests(nullptr);
}

}  // namespace
