#pragma once
/// Designer-set arrays indexed by the level index must cover every level the front end can
/// select, and those indexed by the rifle number every rifle the gun shop can select. The scene
/// checks report the ones that fall short when a scene loads or is validated; at run time a
/// missing entry skips the step that needs it, with a diagnostic line.

#include "engine/core/core.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// Levels the front end can select: indexes 0 to 15.
inline constexpr int kLevelCount = 16;
/// Rifles the gun shop can select: numbers 0 to 9.
inline constexpr int kRifleCount = 10;

/// One array (or one parent's children) indexed by level or by rifle number, on one component
/// type.
struct LevelArrayRule {
    std::string type;   ///< the component type's name, as messages show it
    std::string field;  ///< the field's name, as messages show it
    /// The entries `c` holds, or nothing when `c` is not of this type (or the array's owner is
    /// absent, which other checks report).
    std::function<std::optional<std::size_t>(const engine::Component& c)> size;
    int first_level = 0;  ///< lowest index that reads the array
    int last_level = -1;  ///< highest index that reads it; -1: every selectable one
    /// Whether `c` is of this rule's type; unset: `size` is asked of every component. Asked once
    /// per C++ class of component, so a scene's thousands of components cost no cast each.
    bool (*is_of_type)(const engine::Component& c) = nullptr;
};

/// Whether `c` is a `C`, for `LevelArrayRule::is_of_type`.
template <class C>
bool is_a(const engine::Component& c) {
    return dynamic_cast<const C*>(&c) != nullptr;
}

/// Adds a rule; a rule for the same type and field replaces the earlier one.
void declare_level_rule(LevelArrayRule rule);
/// The same for an array indexed by rifle number (`first_level` and `last_level` are then
/// rifle numbers).
void declare_rifle_rule(LevelArrayRule rule);

/// Declares `member` of `C` as an array indexed by level.
template <class C, class V>
void declare_level_array(std::string type, std::string field, std::vector<V> C::*member,
                         int first_level = 0, int last_level = -1) {
    declare_level_rule({std::move(type), std::move(field),
                        [member](const engine::Component& c) -> std::optional<std::size_t> {
                            auto* owner = dynamic_cast<const C*>(&c);
                            if (!owner) return std::nullopt;
                            return (owner->*member).size();
                        },
                        first_level, last_level, &is_a<C>});
}

/// Declares `member` of `C` as an array indexed by rifle number.
template <class C, class V>
void declare_rifle_array(std::string type, std::string field, std::vector<V> C::*member) {
    declare_rifle_rule({std::move(type), std::move(field),
                        [member](const engine::Component& c) -> std::optional<std::size_t> {
                            auto* owner = dynamic_cast<const C*>(&c);
                            if (!owner) return std::nullopt;
                            return (owner->*member).size();
                        },
                        0, -1, &is_a<C>});
}

/// Checks every component of `scene`, inactive ones included, for levels 0 to
/// `level_count` - 1. Each array that falls short gives one error line naming the scene, the
/// object's path, the field and the missing level indexes; the lines are also returned.
std::vector<std::string> check_level_arrays(const engine::Scene& scene, int level_count);
/// The same for rifles 0 to `rifle_count` - 1.
std::vector<std::string> check_rifle_arrays(const engine::Scene& scene, int rifle_count);

/// Makes both checks part of every scene load and of `sniper validate`: each component built
/// from a file is checked for levels 0 to `level_count` - 1 and rifles 0 to `rifle_count` - 1,
/// and each shortfall is an error naming the file, the object path, the field and the missing
/// indexes. Added to the current engine context's checks; a later call replaces the check there
/// and changes the counts (which every context shares).
void add_array_coverage_checks(int level_count = kLevelCount, int rifle_count = kRifleCount);

/// "Root/Child/Object": the names from the scene root down to `object`.
std::string object_path(const engine::SceneObject& object);

/// Text for a run of indexes: "7", or "10 to 15".
std::string index_run(int first, int last);

/// The entry of a per-level array for `level`, or null after a diagnostic line that names
/// `owner`, the array, the level and the number of entries (the caller skips its step).
template <class V>
V* level_entry(std::vector<V>& array, int level, std::string_view owner, std::string_view field) {
    if (level >= 0 && static_cast<std::size_t>(level) < array.size()) return &array[level];
    engine::log::error(engine::log::str(owner, ": ", field, " has no entry for level ", level, " (",
                                        array.size(), " entries); step skipped"));
    return nullptr;
}

}  // namespace game
