/*
 * Numbers service types across the whole program and keeps a table from those numbers to
 * subsystems. The table doesn't own its entries, so a subsystem's slot must be cleared before it
 * is destroyed, as the world's destructor does. Errors name the service by its type.
 */
#include "engine/core/service_slots.hpp"

#include <algorithm>
#include <atomic>
#include <cxxabi.h>
#include <memory>

namespace engine {

namespace {

std::string readable_name(const std::type_info& type) {
    int status = 0;
    // The demangler allocates with malloc, hence `std::free`; if it fails, the raw type name is
    // used.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace

MissingService::MissingService(const std::type_info& service)
    : std::logic_error("the world has no " + readable_name(service) +
                       " service: whoever makes the world adds it with add_subsystem") {}

namespace detail {

std::size_t next_service_slot() {
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void ServiceSlots::fill(std::size_t slot, Subsystem& service, const std::type_info& type) {
    // Filling slot 5 of a two-entry table grows it to six, with null in the gaps.
    if (slot >= slots_.size()) slots_.resize(slot + 1, nullptr);
    if (slots_[slot])
        throw std::logic_error("the world already has a " + readable_name(type) + " service");
    slots_[slot] = &service;
}

void ServiceSlots::clear(const Subsystem& service) {
    std::replace(slots_.begin(), slots_.end(), const_cast<Subsystem*>(&service),
                 static_cast<Subsystem*>(nullptr));
}

}  // namespace detail
}  // namespace engine
