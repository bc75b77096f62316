#pragma once
// RAII owners for SQLite connections and statements, used only inside engine/io.

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine::sqlite {

struct CloseConnection {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, CloseConnection>;

/// A connection of the store's own worker threads to `file` (read-write, never through a link),
/// waiting up to `busy_ms` for a lock: those threads may wait, the game thread never does. Null
/// when the file cannot be opened.
inline Connection open_worker_connection(const std::filesystem::path& file, int busy_ms) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                                   nullptr);
    Connection own(raw);
    if (rc != SQLITE_OK) return nullptr;
    sqlite3_busy_timeout(raw, busy_ms);
    return own;
}

struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

/// Resets a prepared statement and clears its bindings when the scope ends, so the next use
/// starts clean and no read lock outlives the call.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    sqlite3_stmt* get() const { return statement_; }

private:
    sqlite3_stmt* statement_;
};

/// Prepares one statement; null (with `rc` set) when it cannot be prepared.
inline Statement prepare(sqlite3* db, std::string_view sql, int& rc) {
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                            &raw, nullptr);
    return Statement(raw);
}

/// Runs SQL that takes no parameters (schema and pragmas only, never built from values).
inline int execute(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

/// An immediate transaction that rolls back when destroyed without `commit`.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : db_(db) {
        begun_ = execute(db_, "BEGIN IMMEDIATE") == SQLITE_OK;
    }
    ~Transaction() {
        if (begun_ && !committed_) execute(db_, "ROLLBACK");
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool begun() const { return begun_; }
    int commit() {
        int rc = execute(db_, "COMMIT");
        committed_ = rc == SQLITE_OK;
        return rc;
    }

private:
    sqlite3* db_;
    bool begun_ = false;
    bool committed_ = false;
};

/// The connection's last error, for diagnostic lines.
inline std::string last_error(sqlite3* db) {
    return db ? std::string(sqlite3_errmsg(db)) : std::string("no connection");
}

}  // namespace engine::sqlite
