#include "engine/platform/platform.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace engine {

namespace {

// A virtual server that has not said its display number by then is not coming up.
constexpr int kStartTimeoutMs = 20000;

std::optional<std::string> environment_value(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

/// Reads the display number the server writes to `fd` once it accepts connections.
std::optional<int> read_display_number(int fd, pid_t server) {
    std::string text;
    for (int waited = 0; waited < kStartTimeoutMs;) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, 100);
        waited += 100;
        if (ready > 0) {
            char buffer[32];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) return std::nullopt;  // the server closed its end without a number
            text.append(buffer, std::size_t(n));
            if (text.find('\n') != std::string::npos) break;
        }
        int status = 0;
        if (::waitpid(server, &status, WNOHANG) == server) return std::nullopt;
    }
    if (text.empty() || text.find('\n') == std::string::npos) return std::nullopt;
    return std::atoi(text.c_str());
}

}  // namespace

bool display_available() {
    const auto display = environment_value("DISPLAY");
    if (!display || display->empty()) return false;
    const std::size_t colon = display->find(':');
    if (colon == std::string::npos) return false;
    if (colon > 0) return true;  // a remote display: only connecting would tell
    const std::string number = display->substr(1, display->find('.') == std::string::npos
                                                       ? std::string::npos
                                                       : display->find('.') - 1);
    std::error_code ec;
    return std::filesystem::exists("/tmp/.X11-unix/X" + number, ec);
}

Outcome<std::unique_ptr<VirtualDisplay>> VirtualDisplay::start(int width, int height) {
    using Result = Outcome<std::unique_ptr<VirtualDisplay>>;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return Result::failure("cannot make a pipe for Xvfb");
    // The server writes its display number to its copy of the write end, fd 3.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string screen = std::to_string(std::max(width, 64)) + "x" +
                               std::to_string(std::max(height, 64)) + "x24";
    const char* argv[] = {"Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(),
                          "-nolisten", "tcp", "+extension", "GLX", nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        return Result::failure(std::string("cannot start Xvfb: ") + std::strerror(spawned));
    }
    const auto number = read_display_number(fds[0], pid);
    ::close(fds[0]);
    if (!number) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        return Result::failure("Xvfb did not come up");
    }
    const std::string name = ":" + std::to_string(*number);
    auto previous = environment_value("DISPLAY");
    ::setenv("DISPLAY", name.c_str(), 1);
    return Result::success(std::unique_ptr<VirtualDisplay>(new VirtualDisplay(pid, name, std::move(previous))));
}

VirtualDisplay::VirtualDisplay(int pid, std::string name, std::optional<std::string> previous)
    : pid_(pid), name_(std::move(name)), previous_display_(std::move(previous)) {}

VirtualDisplay::~VirtualDisplay() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    if (previous_display_) ::setenv("DISPLAY", previous_display_->c_str(), 1);
    else ::unsetenv("DISPLAY");
}

}  // namespace engine
