#pragma once
#include "engine/core/core.hpp"

namespace game {

/// The developers' frame-time option: while it is in a world, every scene that loads gets an
/// object "FrameTime" carrying an `fpsDisplay`, so the frame time shows over the menus and the
/// HUD alike. Add it with `world.add_subsystem<game::FrameTimeOption>()` before the first
/// scene loads (`sniper --frame-time` does).
class FrameTimeOption : public engine::Subsystem {
public:
    static constexpr const char* kObjectName = "FrameTime";

    void scene_changed(engine::World& world) override;
};

}  // namespace game
