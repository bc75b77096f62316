#include "engine/platform/platform.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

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

/// The executable `name` in one of PATH's folders.
std::optional<std::string> find_program(const char* name) {
    const auto path = environment_value("PATH");
    std::string_view rest = path ? std::string_view(*path) : std::string_view("/usr/bin:/bin");
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (folder.empty() || folder.front() != '/') continue;  // relative entries are not trusted
        const std::string candidate = std::string(folder) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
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
    const auto program = find_program("Xvfb");
    if (!program) return Result::failure("Xvfb is not installed");
    const std::string screen = std::to_string(std::clamp(width, 64, 16384)) + "x" +
                               std::to_string(std::clamp(height, 64, 16384)) + "x24";
    // Everything the child needs is made before it exists: between fork and exec it may only
    // make calls that are safe in a copy of a threaded process.
    const char* argv[] = {program->c_str(), "-displayfd", "3", "-screen", "0", screen.c_str(),
                          "-nolisten", "tcp", "+extension", "GLX", nullptr};
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return Result::failure("cannot make a pipe for Xvfb");
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The server goes when the thread that started it goes, even if that one crashes.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::_exit(127);
        // The server writes its display number to fd 3 once it accepts connections.
        if (fds[1] == 3) ::fcntl(3, F_SETFD, 0);
        else ::dup2(fds[1], 3);
        if (quiet >= 0) {
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
        }
        ::execv(argv[0], const_cast<char* const*>(argv));
        ::_exit(127);
    }
    ::close(fds[1]);
    if (quiet >= 0) ::close(quiet);
    if (pid < 0) {
        ::close(fds[0]);
        return Result::failure(std::string("cannot start Xvfb: ") + std::strerror(errno));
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
