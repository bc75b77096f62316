#pragma once
// The maker's promotion server as the tests need it: a web server on 127.0.0.1 whose answers a
// test sets per path (a body, a redirect, or an answer held back until released), counting the
// requests each path received. Also the documents it serves: ten icon links in an "IDs"
// element, enciphered under the tests' key.
#include "kits/ads/ads.hpp"
#include "tests/engine/net/local_server.hpp"

#include <map>
#include <vector>

namespace game::testing {

/// The key of the tests' documents (never a shipped one).
inline const ads::PromoKey& test_promo_key() {
    static const ads::PromoKey key =
        ads::PromoKey::from_hex("c0ffee00112233445566778899aabbccddeeff00112233445566778899aabbcc").value();
    return key;
}

inline constexpr const char* kPackageLetters = "ABCDEFGHIJ";

/// A promotion document: one "IDs" element whose ten links end in `prefix` + letter + ".png",
/// less the attribute of `missing` (a letter, or 0), with the stage links `ur` and `aur`.
inline std::string promo_document(const std::string& link_base, const std::string& prefix, const std::string& ur = "",
                                  const std::string& aur = "", char missing = 0) {
    std::string element = "<IDs DN=\"Longshot\"";
    for (const char* letter = kPackageLetters; *letter != '\0'; ++letter)
        if (*letter != missing)
            element += std::string(" Package") + *letter + "=\"" + link_base + prefix + *letter + ".png\"";
    if (!ur.empty()) element += " UR=\"" + ur + "\"";
    if (!aur.empty()) element += " AUR=\"" + aur + "\"";
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Config>" + element + "/></Config>";
}

inline std::string encipher(const std::string& plain) {
    return ads::encipher_promo_document(plain, test_promo_key()).value();
}

class PromoServer {
public:
    PromoServer() {
        // One request per connection: the game's loader may hold a connection open for longer
        // than the test, and the server's end would wait for it.
        server_.set_keep_alive_max_count(1);
        server_.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) { answer(req, res); });
        port_ = server_.bind_to_any_port("127.0.0.1");
        EXPECT_GT(port_, 0) << "cannot bind the promotion server";
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 5000 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(server_.is_running());
    }
    ~PromoServer() { stop(); }
    PromoServer(const PromoServer&) = delete;
    PromoServer& operator=(const PromoServer&) = delete;

    /// Ends the server; later requests find nothing listening.
    void stop() {
        release();
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    void serve(const std::string& path, std::string body, std::string type = "text/plain") {
        std::lock_guard lock(mutex_);
        routes_[path] = Route{std::move(body), std::move(type), {}, false};
    }
    void redirect(const std::string& path, std::string to) {
        std::lock_guard lock(mutex_);
        routes_[path] = Route{{}, {}, std::move(to), false};
    }
    /// `path` answers `body` only once `release` is called (or the server stops).
    void hold(const std::string& path, std::string body) {
        std::lock_guard lock(mutex_);
        routes_[path] = Route{std::move(body), "text/plain", {}, true};
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        release_.notify_all();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    /// The paths requested so far, in order.
    std::vector<std::string> requests() const {
        std::lock_guard lock(mutex_);
        return log_;
    }
    int requests_of(const std::string& path) const {
        int n = 0;
        for (const std::string& p : requests()) n += p == path;
        return n;
    }

private:
    struct Route {
        std::string body, type, redirect_to;
        bool held = false;
    };

    void answer(const httplib::Request& req, httplib::Response& res) {
        std::unique_lock lock(mutex_);
        log_.push_back(req.path);
        const auto it = routes_.find(req.path);
        if (it == routes_.end()) {
            res.status = 404;
            return;
        }
        const Route route = it->second;
        if (route.held) release_.wait_for(lock, std::chrono::seconds(20), [this] { return released_; });
        if (!route.redirect_to.empty())
            res.set_redirect(route.redirect_to);
        else
            res.set_content(route.body, route.type);
    }

    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable release_;
    bool released_ = false;
    std::map<std::string, Route> routes_;
    std::vector<std::string> log_;
};

}  // namespace game::testing
