/*
 * Connects a component to its surroundings by forwarding through its object to the world, scene,
 * clock and routines. Most of these calls dereference `object_` unchecked and so need an attached
 * component; `set_enabled` and `destroy_pending` also work before that. `routines_` lists the ids
 * this component may stop.
 */
#include "engine/core/component.hpp"

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/world.hpp"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }
Scene& Component::scene() const { return object_->scene(); }
const Time& Component::time() const { return world().time(); }
Random& Component::random() const { return world().random(); }

// True between the request and the start of destruction, whether the request was for the component
// or its object; once destruction is under way it is false again.
bool Component::destroy_pending() const {
    if (stage_ == LifeStage::being_destroyed || stage_ == LifeStage::gone) return false;
    return destroy_asked_ || (object_ && object_->is_destroyed());
}

void Component::set_enabled(bool enabled) {
    if (enabled_ == enabled) return;
    // The flag changes before the world is told, and the early return above means the world hears
    // of real changes alone.
    enabled_ = enabled;
    if (!object_) return;  // not attached yet: the flag is all there is
    if (enabled) world().enable(*this);
    else world().disable(*this);
}

void Component::schedule(double delay, std::function<void()> action, Clock clock, std::string name) {
    world().routines().schedule_call(this, delay, clock, std::move(action), std::move(name));
}

void Component::cancel_scheduled(std::string_view name) { world().routines().end_calls(*this, name); }

bool Component::is_scheduled(std::string_view name) const {
    return world().routines().has_call(*this, name);
}

RoutineId Component::start_routine(Routine routine) {
    if (!object_->active_in_hierarchy() || destroy_asked_) {
        log::warn(log::str("a routine cannot start on \"", object_->name(),
                           "\": the object is inactive"));
        return {};
    }
    return world().routines().start(std::move(routine), this);
}

void Component::stop_routine(RoutineId id) {
    // An id that is not in this component's list is ignored, so one component cannot stop
    // another's routine through here.
    if (std::find(routines_.begin(), routines_.end(), id) != routines_.end())
        world().routines().stop(id);
}

void Component::stop_all_routines() {
    // Taken out first: each stop would otherwise search the list, quadratic in its length. A
    // routine that is running right now stays listed until it suspends and goes.
    auto ids = std::move(routines_);
    // A moved-from vector has an unspecified content, so it is emptied before ids are added back.
    routines_.clear();
    for (RoutineId id : ids) {
        world().routines().stop(id);
        if (world().routines().is_running(id)) routines_.push_back(id);
    }
}

}  // namespace engine
