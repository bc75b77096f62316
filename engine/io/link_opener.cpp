/*
 * Checks links against a short list of schemes and hands accepted ones to xdg-open in a child
 * process. Every link passed to `open` is recorded first, even one that is then refused; with the
 * `record_only` backend an accepted link goes no further. Started children are kept by process id
 * and collected without blocking on the next launch or at destruction.
 */
#include "engine/core/log.hpp"
#include "engine/core/text.hpp"
#include "engine/io/io.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace engine {
namespace {

constexpr std::size_t max_link_bytes = 2048;
constexpr std::size_t max_logged_bytes = 200;

/// A link as it may appear in a log line: printable, and short.
std::string printable(std::string_view link) {
    std::string out(link.substr(0, max_logged_bytes));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    if (link.size() > max_logged_bytes) out += "...";
    return out;
}

/// Owns spawn file actions.
class SpawnActions {
public:
    SpawnActions() { ok_ = posix_spawn_file_actions_init(&actions_) == 0; }
    ~SpawnActions() {
        if (ok_) posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* get() { return ok_ ? &actions_ : nullptr; }

private:
    posix_spawn_file_actions_t actions_{};
    bool ok_ = false;
};

}  // namespace

Outcome<void> check_openable_link(std::string_view link) {
    if (link.empty()) return Outcome<void>::failure("the link is empty");
    if (link.size() > max_link_bytes)
        return Outcome<void>::failure(log::str("the link is longer than ", max_link_bytes, " bytes"));
    for (char c : link) {
        auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f)
            return Outcome<void>::failure("the link holds a space or a control character");
    }
    for (std::string_view scheme : {"http://", "https://", "market://"}) {
        if (starts_with_ignoring_case(link, scheme) && link.size() > scheme.size())
            return Outcome<void>::success();
    }
    return Outcome<void>::failure("only http, https and market links are opened");
}

LinkOpener::LinkOpener(LinkBackend backend) : backend_(backend) {}

LinkOpener::~LinkOpener() { reap_finished(); }

Outcome<void> LinkOpener::open(std::string_view link) {
    opened_.emplace_back(link);
    if (auto checked = check_openable_link(link); !checked) {
        log::warn(log::str("links: refused to open \"", printable(link), "\": ", checked.error()));
        return checked;
    }
    if (backend_ == LinkBackend::record_only) return Outcome<void>::success();

    reap_finished();
    // The view may lack a terminating zero and argv needs writable characters, hence the copy. The
    // link travels as one argument, so no shell parses it.
    std::string argument(link);
    char program[] = "xdg-open";
    char* argv[] = {program, argument.data(), nullptr};
    SpawnActions actions;
    // The opener must not read the game's standard input.
    if (actions.get())
        posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
    pid_t child = 0;
    // The error number is the return value, not errno. Zero means the child was created, not that
    // the link opened.
    int rc = posix_spawnp(&child, program, actions.get(), nullptr, argv, environ);
    if (rc != 0) {
        std::string error = log::str("cannot start xdg-open: ", std::strerror(rc));
        log::warn(log::str("links: ", error));
        return Outcome<void>::failure(error);
    }
    children_.push_back(child);
    return Outcome<void>::success();
}

void LinkOpener::reap_finished() {
    // xdg-open returns quickly; collecting it later keeps the game from waiting on it.
    std::erase_if(children_, [](pid_t child) {
        int status = 0;
        // WNOHANG yields 0 for a child still running, which stays listed. ECHILD means there is
        // nothing left to collect, so that id is dropped too.
        pid_t done = ::waitpid(child, &status, WNOHANG);
        return done == child || (done < 0 && errno == ECHILD);
    });
}

}  // namespace engine
