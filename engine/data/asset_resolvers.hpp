#pragma once
/// Assets named in scene files (materials, sounds, sprites, ...) are resolved by the module that
/// owns their kind: it registers one resolver per kind, name -> shared pointer. A name no resolver
/// knows is kept, so the field still says what it wanted, and the load reports it as a warning.

#include "engine/core/engine_context.hpp"
#include "engine/data/asset_kind.hpp"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

/// Resolvers of asset names, one per kind. Each engine context has its own, like the component
/// types: modules add theirs in `register_<module>_types()`. Resolution runs on the game thread.
class AssetResolvers final : public ContextPart {
public:
    /// The current engine context's resolvers (on that context's thread).
    static AssetResolvers& current();

    /// Sets the resolver of `kind` (replacing an earlier one). It returns null for a name it does
    /// not know. `T` is the C++ type of the assets of that kind.
    template <class T>
    void set(AssetKind kind, std::function<std::shared_ptr<T>(std::string_view name)> resolve) {
        set_erased(kind, std::type_index(typeid(T)),
                   [r = std::move(resolve)](std::string_view n) -> std::shared_ptr<void> { return r(n); });
    }
    /// Removes the resolver of `kind`.
    void clear(AssetKind kind);

    /// The asset named `name`, or null (recorded as a miss) when no resolver of `kind` knows it
    /// or the resolver's assets are not `T`s.
    template <class T>
    std::shared_ptr<T> resolve(AssetKind kind, std::string_view name) const {
        return std::static_pointer_cast<T>(resolve_erased(kind, std::type_index(typeid(T)), name));
    }
    /// `resolve` for a C++ type known only at run time (`type` is `typeid(T)`).
    std::shared_ptr<void> resolve_erased(AssetKind kind, std::type_index type,
                                         std::string_view name) const;

    /// An asset name that could not be resolved.
    struct Miss {
        AssetKind kind;
        std::string name;
    };
    /// While alive, collects on this thread the names that fail to resolve (the scene loader opens
    /// one around each field it sets, to report them with the field).
    class [[nodiscard]] MissCollector {
    public:
        MissCollector();
        ~MissCollector();
        MissCollector(const MissCollector&) = delete;
        MissCollector& operator=(const MissCollector&) = delete;
        std::vector<Miss> take();

    private:
        friend class AssetResolvers;
        std::vector<Miss> misses_;
        MissCollector* outer_;
    };

private:
    using Erased = std::function<std::shared_ptr<void>(std::string_view)>;
    struct Entry {
        Erased resolve;
        std::type_index type = std::type_index(typeid(void));
    };
    void set_erased(AssetKind kind, std::type_index type, Erased resolve);

    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

}  // namespace engine
