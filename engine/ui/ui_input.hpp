#pragma once
#include "engine/core/core.hpp"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

namespace engine {

class Button;
class Control;

/// Pointers (the mouse's button, fingers) held down on the screen, by id, at their points in
/// screen pixels from the bottom-left corner.
using PointerPoints = std::map<int64_t, Vec2>;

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

/// Whether `control` takes input where it is now: interactable, enabled, on an active object,
/// under canvases that all draw (what a tap or a click on it needs).
bool ui_takes_input(const Control& control);

/// `ui_takes_input` for a control asked about every frame: the canvases above it are found once
/// and kept while its scene's layout stays as it was (see `Scene::layout_changes`), so an answer
/// walks no ancestors. Their flags are read at each answer.
class InputReach {
public:
    bool takes_input(const Control& control);

private:
    Handle<Control> control_;
    std::uint64_t layout_ = 0;
    std::vector<Handle<Component>> canvases_;
};

/// The buttons held down by pointers. A pointer that goes down on the interface holds the
/// button that would take a tap there (see `ui_tap`), if it accepts input; it lets go when it
/// goes up, when it leaves the button's rectangle, or when the button stops taking input (its
/// canvas stops drawing too). A pointer that went down anywhere else, or let go on leaving,
/// holds nothing until it goes up, even if it slides onto a button.
class PointerHolds {
public:
    /// Brings the holds up to this frame's `pointers`: pointers not seen before go down,
    /// pointers no longer listed went up, the others may have moved.
    void update(Scene& scene, const PointerPoints& pointers);
    /// Every pointer lets go of what it holds (they hold nothing until they go up).
    void release_all();
    /// The button `pointer` holds, or null.
    Button* held_by(int64_t pointer) const;
    std::size_t pointer_count() const { return pointers_.size(); }

private:
    // Every pointer that is down; an empty handle for one that holds nothing.
    std::map<int64_t, Handle<Button>> pointers_;
};

}  // namespace engine
