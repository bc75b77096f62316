/*
 * Runs the web request loader against a local HTTP server and checks how transfers end: with an
 * answer, with a readable error, refused at once or cancelled. An accepted request moves on as the
 * loader is advanced, so most tests start one and pump the loader until it is done, while the last
 * test leaves that to world steps. Where a server is used it is declared before the loader and so
 * outlives it. Most tests share one settings value, whose half-second timeout and 16384-byte body
 * limit decide several of the outcomes.
 */
#include "engine/core/core.hpp"
#include "engine/net/net.hpp"
#include "tests/engine/net/local_server.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using engine::Net;
using engine::NetSettings;
using engine::Reachability;
using engine::WebRequest;
using net_test::LocalServer;

// Short timeouts keep the failing cases fast; loopback answers take far less.
const NetSettings test_settings{.reachability = Reachability::reachable,
                                .connect_timeout_seconds = 2.0,
                                .total_timeout_seconds = 0.5,
                                .max_body_bytes = 16 * 1024};

/// Advances the loader about once a millisecond until `request` is done, for a bounded time.
bool finish(Net& net, const WebRequest& request, int max_frames = 5000) {
    // With a sleep of a millisecond per frame, 5000 frames last at least 5 s, ten times the shared
    // total timeout, so even a stalled transfer ends by its own timeout before this loop gives up.
    for (int frame = 0; frame < max_frames && !request.is_done(); ++frame) {
        net.advance();
        if (!request.is_done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return request.is_done();
}

struct AnswerCase {
    const char* path;
    long status;
    // A string with its own length, because the "/bytes" body holds zero bytes that would cut a C
    // string short.
    std::string body;
    std::string error;
};

TEST(WebRequest, DeliversStatusBodyAndAnErrorForFailingStatuses) {
    LocalServer server;
    Net net(test_settings);
    const std::vector<AnswerCase> cases = {
        {"/hello", 200, "hello there", ""},
        {"/to-hello", 200, "hello there", ""},
        {"/bytes", 200, std::string("\x00\x01\xff\x00", 4), ""},
        {"/missing-page", 404, "no such page", "HTTP 404"},
        {"/not-served", 404, "", "HTTP 404"},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.path);
        auto request = net.get(server.url(c.path));
        EXPECT_FALSE(request->is_done()) << "a transfer never finishes inside `get`";
        ASSERT_TRUE(finish(net, *request));
        EXPECT_EQ(request->status_code(), c.status);
        EXPECT_EQ(request->text(), c.body);
        EXPECT_EQ(request->bytes().size(), c.body.size());
        EXPECT_EQ(request->error(), c.error);
        // A 404 counts as failed and still delivers its body, unlike the broken transfers further
        // down, which leave the text empty.
        EXPECT_EQ(request->failed(), !c.error.empty());
        EXPECT_EQ(request->progress(), 1.0f);
    }
    EXPECT_EQ(net.in_flight(), 0u);
}

struct FailureCase {
    const char* name;
    std::string path;  // empty: a port nothing listens on
    // Only a part of the message, so that the wording may vary: "onnect" fits both "Connect" and
    // "connect".
    const char* error_fragment;
};

class WebRequestFailure : public testing::TestWithParam<FailureCase> {};

// The stalled route holds its answer for up to 10 s, so the 0.5 s total timeout strikes first.
// Both big routes send 65536 bytes against a limit of 16384, one with its length announced and one
// without.
TEST_P(WebRequestFailure, EndsWithAReadableError) {
    LocalServer server;
    Net net(test_settings);
    const FailureCase& c = GetParam();
    std::string url = c.path.empty()
                          ? "http://127.0.0.1:" + std::to_string(net_test::closed_port()) + "/"
                          : server.url(c.path);
    auto request = net.get(url);
    ASSERT_TRUE(finish(net, *request));
    EXPECT_TRUE(request->failed());
    EXPECT_NE(request->error().find(c.error_fragment), std::string::npos) << request->error();
    EXPECT_TRUE(request->text().empty()) << "no partial body on a failed transfer";
}

// The names become part of the test names, where GoogleTest takes only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Transfers, WebRequestFailure,
    testing::Values(FailureCase{"connection_refused", "", "onnect"},
                    FailureCase{"stalled_server", "/stall", "timed out"},
                    FailureCase{"announced_body_over_the_limit", "/big", "larger than 16384 bytes"},
                    FailureCase{"unannounced_body_over_the_limit", "/big-unannounced",
                                "larger than 16384 bytes"},
                    FailureCase{"redirect_to_a_file", "/to-file", "refused link"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// "/hops/5" redirects five times, the last time to "/hello", and is followed; "/hops/6" needs one
// more and fails. That puts the loader's own limit at 5.
TEST(WebRequest, FollowsAtMostTheSetNumberOfRedirects) {
    LocalServer server;
    Net net(test_settings);
    struct Case {
        int hops;
        bool followed;
    };
    for (const Case c : {Case{1, true}, Case{5, true}, Case{6, false}}) {
        SCOPED_TRACE(c.hops);
        auto request = net.get(server.url("/hops/" + std::to_string(c.hops)));
        ASSERT_TRUE(finish(net, *request));
        EXPECT_EQ(request->failed(), !c.followed) << request->error();
        EXPECT_EQ(request->text(), c.followed ? "hello there" : "");
    }
    // A request may follow fewer, never more.
    auto fewer = net.get(server.url("/hops/2"), engine::RequestOptions{.max_redirects = 1});
    // Asking for 50 doesn't lift the limit of 5, so the sixth redirect still fails. Both requests
    // are in flight together, and advancing the loader for one moves the other along too.
    auto more = net.get(server.url("/hops/6"), engine::RequestOptions{.max_redirects = 50});
    ASSERT_TRUE(finish(net, *fewer));
    ASSERT_TRUE(finish(net, *more));
    EXPECT_TRUE(fewer->failed());
    EXPECT_TRUE(more->failed());
}

// The smaller of the two limits applies: asking for 1024 stops the 65536-byte body at 1024, while
// asking for 1 GiB leaves the loader's 16384 in force.
TEST(WebRequest, ARequestMayLowerTheBodyLimitButNeverRaiseIt) {
    LocalServer server;
    Net net(test_settings);
    struct Case {
        std::size_t limit;
        const char* path;
        const char* error_fragment;  // empty: the body arrives
    };
    for (const Case c : {Case{1024, "/big", "larger than 1024 bytes"},
                         Case{1024, "/big-unannounced", "larger than 1024 bytes"},
                         Case{1024, "/hello", ""},
                         Case{std::size_t{1} << 30, "/big", "larger than 16384 bytes"}}) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.limit));
        auto request = net.get(server.url(c.path), engine::RequestOptions{.max_body_bytes = c.limit});
        ASSERT_TRUE(finish(net, *request));
        // An empty fragment is found in any string, so for "/hello" this line passes whatever the
        // error is, and the next one does the checking.
        EXPECT_NE(request->error().find(c.error_fragment), std::string::npos) << request->error();
        EXPECT_EQ(request->failed(), *c.error_fragment != '\0');
    }
}

TEST(WebRequest, LinksOtherThanHttpAndHttpsFailAtOnce) {
    Net net(test_settings);
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "gopher://127.0.0.1/", "",
                            "http://127.0.0.1/a b", "HTTP", "//127.0.0.1/"}) {
        auto request = net.get(url);
        EXPECT_TRUE(request->is_done()) << url;
        EXPECT_NE(request->error().find("refused link"), std::string::npos) << url;
    }
    EXPECT_EQ(net.in_flight(), 0u);
}

TEST(WebRequest, AnUnreachableNetworkFailsRequestsAtOnceWithoutSendingThem) {
    LocalServer server;
    Net net(NetSettings{.reachability = Reachability::unreachable});
    EXPECT_FALSE(net.is_reachable());
    auto request = net.get(server.url("/hello"));
    EXPECT_TRUE(request->is_done());
    EXPECT_EQ(request->error(), "network unreachable");
    EXPECT_EQ(net.in_flight(), 0u);

    // Affects requests made from here on; the one that failed stays done, so a second request is
    // needed.
    net.set_reachability(Reachability::reachable);
    EXPECT_TRUE(net.is_reachable());
    auto retry = net.get(server.url("/hello"));
    ASSERT_TRUE(finish(net, *retry));
    EXPECT_EQ(retry->text(), "hello there");
    EXPECT_EQ(server.requests(), 1) << "the unreachable request never reached the server";
}

TEST(WebRequest, ARequestNobodyHoldsIsCancelled) {
    LocalServer server;
    Net net(test_settings);
    auto request = net.get(server.url("/stall"));
    // Five frames without a sleep stay far below the 0.5 s timeout, so the transfer is still
    // running when the count is taken.
    for (int frame = 0; frame < 5; ++frame) net.advance();
    EXPECT_EQ(net.in_flight(), 1u);
    // Drops the only reference outside the loader, which must notice by its next `advance`.
    request.reset();
    net.advance();
    EXPECT_EQ(net.in_flight(), 0u);
}

TEST(WebRequest, ShuttingTheLoaderDownEndsWhatIsRunning) {
    LocalServer server;
    // Lives outside the loader's block, so the request can still be read after the loader is gone.
    std::shared_ptr<WebRequest> request;
    {
        Net net(test_settings);
        request = net.get(server.url("/stall"));
        net.advance();
    }
    EXPECT_TRUE(request->is_done());
    EXPECT_NE(request->error().find("cancelled"), std::string::npos) << request->error();
}

/// Waits for one web request in a routine, the way game components do.
class Fetcher : public engine::Component {
public:
    std::string url;
    std::shared_ptr<WebRequest> answer;
    uint64_t resumed_in_frame = 0;

    // The test sets `url` after adding the component, so this has to run in a later world step and
    // not inside `add`.
    void on_start() override { start_routine(fetch()); }

private:
    engine::Routine fetch() {
        // The routine's local keeps the request alive while it waits; without a holder the loader
        // would cancel it.
        auto request = world().service<Net>().get(url);
        co_await request;
        // Set only after the wait is over, which makes it the test loop's sign to stop.
        answer = request;
        resumed_in_frame = time().frame_count();
    }
};

TEST(WebRequest, AWaitingRoutineResumesWithTheAnswer) {
    LocalServer server;
    engine::World world;
    world.add_subsystem<Net>(test_settings);
    auto& fetcher = world.create_object("PromoIcon").add<Fetcher>();
    fetcher.url = server.url("/hello");
    for (int frame = 0; frame < 5000 && !fetcher.answer; ++frame) {
        world.step(1.0 / 60.0);
        if (!fetcher.answer) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(fetcher.answer);
    EXPECT_EQ(fetcher.answer->text(), "hello there");
    // The loop ends right after the step in which `answer` appeared, so the world's count is still
    // that of the frame the routine resumed in.
    EXPECT_EQ(fetcher.resumed_in_frame, world.time().frame_count())
        << "the routine resumes in the frame the transfer finished";
}

}  // namespace
