#pragma once
/// Platform input and output: the data folder and its stored settings, files of the data folder
/// and of the streaming assets, PNG decoding into textures and sprites, the link opener and the
/// installed-apps query. `Io` gathers them as one engine subsystem:
///
///     auto& io = world.add_subsystem<engine::Io>(engine::IoSettings{.data_dir = options.data_dir});
///     io.stored_settings().set_int("Coins", io.stored_settings().get_int("Coins") + 50);
///
/// Everything that comes from outside (file names, links, PNG bytes) is checked where it enters;
/// failures come back as an `Outcome` with a readable reason and never crash.

#include "engine/core/outcome.hpp"
#include "engine/core/world.hpp"
#include "engine/math/math.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace engine {

// Data folder

/// Where the data folder may come from, highest priority first. Empty texts are skipped.
struct DataFolderSources {
    std::string explicit_dir{};   ///< the app's `--data-dir` option
    std::string longshot_data{};  ///< environment LONGSHOT_DATA
    std::string xdg_data_home{};  ///< environment XDG_DATA_HOME (used only when absolute)
    std::string home{};           ///< environment HOME

    /// The explicit option plus the three environment variables of this process.
    static DataFolderSources from_environment(std::string_view explicit_dir);
};

/// Picks the data folder from `sources` without touching the filesystem: the explicit option,
/// else LONGSHOT_DATA, else $XDG_DATA_HOME/longshot, else ~/.local/share/longshot.
Outcome<std::filesystem::path> choose_data_folder(const DataFolderSources& sources);

/// Picks the data folder (see `choose_data_folder`) and creates it if absent.
Outcome<std::filesystem::path> resolve_data_folder(std::string_view explicit_dir = {});

// Stored settings

/// A persistent store of 32-bit integers and texts by key, kept in `settings.db` (SQLite) in the
/// data folder. Every write is committed at once and survives the process being killed right
/// after it returns. An absent key reads as the caller's default. A damaged or foreign file, and
/// a link in the place of the file or of its `-wal` log, is set aside as
/// `settings.db.broken-<time>` and a fresh store made (a link is never written through); a file
/// that cannot be written is loaded and kept in memory, so the run starts from the stored
/// progress but its changes are not kept; a folder that cannot be used at all gives a store
/// that lives in memory only. Each is reported in the diagnostic log.
///
/// While another process holds the database's write lock, writes are kept in order (the latest
/// write of a key replacing the one before) and retried on a thread of the store's own, so a
/// write never waits for the lock; reads see the kept writes. The store's end waits up to
/// `exit_wait` (a clean exit) for them and names the keys it could not write.
///
/// A stored value that is not a 32-bit integer where one is read is reported once per key and
/// reads as the nearest 32-bit limit (an integer beyond 32 bits) or the default (anything
/// else); the first integer written over it moves the original to the table `damaged_values`
/// of the same database, so nothing is lost.
///
/// Game thread only (helper threads of the store's own copy its log back into the file and
/// retry busy writes, each with a connection of its own).
class StoredSettings {
public:
    static constexpr std::size_t max_key_bytes = 256;
    static constexpr std::size_t max_text_bytes = 1 << 20;
    static constexpr const char* file_name = "settings.db";
    /// How long the store's end waits for writes the lock held back.
    static constexpr std::chrono::milliseconds exit_wait{3000};

    enum class Access {
        read_write,  ///< the normal store
        read_only,   ///< load the file and keep every change in memory (the file is not touched)
    };

    /// Opens or makes `folder`/settings.db; falls back to a loaded copy in memory when the file
    /// cannot be written, and to an empty store in memory when it cannot be read either.
    explicit StoredSettings(const std::filesystem::path& folder,
                            Access access = Access::read_write);
    /// A store that lives in memory only (for tests and for runs without a data folder).
    static StoredSettings in_memory();

    StoredSettings(StoredSettings&&) noexcept;
    StoredSettings& operator=(StoredSettings&&) noexcept;
    /// Waits up to `exit_wait` for held-back writes (see the class comment).
    ~StoredSettings();

    /// The stored integer, or `fallback` when the key is absent or holds a text.
    int32_t get_int(std::string_view key, int32_t fallback = 0) const;
    /// The stored text, or `fallback` when the key is absent or holds an integer.
    std::string get_string(std::string_view key, std::string_view fallback = {}) const;
    bool has_key(std::string_view key) const;

    /// Each write is one committed transaction, or kept for a retry while the store is busy;
    /// false (with a diagnostic line) when refused.
    bool set_int(std::string_view key, int32_t value);
    bool set_string(std::string_view key, std::string_view value);
    /// One integer of a group written together by `set_ints`.
    struct IntWrite {
        std::string_view key;
        int32_t value = 0;
    };
    /// Writes every integer of `writes` in one committed transaction, so after a crash at any
    /// moment either all of them changed or none did; while the store is busy they are held
    /// back and retried together. False (with a diagnostic line) when a key is refused or the
    /// write fails; nothing of the group is written then.
    bool set_ints(std::span<const IntWrite> writes);
    bool set_ints(std::initializer_list<IntWrite> writes) {
        return set_ints(std::span<const IntWrite>(writes.begin(), writes.size()));
    }
    bool delete_key(std::string_view key);
    bool delete_all();

    /// Waits up to `timeout` for the writes held back by a busy store; returns the keys still
    /// waiting (none when everything is written).
    std::vector<std::string> wait_for_pending_writes(std::chrono::milliseconds timeout);
    /// How long the store's end waits for held-back writes (`exit_wait` unless changed).
    void set_exit_wait(std::chrono::milliseconds wait);

    /// False when the store lives in memory only (its changes are not kept).
    bool is_persistent() const;
    /// The database file; empty for a store in memory.
    const std::filesystem::path& file() const;

    /// The open connection; defined inside the implementation.
    struct Store;

private:
    explicit StoredSettings(std::unique_ptr<Store> store);
    std::unique_ptr<Store> store_;
};

// Files

/// Checks a file name that may come from outside (derived from a link, a setting, a document):
/// 1 to `max_file_name_bytes` bytes of letters, digits, '.', '_' and '-', not starting with '.'
/// and without "..", so it can never leave its folder or name a hidden or temporary file.
Outcome<void> check_file_name(std::string_view name);
inline constexpr std::size_t max_file_name_bytes = 128;

/// A file of a writable `FileFolder` open for appending whole lines, for logs that grow a line
/// at a time: a line costs one write, whatever the size of the file. Lines are not synced to the
/// disk one by one (a log line is not worth a flash write of its own), so a crash may lose the
/// newest lines or cut the last one short; opening a file that does not end with a newline
/// starts a new line first, so a cut line never runs into the next. One appender per file at a
/// time (it counts the file's size itself). Made by `FileFolder::open_append`.
class AppendFile {
public:
    AppendFile(AppendFile&& other) noexcept;
    AppendFile& operator=(AppendFile&& other) noexcept;
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;
    ~AppendFile();

    /// Appends `line` and a newline in one write. Refuses a line holding a newline and one that
    /// would take the file past `FileFolder::max_file_bytes`; a write that fails, even halfway,
    /// is a failure with the reason (and the next line still starts a line of its own).
    Outcome<void> append_line(std::string_view line);
    /// Bytes in the file: as found when opened, plus what this appender wrote.
    std::size_t size() const { return size_; }
    /// What `size()` would be after `append_line(line)` succeeds.
    std::size_t size_after(std::string_view line) const;

private:
    friend class FileFolder;
    AppendFile(int fd, std::string name, std::size_t size, bool at_line_start);

    int fd_ = -1;
    std::string name_;
    std::size_t size_ = 0;
    bool at_line_start_ = true;  ///< the file is empty or ends with a newline
    std::string pending_;        ///< the bytes of one append, kept to reuse their storage
};

/// A flat folder of files addressed by checked names: the data folder (read and write) or the
/// streaming assets (read only). Writes replace a file atomically: a reader, a crash or a killed
/// process sees the old file whole or the new file whole, never a mix. Leftovers of interrupted
/// writes are removed when a writable folder is opened.
class FileFolder {
public:
    enum class Access { read_only, read_write };
    static constexpr std::size_t max_file_bytes = std::size_t{64} << 20;

    /// A folder that refuses every operation (there is no data folder); `reason` says why.
    static FileFolder unavailable(std::string reason);
    FileFolder(std::filesystem::path root, Access access);

    const std::filesystem::path& root() const { return root_; }
    bool writable() const { return access_ == Access::read_write && available(); }
    bool available() const { return unavailable_reason_.empty(); }

    Outcome<std::vector<uint8_t>> read_bytes(std::string_view name) const;
    Outcome<std::string> read_text(std::string_view name) const;
    /// Temporary file in the same folder, write, flush, fsync, rename over `name`, fsync folder.
    Outcome<void> write_bytes(std::string_view name, std::span<const uint8_t> bytes);
    Outcome<void> write_text(std::string_view name, std::string_view text);
    /// Opens `name` for appending lines, creating it if absent (see `AppendFile`). Refused for a
    /// read-only folder, a link in the file's place (never followed) and anything but a file.
    Outcome<AppendFile> open_append(std::string_view name);
    /// True when `name` is a valid name of a regular file in the folder.
    bool exists(std::string_view name) const;
    /// Removing a file that is not there succeeds.
    Outcome<void> remove(std::string_view name);

    /// Name prefix of the temporary files of atomic writes (never a valid file name).
    static constexpr std::string_view temp_prefix = ".longshot-tmp-";

private:
    FileFolder() = default;
    Outcome<std::filesystem::path> path_of(std::string_view name) const;
    void remove_leftovers() const;

    std::filesystem::path root_;
    Access access_ = Access::read_only;
    std::string unavailable_reason_;
};

// Images

/// Limits checked before any pixel memory is allocated, so a huge declared size or a
/// decompression bomb is refused.
struct PngLimits {
    uint32_t max_width = 4096;                          ///< pixels
    uint32_t max_height = 4096;                         ///< pixels
    std::size_t max_pixel_bytes = std::size_t{64} << 20;  ///< of the decoded RGBA8 image
    std::size_t max_chunk_bytes = std::size_t{1} << 20;   ///< of one decompressed ancillary chunk
};

/// Decoded pixels, RGBA8, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  ///< width * height * 4 bytes
};

/// Decodes a PNG of any colour type and bit depth into RGBA8. Truncated, corrupt or oversized
/// input is refused with the reason.
Outcome<Image> decode_png(std::span<const uint8_t> bytes, const PngLimits& limits = {});

/// A picture the renderer can draw. Pixels stay in memory as RGBA8, rows top to bottom.
struct Texture {
    static constexpr int max_side = 8192;

    int width = 0;
    int height = 0;
    bool mipmaps = false;
    std::vector<uint8_t> pixels;  ///< width * height * 4 bytes
    /// Changes whenever the size or the pixels change, so a renderer knows to upload again.
    uint64_t revision = 0;

    Texture() = default;
    /// A transparent texture of `width` x `height` pixels (each side clamped to 0..max_side).
    Texture(int width, int height, bool mipmaps = false);

    /// Replaces size and pixels with those of a decoded PNG; on failure the texture is unchanged.
    Outcome<void> load_png(std::span<const uint8_t> bytes, const PngLimits& limits = {});
};

/// A rectangle of a texture drawn as a flat picture.
struct Sprite {
    std::shared_ptr<const Texture> texture;
    Vec2 rect_min{0.0f, 0.0f};   ///< pixels: x from the left column, y from the first row
    Vec2 rect_size{0.0f, 0.0f};  ///< pixels
    Vec2 pivot{0.5f, 0.5f};      ///< normalised within the rectangle
    float pixels_per_unit = 100.0f;

    /// The whole texture with the pivot at its centre. `pixels_per_unit` not above 0 reads as 100.
    static Sprite whole(std::shared_ptr<const Texture> texture, float pixels_per_unit);
    /// Size in world units.
    Vec2 size_in_units() const { return rect_size / pixels_per_unit; }
};

// Links and installed apps

/// How links are opened.
enum class LinkBackend {
    record_only,  ///< headless: remember the link, open nothing
    desktop,      ///< hand http, https and market: links to xdg-open
};

/// Checks a link before it may be opened: an http, https or market scheme, at most 2048 bytes,
/// no spaces or control characters.
Outcome<void> check_openable_link(std::string_view link);

/// Opens links outside the game (store pages, web pages). Records every link it is asked to
/// open, valid or not, in order; tests read the list.
class LinkOpener {
public:
    explicit LinkOpener(LinkBackend backend = LinkBackend::record_only);
    ~LinkOpener();
    LinkOpener(const LinkOpener&) = delete;
    LinkOpener& operator=(const LinkOpener&) = delete;

    /// Refused links get a diagnostic line and a failure; the desktop backend starts xdg-open
    /// with the link as its one argument (no shell) and does not wait for it.
    Outcome<void> open(std::string_view link);
    const std::vector<std::string>& opened() const { return opened_; }
    void clear() { opened_.clear(); }
    LinkBackend backend() const { return backend_; }

private:
    void reap_finished();
    LinkBackend backend_;
    std::vector<std::string> opened_;
    std::vector<pid_t> children_;
};

/// The apps installed on the device, by package id (from a setting: a desktop has no store).
class InstalledApps {
public:
    InstalledApps() = default;
    explicit InstalledApps(std::vector<std::string> package_ids);
    bool is_installed(std::string_view package_id) const;
    const std::vector<std::string>& package_ids() const { return package_ids_; }

private:
    std::vector<std::string> package_ids_;
};

// The subsystem

struct IoSettings {
    /// The app's `--data-dir`; empty: LONGSHOT_DATA, XDG_DATA_HOME or ~/.local/share/longshot.
    std::string data_dir{};
    /// The installation's streaming assets (read only).
    std::filesystem::path streaming_assets_dir = "assets/streaming";
    LinkBackend links = LinkBackend::record_only;
    /// Package ids reported as installed.
    std::vector<std::string> installed_apps{};
    /// Keep stored settings in memory only, whatever the data folder.
    bool settings_in_memory = false;
};

/// The platform's input and output for one run: owns the stored settings, the data folder, the
/// streaming assets, the link opener and the installed-apps list. Reached through
/// `world.service<engine::Io>()`.
class Io : public Subsystem {
public:
    explicit Io(IoSettings settings = {});
    ~Io() override;

    StoredSettings& stored_settings() { return stored_; }
    FileFolder& data_folder() { return data_; }
    const FileFolder& streaming_assets() const { return streaming_; }
    LinkOpener& links() { return links_; }
    const InstalledApps& installed_apps() const { return installed_; }
    void set_installed_apps(std::vector<std::string> package_ids);

    /// Asks the application to end: whoever runs the frame loop ends it after the frame and
    /// closes the stored settings before the program exits. Stays asked.
    void request_quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }

private:
    FileFolder data_;
    FileFolder streaming_;
    StoredSettings stored_;
    LinkOpener links_;
    InstalledApps installed_;
    bool quit_requested_ = false;
};

}  // namespace engine
