// Opening the settings store: identity and layout checks, damaged files and links set aside,
// read-only files loaded into memory.

#include "engine/core/log.hpp"
#include "engine/io/settings_store.hpp"

#include <cstdio>
#include <ctime>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

namespace {

// Marks the file as ours, so a database of some other program is set aside, not reused.
constexpr int application_id = 0x4C534854;  // "LSHT"
constexpr int schema_version = 1;
// Opening may wait a moment for another process's write; the writes of play never wait.
constexpr int open_busy_timeout_ms = 1000;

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

OpenFailure classify(int rc) {
    return is_damage(rc) ? OpenFailure::damaged : OpenFailure::unwritable;
}

struct Attempt {
    std::unique_ptr<StoredSettings::Store> store;
    OpenFailure failure = OpenFailure::none;
    std::string reason;
};

Attempt failed(OpenFailure failure, std::string reason) {
    return {nullptr, failure, std::move(reason)};
}

/// Checks that the file is ours and whole; `fresh` makes the layout in an empty file.
OpenFailure check_identity(sqlite3* db, bool fresh_allowed, std::string& reason) {
    int64_t id = 0, tables = 0;
    int rc = SQLITE_OK;
    if (!query_int(db, "PRAGMA application_id", id, rc) ||
        !query_int(db, "SELECT count(*) FROM sqlite_schema", tables, rc)) {
        reason = sqlite::last_error(db);
        return classify(rc);
    }
    if (id == 0 && tables == 0 && fresh_allowed) {
        sqlite::Transaction transaction(db);
        rc = transaction.begun() ? SQLITE_OK : sqlite3_extended_errcode(db);
        for (const char* sql : {settings_schema::create_settings,
                                "PRAGMA application_id=1280526420", "PRAGMA user_version=1"}) {
            if (rc == SQLITE_OK) rc = sqlite::execute(db, sql);
        }
        static_assert(application_id == 1280526420 && schema_version == 1,
                      "keep the pragma texts above in step with the constants");
        if (rc == SQLITE_OK) rc = transaction.commit();
        if (rc != SQLITE_OK) reason = sqlite::last_error(db);
        return rc == SQLITE_OK ? OpenFailure::none : classify(rc);
    }
    if (id != application_id) {
        reason = "it belongs to another program";
        return OpenFailure::damaged;
    }
    int64_t version = 0;
    std::string check;
    if (!query_int(db, "PRAGMA user_version", version, rc) ||
        !query_text(db, "PRAGMA quick_check", check, rc)) {
        reason = sqlite::last_error(db);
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

Attempt open_file(const fs::path& file) {
    auto store = std::make_unique<StoredSettings::Store>();
    store->file = file;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX |
                                 SQLITE_OPEN_NOFOLLOW,
                             nullptr);
    store->db.reset(raw);  // owned even when opening failed
    if (rc != SQLITE_OK) return failed(classify(rc), sqlite::last_error(raw));
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, open_busy_timeout_ms);
    if (sqlite3_db_readonly(raw, "main") == 1)
        return failed(OpenFailure::unwritable, "the file is read only");

    // Identity first: a file of some other program is left exactly as it was found.
    std::string reason;
    if (OpenFailure f = check_identity(raw, true, reason); f != OpenFailure::none)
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
    if ((rc = settings_schema::keep_damaged_values(raw)) != SQLITE_OK)
        log::warn(log::str("stored settings: cannot make the table of damaged values (",
                           sqlite::last_error(raw), "); a damaged value is lost when overwritten"));
    if ((rc = store->prepare_statements()) != SQLITE_OK)
        return failed(classify(rc), sqlite::last_error(raw));
    // A write of play never waits for the lock: what cannot be written at once is retried.
    sqlite3_busy_timeout(raw, 0);
    store->pending = sqlite::PendingWrites::start(file);

    // Without its own thread the store keeps SQLite's checkpoints, which fsync inside a write.
    if (mode == "wal" && (store->checkpointer = sqlite::WalCheckpointer::start(file)))
        store->checkpointer->take_over_checkpoints_of(raw);
    return {std::move(store), OpenFailure::none, {}};
}

fs::path broken_name(const fs::path& file) {
    fs::path base = file;
    base += ".broken-" + utc_stamp();
    fs::path candidate = base;
    std::error_code ec;
    for (int n = 1; fs::exists(fs::symlink_status(candidate, ec)) && n < 1000; ++n)
        candidate = fs::path(base.string() + "-" + std::to_string(n));
    return candidate;
}

bool is_link(const fs::path& path) {
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(path, ec));
}

bool is_present(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

/// Moves a damaged store and its write-ahead log aside; false when that cannot be done. A link
/// is moved itself, never what it points to.
bool set_aside(const fs::path& file, fs::path& moved_to) {
    std::error_code ec;
    moved_to = broken_name(file);
    fs::rename(file, moved_to, ec);
    if (ec) return false;
    // The log belongs to the damaged file: replayed into a fresh store it would damage that too.
    fs::path wal = file.string() + "-wal";
    if (is_present(wal)) fs::rename(wal, moved_to.string() + "-wal", ec);
    fs::remove(file.string() + "-shm", ec);
    return true;
}

/// Links in the place of the store's log or index are moved away, so SQLite never writes
/// through them; false when one cannot be.
bool move_away_linked_companions(const fs::path& file) {
    std::error_code ec;
    fs::path wal = file.string() + "-wal";
    if (is_link(wal)) {
        fs::path moved_to = broken_name(file).string() + "-wal";
        fs::rename(wal, moved_to, ec);
        if (ec) return false;
        log::error(log::str("stored settings: ", wal.string(),
                            " is a link, which the store never writes through; set aside as ",
                            moved_to.filename().string()));
    }
    fs::path shm = file.string() + "-shm";
    if (is_link(shm)) {
        // The index is rebuilt from the log; nothing of value is in it.
        if (!fs::remove(shm, ec) || ec) return false;
        log::error(log::str("stored settings: ", shm.string(),
                            " is a link, which the store never writes through; removed"));
    }
    return true;
}

std::string uri_of(const fs::path& file, bool immutable) {
    std::string uri = "file:";
    for (unsigned char c : file.string()) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     c == '/' || c == '.' || c == '_' || c == '-' || c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    uri += immutable ? "?mode=ro&immutable=1" : "?mode=ro";
    return uri;
}

/// Copies every stored value of a read-only `file` into a fresh store in memory.
Attempt load_read_only(const fs::path& file, bool immutable) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(uri_of(file, immutable).c_str(), &raw,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX |
                                 SQLITE_OPEN_NOFOLLOW,
                             nullptr);
    sqlite::Connection source(raw);
    if (rc != SQLITE_OK) return failed(classify(rc), sqlite::last_error(raw));
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, open_busy_timeout_ms);
    std::string reason;
    if (OpenFailure f = check_identity(raw, false, reason); f != OpenFailure::none)
        return failed(f, reason);
    auto store = StoredSettings::Store::open_memory();
    if (!store) return failed(OpenFailure::unwritable, "no memory for a copy");
    sqlite::Statement rows = sqlite::prepare(raw, "SELECT key, value FROM settings", rc);
    if (rc != SQLITE_OK) return failed(classify(rc), sqlite::last_error(raw));
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        sqlite::StatementUse insert(store->upsert.get());
        sqlite3_bind_value(insert.get(), 1, sqlite3_column_value(rows.get(), 0));
        sqlite3_bind_value(insert.get(), 2, sqlite3_column_value(rows.get(), 1));
        if (sqlite3_step(insert.get()) != SQLITE_DONE)
            return failed(OpenFailure::unwritable, sqlite::last_error(store->db.get()));
    }
    if (rc != SQLITE_DONE) return failed(classify(rc), sqlite::last_error(raw));
    return {std::move(store), OpenFailure::none, {}};
}

std::unique_ptr<StoredSettings::Store> read_only_copy(const fs::path& file,
                                                      const std::string& why) {
    Attempt attempt = load_read_only(file, false);
    // On a read-only mount a log without its index cannot be read; the file alone can.
    if (!attempt.store && attempt.failure != OpenFailure::damaged)
        attempt = load_read_only(file, true);
    if (!attempt.store) {
        log::warn(log::str("stored settings: cannot read ", file.string(), " (", attempt.reason,
                           "); settings live in memory only and are lost when the game ends"));
        return StoredSettings::Store::open_memory();
    }
    log::warn(log::str("stored settings: ", file.string(), " cannot be written (", why,
                       "); the stored progress is loaded, but changes made in this run will "
                       "not be kept"));
    return std::move(attempt.store);
}

bool is_plain_file(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(path, ec));
}

}  // namespace

std::unique_ptr<StoredSettings::Store> StoredSettings::Store::open(const fs::path& folder,
                                                                   Access access) {
    fs::path file = folder / StoredSettings::file_name;
    if (access == Access::read_only) {
        if (is_plain_file(file)) return read_only_copy(file, "opened read only");
        log::warn(log::str("stored settings: no store at ", file.string(),
                           " to read; settings live in memory only"));
        return open_memory();
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    Attempt attempt = ec ? failed(OpenFailure::unwritable, ec.message()) : Attempt{};
    if (!ec && is_link(file)) {
        attempt = failed(OpenFailure::damaged, "it is a link, which the store never writes through");
    } else if (!ec && !move_away_linked_companions(file)) {
        attempt = failed(OpenFailure::unwritable, "a link beside it cannot be moved away");
    } else if (!ec) {
        attempt = open_file(file);
    }
    if (attempt.failure == OpenFailure::damaged) {
        attempt.store.reset();  // the connection must be closed before the file moves
        fs::path moved_to;
        if (set_aside(file, moved_to)) {
            log::error(log::str("stored settings: ", file.string(), " is damaged (",
                                attempt.reason, "); set aside as ", moved_to.filename().string(),
                                " and started afresh"));
            attempt = open_file(file);
        } else {
            attempt.failure = OpenFailure::unwritable;
            attempt.reason = "a damaged store cannot be moved aside";
        }
    }
    if (attempt.store) return std::move(attempt.store);
    if (is_plain_file(file)) {
        attempt.store.reset();
        return read_only_copy(file, attempt.reason);
    }
    log::warn(log::str("stored settings: cannot use ", file.string(), " (", attempt.reason,
                       "); settings live in memory only and are lost when the game ends"));
    return open_memory();
}

std::unique_ptr<StoredSettings::Store> StoredSettings::Store::open_memory() {
    auto store = std::make_unique<Store>();
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    store->db.reset(raw);
    if (rc == SQLITE_OK) rc = sqlite::execute(raw, settings_schema::create_settings);
    if (rc == SQLITE_OK) rc = settings_schema::keep_damaged_values(raw);
    if (rc == SQLITE_OK) rc = store->prepare_statements();
    if (rc != SQLITE_OK) {
        // Only an out-of-memory machine gets here; every operation then reads defaults.
        log::error(log::str("stored settings: cannot make a store in memory: ",
                            sqlite::last_error(raw)));
        return nullptr;
    }
    return store;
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

int settings_schema::keep_damaged_values(sqlite3* db) {
    int64_t present = 0;
    int rc = SQLITE_OK;
    if (!query_int(db,
                   "SELECT count(*) FROM sqlite_schema WHERE type = 'trigger' AND "
                   "name = 'keep_damaged_value'",
                   present, rc))
        return rc;
    if (present) return SQLITE_OK;  // reading the schema takes no write lock; making it does
    sqlite::Transaction transaction(db);
    if (!transaction.begun()) return sqlite3_extended_errcode(db);
    // A value that is not a 32-bit integer is kept, with when it was replaced, before the
    // first integer is written over it.
    for (const char* sql : {
             "CREATE TABLE IF NOT EXISTS damaged_values (key TEXT NOT NULL, value ANY, "
             "replaced_at TEXT NOT NULL) STRICT",
             "CREATE TRIGGER IF NOT EXISTS keep_damaged_value BEFORE UPDATE OF value ON settings "
             "WHEN typeof(NEW.value) = 'integer' AND (typeof(OLD.value) <> 'integer' OR "
             "OLD.value NOT BETWEEN -2147483648 AND 2147483647) "
             "BEGIN INSERT INTO damaged_values (key, value, replaced_at) VALUES (OLD.key, "
             "OLD.value, strftime('%Y-%m-%dT%H:%M:%SZ', 'now')); END"}) {
        if (int step = sqlite::execute(db, sql); step != SQLITE_OK) return step;
    }
    return transaction.commit();
}

}  // namespace engine
