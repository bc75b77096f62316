#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

namespace game {

/// Hosts an icon ad inside its own scene object while that object is active, through the
/// scene's ads facade. Without a facade it only logs.
class QuillonIconAd : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<QuillonIconAd>& type);

    /// Asks the facade to remove the icon ad from this object. Runs when the object becomes
    /// inactive; other components call it directly to take the ad down while the object stays.
    void Deactivate();

    void on_enable() override;
    void on_disable() override;
};

}  // namespace game
