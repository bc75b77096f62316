/*
 * Reads, replaces, appends to and removes files of one flat folder by name, without following a
 * link in the file's place. Operations go through `path_of` first, which refuses an unavailable
 * folder or a bad name; the ones that change files then need read_write access. Replacing writes a
 * hidden temporary file and renames it, and opening a writable folder clears temporaries left
 * behind earlier. Appending hands an open descriptor to `AppendFile`, which from then on works
 * without the folder and tracks the size and whether the last byte ended a line.
 */
#include "engine/core/log.hpp"
#include "engine/io/io.hpp"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace engine {
namespace fs = std::filesystem;

namespace {

// Plain ASCII ranges instead of the locale's idea of a letter; bytes of multi-byte UTF-8
// characters fall outside them and are refused.
bool is_name_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

std::string errno_text(int error) { return std::strerror(error); }

/// Owns a POSIX file descriptor.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same number twice, and the second close could hit an unrelated file
    // opened in between.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    /// Closes now and reports the result (a late write error shows up here).
    int close() { return ::close(std::exchange(fd_, -1)); }
    /// Hands the descriptor over to a new owner.
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

bool write_all(int fd, const uint8_t* data, std::size_t size) {
    while (size > 0) {
        // May take fewer bytes than asked, so the loop moves on by what was written; a signal
        // before any byte went out (EINTR) just repeats the call.
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

/// A temporary name no other write of this process or another one uses at the same time.
std::string temp_name_for(std::string_view name) {
    // The process id separates processes and the counter separates writes within one. The longest
    // result is 14 + 128 + 1 + 10 + 1 + 20 = 174 bytes, under the usual 255-byte limit for a file
    // name.
    static std::atomic<uint64_t> counter{0};
    return log::str(FileFolder::temp_prefix, name, ".", ::getpid(), ".", counter++);
}

void sync_folder(const fs::path& folder) {
    // Makes the rename itself durable; a folder that cannot be opened still got the new file.
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid()) ::fsync(dir.get());
}

}  // namespace

Outcome<void> check_file_name(std::string_view name) {
    if (name.empty()) return Outcome<void>::failure("file name is empty");
    if (name.size() > max_file_name_bytes)
        return Outcome<void>::failure(log::str("file name is longer than ", max_file_name_bytes,
                                               " bytes"));
    for (char c : name) {
        // The character test below would refuse these too; testing them first gives a clearer
        // reason.
        if (c == '/' || c == '\\')
            return Outcome<void>::failure("file name contains a path separator");
        if (!is_name_character(c))
            return Outcome<void>::failure(
                "file name may hold only letters, digits, '.', '_' and '-'");
    }
    // Covers "." and hidden files, and keeps callers away from the temporary files, whose prefix
    // starts with a dot.
    if (name.front() == '.') return Outcome<void>::failure("file name starts with '.'");
    if (name.find("..") != std::string_view::npos)
        return Outcome<void>::failure("file name contains \"..\"");
    return Outcome<void>::success();
}

FileFolder FileFolder::unavailable(std::string reason) {
    FileFolder folder;
    // `available()` means that the reason is empty, so an empty reason would turn this into a
    // usable folder with no root.
    folder.unavailable_reason_ = reason.empty() ? "no folder" : std::move(reason);
    return folder;
}

FileFolder::FileFolder(fs::path root, Access access) : root_(std::move(root)), access_(access) {
    if (root_.empty()) {
        unavailable_reason_ = "no folder";
        return;
    }
    if (access_ == Access::read_write) remove_leftovers();
}

void FileFolder::remove_leftovers() const {
    std::error_code ec;
    // The error-code forms do not throw: a root that is missing or cannot be listed simply ends
    // the loop.
    for (fs::directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!name.starts_with(temp_prefix)) continue;
        std::error_code remove_ec;
        fs::remove(it->path(), remove_ec);
        log::info(log::str("files: removed ", name, ", left over from an interrupted write"));
    }
}

Outcome<fs::path> FileFolder::path_of(std::string_view name) const {
    if (!available()) return Outcome<fs::path>::failure(unavailable_reason_);
    if (auto checked = check_file_name(name); !checked)
        return Outcome<fs::path>::failure(log::str("refused file name: ", checked.error()));
    return Outcome<fs::path>::success(root_ / std::string(name));
}

Outcome<std::vector<uint8_t>> FileFolder::read_bytes(std::string_view name) const {
    using Result = Outcome<std::vector<uint8_t>>;
    auto path = path_of(name);
    if (!path) return Result::failure(path.error());
    // O_NOFOLLOW: a planted link must not make the game read some other file.
    FileDescriptor fd(::open(path.value().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd.valid()) return Result::failure(log::str("cannot open ", name, ": ", errno_text(errno)));
    struct stat info {};
    // Asks about the open descriptor, not the path, so the type and size belong to the very file
    // read below even if the name is replaced meanwhile.
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return Result::failure(log::str(name, " is not a regular file"));
    // Checked before the buffer is allocated, so a huge file costs no memory.
    if (static_cast<uint64_t>(info.st_size) > max_file_bytes)
        return Result::failure(log::str(name, " is larger than ", max_file_bytes, " bytes"));

    std::vector<uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t filled = 0;
    // A read may return less than asked. The buffer keeps the size seen by `fstat`, so bytes added
    // to the file after that are not read.
    while (filled < bytes.size()) {
        ssize_t got = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return Result::failure(log::str("cannot read ", name, ": ", errno_text(errno)));
        if (got == 0) break;  // shrank while reading: keep what is there
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return Result::success(std::move(bytes));
}

Outcome<std::string> FileFolder::read_text(std::string_view name) const {
    auto bytes = read_bytes(name);
    if (!bytes) return Outcome<std::string>::failure(bytes.error());
    const auto& b = bytes.value();
    // The bytes are copied unchanged: no encoding check and no newline conversion.
    return Outcome<std::string>::success(std::string(b.begin(), b.end()));
}

Outcome<void> FileFolder::write_bytes(std::string_view name, std::span<const uint8_t> bytes) {
    auto path = path_of(name);
    if (!path) return Outcome<void>::failure(path.error());
    if (access_ != Access::read_write)
        return Outcome<void>::failure(log::str("cannot write ", name, ": the folder is read only"));
    if (bytes.size() > max_file_bytes)
        return Outcome<void>::failure(log::str("refused to write ", bytes.size(),
                                               " bytes (at most ", max_file_bytes, ")"));

    // In the same folder because a rename is atomic only within one filesystem.
    fs::path temp = root_ / temp_name_for(name);
    // Drops the temporary file and leaves the old file as it was. `error` is passed by value, so
    // errno is taken before `unlink` can change it.
    auto fail = [&](std::string_view step, int error) {
        ::unlink(temp.c_str());
        return Outcome<void>::failure(log::str("cannot write ", name, " (", step, "): ",
                                               errno_text(error)));
    };
    FileDescriptor fd(
        ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644));
    // Does not use `fail`: this call created nothing, so there is nothing to unlink.
    if (!fd.valid()) return Outcome<void>::failure(log::str("cannot write ", name, ": ",
                                                            errno_text(errno)));
    if (!write_all(fd.get(), bytes.data(), bytes.size())) return fail("write", errno);
    // Must come before the rename; otherwise a crash could leave the final name on a file whose
    // contents never reached the disk.
    if (::fsync(fd.get()) != 0) return fail("fsync", errno);
    // Closed by hand because the destructor would discard an error reported here, and a damaged
    // file could then replace a good one.
    if (fd.close() != 0) return fail("close", errno);
    if (::rename(temp.c_str(), path.value().c_str()) != 0) return fail("rename", errno);
    sync_folder(root_);
    return Outcome<void>::success();
}

Outcome<void> FileFolder::write_text(std::string_view name, std::string_view text) {
    return write_bytes(name, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

Outcome<AppendFile> FileFolder::open_append(std::string_view name) {
    using Result = Outcome<AppendFile>;
    auto path = path_of(name);
    if (!path) return Result::failure(path.error());
    if (access_ != Access::read_write)
        return Result::failure(log::str("cannot append to ", name, ": the folder is read only"));
    // O_NOFOLLOW: a planted link must not make the game write some other file; O_NONBLOCK: a
    // planted pipe must not hang the open (it is refused below; a plain file ignores the flag).
    FileDescriptor fd(::open(path.value().c_str(),
                             O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644));
    if (!fd.valid()) {
        // Saved at once, since building the message may make calls that change errno.
        const int error = errno;
        return Result::failure(log::str("cannot append to ", name, ": ",
                                        error == ELOOP ? "it is a link, not a file" : errno_text(error)));
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return Result::failure(log::str("cannot append to ", name, ": not a regular file"));
    const auto size = static_cast<std::size_t>(info.st_size);
    bool at_line_start = true;
    // Looks at the last byte to learn whether an earlier line was cut short; this is why the file
    // is opened for reading as well. An empty file counts as being at a line start.
    if (size > 0) {
        char last = 0;
        ssize_t got = 0;
        do got = ::pread(fd.get(), &last, 1, static_cast<off_t>(size - 1));
        while (got < 0 && errno == EINTR);
        if (got != 1)
            return Result::failure(log::str("cannot append to ", name, ": its end cannot be read: ",
                                            got < 0 ? errno_text(errno) : std::string("it shrank")));
        at_line_start = last == '\n';
    }
    // `release` leaves -1 behind, so `fd` does not close the descriptor that the appender now
    // owns.
    return Result::success(AppendFile(fd.release(), std::string(name), size, at_line_start));
}

AppendFile::AppendFile(int fd, std::string name, std::size_t size, bool at_line_start)
    : fd_(fd), name_(std::move(name)), size_(size), at_line_start_(at_line_start) {}

// The source is left with descriptor -1: its destructor closes nothing and its `append_line` fails
// as not open.
AppendFile::AppendFile(AppendFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      name_(std::move(other.name_)),
      size_(other.size_),
      at_line_start_(other.at_line_start_),
      pending_(std::move(other.pending_)) {}

AppendFile& AppendFile::operator=(AppendFile&& other) noexcept {
    // Without this test a self-move would close the descriptor it is about to keep.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        name_ = std::move(other.name_);
        size_ = other.size_;
        at_line_start_ = other.at_line_start_;
        pending_ = std::move(other.pending_);
    }
    return *this;
}

AppendFile::~AppendFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::size_t AppendFile::size_after(std::string_view line) const {
    // The first 1 is the newline that ends a cut line, the last one ends this line. With 10 bytes
    // in the file and a line of 5, the result is 16 at a line start and 17 after a cut line.
    return size_ + (at_line_start_ ? 0 : 1) + line.size() + 1;
}

Outcome<void> AppendFile::append_line(std::string_view line) {
    if (fd_ < 0) return Outcome<void>::failure(log::str("cannot append to ", name_, ": not open"));
    // An embedded newline would make one append read back as two lines.
    if (line.find('\n') != std::string_view::npos)
        return Outcome<void>::failure(log::str("refused to append to ", name_, " a line holding a newline"));
    if (size_after(line) > FileFolder::max_file_bytes)
        return Outcome<void>::failure(log::str("refused to append to ", name_, ": it would pass ",
                                               FileFolder::max_file_bytes, " bytes"));
    pending_.clear();
    if (!at_line_start_) pending_ += '\n';  // after a line cut short by a crash
    pending_.append(line);
    pending_ += '\n';
    // One write for the whole line, so that nothing else lands inside it; the loop only
    // continues a write the kernel cut short.
    std::size_t done = 0;
    while (done < pending_.size()) {
        const ssize_t written = ::write(fd_, pending_.data() + done, pending_.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A write of 0 bytes sets no errno, so it is reported as a full disk instead of being
            // retried forever.
            const int error = written < 0 ? errno : ENOSPC;
            size_ += done;
            // Keeps the state true to what reached the file. If 2 bytes of "abc\n" went out, the
            // size grows by 2 and the flag turns false, so the next append starts with a newline.
            // With nothing written the old flag still holds.
            if (done > 0) at_line_start_ = pending_[done - 1] == '\n';
            return Outcome<void>::failure(log::str("cannot append to ", name_, ": ", errno_text(error)));
        }
        done += static_cast<std::size_t>(written);
    }
    size_ += done;
    at_line_start_ = true;
    return Outcome<void>::success();
}

bool FileFolder::exists(std::string_view name) const {
    auto path = path_of(name);
    if (!path) return false;
    std::error_code ec;
    // `symlink_status` does not follow links, so a link to a regular file counts as absent, in
    // line with `read_bytes`, which refuses to open it. An error also gives false.
    return fs::is_regular_file(fs::symlink_status(path.value(), ec));
}

Outcome<void> FileFolder::remove(std::string_view name) {
    auto path = path_of(name);
    if (!path) return Outcome<void>::failure(path.error());
    if (access_ != Access::read_write)
        return Outcome<void>::failure(log::str("cannot remove ", name, ": the folder is read only"));
    // Unlinks the name itself: for a link, the link goes and its target stays.
    if (::unlink(path.value().c_str()) != 0 && errno != ENOENT)
        return Outcome<void>::failure(log::str("cannot remove ", name, ": ", errno_text(errno)));
    return Outcome<void>::success();
}

}  // namespace engine
