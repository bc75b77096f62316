#pragma once
// The verbs of the `sniper` command line. Each verb lives in its own file: it adds its
// subcommand and options to the parser and hands back what runs it once the line is parsed.

#include <filesystem>
#include <functional>
#include <string>

namespace CLI {
class App;
}

namespace app {

/// Exit statuses shared by every verb.
enum ExitStatus : int { exit_ok = 0, exit_lost = 1, exit_usage_or_data = 2, exit_no_result = 3 };

/// A verb's subcommand, and what runs it (returning the exit status) once it was parsed.
struct Verb {
    CLI::App* command;
    std::function<int()> run;
};

/// `sniper validate FILE...`
Verb add_validate_verb(CLI::App& cli);
/// `sniper play`: one level, headless or in a window, by the bot or a scripted input.
Verb add_play_verb(CLI::App& cli);
/// `sniper promo encipher|decipher IN OUT`: the maker's tool for the promotion documents.
Verb add_promo_verb(CLI::App& cli);
/// `sniper start`: the whole game from launch, headless or in a window.
Verb add_start_verb(CLI::App& cli);
/// `sniper demo`: the headless frame-loop demo.
Verb add_demo_verb(CLI::App& cli);
/// `sniper` with no verb: the game in a window (its options sit on the top-level command, so
/// main() asks about it after every other verb).
Verb add_window_verb(CLI::App& cli);

/// The headless demo (also what `sniper` with no verb runs for now).
int run_demo();

/// Registers every component type of every module, so scene files can name them.
void register_all_types();

/// The assets folder: `given` when set, else ./assets when it exists, else the source tree's.
std::filesystem::path assets_folder(const std::string& given);

}  // namespace app
