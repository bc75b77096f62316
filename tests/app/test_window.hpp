#pragma once
// A play session shown in a small muted off-screen window, as the window tests open it.

#include "app/play_window.hpp"
#include "tests/engine/io/temp_folder.hpp"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace app::window_test {

/// The source tree, whose assets the tests load (the test runner sets LONGSHOT_SOURCE_DIR).
inline std::filesystem::path source_dir() {
    const char* root = std::getenv("LONGSHOT_SOURCE_DIR");
    return root ? root : ".";
}

/// The session and its window; `desktop` is null when either could not be made (`error` says why).
struct OpenedWindow {
    /// The session's data folder, which outlives the session and its window.
    std::unique_ptr<io_test::TempFolder> data = std::make_unique<io_test::TempFolder>();
    std::unique_ptr<PlaySession> session;
    std::unique_ptr<engine::Desktop> desktop;
    std::string error;
    /// Whether the window's own devices would have driven the controls, as the session chose.
    bool chosen_device_controls = false;
};

/// Makes the session of `options` (its assets from the source tree, settings in memory) and
/// opens it in a muted window of `width` x `height` pixels. `device_controls`, when given,
/// overrides whether the window's devices drive the controls.
inline OpenedWindow open_window(PlayOptions options, int width, int height,
                                std::optional<bool> device_controls = std::nullopt) {
    OpenedWindow opened;
    options.assets = source_dir() / "assets";
    options.settings_in_memory = true;
    if (opened.data->path().empty()) {
        opened.error = "cannot make a temporary data folder";
        return opened;
    }
    if (options.data_dir.empty()) options.data_dir = opened.data->path().string();
    auto made = PlaySession::create(options);
    if (!made) {
        opened.error = made.error();
        return opened;
    }
    opened.session = std::move(made).value();
    WindowSettings settings;
    settings.window.width = width;
    settings.window.height = height;
    settings.window.headless = true;
    settings.mute = true;
    auto desktop_options = play_desktop_options(*opened.session, settings);
    if (!desktop_options) {
        opened.error = desktop_options.error();
        return opened;
    }
    opened.chosen_device_controls = desktop_options.value().device_controls;
    if (device_controls) desktop_options.value().device_controls = *device_controls;
    auto desktop = engine::Desktop::open(opened.session->world(), desktop_options.value());
    if (!desktop) {
        opened.error = desktop.error();
        return opened;
    }
    opened.desktop = std::move(desktop.value());
    return opened;
}

}  // namespace app::window_test
