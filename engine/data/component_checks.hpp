#pragma once
/// The validator's extension point for checks that no one type owns: a module registers checks
/// that look at every loaded component of a C++ class and report what the plain field checks
/// cannot see (the per-level arrays, declared by many types, that do not cover every level the
/// front end can select). A type's own check belongs in its declaration (`Declaration::check`).
/// Checks run on every load and on `sniper validate`, after all fields of the file are set and
/// before any component is created.

#include "engine/core/component.hpp"
#include "engine/core/engine_context.hpp"
#include "engine/data/report.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

/// The checks of one engine context, like its component types.
class ComponentChecks final : public ContextPart {
public:
    using Check = std::function<void(const Component&, CheckReport&)>;
    using Id = uint64_t;

    /// The current engine context's checks (on that context's thread).
    static ComponentChecks& current();

    /// Adds a check that runs on every component that is a `C` (derived types included).
    template <class C>
    Id add(std::function<void(const C&, CheckReport&)> check) {
        return add_erased(typed<C>(std::move(check)));
    }
    /// Adds a check under `name`, replacing the one of that name, so a module that registers
    /// its types again does not check twice.
    template <class C>
    Id set(std::string name, std::function<void(const C&, CheckReport&)> check) {
        return set_erased(std::move(name), typed<C>(std::move(check)));
    }
    void remove(Id id);

    /// The checks registered now; a loader takes this once and runs it on each component.
    using Set = std::vector<std::shared_ptr<const Check>>;
    Set snapshot() const;
    static void run(const Set& checks, const Component& component, CheckReport& report) {
        for (const auto& check : checks) (*check)(component, report);
    }

private:
    struct Entry {
        Id id;
        std::string name;
        std::shared_ptr<const Check> check;
    };
    template <class C>
    static Check typed(std::function<void(const C&, CheckReport&)> check) {
        return [check = std::move(check)](const Component& c, CheckReport& report) {
            if (auto* typed = dynamic_cast<const C*>(&c)) check(*typed, report);
        };
    }
    Id add_erased(Check check);
    Id set_erased(std::string name, Check check);
    mutable std::mutex mutex_;
    std::vector<Entry> checks_;
    Id next_ = 1;
};

/// `engine::add_component_check<Gun>([](const Gun& g, engine::CheckReport& r) { ... });`
template <class C>
ComponentChecks::Id add_component_check(std::function<void(const C&, CheckReport&)> check) {
    return ComponentChecks::current().add<C>(std::move(check));
}

}  // namespace engine
