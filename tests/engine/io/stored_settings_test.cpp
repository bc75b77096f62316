/*
 * Checks the settings store on real files in a temporary folder, mostly by writing, closing the
 * store and opening the folder again. A second SQLite connection plays another process that holds
 * the lock, edits values or reads what really reached the file. Forked children write until they
 * are killed, and the parent compares the store with the rounds they reported through a pipe. Log
 * captures are declared before the store whose opening or closing they have to hear, since much of
 * the behaviour shows only as a log line.
 */
#include "engine/core/log.hpp"
#include "engine/io/io.hpp"
#include "tests/engine/io/temp_folder.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using engine::StoredSettings;
using io_test::TempFolder;

// Names ending in "-wal" do not count: only the database file itself proves that the old store was
// set aside.
bool has_broken_copy(const TempFolder& folder) {
    for (const auto& name : folder.names())
        if (name.starts_with("settings.db.broken-") && !name.ends_with("-wal")) return true;
    return false;
}

TEST(StoredSettings, IntegersAndTextsRoundTripAndSurviveReopening) {
    TempFolder folder;
    const std::vector<std::pair<std::string, int32_t>> ints = {
        {"Coins", 150}, {"Unlocked", 0}, {"Debt", -1}, {"Max", INT32_MAX}, {"Min", INT32_MIN}};
    // The explicit lengths 7 and 3 keep the NUL bytes inside the key and the text; without them
    // both strings would end at the first NUL.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"GameId", "sniper"},
        {"Empty", ""},
        {"Unicode", "caf\xc3\xa9 \xe2\x9c\x93"},
        {std::string("Nul\0key", 7), std::string("a\0b", 3)},
        {"Quote'; DROP TABLE settings; --", "it's fine"}};
    {
        // The inner scope closes the store, so the checks after it read from the file and not from
        // this object.
        StoredSettings settings(folder.path());
        ASSERT_TRUE(settings.is_persistent());
        for (const auto& [key, value] : ints) EXPECT_TRUE(settings.set_int(key, value));
        for (const auto& [key, value] : texts) EXPECT_TRUE(settings.set_string(key, value));
        settings.set_int("Coins", 200);  // overwrite keeps one value per key
    }
    StoredSettings reopened(folder.path());
    // The defaults 7 and "x" differ from every stored value, so a lost key cannot pass for a kept
    // one.
    for (const auto& [key, value] : ints)
        EXPECT_EQ(reopened.get_int(key, 7), key == "Coins" ? 200 : value) << key;
    for (const auto& [key, value] : texts) EXPECT_EQ(reopened.get_string(key, "x"), value) << key;
}

TEST(StoredSettings, AbsentKeysAndKeysOfTheOtherKindReadTheDefault) {
    StoredSettings settings = StoredSettings::in_memory();
    EXPECT_EQ(settings.get_int("Coins"), 0);
    EXPECT_EQ(settings.get_int("Coins", 42), 42);
    EXPECT_EQ(settings.get_string("GameId", "none"), "none");
    EXPECT_FALSE(settings.has_key("Coins"));

    // Now each key exists with the other kind. The text "100" is not converted to a number:
    // get_int answers its default, while has_key is true for either kind.
    settings.set_string("Coins", "100");
    settings.set_int("GameId", 5);
    EXPECT_EQ(settings.get_int("Coins", -3), -3);
    EXPECT_EQ(settings.get_string("GameId", "none"), "none");
    EXPECT_TRUE(settings.has_key("Coins"));
}

TEST(StoredSettings, DeletingAKeyOrEverythingLeavesDefaults) {
    TempFolder folder;
    {
        StoredSettings settings(folder.path());
        settings.set_int("Gun1", 1);
        settings.set_int("Gun2", 1);
        settings.set_string("GameId", "g");
        EXPECT_TRUE(settings.delete_key("Gun1"));
        // Deleting a key that was never there counts as success.
        EXPECT_TRUE(settings.delete_key("NeverWritten"));
        EXPECT_FALSE(settings.has_key("Gun1"));
        EXPECT_EQ(settings.get_int("Gun2"), 1);
    }
    // Reopening shows that the deletion of Gun1 reached the file and did not only change what the
    // first object answered.
    StoredSettings settings(folder.path());
    EXPECT_FALSE(settings.has_key("Gun1"));
    EXPECT_TRUE(settings.delete_all());
    for (const char* key : {"Gun1", "Gun2", "GameId"}) EXPECT_FALSE(settings.has_key(key)) << key;
}

TEST(StoredSettings, TheWriteAheadLogStaysBoundedUnderAnUnbrokenRunOfWrites) {
    TempFolder folder;
    StoredSettings settings(folder.path());
    // Each write adds about one 4 KiB page to the log: unchecked, 3000 writes make 12 MiB.
    for (int i = 0; i < 3000; ++i) settings.set_int("Coins", i);
    // The size is taken while the store is still open, because SQLite normally removes the log
    // when the last connection closes.
    EXPECT_LT(std::filesystem::file_size(folder / "settings.db-wal"), std::uintmax_t{6} << 20);
    EXPECT_EQ(settings.get_int("Coins"), 2999);
}

TEST(StoredSettings, OversizedKeysAndTextsAreRefusedWithADiagnostic) {
    StoredSettings settings = StoredSettings::in_memory();
    engine::log::Capture capture;
    std::string long_key(StoredSettings::max_key_bytes + 1, 'k');
    EXPECT_FALSE(settings.set_int(long_key, 1));
    EXPECT_EQ(settings.get_int(long_key, 9), 9);
    EXPECT_FALSE(settings.set_string("Big", std::string(StoredSettings::max_text_bytes + 1, 'x')));
    EXPECT_FALSE(settings.has_key("Big"));
    // The three lines come from set_int, get_int and set_string: reading with an oversized key is
    // reported as well and gives the default.
    EXPECT_EQ(capture.count("refused"), 3);
}

// Makes a valid SQLite file that holds somebody else's table, so it can be told from a store only
// by its contents. The connection is closed before the bytes are read, so that everything is in
// the file.
std::string foreign_database(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE notes (id INTEGER, body TEXT); INSERT INTO notes VALUES (1,'x')",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return io_test::read_file(file);
}

struct DamagedCase {
    const char* name;
    // May use the path to build its file there; the string it returns is what the test then writes
    // to that path and later expects in the set-aside copy.
    std::function<std::string(const std::filesystem::path&)> make;
};

class StoredSettingsDamaged : public testing::TestWithParam<DamagedCase> {};

// A file that is no store of ours is renamed, never repaired or overwritten, and a new store takes
// its place at once. The test follows both: the old bytes under the new name, and the new store
// through a write and a second opening.
TEST_P(StoredSettingsDamaged, IsSetAsideAndAFreshStoreReadsDefaults) {
    TempFolder folder;
    std::filesystem::path file = folder / "settings.db";
    std::string original = GetParam().make(file);
    io_test::write_file(file, original);

    engine::log::Capture capture;
    {
        StoredSettings settings(folder.path());
        EXPECT_TRUE(settings.is_persistent());
        EXPECT_TRUE(capture.contains("set aside as settings.db.broken-"));
        EXPECT_EQ(settings.get_int("Coins"), 0);
        EXPECT_TRUE(settings.set_int("Coins", 25));
    }
    // This has to hold first: the loop below checks nothing when no name matches.
    ASSERT_TRUE(has_broken_copy(folder));
    for (const auto& name : folder.names()) {
        if (name.starts_with("settings.db.broken-") && !name.ends_with("-wal")) {
            EXPECT_EQ(io_test::read_file(folder / name), original) << "kept byte for byte";
        }
    }

    // Drops the lines about the first opening, so that "damaged" can only come from the second.
    capture.clear();
    StoredSettings reopened(folder.path());
    EXPECT_EQ(reopened.get_int("Coins"), 25);
    EXPECT_FALSE(capture.contains("damaged")) << "the fresh store is accepted";
}

// The length 18 keeps the 16 bytes of SQLite's magic string with its NUL, the byte after it and
// the literal's own closing NUL. The full header has 100 bytes, so this file starts correctly and
// ends too early.
INSTANTIATE_TEST_SUITE_P(
    Files, StoredSettingsDamaged,
    testing::Values(
        DamagedCase{"garbage", [](const auto&) { return std::string(4096, '\x5a'); }},
        DamagedCase{"truncated_header",
                    [](const auto&) { return std::string("SQLite format 3\0\x10", 18); }},
        DamagedCase{"foreign_database", foreign_database}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(StoredSettings, AFolderThatCannotBeWrittenGivesAStoreInMemoryWithAWarning) {
    TempFolder folder;
    // A folder under a plain file can never be made, whoever runs the test.
    io_test::write_file(folder / "plain-file", "x");
    engine::log::Capture capture;
    StoredSettings settings(folder / "plain-file" / "data");
    EXPECT_FALSE(settings.is_persistent());
    EXPECT_TRUE(capture.contains("memory only"));
    // Without a file the store still takes writes and answers them for as long as it lives, so
    // callers need no separate path.
    EXPECT_TRUE(settings.set_int("Coins", 3));
    EXPECT_EQ(settings.get_int("Coins"), 3);
}

// The child writes rounds: round r sets k0..k9 to r, then reports r through the pipe. Killed at
// any moment, the store must hold each key at its old or its new value: k0 >= k1 >= ... >= k9
// >= k0 - 1, and every round reported before the kill must be there.
constexpr int key_count = 10;

// Runs only in the forked child. It leaves through _exit, so the child never returns into the test
// runner it was copied from.
[[noreturn]] void write_rounds_until_killed(const std::filesystem::path& folder, int report_fd,
                                            int first_round) {
    StoredSettings settings(folder);
    for (int round = first_round; round < first_round + 10'000'000; ++round) {
        // The keys are written one by one in rising order, and this order is what makes k0 the
        // newest and k9 the oldest after a kill. Writing them in one group or another order would
        // make the parent's comparisons meaningless.
        for (int k = 0; k < key_count; ++k) settings.set_int("k" + std::to_string(k), round);
        settings.set_string("text", "round " + std::to_string(round));
        // The report follows the writes, so a reported round is already stored, while a stored one
        // may still be unreported.
        if (::write(report_fd, &round, sizeof round) != sizeof round) break;
    }
    ::_exit(0);
}

/// The last round the child reported, waiting up to `timeout_ms` for one of at least `at_least`.
int last_reported(int fd, int at_least, int timeout_ms) {
    // Stays -1 when nothing was reported, which lies below any round.
    int last = -1;
    for (int waited = 0; waited <= timeout_ms; waited += 10) {
        pollfd p{fd, POLLIN, 0};
        // Once a late enough round has been seen, poll no longer waits: the loop takes what is
        // already in the pipe and stops when it is empty. Before that, each empty poll costs 10 ms
        // of the timeout.
        bool enough = last >= at_least;
        if (::poll(&p, 1, enough ? 0 : 10) <= 0) {
            if (enough) break;
            continue;
        }
        int rounds[1024];
        // One read may return many rounds, and only the last matters: 12 bytes are three ints, so
        // index 12 / 4 - 1 = 2. The child writes one whole int at a time, which a pipe does not
        // split.
        ssize_t got = ::read(fd, rounds, sizeof rounds);
        if (got < static_cast<ssize_t>(sizeof(int))) break;  // the writer is gone
        last = rounds[got / static_cast<ssize_t>(sizeof(int)) - 1];
    }
    return last;
}

/// What a killed writer child left: the last round it reported, and whether it was killed (not
/// ended on its own). `write_rounds(report_fd)` runs in the child and never returns.
struct KilledWriter {
    // These defaults are also the answer when the pipe or the fork fails, so the callers' check of
    // `was_killed` stops the test in that case.
    int last_round = -1;
    bool was_killed = false;
};

/// Forks a child running `write_rounds`, lets it report some rounds past `first_round`, waits
/// `delay` (a different moment each attempt) and kills it.
template <class WriteRounds>
KilledWriter kill_writer_mid_rounds(WriteRounds write_rounds, int first_round,
                                    std::chrono::microseconds delay) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return {};
    pid_t child = ::fork();
    if (child < 0) return {};
    // Each side closes the pipe end it does not use. If the parent kept its write end, it would
    // never see the end of the pipe after the child is gone.
    if (child == 0) {
        ::close(pipe_fds[0]);
        write_rounds(pipe_fds[1]);
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    // Waiting for 20 rounds past the first makes sure the child is in the middle of its work and
    // not still opening the store. It gives up after about 5 seconds.
    int reported = last_reported(pipe_fds[0], first_round + 20, 5000);
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    // Waiting for the child before the last read means no more reports can arrive. WIFSIGNALED
    // below is true only if a signal ended it, not its own _exit.
    int status = 0;
    ::waitpid(child, &status, 0);
    // With `at_least` at -1 the condition is met from the start, so this never waits. It returns
    // -1 if nothing was left, and max then keeps the earlier round.
    reported = std::max(reported, last_reported(pipe_fds[0], -1, 100000));  // drains what is left
    ::close(pipe_fds[0]);
    return {reported, WIFSIGNALED(status)};
}

TEST(StoredSettings, AWriterKilledMidWriteLeavesEveryKeyAtItsOldOrNewValue) {
    TempFolder folder;
    {
        StoredSettings settings(folder.path());
        // Seeds every key with round 0, so that even the first round has an old value to fall back
        // on.
        for (int k = 0; k < key_count; ++k) settings.set_int("k" + std::to_string(k), 0);
    }
    int first_round = 1;
    for (int attempt = 0; attempt < 4; ++attempt) {
        // `first_round` is captured by reference, and the fork copies its value of that moment
        // into the child.
        auto writer = [&](int report_fd) {
            write_rounds_until_killed(folder.path(), report_fd, first_round);
        };
        // The waits are 137, 274, 411 and 548 microseconds, which puts the kills at different
        // points of a round.
        const KilledWriter killed = kill_writer_mid_rounds(
            writer, first_round, std::chrono::microseconds(137 * (attempt + 1)));
        ASSERT_TRUE(killed.was_killed) << "the writer ended before it was killed";
        // A reported round also means that all keys were brought level again after the previous
        // kill. The checks below, which allow a spread of one round, rely on that.
        ASSERT_GE(killed.last_round, first_round) << "the writer reported no round";
        const int reported = killed.last_round;

        engine::log::Capture capture;
        StoredSettings settings(folder.path());
        EXPECT_FALSE(capture.contains("damaged"));
        std::vector<int32_t> values;
        for (int k = 0; k < key_count; ++k)
            values.push_back(settings.get_int("k" + std::to_string(k), -100));
        // k0 may be ahead of the last report. Killed in round 25 after k3, the store holds k0 to
        // k3 at 25, k4 to k9 at 24 and the text "round 24", with 24 as the last round reported. A
        // missing key would read -100 and fail.
        EXPECT_GE(values.front(), reported) << "a committed round was lost";
        for (int k = 1; k < key_count; ++k) {
            EXPECT_LE(values[k], values[k - 1]) << "k" << k;
            EXPECT_GE(values[k], values.front() - 1) << "k" << k;
        }
        std::string text = settings.get_string("text");
        // The text is written after k9, so it is at k9's round or, when the kill fell between the
        // two, one behind.
        EXPECT_TRUE(text == "round " + std::to_string(values.back()) ||
                    text == "round " + std::to_string(values.back() - 1))
            << text;
        // Going on from the newest stored value keeps the rounds rising across attempts, so old
        // and new can still be told apart.
        first_round = values.front() + 1;
    }
}

}  // namespace

namespace {

/// A connection of "another process" to a store file, for holding its lock or editing it.
class OutsideConnection {
public:
    // Opened without the create flag, so a wrong path does not leave an empty database behind.
    // Nothing is thrown on failure; the results of later calls show it.
    explicit OutsideConnection(const std::filesystem::path& file) {
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~OutsideConnection() { sqlite3_close_v2(db_); }
    // The object owns its connection and closes it, so a copy would close the same handle a second
    // time.
    OutsideConnection(const OutsideConnection&) = delete;
    OutsideConnection& operator=(const OutsideConnection&) = delete;

    // Returns SQLite's result code, which the tests compare with SQLITE_OK where the rest depends
    // on it.
    int run(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }
    /// The first column of the first row of `sql`, as text ("" when there is no row).
    std::string text(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr);
        std::string out;
        if (sqlite3_step(statement) == SQLITE_ROW) {
            // The pointer belongs to the statement and ends with it, so the text is copied before
            // finalize. An SQL NULL gives a null pointer and is read as "".
            const unsigned char* value = sqlite3_column_text(statement, 0);
            out = value ? reinterpret_cast<const char*>(value) : "";
        }
        sqlite3_finalize(statement);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

// The store is closed again on return, so a caller can open, copy or replace its files afterwards.
void make_store(const std::filesystem::path& folder, int32_t coins, int32_t unlocked) {
    StoredSettings settings(folder);
    settings.set_int("Coins", coins);
    settings.set_int("Unlocked", unlocked);
}

TEST(StoredSettingsBusy, WritesHeldBackByAnotherProcessesLockAreKeptInOrderAndWrittenWhenItEnds) {
    TempFolder folder;
    make_store(folder.path(), 400, 2);
    StoredSettings settings(folder.path());
    OutsideConnection outside(folder / "settings.db");
    // Takes the write lock and keeps it until COMMIT. Without this succeeding, the writes below
    // would go straight to the file and the test would show nothing.
    ASSERT_EQ(outside.run("BEGIN EXCLUSIVE"), SQLITE_OK);

    engine::log::Capture capture;
    // Both additions read the waiting value, not the 400 in the file: 400 + 100 = 500, and later
    // 500 + 50 = 550. Each call reports success although nothing can be written yet.
    EXPECT_TRUE(settings.set_int("Coins", settings.get_int("Coins") + 100));
    EXPECT_TRUE(settings.set_int("Unlocked", 3));
    EXPECT_TRUE(settings.set_string("Name", "kept"));
    EXPECT_TRUE(settings.delete_key("Name"));
    EXPECT_TRUE(settings.set_int("Coins", settings.get_int("Coins") + 50));
    EXPECT_EQ(capture.count("must wait"), 1) << "one line for the spell";
    EXPECT_FALSE(capture.contains("failed"));

    // Reads see what waits; the latest value of a key replaces the one before.
    EXPECT_EQ(settings.get_int("Coins"), 550);
    EXPECT_EQ(settings.get_int("Unlocked"), 3);
    EXPECT_FALSE(settings.has_key("Name"));
    // The wait runs out after 20 ms and returns the keys still held back. Coins comes last because
    // its second write replaced the first and took its later place; Name is listed because its
    // deletion waits too.
    EXPECT_EQ(settings.wait_for_pending_writes(std::chrono::milliseconds(20)),
              (std::vector<std::string>{"Unlocked", "Name", "Coins"}));

    ASSERT_EQ(outside.run("COMMIT"), SQLITE_OK);
    EXPECT_TRUE(settings.wait_for_pending_writes(std::chrono::seconds(10)).empty());
    // Read through the other connection, so these values come from the file and not from what the
    // store remembers.
    EXPECT_EQ(outside.text("SELECT value FROM settings WHERE key = 'Coins'"), "550");
    EXPECT_EQ(outside.text("SELECT value FROM settings WHERE key = 'Unlocked'"), "3");
    EXPECT_EQ(outside.text("SELECT count(*) FROM settings WHERE key = 'Name'"), "0");
}

TEST(StoredSettingsBusy, DeletingEverythingWhileBusyDropsTheWritesBeforeItOnly) {
    TempFolder folder;
    make_store(folder.path(), 400, 2);
    StoredSettings settings(folder.path());
    OutsideConnection outside(folder / "settings.db");
    ASSERT_EQ(outside.run("BEGIN EXCLUSIVE"), SQLITE_OK);
    settings.set_int("Gun1", 1);
    EXPECT_TRUE(settings.delete_all());
    settings.set_int("Gun2", 1);
    EXPECT_FALSE(settings.has_key("Gun1"));
    // Coins is still in the file with 400. The waiting delete_all has to hide it from reads before
    // it can be carried out.
    EXPECT_FALSE(settings.has_key("Coins"));
    EXPECT_EQ(settings.get_int("Coins", -1), -1);
    EXPECT_EQ(settings.get_int("Gun2"), 1);
    ASSERT_EQ(outside.run("COMMIT"), SQLITE_OK);
    EXPECT_TRUE(settings.wait_for_pending_writes(std::chrono::seconds(10)).empty());
    // Had the waiting steps been written out of order, Gun1 would have come back or Gun2 would be
    // gone too.
    EXPECT_EQ(outside.text("SELECT group_concat(key) FROM settings"), "Gun2");
}

// Two endings of a store with writes still waiting: in the first the lock goes away within the
// allowed time and the value is written; in the second it does not, and the log names the keys
// that were lost.
TEST(StoredSettingsBusy, TheEndWaitsForHeldBackWritesAndNamesThoseItCouldNotWrite) {
    TempFolder folder;
    make_store(folder.path(), 400, 2);
    OutsideConnection outside(folder / "settings.db");
    {
        StoredSettings settings(folder.path());
        ASSERT_EQ(outside.run("BEGIN EXCLUSIVE"), SQLITE_OK);
        settings.set_int("Coins", 500);
        // The lock ends while the store's end waits for it.
        std::thread releaser([&] {
            // Long enough for the store to begin its end under the lock, and far below the 10
            // seconds it may wait.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            outside.run("COMMIT");
        });
        settings.set_exit_wait(std::chrono::seconds(10));
        engine::log::Capture capture;
        {
            // Moving the store into this scope ends it here, while the other thread still holds
            // the lock and the capture is listening.
            StoredSettings ending = std::move(settings);
        }
        // The thread uses `outside`, so it has to be finished before this thread runs anything on
        // that connection again.
        releaser.join();
        EXPECT_FALSE(capture.contains("could not write"));
    }
    EXPECT_EQ(outside.text("SELECT value FROM settings WHERE key = 'Coins'"), "500");

    engine::log::Capture capture;
    {
        StoredSettings settings(folder.path());
        ASSERT_EQ(outside.run("BEGIN EXCLUSIVE"), SQLITE_OK);
        settings.set_int("Coins", 600);
        settings.set_int("Unlocked", 4);
        // The lock is held past the end of this scope, so these 50 ms run out and both writes are
        // given up.
        settings.set_exit_wait(std::chrono::milliseconds(50));
    }
    // The keys are named in the order in which they were written.
    EXPECT_TRUE(capture.contains("could not write \"Coins\", \"Unlocked\""));
    outside.run("ROLLBACK");
    // 500 is what the first half stored; the 600 never reached the file.
    EXPECT_EQ(StoredSettings(folder.path()).get_int("Coins"), 500);
}

TEST(StoredSettingsReadOnly, AStoreOpenedReadOnlyIsLoadedAndItsFileLeftAsItWas) {
    TempFolder folder;
    make_store(folder.path(), 400, 3);
    // The bytes are taken before the store is opened, so even a change that leaves the values
    // alone would show.
    std::string before = io_test::read_file(folder / "settings.db");
    engine::log::Capture capture;
    {
        StoredSettings settings(folder.path(), StoredSettings::Access::read_only);
        EXPECT_FALSE(settings.is_persistent());
        EXPECT_EQ(settings.get_int("Coins"), 400);
        EXPECT_EQ(settings.get_int("Unlocked"), 3);
        // In read-only mode a write still succeeds for this object: later reads see 500, one log
        // line says it will not be kept, and the file stays at 400.
        EXPECT_TRUE(settings.set_int("Coins", settings.get_int("Coins") + 100));
        EXPECT_EQ(settings.get_int("Coins"), 500);
    }
    EXPECT_EQ(capture.count("will not be kept"), 1);
    EXPECT_EQ(io_test::read_file(folder / "settings.db"), before);
    EXPECT_EQ(StoredSettings(folder.path()).get_int("Coins"), 400);
}

TEST(StoredSettingsReadOnly, AFileThatCannotBeWrittenIsLoadedWithOneLine) {
    // The superuser may write in spite of the modes set below, so the store would open normally
    // and no warning would come.
    if (::geteuid() == 0) GTEST_SKIP() << "file modes do not hold back the superuser";
    TempFolder folder;
    make_store(folder.path(), 400, 3);
    // The folder loses its write permission too, since SQLite would otherwise still be able to
    // create its log and index files beside the database.
    std::filesystem::permissions(folder / "settings.db", std::filesystem::perms::owner_read);
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::owner_exec);
    engine::log::Capture capture;
    {
        StoredSettings settings(folder.path());
        EXPECT_EQ(settings.get_int("Coins"), 400);
        settings.set_int("Coins", 500);
    }
    EXPECT_EQ(capture.count("will not be kept"), 1);
    // The modes must be opened up again before the folder can be emptied at the end of the test.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(StoredSettings(folder.path()).get_int("Coins"), 400);
}

struct LinkCase {
    const char* name;
    const char* link;    ///< the file of the store that is a link
    bool valid_target;   ///< the link points to a store of ours, not a text
};

class StoredSettingsLink : public testing::TestWithParam<LinkCase> {};

// One of the store's three files is replaced by a link to a file in another folder. The store has
// to notice it, leave the target's bytes alone, and still end up with a working file of its own.
TEST_P(StoredSettingsLink, IsNeverWrittenThrough) {
    TempFolder outside_folder, folder;
    make_store(folder.path(), 400, 3);
    std::filesystem::path target = outside_folder / "target";
    if (GetParam().valid_target) {
        make_store(outside_folder.path(), 400, 3);
        target = outside_folder / "settings.db";
    } else {
        io_test::write_file(target, "not a database");
    }
    std::string target_before = io_test::read_file(target);
    std::filesystem::path link = folder / GetParam().link;
    // The log and index files may be absent after a clean close; remove then just returns false.
    std::filesystem::remove(link);
    std::filesystem::create_symlink(target, link);

    engine::log::Capture capture;
    {
        StoredSettings settings(folder.path());
        EXPECT_TRUE(settings.is_persistent());
        // The sum shows which store was read: 100 means it started empty, 500 that the old 400 was
        // still there.
        settings.set_int("Coins", settings.get_int("Coins") + 100);
    }
    EXPECT_TRUE(capture.contains("link")) << GetParam().name;
    EXPECT_EQ(io_test::read_file(target), target_before);
    // Other links may remain in the folder under another name; only the one in its original place
    // would be used again.
    for (const auto& name : folder.names())
        EXPECT_FALSE(std::filesystem::is_symlink(folder / name) && name == GetParam().link)
            << name << " is still in the store's place";
    StoredSettings reopened(folder.path());
    // A link in the store's place starts afresh; a link beside it leaves the progress alone.
    EXPECT_EQ(reopened.get_int("Coins"), std::string(GetParam().link) == "settings.db" ? 100 : 500);
}

INSTANTIATE_TEST_SUITE_P(
    Files, StoredSettingsLink,
    testing::Values(LinkCase{"store_to_a_store", "settings.db", true},
                    LinkCase{"store_to_a_text", "settings.db", false},
                    LinkCase{"log_to_a_text", "settings.db-wal", false},
                    LinkCase{"index_to_a_text", "settings.db-shm", false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

struct DamagedValueCase {
    const char* name;
    // An SQL literal, pasted into the statements as it stands, so it can set values of any type
    // that set_int could never write.
    const char* sql_value;
    int32_t reads_as;
    const char* kept_type;
};

class StoredSettingsDamagedValue : public testing::TestWithParam<DamagedValueCase> {};

// A value that is no 32-bit integer is not fatal: it is reported, read as a limit or 0, and moved
// to the table damaged_values when the key is written again. The other key in the same store stays
// unaffected.
TEST_P(StoredSettingsDamagedValue, IsReportedOnceReadsSafelyAndIsKeptWhenOverwritten) {
    TempFolder folder;
    make_store(folder.path(), 400, 3);
    {
        OutsideConnection outside(folder / "settings.db");
        ASSERT_EQ(outside.run(std::string("UPDATE settings SET value = ") + GetParam().sql_value +
                              " WHERE key = 'Coins'"),
                  SQLITE_OK);
    }
    engine::log::Capture capture;
    {
        StoredSettings settings(folder.path());
        EXPECT_EQ(settings.get_int("Coins", 0), GetParam().reads_as);
        // The second read has to give the same answer without a second log line, as the count
        // below shows.
        EXPECT_EQ(settings.get_int("Coins", 0), GetParam().reads_as);
        EXPECT_EQ(capture.count("\"Coins\" holds"), 1);
        EXPECT_EQ(settings.get_int("Unlocked"), 3);
        EXPECT_TRUE(settings.set_int("Coins", 100));
        EXPECT_EQ(settings.get_int("Coins"), 100);
    }
    OutsideConnection outside(folder / "settings.db");
    EXPECT_EQ(outside.text("SELECT key || ' ' || typeof(value) FROM damaged_values"),
              std::string("Coins ") + GetParam().kept_type);
    // The comparison is made inside SQLite, so the kept value is checked in its own type and not
    // after a conversion to text; "1" is SQL's true.
    EXPECT_EQ(outside.text("SELECT value = " + std::string(GetParam().sql_value) +
                           " FROM damaged_values"),
              "1")
        << "the original value is kept as it was";
    // Only the first overwrite has anything to keep, so there is exactly one row.
    EXPECT_EQ(outside.text("SELECT count(*) FROM damaged_values"), "1");
}

// Integers out of range go to the nearer limit: 99999999999 reads as INT32_MAX. Anything of
// another type reads as 0, so 2.5 is not cut to 2.
INSTANTIATE_TEST_SUITE_P(
    Values, StoredSettingsDamagedValue,
    testing::Values(DamagedValueCase{"beyond_32_bits", "99999999999", INT32_MAX, "integer"},
                    DamagedValueCase{"below_32_bits", "-99999999999", INT32_MIN, "integer"},
                    DamagedValueCase{"huge_real", "1e300", 0, "real"},
                    DamagedValueCase{"fraction", "2.5", 0, "real"},
                    DamagedValueCase{"text", "'abc'", 0, "text"},
                    DamagedValueCase{"bytes", "x'00ff'", 0, "blob"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace

namespace {

// A purchase as the shop makes it: the coins and the rifle's key in one group. The balance and
// the key always add up to `purse`, so a group half written shows as a sum that is off.
constexpr int32_t purse = 1'000'000;

TEST(StoredSettingsGroup, IsWrittenWholeAndSurvivesReopening) {
    TempFolder folder;
    {
        StoredSettings settings(folder.path());
        ASSERT_TRUE(settings.set_ints({{"Coins", 15000}, {"Gun1", 0}}));
        // The second group replaces both values, as a purchase would: 15000 coins and no rifle
        // become 0 coins and the rifle.
        ASSERT_TRUE(settings.set_ints({{"Coins", 0}, {"Gun1", 1}}));
        EXPECT_TRUE(settings.set_ints({})) << "an empty group writes nothing and succeeds";
    }
    StoredSettings settings(folder.path());
    EXPECT_EQ(settings.get_int("Coins", -1), 0);
    EXPECT_EQ(settings.get_int("Gun1"), 1);
}

TEST(StoredSettingsGroup, AFailureOnItsSecondWriteLeavesTheFirstUndone) {
    TempFolder folder;
    make_store(folder.path(), 15000, 2);
    StoredSettings settings(folder.path());
    OutsideConnection outside(folder / "settings.db");
    // The rifle's key cannot be written; the coins, written first, must not be taken either.
    ASSERT_EQ(outside.run("CREATE TRIGGER refuse_gun BEFORE INSERT ON settings WHEN NEW.key = 'Gun1' "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              SQLITE_OK);
    engine::log::Capture capture;
    // Coins is written first and would succeed on its own. The trigger then stops Gun1, and the
    // whole group has to be undone, in the object's reads as well as in the file.
    EXPECT_FALSE(settings.set_ints({{"Coins", 0}, {"Gun1", 1}}));
    EXPECT_TRUE(capture.contains("none was written"));
    EXPECT_EQ(settings.get_int("Coins"), 15000);
    EXPECT_FALSE(settings.has_key("Gun1"));
    EXPECT_EQ(outside.text("SELECT value FROM settings WHERE key = 'Coins'"), "15000");

    // A refused key refuses the whole group before anything is written.
    const std::string long_key(StoredSettings::max_key_bytes + 1, 'k');
    // The valid Coins entry stands before the oversized key, so a check made entry by entry while
    // writing would have left 1 behind.
    EXPECT_FALSE(settings.set_ints({{"Coins", 1}, {long_key, 1}}));
    EXPECT_EQ(settings.get_int("Coins"), 15000);
}

TEST(StoredSettingsGroup, HeldBackByAnotherProcessesLockItIsReadAndWrittenTogether) {
    TempFolder folder;
    make_store(folder.path(), 20000, 2);
    StoredSettings settings(folder.path());
    OutsideConnection outside(folder / "settings.db");
    ASSERT_EQ(outside.run("BEGIN EXCLUSIVE"), SQLITE_OK);
    // The group is accepted while the lock is held, and reads answer with both new values at once,
    // never with one of them still old.
    EXPECT_TRUE(settings.set_ints({{"Coins", 0}, {"Gun2", 1}}));
    EXPECT_EQ(settings.get_int("Coins", -1), 0);
    EXPECT_EQ(settings.get_int("Gun2"), 1);
    ASSERT_EQ(outside.run("COMMIT"), SQLITE_OK);
    EXPECT_TRUE(settings.wait_for_pending_writes(std::chrono::seconds(10)).empty());
    EXPECT_EQ(outside.text("SELECT value FROM settings WHERE key = 'Coins'"), "0");
    EXPECT_EQ(outside.text("SELECT value FROM settings WHERE key = 'Gun2'"), "1");
}

/// The child buys round after round: round r leaves "Coins" at `purse` - r and "Gun" at r in
/// one group, then reports r through the pipe.
[[noreturn]] void buy_rounds_until_killed(const std::filesystem::path& folder, int report_fd,
                                          int first_round) {
    StoredSettings settings(folder);
    for (int round = first_round; round < first_round + 10'000'000; ++round) {
        // In round 25 this writes 999,975 and 25, which again add up to `purse`. One group per
        // round is essential, as two separate writes would leave moments with a wrong sum.
        settings.set_ints({{"Coins", purse - round}, {"Gun", round}});
        if (::write(report_fd, &round, sizeof round) != sizeof round) break;
    }
    ::_exit(0);
}

TEST(StoredSettingsGroup, AWriterKilledBetweenItsWritesLeavesBothOldOrBothNew) {
    TempFolder folder;
    {
        StoredSettings settings(folder.path());
        // Starts from a state that already has the right sum, so an attempt killed early is
        // measured by the same rule.
        settings.set_ints({{"Coins", purse}, {"Gun", 0}});
    }
    int first_round = 1;
    for (int attempt = 0; attempt < 4; ++attempt) {
        auto buyer = [&](int report_fd) {
            buy_rounds_until_killed(folder.path(), report_fd, first_round);
        };
        // The moments differ from attempt to attempt and often fall inside a group.
        const KilledWriter killed = kill_writer_mid_rounds(
            buyer, first_round, std::chrono::microseconds(151 * (attempt + 1)));
        ASSERT_TRUE(killed.was_killed) << "the buyer ended before it was killed";
        ASSERT_GE(killed.last_round, first_round) << "the buyer reported no round";
        const int reported = killed.last_round;

        StoredSettings settings(folder.path());
        const int32_t coins = settings.get_int("Coins", -1);
        const int32_t gun = settings.get_int("Gun", -1);
        // Widened to 64 bits so that even wildly wrong values are added without overflow. Two
        // missing keys would read -1 each and give -2.
        EXPECT_EQ(int64_t{coins} + gun, purse) << "coins " << coins << ", gun " << gun;
        // `gun` can be one ahead of the last report when the kill fell between the write of the
        // group and its report.
        EXPECT_GE(gun, reported) << "a committed purchase was lost";
        first_round = gun + 1;
    }
}

}  // namespace
