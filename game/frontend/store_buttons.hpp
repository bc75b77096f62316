#pragma once
// Buttons that wire themselves to the ads facade when they start.
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "engine/ui/ui.hpp"

namespace game {

/// Takes the button on its own object when it starts and adds the facade's `RateUs` (the
/// facade found at that moment) to its press actions.
class RateUS : public engine::Component {
public:
    /// Placed by scenes; it has no designer-set fields.
    static void declare(engine::Declaration<RateUS>&) {}

    engine::Handle<engine::Button> RateUSButton;
    void on_start() override;
};

/// The same with the facade's `MoreApps`.
class MoreGames : public engine::Component {
public:
    /// Placed by scenes; it has no designer-set fields.
    static void declare(engine::Declaration<MoreGames>&) {}

    engine::Handle<engine::Button> MoreAppsButton;
    void on_start() override;
};

}  // namespace game
