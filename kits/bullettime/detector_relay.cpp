#include "kits/bullettime/detector_relay.hpp"

#include "engine/data/data.hpp"

namespace bullettime {

engine::Component* find_detector_relay(const engine::Scene& scene) {
    if (auto* relay = scene.find_component<DetectorRelay>()) return relay;
    // A game relay that does not derive from the interface is still known by its name.
    const engine::TypeInfo* type = engine::TypeRegistry::current().find("bulletDetector");
    if (!type) return nullptr;
    engine::Component* found = nullptr;
    scene.for_each_object([&](engine::SceneObject& o) {
        if (found || !o.active_in_hierarchy()) return;
        for (const auto& c : o.components()) {
            if (!c->is_destroyed() && type->is_instance(*c)) {
                found = c.get();
                return;
            }
        }
    });
    return found;
}

}  // namespace bullettime
