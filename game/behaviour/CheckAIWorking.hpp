#pragma once
#include "engine/core/core.hpp"

namespace game {

/// Removes an animal whose animal behaviour component has gone: the object is destroyed, with
/// the diagnostic line "Destroy ForceFully".
class CheckAIWorking : public engine::Component {
public:
    void on_frame() override;
};

}  // namespace game
