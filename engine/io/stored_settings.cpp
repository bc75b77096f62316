#include "engine/core/log.hpp"
#include "engine/io/io.hpp"
#include "engine/io/sqlite_handles.hpp"
#include "engine/io/wal_checkpointer.hpp"

#include <ctime>
#include <limits>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

namespace {

// Marks the file as ours, so a database of some other program is set aside, not reused.
constexpr int application_id = 0x4C534854;  // "LSHT"
constexpr int schema_version = 1;
// Long enough to ride out another process's brief write, short enough never to stall a frame.
constexpr int busy_timeout_ms = 50;

const char* const create_schema =
    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, "
    "WITHOUT ROWID";

enum class OpenFailure { none, damaged, unwritable };

bool is_damage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

std::string utc_stamp() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

/// Reads one integer from a pragma or query without parameters.
bool query_int(sqlite3* db, const char* sql, int64_t& out, int& rc) {
    sqlite::Statement statement = sqlite::prepare(db, sql, rc);
    if (rc != SQLITE_OK) return false;
    rc = sqlite3_step(statement.get());
    if (rc != SQLITE_ROW) return false;
    out = sqlite3_column_int64(statement.get(), 0);
    rc = SQLITE_OK;
    return true;
}

bool query_text(sqlite3* db, const char* sql, std::string& out, int& rc) {
    sqlite::Statement statement = sqlite::prepare(db, sql, rc);
    if (rc != SQLITE_OK) return false;
    rc = sqlite3_step(statement.get());
    if (rc != SQLITE_ROW) return false;
    const unsigned char* text = sqlite3_column_text(statement.get(), 0);
    out = text ? reinterpret_cast<const char*>(text) : "";
    rc = SQLITE_OK;
    return true;
}

}  // namespace

struct StoredSettings::Store {
    fs::path file;  // empty when in memory
    sqlite::Connection db;
    sqlite::Statement select;
    sqlite::Statement upsert;
    sqlite::Statement remove;
    sqlite::Statement remove_all;
    // Declared last, so it stops before the connection it serves closes.
    std::unique_ptr<sqlite::WalCheckpointer> checkpointer;

    struct Attempt {
        std::unique_ptr<Store> store;
        OpenFailure failure = OpenFailure::none;
        std::string reason;
    };

    static Attempt open_file(const fs::path& file);
    static std::unique_ptr<Store> open_memory();

    OpenFailure check_identity(std::string& reason);
    int make_schema();
    int prepare_statements();
};

namespace {

using Attempt = StoredSettings::Store::Attempt;

Attempt failed(OpenFailure failure, std::string reason) {
    return {nullptr, failure, std::move(reason)};
}

OpenFailure classify(int rc) {
    return is_damage(rc) ? OpenFailure::damaged : OpenFailure::unwritable;
}

}  // namespace

StoredSettings::Store::Attempt StoredSettings::Store::open_file(const fs::path& file) {
    auto store = std::make_unique<Store>();
    store->file = file;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    store->db.reset(raw);  // owned even when opening failed
    if (rc != SQLITE_OK) return failed(classify(rc), sqlite::last_error(raw));
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, busy_timeout_ms);
    if (sqlite3_db_readonly(raw, "main") == 1)
        return failed(OpenFailure::unwritable, "the file is read only");

    // Identity first: a file of some other program is left exactly as it was found.
    std::string reason;
    if (OpenFailure f = store->check_identity(reason); f != OpenFailure::none)
        return failed(f, reason);
    // WAL with synchronous NORMAL: a commit is one append to the log, no fsync, and a killed
    // process loses nothing that was committed (only a power cut could lose the latest writes).
    std::string mode;
    if (!query_text(raw, "PRAGMA journal_mode=WAL", mode, rc))
        return failed(classify(rc), sqlite::last_error(raw));
    if (mode != "wal")
        log::warn(log::str("stored settings: ", file.string(), " runs in journal mode ", mode,
                           " (no write-ahead log here); writes are slower"));
    if ((rc = sqlite::execute(raw, "PRAGMA synchronous=NORMAL")) != SQLITE_OK)
        return failed(classify(rc), sqlite::last_error(raw));
    if ((rc = store->prepare_statements()) != SQLITE_OK)
        return failed(classify(rc), sqlite::last_error(raw));

    // Without its own thread the store keeps SQLite's checkpoints, which fsync inside a write.
    if (mode == "wal" && (store->checkpointer = sqlite::WalCheckpointer::start(file)))
        store->checkpointer->take_over_checkpoints_of(raw);
    return {std::move(store), OpenFailure::none, {}};
}

OpenFailure StoredSettings::Store::check_identity(std::string& reason) {
    sqlite3* raw = db.get();
    int64_t id = 0, tables = 0;
    int rc = SQLITE_OK;
    if (!query_int(raw, "PRAGMA application_id", id, rc) ||
        !query_int(raw, "SELECT count(*) FROM sqlite_schema", tables, rc)) {
        reason = sqlite::last_error(raw);
        return classify(rc);
    }
    if (id == 0 && tables == 0) {
        rc = make_schema();
        if (rc != SQLITE_OK) reason = sqlite::last_error(raw);
        return rc == SQLITE_OK ? OpenFailure::none : classify(rc);
    }
    if (id != application_id) {
        reason = "it belongs to another program";
        return OpenFailure::damaged;
    }
    int64_t version = 0;
    std::string check;
    if (!query_int(raw, "PRAGMA user_version", version, rc) ||
        !query_text(raw, "PRAGMA quick_check", check, rc)) {
        reason = sqlite::last_error(raw);
        return classify(rc);
    }
    if (check != "ok") {
        reason = "integrity check failed: " + check;
        return OpenFailure::damaged;
    }
    if (version != schema_version) {
        reason = log::str("unknown layout version ", version);
        return OpenFailure::damaged;
    }
    return OpenFailure::none;
}

int StoredSettings::Store::make_schema() {
    sqlite3* raw = db.get();
    sqlite::Transaction transaction(raw);
    if (!transaction.begun()) return sqlite3_extended_errcode(raw);
    for (const char* sql : {create_schema, "PRAGMA application_id=1280526420",
                            "PRAGMA user_version=1"}) {
        if (int rc = sqlite::execute(raw, sql); rc != SQLITE_OK) return rc;
    }
    static_assert(application_id == 1280526420 && schema_version == 1,
                  "keep the pragma texts above in step with the constants");
    return transaction.commit();
}

int StoredSettings::Store::prepare_statements() {
    sqlite3* raw = db.get();
    int rc = SQLITE_OK;
    select = sqlite::prepare(raw, "SELECT value FROM settings WHERE key = ?1", rc);
    if (rc != SQLITE_OK) return rc;
    upsert = sqlite::prepare(raw,
                             "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                             "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                             rc);
    if (rc != SQLITE_OK) return rc;
    remove = sqlite::prepare(raw, "DELETE FROM settings WHERE key = ?1", rc);
    if (rc != SQLITE_OK) return rc;
    remove_all = sqlite::prepare(raw, "DELETE FROM settings", rc);
    return rc;
}

std::unique_ptr<StoredSettings::Store> StoredSettings::Store::open_memory() {
    auto store = std::make_unique<Store>();
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    store->db.reset(raw);
    if (rc == SQLITE_OK) rc = sqlite::execute(raw, create_schema);
    if (rc == SQLITE_OK) rc = store->prepare_statements();
    if (rc != SQLITE_OK) {
        // Only an out-of-memory machine gets here; every operation then reads defaults.
        log::error(log::str("stored settings: cannot make a store in memory: ",
                            sqlite::last_error(raw)));
        return nullptr;
    }
    return store;
}

namespace {

fs::path broken_name(const fs::path& file) {
    fs::path base = file;
    base += ".broken-" + utc_stamp();
    fs::path candidate = base;
    std::error_code ec;
    for (int n = 1; fs::exists(candidate, ec) && n < 1000; ++n)
        candidate = fs::path(base.string() + "-" + std::to_string(n));
    return candidate;
}

/// Moves a damaged store and its write-ahead log aside; false when that cannot be done.
bool set_aside(const fs::path& file, fs::path& moved_to) {
    std::error_code ec;
    moved_to = broken_name(file);
    fs::rename(file, moved_to, ec);
    if (ec) return false;
    // The log belongs to the damaged file: replayed into a fresh store it would damage that too.
    fs::path wal = file.string() + "-wal";
    if (fs::exists(wal, ec)) fs::rename(wal, moved_to.string() + "-wal", ec);
    fs::remove(file.string() + "-shm", ec);
    return true;
}

std::unique_ptr<StoredSettings::Store> open_or_fall_back(const fs::path& folder) {
    using Store = StoredSettings::Store;
    std::error_code ec;
    fs::create_directories(folder, ec);
    fs::path file = folder / StoredSettings::file_name;
    Attempt attempt = ec ? failed(OpenFailure::unwritable, ec.message()) : Store::open_file(file);
    if (attempt.failure == OpenFailure::damaged) {
        attempt.store.reset();  // the connection must be closed before the file moves
        fs::path moved_to;
        if (set_aside(file, moved_to)) {
            log::error(log::str("stored settings: ", file.string(), " is damaged (",
                                attempt.reason, "); set aside as ", moved_to.filename().string(),
                                " and started afresh"));
            attempt = Store::open_file(file);
        } else {
            attempt.failure = OpenFailure::unwritable;
            attempt.reason = "a damaged store cannot be moved aside";
        }
    }
    if (attempt.store) return std::move(attempt.store);
    log::warn(log::str("stored settings: cannot use ", file.string(), " (", attempt.reason,
                       "); settings live in memory only and are lost when the game ends"));
    return Store::open_memory();
}

bool key_is_acceptable(std::string_view key) {
    if (key.size() <= StoredSettings::max_key_bytes) return true;
    log::error(log::str("stored settings: refused a key of ", key.size(), " bytes (at most ",
                        StoredSettings::max_key_bytes, ")"));
    return false;
}

void bind_key(sqlite3_stmt* statement, std::string_view key) {
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

/// Steps a bound read; true when it found a row. A failure other than "no such key" is logged
/// and reads as absent.
bool found_row(sqlite3* db, sqlite3_stmt* statement) {
    int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE)
        log::error(log::str("stored settings: reading failed: ", sqlite::last_error(db)));
    return false;
}

}  // namespace

StoredSettings::StoredSettings(const fs::path& folder) : store_(open_or_fall_back(folder)) {}

StoredSettings::StoredSettings(std::unique_ptr<Store> store) : store_(std::move(store)) {}

StoredSettings StoredSettings::in_memory() { return StoredSettings(Store::open_memory()); }

StoredSettings::StoredSettings(StoredSettings&&) noexcept = default;
StoredSettings& StoredSettings::operator=(StoredSettings&&) noexcept = default;
StoredSettings::~StoredSettings() = default;

bool StoredSettings::is_persistent() const { return store_ && !store_->file.empty(); }

const fs::path& StoredSettings::file() const {
    static const fs::path none;
    return store_ ? store_->file : none;
}

namespace {

/// Steps a bound statement to its end; logs what went wrong.
bool run_write(sqlite3* db, sqlite3_stmt* statement, std::string_view what) {
    int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) return true;
    log::error(log::str("stored settings: ", what, " failed: ", sqlite::last_error(db)));
    return false;
}

}  // namespace

int32_t StoredSettings::get_int(std::string_view key, int32_t fallback) const {
    if (!store_ || !key_is_acceptable(key)) return fallback;
    sqlite::StatementUse use(store_->select.get());
    bind_key(use.get(), key);
    if (!found_row(store_->db.get(), use.get())) return fallback;
    if (sqlite3_column_type(use.get(), 0) != SQLITE_INTEGER) return fallback;
    int64_t value = sqlite3_column_int64(use.get(), 0);
    // Only this store writes the file, but a value edited from outside must not wrap around.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return fallback;
    return static_cast<int32_t>(value);
}

std::string StoredSettings::get_string(std::string_view key, std::string_view fallback) const {
    if (!store_ || !key_is_acceptable(key)) return std::string(fallback);
    sqlite::StatementUse use(store_->select.get());
    bind_key(use.get(), key);
    if (!found_row(store_->db.get(), use.get()) ||
        sqlite3_column_type(use.get(), 0) != SQLITE_TEXT)
        return std::string(fallback);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(use.get(), 0));
    int bytes = sqlite3_column_bytes(use.get(), 0);
    return std::string(text, static_cast<std::size_t>(bytes));
}

bool StoredSettings::has_key(std::string_view key) const {
    if (!store_ || !key_is_acceptable(key)) return false;
    sqlite::StatementUse use(store_->select.get());
    bind_key(use.get(), key);
    return found_row(store_->db.get(), use.get());
}

bool StoredSettings::set_int(std::string_view key, int32_t value) {
    if (!store_ || !key_is_acceptable(key)) return false;
    sqlite::StatementUse use(store_->upsert.get());
    bind_key(use.get(), key);
    sqlite3_bind_int64(use.get(), 2, value);
    return run_write(store_->db.get(), use.get(), "writing an integer");
}

bool StoredSettings::set_string(std::string_view key, std::string_view value) {
    if (!store_ || !key_is_acceptable(key)) return false;
    if (value.size() > max_text_bytes) {
        log::error(log::str("stored settings: refused a text of ", value.size(),
                            " bytes (at most ", max_text_bytes, ")"));
        return false;
    }
    sqlite::StatementUse use(store_->upsert.get());
    bind_key(use.get(), key);
    sqlite3_bind_text(use.get(), 2, value.data(), static_cast<int>(value.size()),
                      SQLITE_TRANSIENT);
    return run_write(store_->db.get(), use.get(), "writing a text");
}

bool StoredSettings::delete_key(std::string_view key) {
    if (!store_ || !key_is_acceptable(key)) return false;
    sqlite::StatementUse use(store_->remove.get());
    bind_key(use.get(), key);
    return run_write(store_->db.get(), use.get(), "deleting a key");
}

bool StoredSettings::delete_all() {
    if (!store_) return false;
    sqlite::StatementUse use(store_->remove_all.get());
    return run_write(store_->db.get(), use.get(), "deleting every key");
}

}  // namespace engine
