/*
 * Sends each read and write to the bound store, or to one in memory made on first use, and tallies
 * what integer writes changed. Both integer write paths read the old value first and tally the
 * difference only once the store has accepted the write. Bindings nest, each remembering the store
 * bound before it. The tally belongs to the process, so it outlives rebinding and
 * `reset_fallback`.
 */
#include "game/state/Prefs.hpp"

#include "engine/core/log.hpp"
#include "engine/io/io.hpp"
#include "engine/math/math.hpp"
#include "game/state/statics.hpp"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace game {
namespace {

engine::StoredSettings* bound_store = nullptr;
std::unique_ptr<engine::StoredSettings> fallback_store;

engine::StoredSettings& store() {
    if (bound_store) return *bound_store;
    if (!fallback_store) {
        engine::log::warn("stored settings: no store is bound; progress is kept in memory only");
        fallback_store =
            std::make_unique<engine::StoredSettings>(engine::StoredSettings::in_memory());
    }
    return *fallback_store;
}

// A function-local static is built on first use, so the order of static initialisation does not
// matter. `std::less<>` lets `find` take a `string_view` without building a string.
std::map<std::string, int64_t, std::less<>>& own_change_sums() {
    static std::map<std::string, int64_t, std::less<>> sums;
    return sums;
}

void add_own_change(std::string_view key, int32_t before, int32_t after) {
    if (before == after) return;
    auto& sums = own_change_sums();
    auto at = sums.find(key);
    if (at == sums.end()) at = sums.emplace(std::string(key), 0).first;
    // Widened before subtracting: a change from -2147483648 to 2147483647 is 4294967295, which 32
    // bits cannot hold.
    at->second += int64_t{after} - before;
}

[[maybe_unused]] const bool reset_added = add_static_reset(&Prefs::reset_fallback);

}  // namespace

// The source becomes inactive, so its destructor does not restore the earlier store while the new
// binding still stands.
Prefs::Binding::Binding(Binding&& other) noexcept
    : current_(other.current_),
      previous_(other.previous_),
      active_(std::exchange(other.active_, false)) {}

Prefs::Binding::~Binding() {
    // Only the innermost binding restores; one that outlived a later binding leaves it alone.
    if (active_ && bound_store == current_) bound_store = previous_;
}

Prefs::Binding Prefs::bind(engine::StoredSettings& s) {
    engine::StoredSettings* previous = std::exchange(bound_store, &s);
    return Binding(&s, previous);
}

bool Prefs::is_bound() { return bound_store != nullptr; }

int32_t Prefs::get_int(std::string_view key, int32_t fallback) {
    return store().get_int(key, fallback);
}

// An absent key counts as 0 beforehand, so a first write of 100 tallies 100.
void Prefs::set_int(std::string_view key, int32_t value) {
    const int32_t before = store().get_int(key, 0);
    if (store().set_int(key, value)) add_own_change(key, before, value);
}

std::string Prefs::get_string(std::string_view key, std::string_view fallback) {
    return store().get_string(key, fallback);
}

void Prefs::set_string(std::string_view key, std::string_view value) {
    store().set_string(key, value);
}

bool Prefs::set_ints(std::initializer_list<std::pair<std::string_view, int32_t>> writes) {
    std::vector<engine::StoredSettings::IntWrite> group;
    group.reserve(writes.size());
    std::vector<int32_t> before;
    before.reserve(writes.size());
    for (const auto& [key, value] : writes) {
        group.push_back({key, value});
        before.push_back(store().get_int(key, 0));
    }
    if (!store().set_ints(group)) return false;
    for (std::size_t i = 0; i < group.size(); ++i) add_own_change(group[i].key, before[i], group[i].value);
    return true;
}

// The tally follows the stored result, not `amount`: adding 100 to 2147483600 stores 2147483647
// and tallies 47.
int32_t Prefs::add_int(std::string_view key, int32_t amount) {
    const int32_t sum = engine::saturating_add(get_int(key, 0), amount);
    set_int(key, sum);
    return sum;
}

int64_t Prefs::own_changes(std::string_view key) {
    const auto& sums = own_change_sums();
    const auto at = sums.find(key);
    return at == sums.end() ? 0 : at->second;
}

void Prefs::reset_fallback() { fallback_store.reset(); }

}  // namespace game
