// A set of template files from outside, loaded together: templates copy each other, so a few
// small files can describe any number of objects. Whatever they hold, every template that
// loads stays within the object limit, and a scene copying each of them stays within it too.
// The input is the files one after another, each ended by a line "%%".
#include "engine/data/data.hpp"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace engine;

constexpr std::size_t max_files = 8;
const LoadLimits limits{.max_file_bytes = 1 << 14, .max_depth = 16, .max_objects = 256, .max_array_length = 64};

std::vector<std::string_view> files_of(std::string_view input) {
    std::vector<std::string_view> files;
    constexpr std::string_view end = "\n%%\n";
    while (!input.empty() && files.size() < max_files) {
        const std::size_t at = input.find(end);
        files.push_back(input.substr(0, at));
        if (at == std::string_view::npos) break;
        input.remove_prefix(at + end.size());
    }
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The fuzzer has no main of ours: the context lives as long as the process.
    static EngineContext context;
    log::set_console_level(log::Level::error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::shared_ptr<const SceneDocument>> docs;
    std::string scene = R"({"objects": [)";
    Report report;
    for (std::string_view file : files_of(input)) {
        const std::string label = "t" + std::to_string(docs.size()) + ".json";
        auto doc = parse_document(file, label, limits, report, ExpectedDocument::template_tree);
        if (!doc) continue;
        scene += (docs.empty() ? "" : ", ") + std::string(R"({"template": ")");
        // Names are JSON text in the scene: only plain ones are copied into it.
        bool plain = !doc->template_name.empty();
        for (char c : doc->template_name) plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
        scene += (plain ? doc->template_name : std::string("none")) + "\"}";
        docs.push_back(std::move(doc));
    }
    scene += "]}";
    World world;
    load_template_documents(world, docs, report, limits);
    for (const SceneObject* t : world.templates().roots())
        if (!t->is_destroyed() && tree_size(*t) > limits.max_objects) __builtin_trap();
    Report scene_report;
    auto doc = parse_document(scene, "scene.json", limits, scene_report, ExpectedDocument::scene);
    if (!doc) return 0;
    const std::size_t before = world.scene().roots().size();
    const auto roots = build_document(*doc, world.scene(), scene_report, BuildOptions{.max_objects = limits.max_objects});
    std::size_t made = 0;
    for (const SceneObject* root : roots) made += tree_size(*root);
    if (made > limits.max_objects || world.scene().roots().size() - before != roots.size()) __builtin_trap();
    world.step(1.0 / 60.0);
    return 0;
}
