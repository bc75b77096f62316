#include "engine/data/data.hpp"
#include "engine/nav/nav.hpp"

namespace engine {

void register_nav_types() {
    declare_type<NavAgent>("NavAgent")
        .field("speed", &NavAgent::speed_)
        .field("angular_speed", &NavAgent::angular_speed_)
        .field("acceleration", &NavAgent::acceleration_)
        .field("stopping_distance", &NavAgent::stopping_distance_)
        .field("auto_braking", &NavAgent::auto_braking_)
        .field("base_offset", &NavAgent::base_offset_)
        .field("update_rotation", &NavAgent::update_rotation_)
        .op("stop", &NavAgent::stop)
        .op("resume", &NavAgent::resume);
}

}  // namespace engine
