/*
 * Registers a light's public fields under their data names, with no checks on the values.
 */
#include "engine/render/light.hpp"

namespace engine {

void Light::declare(Declaration<Light>& type) {
    type.field("type", &Light::type)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("cone_angle", &Light::cone_angle)
        .field("shadows", &Light::shadows);
}

}  // namespace engine
