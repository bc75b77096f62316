#pragma once
#include "engine/core/core.hpp"

namespace engine {

/// Base of the widgets that draw (labels, images): a tint colour and whether the widget catches
/// taps. A visual that catches taps hides whatever lies below it from the tap, even when it
/// does nothing with the tap itself.
class Visual : public Component {
public:
    Color color{1, 1, 1, 1};
    bool catches_taps = true;
};

}  // namespace engine
