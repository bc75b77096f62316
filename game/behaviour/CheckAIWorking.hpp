#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

namespace game {

/// Removes an animal whose animal behaviour component has gone: the object is destroyed, with
/// the diagnostic line "Destroy ForceFully".
class CheckAIWorking : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<CheckAIWorking>& type);

    void on_frame() override;
};

}  // namespace game
