#pragma once
// Components that show or hide an ad icon together with their own panel.
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

namespace game {

/// Shows `AdIcon` while its own object is active, hides it when it goes inactive.
class AdIcon_Handler : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<AdIcon_Handler>& type);

    engine::Handle<engine::SceneObject> AdIcon;
    void on_enable() override;
    void on_disable() override;
};

/// Hides `AdIcon` when its own object becomes active.
class AdIcon_off : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<AdIcon_off>& type);

    engine::Handle<engine::SceneObject> AdIcon;
    void on_enable() override;
};

/// When its object becomes active, removes the icon ad from the first icon-ad host of the
/// scene (the host object itself stays active); nothing without a host.
class Adicon_disable : public engine::Component {
public:
    /// Placed by scenes; it has no designer-set fields.
    static void declare(engine::Declaration<Adicon_disable>&) {}

    void on_enable() override;
};

}  // namespace game
