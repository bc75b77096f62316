#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

#include <string>

namespace game {

/// The developers' frame-time overlay: a smoothed frame time, drawn at the top of the screen
/// as "16.7 ms (60 fps)". Placed in a scene only when a developer option asks for it.
class fpsDisplay : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<fpsDisplay>& type);

    /// Smoothed real frame time in seconds; 0 at start.
    float deltaTime = 0.0f;

    /// The overlay's text for `deltaTime`.
    std::string text() const;
    void on_frame() override;
    void on_overlay() override;
};

}  // namespace game
