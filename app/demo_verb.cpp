/*
 * Registers the `demo` subcommand and picks, when it runs, between the windowed scene and the
 * headless frame loop.
 */
#include "app/commands.hpp"
#include "app/play_window.hpp"

#include <CLI/CLI.hpp>

#include <memory>

namespace app {

Verb add_demo_verb(CLI::App& cli) {
    CLI::App* verb = cli.add_subcommand(
        "demo", "Run the headless frame-loop demo, or with --window the desktop demo scene in a window.");
    struct Args {
        bool window = false;
        WindowSettings settings;
    };
    // Shared with the returned callback, because parsing fills these fields after this function
    // has returned.
    auto args = std::make_shared<Args>();
    verb->add_flag("--window", args->window, "Show the desktop demo scene in a window");
    add_window_options(*verb, args->settings, true);
    return {verb, [args] { return args->window ? run_desktop_demo(args->settings) : run_demo(); }};
}

}  // namespace app
