// The `sniper` executable: one verb per file (validate_command.cpp, demo_command.cpp, ...).
#include "app/commands.hpp"
#include "engine/core/engine_context.hpp"
#include "engine/core/log.hpp"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace {

/// What is wrong with a line that gives top-level options and names a verb: they are `sniper`'s
/// own (the window of the game with no verb), so the verb would run as if they were never given.
/// Empty when the line gives none.
std::string misplaced_options(const CLI::App& cli, const CLI::App& verb) {
    std::string movable, foreign;
    for (const CLI::Option* option : cli.get_options()) {
        if (option->count() == 0) continue;
        std::string& list = verb.get_option_no_throw(option->get_name()) ? movable : foreign;
        list += (list.empty() ? "" : " ") + option->get_name();
    }
    const std::string name = verb.get_name();
    if (!foreign.empty()) return "sniper " + name + ": " + foreign + " is not an option of `" + name + "`";
    if (!movable.empty()) return "sniper " + name + ": " + movable + " must come after `" + name + "`, as its own options";
    return {};
}

}  // namespace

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
    for (const auto& [verb, run] : verbs) {
        if (!verb->parsed()) continue;
        if (const std::string misplaced = verb == &cli ? "" : misplaced_options(cli, *verb); !misplaced.empty()) {
            std::fprintf(stderr, "%s\n", misplaced.c_str());
            return app::exit_usage_or_data;
        }
        return run();
    }
    return app::run_demo();
}
