/*
 * Checks which links the opener lets through and how an accepted one reaches the desktop. One
 * table of links runs through both open() and check_openable_link(), which must agree, while a log
 * capture counts the refusals. The desktop case puts a small script named xdg-open first in PATH
 * and compares the arguments that script wrote down with the link handed over.
 */
#include "engine/core/log.hpp"
#include "engine/io/io.hpp"
#include "tests/engine/io/temp_folder.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace {

using engine::LinkBackend;
using engine::LinkOpener;

struct LinkCase {
    std::string link;
    bool accepted;
};

// The last entry is 2120 characters long and differs from the accepted web links only in its
// length.
const std::vector<LinkCase> link_cases = {
    {"https://example.com/page", true},
    {"http://example.com", true},
    {"HTTPS://EXAMPLE.COM", true},
    {"market://details?id=com.maker.tanks", true},
    {"file:///etc/passwd", false},
    {"javascript:alert(1)", false},
    {"ftp://example.com", false},
    {"market:", false},
    {"https://", false},
    {"", false},
    {"-https://example.com", false},
    {"https://example.com/a b", false},
    {"https://example.com/\nsecond", false},
    {"https://example.com/" + std::string(2100, 'a'), false},
};

TEST(LinkOpener, RecordsEveryLinkAndRefusesAllButWebAndStoreLinks) {
    LinkOpener links;  // headless: records only
    engine::log::Capture capture;
    int refused = 0;
    for (const LinkCase& c : link_cases) {
        auto opened = links.open(c.link);
        EXPECT_EQ(opened.ok(), c.accepted) << c.link;
        EXPECT_EQ(engine::check_openable_link(c.link).ok(), c.accepted) << c.link;
        if (!c.accepted) {
            ++refused;
            EXPECT_FALSE(opened.error().empty());
        }
    }
    // Refused links are recorded too, in the order of the calls. The sizes must match before the
    // loop below indexes both lists.
    ASSERT_EQ(links.opened().size(), link_cases.size());
    for (std::size_t i = 0; i < link_cases.size(); ++i)
        EXPECT_EQ(links.opened()[i], link_cases[i].link);
    EXPECT_EQ(capture.count("refused to open"), refused);
    EXPECT_FALSE(capture.contains("\nsecond")) << "log lines never carry a raw control character";
}

class ScopedPath {
public:
    explicit ScopedPath(const std::string& path) {
        const char* old = std::getenv("PATH");
        if (old) old_ = old;
        ::setenv("PATH", path.c_str(), 1);
    }
    ~ScopedPath() { ::setenv("PATH", old_.c_str(), 1); }

private:
    std::string old_;
};

TEST(LinkOpener, TheDesktopHandsTheLinkToXdgOpenAsOneArgumentWithoutAShell) {
    io_test::TempFolder folder;
    // A stand-in xdg-open that writes down the arguments it was given.
    std::filesystem::path fake = folder / "xdg-open";
    // printf reuses its format for each argument, so a single link gives "1|link|". The closing mv
    // makes the file appear complete at once, because the waiting loop below only looks for its
    // existence.
    io_test::write_file(fake, "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"$0.args.tmp\"\nmv \"$0.args.tmp\" \"$0.args\"\n");
    ::chmod(fake.c_str(), 0755);
    ScopedPath path(folder.path().string() + ":/usr/bin:/bin");

    // ${IFS} expands to a blank in a shell, so the commands would run there although the link
    // holds no real space, which would get it refused.
    const std::string link = "https://example.com/?q=$(touch${IFS}pwned);`touch${IFS}pwned`&x=1";
    {
        LinkOpener links(LinkBackend::desktop);
        ASSERT_TRUE(links.open(link).ok());
        EXPECT_FALSE(links.open("file:///etc/passwd").ok());
        std::filesystem::path args = folder / "xdg-open.args";
        for (int i = 0; i < 500 && !std::filesystem::exists(args); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(io_test::read_file(args), "1|" + link + "|");
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "pwned"));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

}  // namespace
