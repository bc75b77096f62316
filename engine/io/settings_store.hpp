#pragma once
// The connection behind `StoredSettings`, shared by the files that open it and that use it.
// Used only inside engine/io.

#include "engine/io/io.hpp"
#include "engine/io/pending_writes.hpp"
#include "engine/io/sqlite_handles.hpp"
#include "engine/io/wal_checkpointer.hpp"

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace engine {

struct StoredSettings::Store {
    std::filesystem::path file;  // empty when in memory
    sqlite::Connection db;
    sqlite::Statement select;
    sqlite::Statement upsert;
    sqlite::Statement remove;
    sqlite::Statement remove_all;
    // Keys whose damaged value was reported, so each is reported once.
    std::set<std::string, std::less<>> reported_damage;
    // True between a write that had to wait and the next one made at once: one line per spell.
    bool reported_busy = false;
    std::chrono::milliseconds exit_wait = StoredSettings::exit_wait;
    // Declared last, so they stop before the connection they serve closes.
    std::unique_ptr<sqlite::PendingWrites> pending;
    std::unique_ptr<sqlite::WalCheckpointer> checkpointer;

    ~Store();

    /// Opens `folder`/settings.db as `access` asks, falling back as the class comment says.
    static std::unique_ptr<Store> open(const std::filesystem::path& folder, Access access);
    static std::unique_ptr<Store> open_memory();

    int prepare_statements();
};

namespace settings_schema {

inline constexpr const char* create_settings =
    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, "
    "WITHOUT ROWID";

/// Makes the table of damaged values and the trigger that fills it, where they are missing.
int keep_damaged_values(sqlite3* db);

}  // namespace settings_schema
}  // namespace engine
