#pragma once
#include "engine/core/core.hpp"

namespace engine {

/// Base of the widgets that draw (labels, images): a tint colour and whether the widget catches
/// taps. A graphic that catches taps hides whatever lies below it from the tap, even when it
/// does nothing with the tap itself.
class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycast_target = true;
};

}  // namespace engine
