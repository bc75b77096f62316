/*
 * Declares the validate verb and does its work: the sound clips are loaded, the engine's validator
 * runs over the named files, and its report is printed with a closing tally. Setting up the verb
 * only binds the options; the work sits in the returned callback, which reads the arguments once
 * parsing has filled them. Types and sounds are registered before validation because names in the
 * files are checked against them. A named folder that is not there ends the run early on stderr,
 * while the report goes to stdout and decides the exit status.
 */
#include "app/commands.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/log.hpp"
#include "engine/data/data.hpp"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <vector>

namespace app {
namespace {

struct ValidateArgs {
    std::vector<std::string> files;
    std::string assets;
    std::string templates;
};

int run_validate(const ValidateArgs& args) {
    // The report says what is wrong; the engine's own lines would only repeat it.
    engine::log::set_console_level(engine::log::Level::error);
    // Passing an error code keeps is_directory from throwing; a path that cannot be examined
    // simply counts as no directory.
    std::error_code ec;
    if (!args.assets.empty() && !std::filesystem::is_directory(args.assets, ec)) {
        std::fprintf(stderr, "sniper validate: assets folder not found: %s\n", args.assets.c_str());
        return exit_usage_or_data;
    }
    if (!args.templates.empty() && !std::filesystem::is_directory(args.templates, ec)) {
        std::fprintf(stderr, "sniper validate: templates folder not found: %s\n", args.templates.c_str());
        return exit_usage_or_data;
    }
    register_all_types();
    // Sound names resolve against the shipped clips, so a misspelt one is reported.
    const std::filesystem::path assets = assets_folder(args.assets);
    // Without a sounds folder the loading is skipped and validation still runs. Refused clips are
    // printed but not added to the report, so they change neither the tally nor the exit status.
    if (std::filesystem::is_directory(assets / "sounds", ec))
        for (const std::string& refused : engine::sound_library().load_folder(assets / "sounds"))
            std::printf("%s\n", refused.c_str());
    engine::ValidateOptions options;
    options.template_dir = args.templates.empty() ? assets / "templates"
                                                  : std::filesystem::path(args.templates);
    std::vector<std::filesystem::path> files(args.files.begin(), args.files.end());
    const engine::Report report = engine::validate_files(files, options);
    for (const std::string& line : report.lines()) std::printf("%s\n", line.c_str());
    // Each noun takes its plural from its own count: one file with no errors and one warning gives
    // "1 file checked: 0 errors, 1 warning".
    std::printf("%zu file%s checked: %zu error%s, %zu warning%s\n", files.size(),
                files.size() == 1 ? "" : "s", report.error_count(),
                report.error_count() == 1 ? "" : "s", report.warning_count(),
                report.warning_count() == 1 ? "" : "s");
    return report.ok() ? exit_ok : exit_usage_or_data;
}

}  // namespace

Verb add_validate_verb(CLI::App& cli) {
    // The options write into these fields during parsing, after this function has returned, so the
    // callback's copy of the shared pointer must keep them alive; a local struct would dangle.
    auto args = std::make_shared<ValidateArgs>();
    CLI::App* verb = cli.add_subcommand(
        "validate", "Check scene, template and catalog files: unknown types and fields, wrong kinds, "
                    "dangling references, duplicate ids, templates that contain themselves, and the "
                    "checks of each component type. Exit status 0 when valid, 2 otherwise.");
    verb->add_option("FILE", args->files, "Scene, template or catalog files (JSON)")->required();
    verb->add_option("--assets", args->assets,
                     "Assets folder (default: ./assets, else the one of the source tree)");
    verb->add_option("--templates", args->templates,
                     "Folder of the templates the files may name (default: ASSETS/templates)");
    return {verb, [args] { return run_validate(*args); }};
}

}  // namespace app
