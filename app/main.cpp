// The `sniper` executable: one verb per file (validate_command.cpp, demo_command.cpp, ...).
#include "app/commands.hpp"
#include "engine/core/engine_context.hpp"
#include "engine/core/log.hpp"

#include <CLI/CLI.hpp>

#include <vector>

int main(int argc, char** argv) {
    // The engine's shared state for every world this run makes; it outlives them all.
    engine::EngineContext context;
    CLI::App cli{"Longshot: a first-person sniper and hunting game.", "sniper"};
    cli.require_subcommand(0, 1);
    const std::vector<app::Verb> verbs = {app::add_validate_verb(cli), app::add_play_verb(cli),
                                          app::add_start_verb(cli), app::add_demo_verb(cli),
                                          app::add_promo_verb(cli), app::add_window_verb(cli)};

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version are successes; every other parse failure is a usage error.
        const int shown = cli.exit(e);
        return shown == 0 ? app::exit_ok : app::exit_usage_or_data;
    }
    for (const auto& [verb, run] : verbs)
        if (verb->parsed()) return run();
    return app::run_demo();
}
