#pragma once
// A small HTTP server on 127.0.0.1 and an ephemeral port, running on its own thread for the
// length of one test.

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace net_test {

// A proxy set in the environment must not stand between the tests and their local server; every
// test program that includes this header sets the bypass once, before its tests run.
inline const bool loopback_bypasses_proxies = [] {
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    return true;
}();

class LocalServer {
public:
    static constexpr std::size_t big_body_bytes = 64 * 1024;

    LocalServer() {
        server_.set_logger([this](const httplib::Request&, const httplib::Response&) { ++requests_; });
        server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello there", "text/plain");
        });
        server_.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string("\x00\x01\xff\x00", 4), "application/octet-stream");
        });
        server_.Get("/missing-page", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            // Holds the answer back until the test ends (bounded, in case it never does).
            std::unique_lock lock(mutex_);
            released_.wait_for(lock, std::chrono::seconds(10), [this] { return release_; });
            res.set_content("too late", "text/plain");
        });
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(big_body_bytes, 'b'), "text/plain");
        });
        server_.Get("/big-unannounced", [](const httplib::Request&, httplib::Response& res) {
            // Chunked: no length is announced, so only counting the bytes can stop it.
            res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                if (offset >= big_body_bytes) {
                    sink.done();
                    return true;
                }
                std::string chunk(4096, 'c');
                return sink.write(chunk.data(), chunk.size());
            });
        });
        server_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        server_.Get("/to-hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/hello");
        });
        // "/hops/N" redirects N times before it reaches "/hello".
        server_.Get(R"(/hops/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const int left = std::stoi(req.matches[1]);
            res.set_redirect(left <= 1 ? std::string("/hello") : "/hops/" + std::to_string(left - 1));
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        EXPECT_GT(port_, 0) << "cannot bind the local server";
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // `stop` does nothing to a server that has not started running: wait for it, briefly.
        for (int i = 0; i < 5000 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(server_.is_running());
    }

    ~LocalServer() {
        {
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    /// Requests answered so far.
    int requests() const { return requests_.load(); }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    std::atomic<int> requests_{0};
};

/// A loopback port nothing listens on: bound once to learn a free number, then closed.
inline int closed_port() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

}  // namespace net_test
