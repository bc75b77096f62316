#include "engine/data/data.hpp"
#include "engine/nav/nav.hpp"

#include <mutex>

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
    declare_type<NavigationSettings>("NavigationSettings")
        .field("cell_size", &NavigationSettings::cell_size_)
        .field("cell_height", &NavigationSettings::cell_height_)
        .field("agent_radius", &NavigationSettings::agent_radius_)
        .field("agent_height", &NavigationSettings::agent_height_)
        .field("agent_max_climb", &NavigationSettings::agent_max_climb_)
        .field("agent_max_slope", &NavigationSettings::agent_max_slope_)
        .field("tile_size", &NavigationSettings::tile_size_)
        .field("min_region_area", &NavigationSettings::min_region_area_)
        .field("merge_region_area", &NavigationSettings::merge_region_area_)
        .field("max_edge_length", &NavigationSettings::max_edge_length_)
        .field("max_edge_error", &NavigationSettings::max_edge_error_)
        .field("layer_mask", &NavigationSettings::layer_mask_);
    // Types are declared again by every world made in a process; the check is added once.
    static std::once_flag checked;
    std::call_once(checked, [] {
        add_component_check<NavigationSettings>([](const NavigationSettings& n, CheckReport& report) {
            for (const NavSettingsProblem& p : settings_problems(n.settings())) report.error(p.field, p.message);
        });
    });
}

}  // namespace engine
