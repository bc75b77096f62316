#include "game/state/level_arrays.hpp"

#include <algorithm>

namespace game {
namespace {

std::vector<LevelArrayRule>& rules() {
    static std::vector<LevelArrayRule> list;
    return list;
}

}  // namespace

void declare_level_rule(LevelArrayRule rule) {
    auto& list = rules();
    auto same = [&](const LevelArrayRule& r) {
        return r.type == rule.type && r.field == rule.field;
    };
    if (auto it = std::find_if(list.begin(), list.end(), same); it != list.end()) {
        *it = std::move(rule);
    } else {
        list.push_back(std::move(rule));
    }
}

std::string object_path(const engine::SceneObject& object) {
    std::string path = object.name();
    for (const engine::SceneObject* p = object.parent(); p; p = p->parent())
        path = p->name() + "/" + path;
    return path;
}

std::string index_run(int first, int last) {
    if (first == last) return std::to_string(first);
    return std::to_string(first) + " to " + std::to_string(last);
}

std::vector<std::string> check_level_arrays(const engine::Scene& scene, int level_count) {
    std::vector<std::string> problems;
    const std::string& scene_name =
        scene.name().empty() ? std::string("unnamed scene") : scene.name();
    scene.for_each_object([&](const engine::SceneObject& object) {
        for (const auto& component : object.components()) {
            for (const LevelArrayRule& rule : rules()) {
                const std::optional<std::size_t> size = rule.size(*component);
                if (!size) continue;
                const int last = rule.last_level < 0 ? level_count - 1
                                                     : std::min(rule.last_level, level_count - 1);
                // Entries below the array's size exist; the first missing one is its size.
                const long long first_missing =
                    std::max<long long>(rule.first_level, static_cast<long long>(*size));
                if (first_missing > last) continue;
                const int first = static_cast<int>(first_missing);
                problems.push_back(engine::log::str(
                    scene_name, ": ", object_path(object), ": ", rule.type, ".", rule.field,
                    " has ", *size, " entries; missing level ",
                    first == last ? "index " : "indexes ", index_run(first, last)));
                engine::log::error(problems.back());
            }
        }
    });
    return problems;
}

}  // namespace game
