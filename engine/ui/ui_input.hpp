#pragma once
#include "engine/core/core.hpp"

#include <string_view>

namespace engine {

class Control;

/// The topmost widget under `screen_point` (pixels from the bottom-left corner) that catches
/// taps: a visual that catches taps or a control, on an active object below drawing
/// canvases. Canvases of higher sort order lie on top; within one sort order, later objects in
/// the hierarchy (later siblings, children after their parent) lie on top. Null when none.
SceneObject* ui_object_at(const Scene& scene, Vec2 screen_point);

/// Delivers a tap: the topmost widget under the point catches it, and the nearest control
/// on it or its ancestors (up to its canvas) takes it when that control accepts input.
/// Returns the control that took the tap, or null (nothing there, or not interactable).
Control* ui_tap(Scene& scene, Vec2 screen_point);

/// Clicks the button on the first object named `object_name` whose button can be clicked now
/// (active, under drawing canvases, interactable). False, with a diagnostic line, when none can.
bool ui_press(Scene& scene, std::string_view object_name);

}  // namespace engine
