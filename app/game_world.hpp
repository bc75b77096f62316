#pragma once
// The world of one game session, as every front of the program needs it (the headless runner,
// the desktop player, the scenario tests): every subsystem the game's components rely on, the
// shipped templates and scene catalog, and the game's stored settings bound to the data folder.

#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "engine/io/io.hpp"
#include "engine/net/net.hpp"
#include "game/state/state.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace app {

/// How one session's world is made.
struct GameWorldOptions {
    /// Seed of the world's random source: the same seed replays the same run.
    uint64_t seed = 1;
    /// The assets folder (scenes/, templates/, streaming/).
    std::filesystem::path assets = "assets";
    /// The data folder given on the command line; empty: LONGSHOT_DATA, XDG_DATA_HOME or
    /// ~/.local/share/longshot.
    std::string data_dir{};
    /// Keep the stored settings in memory only; the data folder still holds the other files
    /// (the analytics log).
    bool settings_in_memory = false;
    /// The scene the session loads first, when it knows: it is read and parsed while the
    /// templates load (see `engine::SceneLoader::read_ahead`). Empty: none.
    std::string first_scene{};
    /// Where the controls come from; a programmatic source when null.
    std::unique_ptr<engine::InputSource> input{};
    /// Headless runs stay off the network, so they never depend on it.
    engine::Reachability network = engine::Reachability::unreachable;
    /// Links are recorded, not opened (the desktop player opens them).
    engine::LinkBackend links = engine::LinkBackend::record_only;
};

/// One session of the game. Making one resets the game's process-wide statics (a session
/// starts as a fresh process would) and binds the game's stored settings to the data folder's
/// store for as long as it lives. Only one session should live at a time: the statics and the
/// stored-settings binding are process-wide.
class GameWorld {
public:
    /// The world with every subsystem, or the reason it cannot be made (an assets folder without
    /// a readable catalog or templates, a data folder that cannot be made).
    static engine::Outcome<std::unique_ptr<GameWorld>> create(GameWorldOptions options);
    ~GameWorld();
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    engine::World& world() { return world_; }
    engine::Io& io() { return *io_; }
    engine::Input& input() { return *input_; }
    /// The data folder in use.
    const std::filesystem::path& data_folder() const { return data_folder_; }

    /// Starts the gameplay scene on `level` (as the front end does: `CurrLevelIndex`, then the
    /// scene by name); it is in place at the end of the next frame. False when the catalog has
    /// no gameplay scene or its file cannot be read (the reason is in the diagnostic log).
    bool start_level(int level);

    /// The gameplay scene's name in the catalog.
    static constexpr const char* kGameplayScene = "Game_Play";
    /// The scene the game starts on at launch.
    static constexpr int kStartupBuildIndex = 0;

private:
    explicit GameWorld(uint64_t seed);

    // Declared first so it goes last: the scene's components may still write progress while
    // the world tears them down (the binding itself never reads the store it names).
    std::unique_ptr<game::Prefs::Binding> prefs_;
    engine::World world_;
    engine::Io* io_ = nullptr;
    engine::Input* input_ = nullptr;
    std::filesystem::path data_folder_;
};

}  // namespace app
