#pragma once
#include "engine/core/core.hpp"

namespace game {

/// The controller of the front-end scene "MainMenu".
///
/// Only the flag the gameplay HUD sets is here so far; the menu itself is completed with the
/// front end's own issue.
class MainMenuScript : public engine::Component {
public:
    /// When true as the front end starts, it opens on level selection and clears the flag.
    /// False at program start; set by the HUD's next-level action.
    static bool NextLevel;
};

}  // namespace game
