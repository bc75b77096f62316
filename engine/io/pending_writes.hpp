#pragma once
// Writes of the settings store that could not be made at once (another process holds the
// database's write lock): kept in order, the latest write of a key replacing the one before, and
// retried on a thread of their own with a connection of their own, so the game thread never
// waits on the lock. Used only inside engine/io.

#include "engine/io/sqlite_handles.hpp"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine::sqlite {

/// One write of the store, as the game thread asked for it.
struct PendingWrite {
    enum class Kind { set_int, set_text, remove, remove_all };
    Kind kind = Kind::set_int;
    std::string key{};  ///< empty for `remove_all`
    int64_t number = 0;
    std::string text{};

    /// True when the write leaves the key absent.
    bool removes() const { return kind == Kind::remove || kind == Kind::remove_all; }
};

/// Outcome of writing a batch of pending writes in one transaction.
struct BatchResult {
    int rc = SQLITE_OK;
    std::string reason;  ///< empty on success
};

class PendingWrites {
public:
    /// Pause between attempts while the lock stays taken.
    static constexpr std::chrono::milliseconds retry_interval{100};
    /// How long one attempt may wait for the lock on the retry thread.
    static constexpr int attempt_busy_ms = 250;

    /// Starts the retry thread with its own connection to `file`; null when that cannot be done.
    static std::unique_ptr<PendingWrites> start(const std::filesystem::path& file);
    ~PendingWrites();
    PendingWrites(const PendingWrites&) = delete;
    PendingWrites& operator=(const PendingWrites&) = delete;

    bool empty() const;
    /// Queues `write` behind the others; an earlier pending write of the same key is dropped
    /// (the latest value wins), and `remove_all` drops every earlier one.
    void add(PendingWrite write);
    /// Queues every write of `writes` at once, so the retry thread takes all of them in one
    /// batch or none (a group the caller wrote together stays together).
    void add_together(std::vector<PendingWrite> writes);
    /// The latest pending write that decides `key`, if any (a `remove_all` decides every key).
    std::optional<PendingWrite> find(std::string_view key) const;
    /// Waits up to `timeout` for every pending write to be made; returns the keys still pending
    /// ("every key" for a pending `remove_all`), in order, and why the last attempt failed.
    std::vector<std::string> wait_until_written(std::chrono::milliseconds timeout,
                                                std::string& reason);

    /// Writes `batch` through `db` in one immediate transaction (also used for tests).
    static BatchResult write_batch(sqlite3* db, const std::vector<PendingWrite>& batch);

private:
    struct Entry {
        PendingWrite write;
        uint64_t serial = 0;  ///< tells a rewritten key from the copy a retry took
    };

    explicit PendingWrites(Connection own) : own_(std::move(own)) {}
    void run();
    void forget_written(const std::vector<Entry>& written);
    /// Queues one write; the caller holds `mutex_`.
    void queue(PendingWrite write);

    Connection own_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    std::vector<Entry> entries_;
    uint64_t next_serial_ = 1;
    std::string last_failure_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace engine::sqlite
