#pragma once
#include <cstddef>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {

class Subsystem;

/// Thrown where code needs a service that whoever made the world did not add: a fault of the
/// program, not of its data, so it names the service and stops rather than making one behind
/// the maker's back.
class MissingService : public std::logic_error {
public:
    explicit MissingService(const std::type_info& service);
};

namespace detail {

/// The next free service slot. Slots name types, not worlds: every world uses the same index for
/// the same service type.
std::size_t next_service_slot();

/// The slot of service type `S`, fixed the first time the type is named.
template <class S>
std::size_t service_slot() {
    static const std::size_t slot = next_service_slot();
    return slot;
}

/// One typed slot per service type, holding the world's only service of that type.
class ServiceSlots {
public:
    Subsystem* at(std::size_t slot) const { return slot < slots_.size() ? slots_[slot] : nullptr; }
    /// Throws when the slot is taken: a world holds one service of each type.
    void fill(std::size_t slot, Subsystem& service, const std::type_info& type);
    void clear(const Subsystem& service);

private:
    std::vector<Subsystem*> slots_;
};

}  // namespace detail
}  // namespace engine
