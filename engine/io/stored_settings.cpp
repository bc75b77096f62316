/*
 * Reads and writes keyed settings through one SQLite connection and its prepared statements, with
 * a queue of kept writes beside them. A read asks the queue first and the database second, so it
 * sees a write that has not reached the file yet. A write goes straight to the database while the
 * queue is empty; once one has to wait, later ones join it there until the queue drains. Without a
 * store, reads give the fallback and writes return false. The store's destructor gives the queue a
 * last, bounded chance to empty.
 */
#include "engine/core/log.hpp"
#include "engine/io/settings_store.hpp"

#include <limits>

namespace engine {
namespace fs = std::filesystem;

namespace {

using sqlite::PendingWrite;

// The limit counts bytes, not characters, and a key of exactly the limit passes, as does an empty
// one. After a refusal, reads act as if the key were absent and writes return false.
bool key_is_acceptable(std::string_view key) {
    if (key.size() <= StoredSettings::max_key_bytes) return true;
    log::error(log::str("stored settings: refused a key of ", key.size(), " bytes (at most ",
                        StoredSettings::max_key_bytes, ")"));
    return false;
}

// The key is parameter 1 in the select, upsert and remove statements alike. Its length is passed,
// so the view needs no terminating zero, and SQLITE_TRANSIENT makes SQLite take its own copy.
void bind_key(sqlite3_stmt* statement, std::string_view key) {
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

/// Steps a bound read; true when it found a row. A failure other than "no such key" is logged
/// and reads as absent.
bool found_row(sqlite3* db, sqlite3_stmt* statement) {
    // The statement is left on its row, so the caller can read columns until its StatementUse
    // resets it.
    int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE)
        log::error(log::str("stored settings: reading failed: ", sqlite::last_error(db)));
    return false;
}

/// Failures that pass: another process's lock, a full disk, a passing I/O error.
bool worth_retrying(int rc) {
    // Extended codes carry the primary code in their low byte: SQLITE_IOERR_WRITE is 778, and 778
    // & 0xff is 10, SQLITE_IOERR.
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_FULL ||
           primary == SQLITE_IOERR;
}

const char* what_of(PendingWrite::Kind kind) {
    switch (kind) {
        case PendingWrite::Kind::set_int: return "writing an integer";
        case PendingWrite::Kind::set_text: return "writing a text";
        case PendingWrite::Kind::remove: return "deleting a key";
        case PendingWrite::Kind::remove_all: return "deleting every key";
    }
    return "writing";
}

/// Makes `write` through the game thread's prepared statements; the SQLite result.
int write_now(StoredSettings::Store& store, const PendingWrite& write) {
    sqlite3_stmt* statement = nullptr;
    // Both set kinds share the upsert because the value column is ANY: the row keeps whichever
    // type is bound below.
    switch (write.kind) {
        case PendingWrite::Kind::set_int:
        case PendingWrite::Kind::set_text: statement = store.upsert.get(); break;
        case PendingWrite::Kind::remove: statement = store.remove.get(); break;
        case PendingWrite::Kind::remove_all: statement = store.remove_all.get(); break;
    }
    sqlite::StatementUse use(statement);
    // Deleting every key takes no parameters, so there is nothing to bind.
    if (write.kind != PendingWrite::Kind::remove_all) bind_key(use.get(), write.key);
    if (write.kind == PendingWrite::Kind::set_int) sqlite3_bind_int64(use.get(), 2, write.number);
    if (write.kind == PendingWrite::Kind::set_text)
        sqlite3_bind_text(use.get(), 2, write.text.data(), static_cast<int>(write.text.size()),
                          SQLITE_TRANSIENT);
    // A finished write steps to SQLITE_DONE; it is turned into SQLITE_OK so callers test for a
    // single success value.
    int rc = sqlite3_step(use.get());
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

/// Writes at once, or keeps the write for the retry thread: behind writes already kept (so
/// the order holds), or when the store is busy.
bool apply(StoredSettings::Store& store, PendingWrite write) {
    // True here means accepted, not yet stored. If a=1 were waiting and a=2 went straight to the
    // database, the retry would later put the stale 1 over the 2.
    if (store.pending && !store.pending->empty()) {
        store.pending->add(std::move(write));
        return true;
    }
    int rc = write_now(store, write);
    if (rc == SQLITE_OK) {
        // Ends the busy spell, so the next write that has to wait is logged again.
        store.reported_busy = false;
        return true;
    }
    // A store in memory has no queue, so there even a passing failure is final and returns false.
    if (store.pending && worth_retrying(rc)) {
        if (!std::exchange(store.reported_busy, true))
            log::warn(log::str("stored settings: ", what_of(write.kind), " must wait (",
                               sqlite::last_error(store.db.get()),
                               "); it is kept and retried until the store takes it"));
        store.pending->add(std::move(write));
        return true;
    }
    log::error(log::str("stored settings: ", what_of(write.kind), " failed: ",
                        sqlite::last_error(store.db.get())));
    return false;
}

/// Writes `batch` at once in one transaction through the game thread's statements; the first
/// failing SQLite result (the transaction then rolls back whole).
sqlite::BatchResult write_now_together(StoredSettings::Store& store, const std::vector<PendingWrite>& batch) {
    sqlite3* db = store.db.get();
    // BEGIN IMMEDIATE takes the write lock up front, so another process's lock shows here, before
    // a row is touched.
    sqlite::Transaction transaction(db);
    // Transaction keeps only whether it began, so the code is fetched from the connection before
    // another call replaces it.
    if (!transaction.begun()) return {sqlite3_extended_errcode(db), sqlite::last_error(db)};
    // The result is built before the transaction's destructor runs, so its message describes the
    // failed write and not the rollback.
    for (const PendingWrite& write : batch)
        if (int rc = write_now(store, write); rc != SQLITE_OK) return {rc, sqlite::last_error(db)};
    if (int rc = transaction.commit(); rc != SQLITE_OK) return {rc, sqlite::last_error(db)};
    return {};
}

/// `apply` for a group that must land whole: written together at once, or kept together for
/// the retry thread.
bool apply_together(StoredSettings::Store& store, std::vector<PendingWrite> batch) {
    if (store.pending && !store.pending->empty()) {
        store.pending->add_together(std::move(batch));
        return true;
    }
    // The batch is only read here. After a failure the rollback leaves none of it in the database,
    // so the whole group can still be queued below.
    const sqlite::BatchResult result = write_now_together(store, batch);
    if (result.rc == SQLITE_OK) {
        store.reported_busy = false;
        return true;
    }
    if (store.pending && worth_retrying(result.rc)) {
        if (!std::exchange(store.reported_busy, true))
            log::warn(log::str("stored settings: writing ", batch.size(), " integers together must wait (",
                               result.reason,
                               "); they are kept and retried together until the store takes them"));
        store.pending->add_together(std::move(batch));
        return true;
    }
    log::error(log::str("stored settings: writing ", batch.size(),
                        " integers together failed, none was written: ", result.reason));
    return false;
}

std::string joined(const std::vector<std::string>& keys) {
    std::string out;
    // Each key adds at least its quotes, so `out` is empty only before the first one: a and b give
    // "a", "b".
    for (const std::string& key : keys) out += (out.empty() ? "\"" : ", \"") + key + "\"";
    return out;
}

// Held in 64 bits so a stored value is compared before it is narrowed.
constexpr int64_t int32_min = std::numeric_limits<int32_t>::min();
constexpr int64_t int32_max = std::numeric_limits<int32_t>::max();

/// What a damaged value holds, for the one line that reports it.
std::string describe(sqlite3_stmt* row) {
    switch (sqlite3_column_type(row, 0)) {
        // get_int returns early for integers that fit, so one that arrives here is out of range.
        case SQLITE_INTEGER:
            return log::str(sqlite3_column_int64(row, 0), ", which is beyond 32 bits");
        case SQLITE_FLOAT: return log::str("the real number ", sqlite3_column_double(row, 0));
        case SQLITE_TEXT: return "a text";
        default: return "bytes";
    }
}

}  // namespace

// Runs before the members are destroyed, so the queue can still be drained. Can block for up to
// `exit_wait`; what is left after that is named in the log.
StoredSettings::Store::~Store() {
    if (!pending || pending->empty()) return;
    std::string reason;
    std::vector<std::string> left = pending->wait_until_written(exit_wait, reason);
    if (!left.empty())
        log::error(log::str("stored settings: could not write ", joined(left), " to ",
                            file.string(), " before the end (", reason,
                            "); those changes are lost"));
}

// The store can be null when even the one in memory could not be made, which is why the methods
// below check it.
StoredSettings::StoredSettings(const fs::path& folder, Access access)
    : store_(Store::open(folder, access)) {}

StoredSettings::StoredSettings(std::unique_ptr<Store> store) : store_(std::move(store)) {}

StoredSettings StoredSettings::in_memory() { return StoredSettings(Store::open_memory()); }

StoredSettings::StoredSettings(StoredSettings&&) noexcept = default;
// Assigning over an object that holds a store destroys that store, which can wait for its kept
// writes. The source is left without one.
StoredSettings& StoredSettings::operator=(StoredSettings&&) noexcept = default;
StoredSettings::~StoredSettings() = default;

// A read-only file is loaded into a store in memory whose path stays empty, so it counts as not
// persistent too.
bool StoredSettings::is_persistent() const { return store_ && !store_->file.empty(); }

const fs::path& StoredSettings::file() const {
    // Static, so the reference returned without a store stays valid after the call.
    static const fs::path none;
    return store_ ? store_->file : none;
}

int32_t StoredSettings::get_int(std::string_view key, int32_t fallback) const {
    if (!store_ || !key_is_acceptable(key)) return fallback;
    if (store_->pending) {
        // A kept write is newer than the row, so it decides alone: a kept text or deletion gives
        // the fallback even if the database still holds an integer.
        if (auto kept = store_->pending->find(key))
            return kept->kind == PendingWrite::Kind::set_int ? static_cast<int32_t>(kept->number)
                                                             : fallback;
    }
    sqlite::StatementUse use(store_->select.get());
    bind_key(use.get(), key);
    if (!found_row(store_->db.get(), use.get())) return fallback;
    int type = sqlite3_column_type(use.get(), 0);
    // SQLite converts other types here, so the number means something only together with the type
    // check below.
    int64_t value = sqlite3_column_int64(use.get(), 0);
    if (type == SQLITE_INTEGER && value >= int32_min && value <= int32_max)
        return static_cast<int32_t>(value);
    // Edited from outside or written by something else: never wrap around, never lose it.
    bool beyond = type == SQLITE_INTEGER;
    // Integers clamp to the nearer end: 3000000000 reads as 2147483647 and -3000000000 as
    // -2147483648. Other types read as the fallback.
    int32_t reads_as = !beyond ? fallback : value < 0 ? INT32_MIN : INT32_MAX;
    if (store_->reported_damage.emplace(key).second)
        log::error(log::str("stored settings: \"", key, "\" holds ", describe(use.get()),
                            ", not a 32-bit integer; it reads as ", reads_as,
                            ", and the original is kept in the table damaged_values when an "
                            "integer is written over it"));
    return reads_as;
}

std::string StoredSettings::get_string(std::string_view key, std::string_view fallback) const {
    if (!store_ || !key_is_acceptable(key)) return std::string(fallback);
    if (store_->pending) {
        if (auto kept = store_->pending->find(key))
            return kept->kind == PendingWrite::Kind::set_text ? kept->text
                                                              : std::string(fallback);
    }
    sqlite::StatementUse use(store_->select.get());
    bind_key(use.get(), key);
    // An integer is not turned into text; it gives the fallback, and no damage is reported.
    if (!found_row(store_->db.get(), use.get()) ||
        sqlite3_column_type(use.get(), 0) != SQLITE_TEXT)
        return std::string(fallback);
    // The pointer lasts only until the statement is reset; the returned string is built before
    // `use` does that. Taking the length from SQLite keeps zero bytes inside the text.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(use.get(), 0));
    int bytes = sqlite3_column_bytes(use.get(), 0);
    return std::string(text, static_cast<std::size_t>(bytes));
}

// A value of any type counts, so a key can exist while get_int or get_string still gives its
// fallback for it.
bool StoredSettings::has_key(std::string_view key) const {
    if (!store_ || !key_is_acceptable(key)) return false;
    if (store_->pending) {
        if (auto kept = store_->pending->find(key)) return !kept->removes();
    }
    sqlite::StatementUse use(store_->select.get());
    bind_key(use.get(), key);
    return found_row(store_->db.get(), use.get());
}

bool StoredSettings::set_int(std::string_view key, int32_t value) {
    if (!store_ || !key_is_acceptable(key)) return false;
    return apply(*store_, {.kind = PendingWrite::Kind::set_int, .key = std::string(key),
                           .number = value});
}

bool StoredSettings::set_string(std::string_view key, std::string_view value) {
    if (!store_ || !key_is_acceptable(key)) return false;
    if (value.size() > max_text_bytes) {
        log::error(log::str("stored settings: refused a text of ", value.size(),
                            " bytes (at most ", max_text_bytes, ")"));
        return false;
    }
    return apply(*store_, {.kind = PendingWrite::Kind::set_text, .key = std::string(key),
                           .text = std::string(value)});
}

bool StoredSettings::set_ints(std::span<const IntWrite> writes) {
    if (!store_) return false;
    std::vector<PendingWrite> batch;
    batch.reserve(writes.size());
    for (const IntWrite& write : writes) {
        // One refused key rejects the group before anything is written or queued.
        if (!key_is_acceptable(write.key)) return false;
        batch.push_back({.kind = PendingWrite::Kind::set_int, .key = std::string(write.key),
                         .number = write.value});
    }
    // An empty group succeeds without opening a transaction.
    if (batch.empty()) return true;
    return apply_together(*store_, std::move(batch));
}

// Deleting an absent key succeeds as well: the statement finishes without matching a row.
bool StoredSettings::delete_key(std::string_view key) {
    if (!store_ || !key_is_acceptable(key)) return false;
    return apply(*store_, {.kind = PendingWrite::Kind::remove, .key = std::string(key)});
}

// Empties only the settings table; originals already kept in damaged_values stay.
bool StoredSettings::delete_all() {
    if (!store_) return false;
    return apply(*store_, {.kind = PendingWrite::Kind::remove_all});
}

// Returns an empty list at once when there is no queue, as in memory. The reason for a delay is
// dropped here; only the destructor logs it.
std::vector<std::string> StoredSettings::wait_for_pending_writes(std::chrono::milliseconds timeout) {
    if (!store_ || !store_->pending) return {};
    std::string reason;
    return store_->pending->wait_until_written(timeout, reason);
}

// Read only when the store is destroyed, so it can be changed until then. It belongs to the store
// and moves with it.
void StoredSettings::set_exit_wait(std::chrono::milliseconds wait) {
    if (store_) store_->exit_wait = wait;
}

}  // namespace engine
