/*
 * Keeps an ordered list of checks under a mutex and hands out snapshots of it. Checks are held by
 * shared pointer, so a snapshot copies pointers alone and stays usable while checks are replaced
 * or removed.
 */
#include "engine/data/component_checks.hpp"

#include <algorithm>

namespace engine {

ComponentChecks& ComponentChecks::current() { return EngineContext::current().part<ComponentChecks>(); }

ComponentChecks::Id ComponentChecks::add_erased(Check check) {
    std::lock_guard lock(mutex_);
    const Id id = next_++;
    checks_.push_back({id, {}, std::make_shared<const Check>(std::move(check))});
    return id;
}

ComponentChecks::Id ComponentChecks::set_erased(std::string name, Check check) {
    std::lock_guard lock(mutex_);
    // A replacement gets a new id, so the id of the check it replaces no longer removes anything.
    const Id id = next_++;
    auto same = std::find_if(checks_.begin(), checks_.end(), [&](const Entry& e) { return e.name == name; });
    Entry entry{id, std::move(name), std::make_shared<const Check>(std::move(check))};
    // In the place of the one it replaces, so the order of checks stays that of first additions.
    if (same != checks_.end()) *same = std::move(entry);
    else checks_.push_back(std::move(entry));
    return id;
}

void ComponentChecks::remove(Id id) {
    std::lock_guard lock(mutex_);
    // An id that is no longer in the list is ignored.
    std::erase_if(checks_, [id](const Entry& e) { return e.id == id; });
}

ComponentChecks::Set ComponentChecks::snapshot() const {
    std::lock_guard lock(mutex_);
    Set current;
    current.reserve(checks_.size());
    for (const Entry& e : checks_) current.push_back(e.check);
    return current;
}

}  // namespace engine
