// `sniper play`: one level of the gameplay scene, in a window or headless, played by the bot, by
// a scripted input timeline or (in a window) by a person, with an optional trace of what happens.
// `sniper start`: the same from launch, through the start-up and the menus.
#include "app/commands.hpp"
#include "app/headless_runner.hpp"
#include "app/play_session.hpp"
#include "app/play_window.hpp"
#include "engine/core/log.hpp"
#include "game/state/state.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace app {
namespace {

// Holds what CLI11 writes while it parses. The options bind to these members by reference, so the
// object has to stay in place until `run_play` has read it; `add_play_verb` and `add_start_verb`
// keep it in a shared pointer for that. The strings are copied into `options` only in `run_play`.
struct PlayArgs {
    PlayOptions options;
    bool headless = false;
    std::string assets;
    std::string input;
    std::string record;
};

/// Digits only: an unsigned option would otherwise take "-1" as its largest value.
const CLI::Validator kWholeNumber(
    [](std::string& text) {
        // Twenty characters is the length of the largest `uint64_t`, 18446744073709551615. A
        // larger number of the same length, such as 99999999999999999999, passes here and is left
        // to CLI11's own conversion. Empty text, a sign or a space fails.
        const bool digits = !text.empty() && text.size() <= 20 &&
                            std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
        // CLI11 takes an empty string as accepted and any other text as the error to show.
        return digits ? std::string() : "must be a whole number from 0 up";
    },
    "");

// Reads `from_launch` at once to choose the help texts and whether `--career` exists, so the
// caller sets it, and any default of its own, before calling.
void add_play_options(CLI::App& verb, PlayArgs& a) {
    const bool launch = a.options.from_launch;
    verb.add_flag("--headless", a.headless,
                  "Run without a window or sound device, as fast as possible (see --speed)");
    // `capture_default_str` copies the level as it stands now into the help: 10 for `play`, 0 for
    // `start`. The range check includes both ends.
    verb.add_option("--level", a.options.level,
                    launch ? "Level index the bot chooses in the menus (a career's first level), 0 to 15; "
                             "a level the stored progress has not unlocked ends the run with status 2"
                           : "Level index to start on, 0 to 15 (10 to 15 are the hunts)")
        ->check(CLI::Range(0, PlayOptions::kLastLevel))
        ->capture_default_str();
    CLI::Option* bot = verb.add_flag(
        "--bot", a.options.bot,
        launch ? "The built-in bot plays from launch: consent, play, an environment, the level, start, the "
                 "rifle, the level itself, then next or home"
               : "The built-in bot plays the level");
    // `play` does not get this option, so there `options.career` stays false.
    if (launch)
        verb.add_flag("--career", a.options.career,
                      "With --bot: play a whole career, from --level upward through every level in turn, "
                      "until every level is won (status 0) or one is lost three times (status 1)")
            ->needs(bot);
    // The bot and a timeline would both drive the controls, so CLI11 rejects the two together,
    // whichever comes first on the command line.
    verb.add_option("--input", a.input,
                    "Play the scripted input timeline of FILE (JSON: entries of axes, buttons, keys, "
                    "taps and clicks at frames or real times)")
        ->type_name("FILE")
        ->check(CLI::ExistingFile)
        ->excludes(bot);
    verb.add_option("--record", a.record,
                    "Write the run's input (the player's, the bot's or the script's) to FILE as an "
                    "input timeline when the run ends; --input FILE with the same --seed replays the "
                    "run, headless or in a window, on a screen of the same --width and --height")
        ->type_name("FILE");
    verb.add_option("--seed", a.options.seed, "Seed of every random draw: the same seed replays the same run")
        ->check(kWholeNumber)
        ->capture_default_str();
    // The stored default 0 means as fast as possible and lies outside the accepted range. It
    // cannot be typed, so `run_play` can read any value above 0 as `--speed` having been given.
    CLI::Option* speed = verb.add_option(
        "--speed", a.options.speed,
        "Headless: simulate X times real time (default: as fast as possible)");
    speed->type_name("X")->check(CLI::Range(0.01, 10000.0));
    verb.add_option("--data-dir", a.options.data_dir,
                    "Folder of the stored settings and logs (default: LONGSHOT_DATA, else "
                    "XDG_DATA_HOME/longshot, else ~/.local/share/longshot)")
        ->type_name("DIR");
    verb.add_option("--assets", a.assets, "Assets folder (default: ./assets, else the one of the source tree)")
        ->type_name("DIR");
    verb.add_flag("--trace", a.options.trace,
                  launch ? "Print what happens, one line per event with the game time: each scene loaded, "
                           "each menu step of the bot, each level's objective, play, shots, hits, kills, "
                           "panels and result, and the stored progress at the end"
                         : "Print what happens, one line per event with the game time: the level and its "
                           "objective, play, shots, time-scale changes, hits, kills, panels and the stored "
                           "progress at the end");
}

// Works in a fixed order: refuse options that do not fit together, complete `options`, create the
// session, run it to its end, write the recording, then destroy the session. The refusals come
// first, so a wrong command line loads no scene and touches no recording file.
int run_play(PlayArgs& a, const CLI::App& verb) {
    // The game's own diagnostic lines are for developers; the trace and the summary are the
    // run's output.
    engine::log::set_console_level(engine::log::Level::warn);
    const char* name = a.options.from_launch ? "sniper start" : "sniper play";
    if (a.options.speed > 0.0 && !a.headless) {
        std::fprintf(stderr, "%s: --speed needs --headless (a window plays in real time)\n", name);
        return exit_usage_or_data;
    }
    // Only the launch run is refused here. A headless `play` without a player goes on, and the
    // guards in `PlaySession::check_end` bound it.
    if (a.headless && a.options.from_launch && !a.options.bot && a.input.empty()) {
        // Nobody would press a button: the run would idle in the menus until its time ran out.
        std::fprintf(stderr, "%s: --headless needs a player: give --bot or --input FILE\n", name);
        return exit_usage_or_data;
    }
    if (a.headless) {
        // Only the first of the options given is named, even when there are several.
        if (const auto given = window_only_options_given(verb); !given.empty()) {
            std::fprintf(stderr, "%s: %s needs a window (not --headless)\n", name, given.front().c_str());
            return exit_usage_or_data;
        }
        // Copied for a headless run only. With a window `options.max_seconds` keeps its 0, which
        // `PlaySession::check_end` reads as no limit.
        a.options.max_seconds = play_window_settings().max_seconds;
    }
    // Headless too: a recording places its taps and fingers on this screen.
    a.options.screen_width = play_window_settings().window.width;
    a.options.screen_height = play_window_settings().window.height;
    a.options.safe_area = play_window_settings().safe_area;
    a.options.frame_time = play_window_settings().frame_time;
    // An empty `--assets` also goes through `assets_folder`, which settles the folder to use.
    a.options.assets = assets_folder(a.assets);
    a.options.input_file = a.input;
    a.options.record_file = a.record;
    // The session copies the options, so everything has to be filled in above this line; later
    // changes to `a.options` would not reach it. Unreadable input and unwritable recording files
    // are reported here, before the first frame.
    auto session = PlaySession::create(a.options, a.options.trace ? stdout : nullptr);
    if (!session) {
        std::fprintf(stderr, "%s: %s\n", name, session.error().c_str());
        return exit_usage_or_data;
    }
    // Taking the pointer out of the outcome leaves `played` as the only owner, so the reset
    // further down really destroys the session.
    std::unique_ptr<PlaySession> played = std::move(session).value();
    int status = exit_no_result;
    if (!a.headless) {
        status = run_play_in_window(*played);
    } else {
        // A refusal goes to the error stream even with a trace. Other ends print one summary line,
        // such as "level 10: the success panel is shown", unless a trace is on, which keeps that
        // line out of the trace's output.
        const PlayEnd end = run_headless(*played, a.options.speed);
        if (end.result == PlayResult::refused) std::fprintf(stderr, "%s: %s\n", name, end.reason.c_str());
        else if (!a.options.trace)
            std::printf("level %d: %s\n", game::GlobalScripts::CurrLevelIndex, end.reason.c_str());
        status = exit_status_of(end.result);
    }
    // Has to come before the session is destroyed, because the recorder lives in it. A failed
    // write replaces the run's own status: a won level then exits with 2 instead of 0. Without
    // `--record` the error is empty and nothing changes.
    if (const std::string error = played->save_recording(); !error.empty()) {
        std::fprintf(stderr, "%s: %s\n", name, error.c_str());
        return exit_usage_or_data;
    }
    // The session goes before the program ends, closing its stored settings.
    played.reset();
    return status;
}

}  // namespace

// The returned action holds a share of `args`, which keeps the members that CLI11 refers to alive
// after this function returns. `verb` is a plain pointer into `cli`, so `cli` has to outlive the
// action.
Verb add_play_verb(CLI::App& cli) {
    auto args = std::make_shared<PlayArgs>();
    CLI::App* verb = cli.add_subcommand(
        "play", "Play one level of the gameplay scene. Exit status 0 when the success panel is "
                "shown, 1 when the failure panel is, 2 for a usage or data error, 3 when the run "
                "ends without a result.");
    add_play_options(*verb, *args);
    return {verb, [args, verb] { return run_play(*args, *verb); }};
}

// Both settings are made before `add_play_options`, which reads them: `from_launch` selects the
// launch wording and `--career`, and level 0 replaces the default of 10 in the help and in the
// run.
Verb add_start_verb(CLI::App& cli) {
    auto args = std::make_shared<PlayArgs>();
    args->options.from_launch = true;
    args->options.level = 0;
    CLI::App* verb = cli.add_subcommand(
        "start", "The whole game from launch: the start-up, the menus and the levels (alone, in a window, "
                 "as `sniper` with no verb; --headless needs --bot or --input). Exit status 0 when the last "
                 "level played was won or the player quit, 1 when it was lost, 2 for a usage or data error "
                 "(or a --level not unlocked, or --headless without a player), 3 when the run ends without "
                 "a result.");
    add_play_options(*verb, *args);
    return {verb, [args, verb] { return run_play(*args, *verb); }};
}

}  // namespace app
