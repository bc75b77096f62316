#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

namespace engine {

enum class LightType { directional, point, spot };

/// A light on its object: directional lights shine along the object's forward axis; point and
/// spot lights reach `range` metres from its position. Enabled means it lights the scene.
class Light : public Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(Declaration<Light>& type);

    LightType type = LightType::directional;
    Color color{1, 1, 1, 1};
    float intensity = 1.0f;     ///< multiplier of `color`, 0 or more
    float range = 10.0f;        ///< metres, point and spot lights
    float cone_angle = 30.0f;   ///< full cone angle in degrees, spot lights
    bool shadows = false;
};

}  // namespace engine
