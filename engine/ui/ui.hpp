#pragma once
/// The player interface: canvases, widget rectangles, labels, images, sliders and buttons with
/// their events, tap routing, the immediate-mode overlay, and calls bound to an object's activation.

#include "engine/ui/activation_event.hpp"
#include "engine/ui/tally_event.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/visual.hpp"
#include "engine/ui/overlay.hpp"
#include "engine/ui/rect.hpp"
#include "engine/ui/control.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_style.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_event.hpp"
#include "engine/ui/ui_input.hpp"
#include "engine/ui/ui_transform.hpp"

namespace engine {

/// Registers the interface components for scene files.
void register_ui_types();

}  // namespace engine
