#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

#include <cstdint>

namespace game {

/// The gun shop.
///
/// Only the chosen rifle that the gameplay HUD reads is here so far; the shop itself is
/// completed with the front end's own issue.
class Guns_Selection : public engine::Component {
public:
    /// Placed by scenes; it has no designer-set fields.
    static void declare(engine::Declaration<Guns_Selection>&) {}

    /// The rifle shown and chosen; 0 at program start, kept across scene loads.
    static int32_t g_no;
};

}  // namespace game
