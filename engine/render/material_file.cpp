/*
 * Reads the JSON file of material looks and puts them in a library. load_material_file fetches the
 * text, parse_material_file checks the document and its entries in turn, and small helpers check
 * single values. A helper that fails fills in an EntryProblem and returns false, and the first
 * problem ends the parse. Defining starts only after the whole file has passed.
 */
#include "engine/render/material.hpp"

#include "engine/data/data.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <set>

namespace engine {

namespace {

using Json = nlohmann::json;

/// A failed check: the offending entry and field, and what is wrong.
struct EntryProblem {
    // Where the value stands, counted from 0, such as materials[2].color[1].
    std::string path;
    std::string what;
};

// When the length is refused, `out` already holds the refused text, so it may be used only after a
// true result.
bool read_text(const Json& value, const std::string& path, std::size_t max_bytes, std::string& out,
               EntryProblem& problem) {
    // The comma operator stores the problem first and then returns false; the other helpers do the
    // same.
    if (!value.is_string()) return problem = {path, "expected a text"}, false;
    out = value.get<std::string>();
    if (out.empty() || out.size() > max_bytes)
        return problem = {path, "expected 1 to " + std::to_string(max_bytes) + " bytes"}, false;
    return true;
}

bool read_color(const Json& value, const std::string& path, Color& out, EntryProblem& problem) {
    if (!value.is_array() || value.size() < 3 || value.size() > 4)
        return problem = {path, "expected [r, g, b] or [r, g, b, a]"}, false;
    // Alpha starts at 1, so a colour of three numbers is opaque.
    float channels[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Anything but a number becomes -1, which the range check refuses with the same message;
        // get<double> on a text would throw instead.
        const double c = value[i].is_number() ? value[i].get<double>() : -1.0;
        if (!std::isfinite(c) || c < 0.0 || c > 1.0)
            return problem = {path + "[" + std::to_string(i) + "]", "expected a number from 0 to 1"}, false;
        channels[i] = float(c);
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

bool read_material(const Json& entry, const std::string& path, Material& out, EntryProblem& problem) {
    if (!entry.is_object()) return problem = {path, "expected an object"}, false;
    // Unknown keys are looked for first, so a misspelt "colour" is named itself and not reported
    // as a missing "color".
    for (const auto& [key, value] : entry.items())
        if (key != "name" && key != "shader" && key != "color" && key != "comment")
            return problem = {path + "." + key, "unknown field"}, false;
    const auto name = entry.find("name");
    if (name == entry.end()) return problem = {path + ".name", "missing"}, false;
    std::string text;
    if (!read_text(*name, path + ".name", MaterialLibrary::kMaxName, text, problem)) return false;
    out.set_name(text);
    // Without this key `out` keeps the shader it was constructed with.
    if (const auto shader = entry.find("shader"); shader != entry.end()) {
        if (!read_text(*shader, path + ".shader", kMaxShaderName, text, problem)) return false;
        out.set_shader(text);
    }
    const auto color = entry.find("color");
    if (color == entry.end()) return problem = {path + ".color", "missing"}, false;
    Color c;
    if (!read_color(*color, path + ".color", c, problem)) return false;
    out.set_color(c);
    return true;
}

}  // namespace

Outcome<std::vector<Material>> parse_material_file(std::string_view text) {
    using Result = Outcome<std::vector<Material>>;
    // Checked before parsing, which bounds the work and memory a file can take.
    if (text.size() > kMaxMaterialFileBytes)
        return Result::failure("the material file is larger than " + std::to_string(kMaxMaterialFileBytes) + " bytes");
    Json root;
    try {
        root = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {  // syntax errors, and numbers too large to hold
        return Result::failure("the material file is not valid JSON" + engine::plain_json_error(e.what()));
    }
    // The parsed object holds each key once, so a repeated key can be found only in the text
    // itself.
    if (std::string twice = engine::duplicate_key_error(text); !twice.empty())
        return Result::failure("material file: " + twice);
    if (!root.is_object()) return Result::failure("the material file must be an object");
    for (const auto& [key, value] : root.items())
        if (key != "materials" && key != "comment") return Result::failure("material file: " + key + ": unknown field");
    const auto list = root.find("materials");
    // The end test must come first, since the iterator may be dereferenced only when the key was
    // found.
    if (list == root.end() || !list->is_array()) return Result::failure("material file: materials: expected a list");
    if (list->size() > kMaxMaterialsPerFile)
        return Result::failure("material file: materials: more than " + std::to_string(kMaxMaterialsPerFile) +
                               " entries");
    std::vector<Material> materials;
    std::set<std::string, std::less<>> names;
    EntryProblem problem;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string path = "materials[" + std::to_string(i) + "]";
        // Fresh for each entry, so a shader does not carry over to the next one.
        Material m;
        if (!read_material((*list)[i], path, m, problem))
            return Result::failure("material file: " + problem.path + ": " + problem.what);
        // Without this, a second entry of the same name would overwrite the first when both are
        // defined.
        if (!names.insert(m.name()).second)
            return Result::failure("material file: " + path + ".name: \"" + m.name() + "\" is listed twice");
        materials.push_back(std::move(m));
    }
    return Result::success(std::move(materials));
}

Outcome<void> load_material_file(const FileFolder& assets, MaterialLibrary& library) {
    auto text = assets.read_text(kMaterialFileName);
    if (!text) return Outcome<void>::failure(text.error());
    auto materials = parse_material_file(text.value());
    if (!materials) return Outcome<void>::failure(materials.error());
    // The result needs no test: the names have already met the length limits that define checks.
    for (const Material& m : materials.value()) library.define(m);
    return Outcome<void>::success();
}

}  // namespace engine
