/*
 * Turns a plain promotion document into an enciphered one, or back, as a command-line step.
 * Parsing fills one shared set of arguments, and the returned action then finds the key, reads IN
 * whole, transforms it in memory and replaces OUT. Each stage hands back either a result or an
 * error text, and the first error ends the run with a message on stderr and the usage-or-data
 * status. OUT is touched only after the stages before it have succeeded.
 */
#include "app/commands.hpp"
#include "kits/ads/ads.hpp"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <system_error>

namespace app {
namespace {

// The verb's help text spells this name out as well, so a rename has to change both.
constexpr const char* kKeyVariable = "LONGSHOT_PROMO_KEY";

struct PromoArgs {
    std::string in;
    std::string out;
    std::string key_file;
};

// Returns the status as well as printing, so a caller can leave with `return fail(...)`.
int fail(const std::string& message) {
    std::fprintf(stderr, "sniper promo: %s\n", message.c_str());
    return exit_usage_or_data;
}

/// The file's bytes, or nothing when it cannot be read or is larger than `limit`.
std::optional<std::string> read_small_file(const std::string& path, std::size_t limit, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = path + ": not found or not a plain file";
        return std::nullopt;
    }
    // When the size cannot be had, `file_size` returns the largest possible value, so such a file
    // is refused here too.
    if (std::filesystem::file_size(path, ec) > limit) {
        error = path + ": larger than " + std::to_string(limit) + " bytes";
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    // An empty file sets the fail bit on `bytes`, not on `file`, so it comes back as an empty
    // string and not as an error.
    bytes << file.rdbuf();
    if (!file && !file.eof()) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    return bytes.str();
}

// The key's text is never echoed: the messages say only where it came from and what is wrong.
engine::Outcome<ads::PromoKey> find_key(const PromoArgs& args) {
    using Result = engine::Outcome<ads::PromoKey>;
    // A key file given on the command line wins over the environment, and a bad one is an error:
    // there is no falling back to the variable.
    if (!args.key_file.empty()) {
        std::string error;
        const auto text = read_small_file(args.key_file, 1024, error);
        if (!text) return Result::failure("key file " + error);
        auto key = ads::PromoKey::from_hex(*text);
        if (!key) return Result::failure("key file " + args.key_file + ": " + key.error());
        return key;
    }
    const char* text = std::getenv(kKeyVariable);
    if (text == nullptr || *text == '\0')
        return Result::failure(std::string("no key: set ") + kKeyVariable +
                               " to the key's 64 hexadecimal digits, or give --key-file FILE");
    auto key = ads::PromoKey::from_hex(text);
    if (!key) return Result::failure(std::string(kKeyVariable) + ": " + key.error());
    return key;
}

// Written beside OUT first and renamed over it, so a failed run never leaves half a document.
bool write_whole_file(const std::string& path, const std::string& bytes, std::string& error) {
    const std::string temporary = path + ".partial";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes what is still buffered, so a full disk may show only now; the check has
        // to come after it.
        file.close();
        if (!file) {
            error = path + ": cannot be written";
            std::filesystem::remove(temporary);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        error = path + ": cannot be written (" + ec.message() + ")";
        // The message is built before this call because `remove` overwrites `ec`.
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

// The key is looked for first, so a missing key is reported before IN is opened. IN is held in
// memory by the time OUT is written, so both may name the same file.
int run_promo(const PromoArgs& args, bool encipher) {
    auto key = find_key(args);
    if (!key) return fail(key.error());
    // An enciphered document is a third longer than its plain text, and a little more.
    const std::size_t limit = encipher ? ads::kMaxPromoDocumentBytes : ads::kMaxPromoDocumentBytes * 2;
    std::string error;
    const auto in = read_small_file(args.in, limit, error);
    if (!in) return fail(error);
    auto out = encipher ? ads::encipher_promo_document(*in, key.value())
                        : ads::decipher_promo_document(*in, key.value());
    if (!out) return fail(args.in + ": " + out.error());
    std::string text = std::move(out).value();
    // Only the base64 text gets a closing newline; deciphered bytes are written exactly as they
    // come.
    if (encipher) text += '\n';
    if (!write_whole_file(args.out, text, error)) return fail(error);
    return exit_ok;
}

}  // namespace

Verb add_promo_verb(CLI::App& cli) {
    // The options write into this object while parsing and the action reads it later, after this
    // function has returned; the action's copy of the pointer keeps it alive.
    auto args = std::make_shared<PromoArgs>();
    CLI::App* verb = cli.add_subcommand(
        "promo", "Encipher or decipher a promotion document (authenticated: a changed document fails). The key is "
                 "64 hexadecimal digits in the environment variable LONGSHOT_PROMO_KEY, or in the file given by "
                 "--key-file. Exit status 0 on success; 2 for a missing or malformed key, an unreadable file or a "
                 "document that fails to decipher.");
    // Exactly one step must be given, which is why the action can take "not encipher" to mean
    // decipher.
    verb->require_subcommand(1);
    verb->add_option("--key-file", args->key_file, "File holding the key's 64 hexadecimal digits");
    auto add_step = [&](const char* name, const char* help) {
        CLI::App* step = verb->add_subcommand(name, help);
        step->fallthrough();  // --key-file may follow the step too
        step->add_option("IN", args->in, "The document to read")->required();
        step->add_option("OUT", args->out, "Where to write the result (replaced whole)")->required();
        return step;
    };
    CLI::App* encipher = add_step("encipher", "Encipher the plain document IN into OUT (base64 text, fresh nonce)");
    add_step("decipher", "Decipher IN into OUT; fails with status 2 when IN was changed or is under another key");
    return {verb, [args, encipher] { return run_promo(*args, encipher->parsed()); }};
}

}  // namespace app
