/*
 * Turns the JSON text of the ads configuration into an AdsConfig, or into one message about the
 * first offending value. Checks of the whole document come first: size, syntax, repeated keys,
 * then the root's kind and keys. The readers then fill the config section by section and share one
 * Problem; the first false ends the chain and leaves its path and reason there. A config is
 * returned only when every section passed, so callers never get a half-filled one.
 */
#include "kits/ads/ads_config.hpp"

#include "engine/data/data.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace ads {

namespace {

using Json = nlohmann::json;

/// A failed check: the path of the offending value and what is wrong with it.
struct Problem {
    std::string path;
    std::string what;
};

// The ranges are plain ASCII comparisons, so the answer does not vary with the locale, and the
// bytes of an accented UTF-8 letter are refused.
bool valid_unit(const std::string& unit) {
    if (unit.empty() || unit.size() > kMaxUnitBytes) return false;
    return std::all_of(unit.begin(), unit.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.';
    });
}

bool read_link(const Json& root, const char* key, std::string& out, Problem& problem) {
    auto it = root.find(key);
    if (it == root.end()) return true;  // a missing link only makes its request fail
    // The comma expression fills `problem` and then yields false, so one statement both reports
    // and fails; the other readers use the same form.
    if (!it->is_string()) return problem = {key, "expected a text"}, false;
    out = it->get<std::string>();
    if (auto checked = engine::check_openable_link(out); !checked)
        return problem = {key, checked.error()}, false;
    return true;
}

bool read_placement(const Json& entry, const std::string& path, bool banner, Placement& out,
                    Problem& problem) {
    if (!entry.is_object()) return problem = {path, "expected an object"}, false;
    // Keys are checked before any value is read, so a misspelt optional field fails instead of
    // silently leaving its default. In icons and rewarded lists, "position" and "height" count as
    // unknown.
    for (const auto& [key, value] : entry.items()) {
        const bool known = key == "scene" || key == "unit" || (banner && (key == "position" || key == "height"));
        if (!known) return problem = {path + "." + key, "unknown field"}, false;
    }
    auto scene = entry.find("scene");
    // A scene written as 2.0 is a floating-point number to the parser and is refused, though it is
    // whole.
    if (scene == entry.end() || !scene->is_number_integer())
        return problem = {path + ".scene", "expected a whole number"}, false;
    // The range is checked on the wide value, before narrowing: 4294967298 would otherwise wrap to
    // scene 2 in a 32-bit int.
    const auto index = scene->get<long long>();
    if (index < 0 || index > kMaxSceneIndex)
        return problem = {path + ".scene", "must be 0 to " + std::to_string(kMaxSceneIndex)}, false;
    out.scene_index = int(index);
    auto unit = entry.find("unit");
    if (unit == entry.end() || !unit->is_string() || !valid_unit(unit->get<std::string>()))
        return problem = {path + ".unit", "expected 1 to 64 letters, digits, '_', '-' or '.'"}, false;
    out.unit = unit->get<std::string>();
    if (auto position = entry.find("position"); position != entry.end()) {
        const std::string p = position->is_string() ? position->get<std::string>() : std::string();
        if (p != "top" && p != "bottom") return problem = {path + ".position", "expected \"top\" or \"bottom\""}, false;
        out.position = p == "top" ? BannerPosition::top : BannerPosition::bottom;
    }
    if (auto height = entry.find("height"); height != entry.end()) {
        // A value that is no number becomes -1 and fails the range check with the same message. A
        // written 0 fails too, so 0 in a parsed placement means that no height was given.
        const double h = height->is_number() ? height->get<double>() : -1.0;
        if (!std::isfinite(h) || h < 1.0 || h > 1000.0)
            return problem = {path + ".height", "expected a number from 1 to 1000"}, false;
        out.height = float(h);
    }
    return true;
}

bool read_list(const Json& root, const char* key, bool banner, std::vector<Placement>& out,
               Problem& problem) {
    auto it = root.find(key);
    if (it == root.end()) return true;
    if (!it->is_array()) return problem = {key, "expected a list"}, false;
    if (it->size() > kMaxPlacements)
        return problem = {key, "more than " + std::to_string(kMaxPlacements) + " placements"}, false;
    for (std::size_t i = 0; i < it->size(); ++i) {
        const std::string path = std::string(key) + "[" + std::to_string(i) + "]";
        Placement p;
        if (!read_placement((*it)[i], path, banner, p, problem)) return false;
        // Scenes are unique within one list only, so a scene may have both a banner and an icon.
        // Two banners for scene 2 give "banners[1].scene: scene 2 is listed twice".
        if (AdsConfig::find(out, p.scene_index))
            return problem = {path + ".scene", "scene " + std::to_string(p.scene_index) + " is listed twice"}, false;
        out.push_back(std::move(p));
    }
    return true;
}

}  // namespace

// The pointer refers into `list`, so it must not be kept once that vector grows or goes away.
const Placement* AdsConfig::find(const std::vector<Placement>& list, int scene_index) {
    for (const Placement& p : list)
        if (p.scene_index == scene_index) return &p;
    return nullptr;
}

engine::Outcome<AdsConfig> parse_ads_config(std::string_view text) {
    using Result = engine::Outcome<AdsConfig>;
    if (text.size() > kMaxConfigBytes)
        return Result::failure("the ads configuration is larger than " + std::to_string(kMaxConfigBytes) + " bytes");
    Json root;
    try {
        root = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {  // syntax errors, and numbers too large to hold
        return Result::failure("the ads configuration is not valid JSON" + engine::plain_json_error(e.what()));
    }
    // The parser keeps one value for a repeated key, so `root` no longer shows the repetition and
    // the text itself has to be examined.
    if (std::string twice = engine::duplicate_key_error(text); !twice.empty())
        return Result::failure("ads configuration: " + twice);
    if (!root.is_object()) return Result::failure("the ads configuration must be an object");
    for (const auto& [key, value] : root.items()) {
        if (key != "rate_link" && key != "more_apps_link" && key != "banners" && key != "icons" && key != "rewarded")
            return Result::failure("ads configuration: " + key + ": unknown field");
    }
    AdsConfig config;
    Problem problem;
    const bool ok = read_link(root, "rate_link", config.rate_link, problem) &&
                    read_link(root, "more_apps_link", config.more_apps_link, problem) &&
                    read_list(root, "banners", true, config.banners, problem) &&
                    read_list(root, "icons", false, config.icons, problem) &&
                    read_list(root, "rewarded", false, config.rewarded, problem);
    if (!ok) return Result::failure("ads configuration: " + problem.path + ": " + problem.what);
    return Result::success(std::move(config));
}

engine::Outcome<AdsConfig> load_ads_config(const engine::FileFolder& folder) {
    auto text = folder.read_text(kConfigFileName);
    // A failed read is passed on with the folder's own message; it does not turn into an empty
    // configuration.
    if (!text) return engine::Outcome<AdsConfig>::failure(text.error());
    return parse_ads_config(text.value());
}

}  // namespace ads
