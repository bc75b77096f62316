/*
 * Looks up named assets through a table with one slot per kind, indexed by the enum value. The
 * table is read and changed under the mutex, but a resolver runs on a copied function after the
 * lock is released. A name that gives null goes to the innermost collector open on the calling
 * thread. Collectors chain through `outer_`, so they must be destroyed in the reverse order of
 * their creation.
 */
#include "engine/data/asset_resolvers.hpp"

#include <utility>

namespace engine {
namespace {
thread_local AssetResolvers::MissCollector* current_collector = nullptr;
}

std::string_view asset_kind_name(AssetKind kind) {
    switch (kind) {
        case AssetKind::material: return "material";
        case AssetKind::sound_clip: return "sound clip";
        case AssetKind::sprite: return "sprite";
        case AssetKind::texture: return "texture";
        case AssetKind::mesh: return "mesh";
        case AssetKind::font: return "font";
    }
    return "asset";
}

AssetResolvers& AssetResolvers::current() { return EngineContext::current().part<AssetResolvers>(); }

void AssetResolvers::set_erased(AssetKind kind, std::type_index type, Erased resolve) {
    std::lock_guard lock(mutex_);
    const auto index = std::size_t(kind);
    // Setting `mesh` (index 4) first makes five entries; the four before it hold an empty
    // function, which resolves to null.
    if (entries_.size() <= index) entries_.resize(index + 1);
    entries_[index] = Entry{std::move(resolve), type};
}

void AssetResolvers::clear(AssetKind kind) {
    std::lock_guard lock(mutex_);
    if (std::size_t(kind) < entries_.size()) entries_[std::size_t(kind)] = Entry{};
}

std::shared_ptr<void> AssetResolvers::resolve_erased(AssetKind kind, std::type_index type,
                                                     std::string_view name) const {
    Erased resolve;
    {
        std::lock_guard lock(mutex_);
        const auto index = std::size_t(kind);
        // A resolver whose assets are another C++ type cannot serve this field.
        if (index < entries_.size() && entries_[index].type == type) resolve = entries_[index].resolve;
    }
    // Called outside the lock: a resolver may load other assets through the registry.
    std::shared_ptr<void> found = resolve ? resolve(name) : nullptr;
    if (!found && current_collector) current_collector->misses_.push_back({kind, std::string(name)});
    return found;
}

AssetResolvers::MissCollector::MissCollector() : outer_(current_collector) {
    current_collector = this;
}

AssetResolvers::MissCollector::~MissCollector() { current_collector = outer_; }

std::vector<AssetResolvers::Miss> AssetResolvers::MissCollector::take() {
    // The exchange leaves the list empty, so a second call returns just the misses since the
    // first.
    return std::exchange(misses_, {});
}

}  // namespace engine
