#pragma once
// Copies the write-ahead log of the settings store back into its database on a thread of its
// own, so the fsync of a checkpoint never lands on the game thread in the middle of a write.

#include "engine/io/sqlite_handles.hpp"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

namespace engine::sqlite {

class WalCheckpointer {
public:
    /// Log pages after which the thread is asked for a checkpoint.
    static constexpr int pages_before_checkpoint = 256;
    /// Log pages after which the writer checkpoints itself. Only a long unbroken run of writes
    /// gets here: the thread cannot finish a checkpoint while every moment adds to the log, and
    /// the log would grow without end.
    static constexpr int pages_before_forced_checkpoint = 1024;

    /// Starts the thread with its own connection to `file`; null when that cannot be done (the
    /// caller keeps SQLite's own checkpoints then).
    static std::unique_ptr<WalCheckpointer> start(const std::filesystem::path& file);
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    /// Hands checkpoints of `writer` (the game thread's connection) to this thread.
    void take_over_checkpoints_of(sqlite3* writer);

private:
    explicit WalCheckpointer(Connection own) : own_(std::move(own)) {}
    static int on_commit(void* self, sqlite3*, const char*, int pages);
    void request();
    void run();

    Connection own_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool due_ = false;
    bool stopping_ = false;
    // Set by the thread, reported by the game thread: the log is not for other threads.
    std::atomic<int> failed_rc_{SQLITE_OK};
    std::thread thread_;
};

}  // namespace engine::sqlite
