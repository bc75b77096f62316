/*
 * Runs GET requests over one libcurl multi handle without blocking. `get` checks the link and the
 * network, starts libcurl if needed and queues a `Transfer`. `advance` then drives the multi
 * handle, passes finished transfers to `complete` and updates progress on the rest; a transfer
 * progresses only through those calls. Each `Transfer` owns its curl handle and body but reaches
 * the request through a weak pointer, so the callers keep a request alive.
 */
#include "engine/net/net.hpp"

#include "engine/core/log.hpp"
#include "engine/core/text.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace engine {
namespace {

constexpr std::size_t max_url_bytes = 8192;

struct CleanupEasy {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
using EasyHandle = std::unique_ptr<CURL, CleanupEasy>;

struct CleanupMulti {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
using MultiHandle = std::unique_ptr<CURLM, CleanupMulti>;

void init_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

/// Why `url` may not be fetched; empty when it may.
std::string refusal_of(std::string_view url) {
    if (url.size() > max_url_bytes) return "refused link: longer than 8192 bytes";
    // The cast matters where `char` is signed: a byte such as 0xC3 would be negative, compare
    // below 0x20 and be refused.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return "refused link: it holds a space or a control character";
    if (!starts_with_ignoring_case(url, "http://") && !starts_with_ignoring_case(url, "https://"))
        return "refused link: only http and https are fetched";
    return {};
}

/// A link for a log line: without its query, which may carry tokens.
std::string loggable(std::string_view url) {
    // With no query or fragment `find_first_of` gives npos, so the cut falls at 200 bytes at most.
    // A link ending in "/icon?k=v" is logged up to "/icon".
    std::string_view shown = url.substr(0, std::min(url.find_first_of("?#"), std::size_t{200}));
    return std::string(shown);
}

// Gives whole milliseconds between 1 and one day: 2.5 becomes 2500 and 0.0002 becomes 1. A result
// of 0 would make libcurl use its default timeout instead.
long milliseconds(double seconds, double fallback) {
    if (!std::isfinite(seconds) || seconds <= 0.0) seconds = fallback;
    return static_cast<long>(std::clamp(seconds * 1000.0, 1.0, 86'400'000.0));
}

/// One running transfer: its curl handle, the body so far and where the result goes.
struct Transfer {
    // Weak, so that dropping the last outside reference expires it and `advance` can discard the
    // transfer.
    std::weak_ptr<WebRequest> request;
    CURLM* multi = nullptr;
    EasyHandle easy;
    std::string body;
    std::size_t limit = 0;
    bool over_limit = false;
    char error_text[CURL_ERROR_SIZE] = {};

    Transfer() = default;
    // Curl keeps raw pointers to this object and to `error_text`, so it must stay at one address.
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    // Runs before the members are destroyed, so the handle leaves the multi handle before `easy`
    // frees it, the order libcurl requires.
    ~Transfer() {
        if (multi && easy) curl_multi_remove_handle(multi, easy.get());
    }
};

size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    // The stored body never exceeds the limit, so the subtraction cannot wrap. With a limit of
    // 1000 and 900 bytes held, 100 more fit and 101 abort.
    if (bytes > transfer->limit - transfer->body.size()) {
        // Returning less than was given aborts the transfer: the rest is never downloaded.
        transfer->over_limit = true;
        return 0;
    }
    transfer->body.append(data, bytes);
    return bytes;
}

}  // namespace

float WebRequest::progress() const {
    if (done_) return 1.0f;
    if (expected_bytes_ == 0) return 0.0f;
    // Capped below 1 so that only a finished request reports 1, even when more bytes arrive than
    // were announced. 50 of 200 bytes gives 0.25.
    return std::min(0.99f, static_cast<float>(received_bytes_) /
                              static_cast<float>(expected_bytes_));
}

void WebRequest::finish(long status, std::string error) {
    status_ = status;
    error_ = std::move(error);
    done_ = true;
}

struct Net::Transfers {
    NetSettings settings;
    MultiHandle multi;
    bool start_failed = false;
    // Declared after `multi` so it is destroyed first: each transfer still needs the multi handle
    // to detach itself.
    std::vector<std::unique_ptr<Transfer>> running;

    /// Starts the loader on the first request: a run that fetches nothing never loads libcurl.
    bool start();
    EasyHandle make_easy(const std::string& url, Transfer& transfer, int max_redirects) const;
    void complete(Transfer& transfer, CURLcode code) const;
};

EasyHandle Net::Transfers::make_easy(const std::string& url, Transfer& transfer, int max_redirects) const {
    EasyHandle easy(curl_easy_init());
    if (!easy) return easy;
    CURL* e = easy.get();
    bool ok = curl_easy_setopt(e, CURLOPT_URL, url.c_str()) == CURLE_OK;
    // Only the web, also after a redirect: a server must not steer us to file: or anything else.
    ok = ok && curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
    if (!ok) return nullptr;
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    // libcurl takes -1 as unlimited, so negative counts become 0.
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, max_redirects)));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                     milliseconds(settings.connect_timeout_seconds, 10.0));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, milliseconds(settings.total_timeout_seconds, 30.0));
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Refuses at once when the server announces a larger body; `on_body` catches the rest.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.limit));
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, "longshot/1");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, transfer.error_text);
    curl_easy_setopt(e, CURLOPT_PRIVATE, &transfer);
    return easy;
}

void Net::Transfers::complete(Transfer& transfer, CURLcode code) const {
    std::shared_ptr<WebRequest> request = transfer.request.lock();
    if (!request) return;
    long status = 0;
    curl_easy_getinfo(transfer.easy.get(), CURLINFO_RESPONSE_CODE, &status);
    std::string error;
    // An HTTP error still counts as a completed transfer: a 404 gets both its error text and its
    // body, whereas a failed transfer leaves the request's body empty.
    if (code == CURLE_OK) {
        if (status >= 400) error = log::str("HTTP ", status);
        request->body_ = std::move(transfer.body);
    } else if (transfer.over_limit || code == CURLE_FILESIZE_EXCEEDED) {
        error = log::str("the answer is larger than ", transfer.limit, " bytes");
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
        error = log::str("refused link: only http and https are fetched (", transfer.error_text,
                         ")");
    } else {
        // `error_text` starts empty and may stay so; the general text for the code then takes its
        // place.
        error = transfer.error_text[0] ? std::string(transfer.error_text)
                                        : std::string(curl_easy_strerror(code));
        if (code == CURLE_OPERATION_TIMEDOUT) error = "timed out: " + error;
    }
    if (!error.empty())
        log::debug(log::str("net: GET ", loggable(request->url()), " failed: ", error));
    request->finish(status, std::move(error));
}

Net::Net(NetSettings settings) : transfers_(std::make_unique<Transfers>()) {
    transfers_->settings = settings;
}

bool Net::Transfers::start() {
    // A failed start is remembered, so later requests fail at once without another attempt or
    // error line.
    if (multi || start_failed) return multi != nullptr;
    init_curl_once();
    multi.reset(curl_multi_init());
    if (!multi) {
        start_failed = true;
        log::error("net: the web loader could not start; every request will fail");
        return false;
    }
    // libcurl reads 0 as no limit, hence at least 1. Transfers beyond the limit wait inside the
    // multi handle.
    curl_multi_setopt(multi.get(), CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(std::max(1, settings.max_parallel)));
    return true;
}

// Requests still held outside are marked done with an error, so a routine waiting on one does not
// wait forever.
Net::~Net() {
    for (auto& transfer : transfers_->running)
        if (auto request = transfer->request.lock())
            request->finish(0, "cancelled: the web loader was shut down");
    transfers_->running.clear();
}

std::shared_ptr<WebRequest> Net::get(std::string url, RequestOptions options) {
    auto request = std::make_shared<WebRequest>(std::move(url));
    auto fail = [&](std::string error) {
        log::debug(log::str("net: GET ", loggable(request->url()), " failed: ", error));
        request->finish(0, std::move(error));
        return request;
    };
    // The order matters: a refused link neither queries the network interfaces nor starts libcurl.
    if (std::string refusal = refusal_of(request->url()); !refusal.empty())
        return fail(std::move(refusal));
    if (!is_reachable()) return fail("network unreachable");
    if (!transfers_->start()) return fail("the web loader is not running");

    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->limit = transfers_->settings.max_body_bytes;
    // Options can only tighten the loader's limit: with 1000 configured, 200 gives 200 and 5000
    // stays 1000.
    if (options.max_body_bytes > 0) transfer->limit = std::min(transfer->limit, options.max_body_bytes);
    int max_redirects = transfers_->settings.max_redirects;
    if (options.max_redirects >= 0) max_redirects = std::min(max_redirects, options.max_redirects);
    transfer->easy = transfers_->make_easy(request->url(), *transfer, max_redirects);
    if (!transfer->easy) return fail("the transfer could not be set up");
    if (curl_multi_add_handle(transfers_->multi.get(), transfer->easy.get()) != CURLM_OK)
        return fail("the transfer could not be started");
    transfer->multi = transfers_->multi.get();
    transfers_->running.push_back(std::move(transfer));
    return request;
}

void Net::advance() {
    CURLM* multi = transfers_->multi.get();
    if (!multi) return;
    auto& running = transfers_->running;
    // Nobody waits for these any more (their routine ended): stop downloading.
    std::erase_if(running, [](const auto& t) { return t->request.expired(); });
    if (running.empty()) return;

    int still_running = 0;
    curl_multi_perform(multi, &still_running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        Transfer* finished = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &finished);
        // Copied out now because removing the handle, which `erase` does through the destructor,
        // invalidates `message`.
        CURLcode code = message->data.result;
        auto it = std::find_if(running.begin(), running.end(),
                               [&](const auto& t) { return t.get() == finished; });
        if (it == running.end()) continue;
        transfers_->complete(**it, code);
        running.erase(it);  // `message` is not used after this
    }
    for (auto& transfer : running) {
        auto request = transfer->request.lock();
        if (!request) continue;
        // curl reports -1 when the length is unknown; that and 0 are stored as 0, which `progress`
        // reads as unknown.
        curl_off_t length = -1;
        curl_easy_getinfo(transfer->easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        request->received_bytes_ = transfer->body.size();
        request->expected_bytes_ = length > 0 ? static_cast<std::size_t>(length) : 0;
    }
}

// Applies to later `get` calls; transfers already running go on.
void Net::set_reachability(Reachability reachability) {
    transfers_->settings.reachability = reachability;
}

Reachability Net::reachability() const { return transfers_->settings.reachability; }

bool Net::is_reachable() const {
    switch (transfers_->settings.reachability) {
        case Reachability::reachable: return true;
        case Reachability::unreachable: return false;
        case Reachability::automatic: return machine_has_network();
    }
    return false;
}

// Includes transfers whose request was dropped, until the next `advance` removes them.
std::size_t Net::in_flight() const { return transfers_->running.size(); }

const NetSettings& Net::settings() const { return transfers_->settings; }

}  // namespace engine
