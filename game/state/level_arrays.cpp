#include "game/state/level_arrays.hpp"

#include "engine/data/component_checks.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace game {
namespace {

/// The rules of one kind of index, with the word messages use for it.
struct RuleSet {
    std::string_view what;
    std::vector<LevelArrayRule> rules;
    // The rules that may apply to each C++ class of component met so far (checks may run on a
    // loading thread, hence the lock); emptied whenever a rule is declared, which happens while
    // types are registered, never while a check runs.
    mutable std::mutex guard{};
    mutable std::unordered_map<std::type_index, std::vector<const LevelArrayRule*>> by_class{};

    const std::vector<const LevelArrayRule*>& rules_for(const engine::Component& c) const {
        std::lock_guard lock(guard);
        auto [it, added] = by_class.try_emplace(std::type_index(typeid(c)));
        if (added)
            for (const LevelArrayRule& rule : rules)
                if (!rule.is_of_type || rule.is_of_type(c)) it->second.push_back(&rule);
        return it->second;
    }
};

RuleSet& level_rules() {
    static RuleSet set{"level", {}};
    return set;
}

RuleSet& rifle_rules() {
    static RuleSet set{"rifle", {}};
    return set;
}

void declare(RuleSet& set, LevelArrayRule rule) {
    std::lock_guard lock(set.guard);
    set.by_class.clear();
    auto same = [&](const LevelArrayRule& r) {
        return r.type == rule.type && r.field == rule.field;
    };
    if (auto it = std::find_if(set.rules.begin(), set.rules.end(), same); it != set.rules.end()) {
        *it = std::move(rule);
    } else {
        set.rules.push_back(std::move(rule));
    }
}

/// "has 10 entries; missing level indexes 10 to 15" for each rule of `set` that `component`
/// falls short of, with the rule it is about.
template <class F>
void for_each_shortfall(const RuleSet& set, const engine::Component& component, int count, F&& f) {
    for (const LevelArrayRule* rule_of_class : set.rules_for(component)) {
        const LevelArrayRule& rule = *rule_of_class;
        const std::optional<std::size_t> size = rule.size(component);
        if (!size) continue;
        const int last = rule.last_level < 0 ? count - 1 : std::min(rule.last_level, count - 1);
        // Entries below the array's size exist; the first missing one is its size.
        const long long first_missing =
            std::max<long long>(rule.first_level, static_cast<long long>(*size));
        if (first_missing > last) continue;
        const int first = static_cast<int>(first_missing);
        f(rule, engine::log::str("has ", *size, " entries; missing ", set.what, " ",
                                 first == last ? "index " : "indexes ", index_run(first, last)));
    }
}

std::vector<std::string> check_scene(const RuleSet& set, const engine::Scene& scene, int count) {
    std::vector<std::string> problems;
    const std::string& scene_name =
        scene.name().empty() ? std::string("unnamed scene") : scene.name();
    scene.for_each_object([&](const engine::SceneObject& object) {
        for (const auto& component : object.components()) {
            for_each_shortfall(set, *component, count,
                               [&](const LevelArrayRule& rule, const std::string& shortfall) {
                                   problems.push_back(engine::log::str(
                                       scene_name, ": ", object_path(object), ": ", rule.type, ".",
                                       rule.field, " ", shortfall));
                                   engine::log::error(problems.back());
                               });
        }
    });
    return problems;
}

// Read by the loader's check, possibly on a background loading thread.
std::atomic<int> checked_levels{kLevelCount};
std::atomic<int> checked_rifles{kRifleCount};

}  // namespace

void declare_level_rule(LevelArrayRule rule) { declare(level_rules(), std::move(rule)); }

void declare_rifle_rule(LevelArrayRule rule) { declare(rifle_rules(), std::move(rule)); }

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
    return check_scene(level_rules(), scene, level_count);
}

std::vector<std::string> check_rifle_arrays(const engine::Scene& scene, int rifle_count) {
    return check_scene(rifle_rules(), scene, rifle_count);
}

void add_array_coverage_checks(int level_count, int rifle_count) {
    checked_levels = level_count;
    checked_rifles = rifle_count;
    // The rule lists are filled while types are registered, before any file is read.
    engine::ComponentChecks::current().set<engine::Component>(
        "per-level and per-rifle arrays", [](const engine::Component& c, engine::CheckReport& report) {
            const auto report_one = [&](const LevelArrayRule& rule, const std::string& shortfall) {
                report.error(rule.field, shortfall);
            };
            for_each_shortfall(level_rules(), c, checked_levels, report_one);
            for_each_shortfall(rifle_rules(), c, checked_rifles, report_one);
        });
}

}  // namespace game
