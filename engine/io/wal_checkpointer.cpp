/*
 * Moves checkpoint work off the committing connection onto a thread with a connection of its own.
 * After a commit the hook gets the log's length in pages: it ignores a short log, wakes the thread
 * for a longer one, and checkpoints on the spot at the higher limit. The mutex guards the two
 * flags the thread sleeps on, while a failure code travels back through an atomic and is logged at
 * a later commit.
 */
#include "engine/io/wal_checkpointer.hpp"

#include "engine/core/log.hpp"

#include <system_error>

namespace engine::sqlite {

std::unique_ptr<WalCheckpointer> WalCheckpointer::start(const std::filesystem::path& file) {
    Connection own = sqlite::open_worker_connection(file, 1000);
    if (!own) return nullptr;
    std::unique_ptr<WalCheckpointer> checkpointer(new WalCheckpointer(std::move(own)));
    try {
        checkpointer->thread_ = std::thread([c = checkpointer.get()] { c->run(); });
    } catch (const std::system_error& e) {
        log::warn(log::str("stored settings: no checkpoint thread (", e.what(), ")"));
        return nullptr;
    }
    return checkpointer;
}

WalCheckpointer::~WalCheckpointer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    // The thread uses the connection, mutex and flags, so it must end before they are destroyed.
    if (thread_.joinable()) thread_.join();
}

void WalCheckpointer::take_over_checkpoints_of(sqlite3* writer) {
    // SQLite builds its automatic checkpoint on the same single hook slot, so switching it off
    // after installing ours would remove ours.
    sqlite3_wal_autocheckpoint(writer, 0);
    sqlite3_wal_hook(writer, &WalCheckpointer::on_commit, this);
}

int WalCheckpointer::on_commit(void* self, sqlite3* writer, const char* database, int pages) {
    auto* checkpointer = static_cast<WalCheckpointer*>(self);
    if (int rc = checkpointer->failed_rc_.exchange(SQLITE_OK); rc != SQLITE_OK)
        log::warn(log::str("stored settings: a checkpoint failed: ", sqlite3_errstr(rc)));
    if (pages >= pages_before_forced_checkpoint)
        sqlite3_wal_checkpoint_v2(writer, database, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
    else if (pages >= pages_before_checkpoint)
        checkpointer->request();
    return SQLITE_OK;
}

void WalCheckpointer::request() {
    {
        std::lock_guard lock(mutex_);
        due_ = true;
    }
    wake_.notify_one();
}

void WalCheckpointer::run() {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return due_ || stopping_; });
            if (stopping_) return;
            // Cleared before the checkpoint, so a request arriving during the copy causes another
            // pass.
            due_ = false;
        }
        // Passive: copies what it can without holding up the writer; the next request finishes.
        int rc = sqlite3_wal_checkpoint_v2(own_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                           nullptr);
        if (rc != SQLITE_OK && rc != SQLITE_BUSY) failed_rc_.store(rc);
    }
}

}  // namespace engine::sqlite
