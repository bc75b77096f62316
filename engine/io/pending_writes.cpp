/*
 * Retries settings writes on a worker thread until SQLite accepts them. Callers add to a queue
 * guarded by `mutex_`; the worker copies it, writes the copy in one transaction with the lock
 * released, then removes what was committed. Serial numbers tell an entry that was written from a
 * newer one for the same key. After a failure the queue is left as it was and the whole of it is
 * tried again later.
 */
#include "engine/io/pending_writes.hpp"

#include "engine/core/log.hpp"

#include <algorithm>
#include <system_error>

namespace engine::sqlite {
namespace {

const char* sql_of(PendingWrite::Kind kind) {
    switch (kind) {
        case PendingWrite::Kind::set_int:
        case PendingWrite::Kind::set_text:
            return "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                   "ON CONFLICT (key) DO UPDATE SET value = excluded.value";
        case PendingWrite::Kind::remove: return "DELETE FROM settings WHERE key = ?1";
        case PendingWrite::Kind::remove_all: return "DELETE FROM settings";
    }
    return "";
}

// Parameter 1 is the key and 2 the value, so `remove_all` binds nothing and `remove` only the key.
// None of these statements returns rows, so SQLITE_DONE is the success result and is mapped to
// SQLITE_OK.
int run_one(sqlite3* db, const PendingWrite& write) {
    int rc = SQLITE_OK;
    Statement statement = prepare(db, sql_of(write.kind), rc);
    if (rc != SQLITE_OK) return rc;
    sqlite3_stmt* s = statement.get();
    if (write.kind != PendingWrite::Kind::remove_all)
        sqlite3_bind_text(s, 1, write.key.data(), static_cast<int>(write.key.size()),
                          SQLITE_TRANSIENT);
    if (write.kind == PendingWrite::Kind::set_int) sqlite3_bind_int64(s, 2, write.number);
    if (write.kind == PendingWrite::Kind::set_text)
        sqlite3_bind_text(s, 2, write.text.data(), static_cast<int>(write.text.size()),
                          SQLITE_TRANSIENT);
    rc = sqlite3_step(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

std::unique_ptr<PendingWrites> PendingWrites::start(const std::filesystem::path& file) {
    Connection own = sqlite::open_worker_connection(file, attempt_busy_ms);
    if (!own) return nullptr;
    sqlite3_extended_result_codes(own.get(), 1);
    std::unique_ptr<PendingWrites> pending(new PendingWrites(std::move(own)));
    try {
        // The thread keeps a raw pointer, which stays valid because the object lives on the heap
        // and its destructor joins the thread.
        pending->thread_ = std::thread([p = pending.get()] { p->run(); });
    } catch (const std::system_error& e) {
        log::warn(log::str("stored settings: no thread to retry busy writes (", e.what(), ")"));
        return nullptr;
    }
    return pending;
}

PendingWrites::~PendingWrites() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so the worker cannot miss it between testing its condition and going
        // to sleep. A batch being written finishes first; entries still queued after that are not
        // written.
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

bool PendingWrites::empty() const {
    std::lock_guard lock(mutex_);
    return entries_.empty();
}

// Setting a=1, b=2, then a=3 leaves b=2, a=3: the rewritten key moves to the back with a new
// serial.
void PendingWrites::queue(PendingWrite write) {
    if (write.kind == PendingWrite::Kind::remove_all) {
        entries_.clear();
    } else {
        std::erase_if(entries_, [&](const Entry& e) { return e.write.key == write.key; });
    }
    entries_.push_back({std::move(write), next_serial_++});
}

void PendingWrites::add(PendingWrite write) {
    {
        std::lock_guard lock(mutex_);
        queue(std::move(write));
    }
    wake_.notify_one();
}

void PendingWrites::add_together(std::vector<PendingWrite> writes) {
    {
        std::lock_guard lock(mutex_);
        for (PendingWrite& write : writes) queue(std::move(write));
    }
    wake_.notify_one();
}

std::optional<PendingWrite> PendingWrites::find(std::string_view key) const {
    std::lock_guard lock(mutex_);
    // Newest first: after `remove_all` and then a set of "a", looking up "a" finds the set, while
    // "b" finds the `remove_all`.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->write.key == key || it->write.kind == PendingWrite::Kind::remove_all)
            return it->write;
    }
    return std::nullopt;
}

std::vector<std::string> PendingWrites::wait_until_written(std::chrono::milliseconds timeout,
                                                           std::string& reason) {
    std::unique_lock lock(mutex_);
    // Entries leave the queue only after their commit, so a batch in progress still counts as
    // pending.
    written_.wait_for(lock, timeout, [this] { return entries_.empty(); });
    std::vector<std::string> left;
    for (const Entry& e : entries_)
        left.push_back(e.write.kind == PendingWrite::Kind::remove_all ? "every key" : e.write.key);
    reason = last_failure_;
    return left;
}

BatchResult PendingWrites::write_batch(sqlite3* db, const std::vector<PendingWrite>& batch) {
    Transaction transaction(db);
    // The error text is read while building the result, before the transaction's destructor runs.
    if (!transaction.begun()) return {sqlite3_extended_errcode(db), last_error(db)};
    for (const PendingWrite& write : batch) {
        if (int rc = run_one(db, write); rc != SQLITE_OK) return {rc, last_error(db)};
    }
    if (int rc = transaction.commit(); rc != SQLITE_OK) return {rc, last_error(db)};
    return {};
}

void PendingWrites::forget_written(const std::vector<Entry>& written) {
    // A key written again while the batch ran has a new serial and stays for the next batch.
    std::erase_if(entries_, [&](const Entry& e) {
        return std::any_of(written.begin(), written.end(),
                           [&](const Entry& w) { return w.serial == e.serial; });
    });
}

void PendingWrites::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !entries_.empty(); });
        if (stopping_) return;
        // Copied rather than moved, so `find` still sees these writes while the lock is released.
        std::vector<Entry> batch = entries_;
        lock.unlock();
        std::vector<PendingWrite> writes;
        writes.reserve(batch.size());
        for (const Entry& e : batch) writes.push_back(e.write);
        BatchResult result = write_batch(own_.get(), writes);
        lock.lock();
        if (result.rc == SQLITE_OK) {
            forget_written(batch);
            last_failure_.clear();
            if (entries_.empty()) written_.notify_all();
            continue;
        }
        last_failure_ = result.reason;
        // A newly added write does not shorten this pause; only stopping does.
        wake_.wait_for(lock, retry_interval, [this] { return stopping_; });
    }
}

}  // namespace engine::sqlite
