#include "engine/data/data.hpp"
#include "engine/nav/nav.hpp"

#include <mutex>

namespace engine {

void register_nav_types() {
    register_type<NavAgent>("NavAgent");
    register_type<NavigationSettings>("NavigationSettings");
    // Types are declared again by every world made in a process; the check is added once.
    static std::once_flag checked;
    std::call_once(checked, [] {
        add_component_check<NavigationSettings>([](const NavigationSettings& n, CheckReport& report) {
            for (const NavSettingsProblem& p : settings_problems(n.settings())) report.error(p.field, p.message);
        });
    });
}

}  // namespace engine
