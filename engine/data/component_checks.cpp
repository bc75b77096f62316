#include "engine/data/component_checks.hpp"

#include <algorithm>

namespace engine {

ComponentChecks& ComponentChecks::instance() {
    static ComponentChecks checks;
    return checks;
}

ComponentChecks::Id ComponentChecks::add_erased(Check check) {
    std::lock_guard lock(mutex_);
    const Id id = next_++;
    checks_.emplace_back(id, std::make_shared<const Check>(std::move(check)));
    return id;
}

void ComponentChecks::remove(Id id) {
    std::lock_guard lock(mutex_);
    std::erase_if(checks_, [id](const auto& entry) { return entry.first == id; });
}

ComponentChecks::Set ComponentChecks::snapshot() const {
    std::lock_guard lock(mutex_);
    Set current;
    current.reserve(checks_.size());
    for (const auto& [id, check] : checks_) current.push_back(check);
    return current;
}

}  // namespace engine
