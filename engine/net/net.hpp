#pragma once
/// Web requests and network reachability. `Net` is an engine subsystem that advances every
/// transfer once per frame without blocking; a request is an asynchronous operation that a
/// waiting routine can wait for:
///
///     auto& net = world.add_subsystem<engine::Net>();
///     engine::Routine Icon::Fetch() {
///         auto request = world().service<engine::Net>().get(url);
///         co_await request;
///         if (request->failed()) engine::log::info(request->error());
///     }
///
/// Only http and https links are fetched, also when a server redirects. A request nobody holds
/// any more is cancelled at the next frame.

#include "engine/core/routine.hpp"
#include "engine/core/world.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace engine {

/// Whether the network may be used.
enum class Reachability {
    automatic,    ///< reachable while the machine has a network interface up besides loopback
    reachable,    ///< always reachable (tests against a local server)
    unreachable,  ///< every request fails at once
};

struct NetSettings {
    Reachability reachability = Reachability::automatic;
    double connect_timeout_seconds = 10.0;
    /// Whole transfer, redirects included.
    double total_timeout_seconds = 30.0;
    /// A body larger than this aborts the transfer with an error.
    std::size_t max_body_bytes = std::size_t{8} << 20;
    int max_redirects = 5;
    /// Transfers running at once; further requests wait their turn.
    int max_parallel = 8;
};

/// What one request may differ in from the loader's settings.
struct RequestOptions {
    /// A body larger than this aborts the transfer with an error; 0 keeps the loader's
    /// `max_body_bytes`. A smaller limit never raises the loader's.
    std::size_t max_body_bytes = 0;
    /// Redirects followed at most; below 0 keeps the loader's `max_redirects`. A smaller count
    /// never raises the loader's.
    int max_redirects = -1;
};

/// One GET request. Made by `Net::get`; read its results once `is_done()`.
class WebRequest final : public AsyncOperation {
public:
    explicit WebRequest(std::string url) : url_(std::move(url)) {}

    const std::string& url() const { return url_; }
    bool is_done() const override { return done_; }
    float progress() const override;

    /// Why the request failed: a transport error, a refused link, a body over the limit, or an
    /// HTTP status of 400 and above ("HTTP 404"). Empty on success or while running.
    const std::string& error() const { return error_; }
    bool failed() const { return done_ && !error_.empty(); }
    /// The HTTP status of the final answer; 0 when no answer came.
    long status_code() const { return status_; }
    /// The body as text (bytes unchanged).
    const std::string& text() const { return body_; }
    std::span<const uint8_t> bytes() const {
        return {reinterpret_cast<const uint8_t*>(body_.data()), body_.size()};
    }

private:
    friend class Net;
    void finish(long status, std::string error);

    std::string url_;
    std::string body_;
    std::string error_;
    long status_ = 0;
    bool done_ = false;
    std::size_t received_bytes_ = 0;
    std::size_t expected_bytes_ = 0;  // from the answer's Content-Length, 0 when unknown
};

/// The web loader: runs GET requests through one non-blocking transfer engine, advanced in the
/// frame's poll phase (before routines resume, so a routine sees a transfer done that frame).
class Net : public Subsystem {
public:
    explicit Net(NetSettings settings = {});
    ~Net() override;
    Net(const Net&) = delete;
    Net& operator=(const Net&) = delete;

    /// Starts a GET of `url`. The request fails at once (already done) when the network is
    /// unreachable or the link is not http or https.
    std::shared_ptr<WebRequest> get(std::string url, RequestOptions options = {});

    void poll(World&) override { advance(); }
    /// Moves every transfer on without waiting; finished ones become done.
    void advance();

    void set_reachability(Reachability reachability);
    Reachability reachability() const;
    /// The current answer of the reachability setting (automatic asks the machine).
    bool is_reachable() const;
    /// Transfers started or waiting and not yet done.
    std::size_t in_flight() const;

    const NetSettings& settings() const;

private:
    struct Transfers;
    std::unique_ptr<Transfers> transfers_;
};

/// True while the machine has a network interface up other than loopback.
bool machine_has_network();

}  // namespace engine
