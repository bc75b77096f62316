#include "app/commands.hpp"

#include <CLI/CLI.hpp>

namespace app {

Verb add_demo_verb(CLI::App& cli) {
    CLI::App* verb = cli.add_subcommand("demo", "Run the headless frame-loop demo (what `sniper` alone runs).");
    return {verb, [] { return run_demo(); }};
}

}  // namespace app
