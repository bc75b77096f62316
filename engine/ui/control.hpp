#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

namespace engine {

/// Base of the widgets a player acts on (buttons, sliders). A widget that is not interactable
/// still catches taps on its rectangle, but does nothing with them.
class Control : public Component {
public:
    /// The field every control type takes first (see engine/data/declare.hpp).
    static void declare(Declaration<Control>& type) { type.field("interactable", &Control::interactable_); }

    bool interactable() const { return interactable_; }
    void set_interactable(bool on) {
        interactable_ = on;
        if (!on) on_input_lost();
    }
    /// Interactable, enabled and on an active object.
    bool accepts_input() const { return interactable_ && is_active_and_enabled(); }

    /// A tap at `screen_point` (pixels from the bottom-left corner) that reached this widget;
    /// called only while it accepts input.
    virtual void on_tap(Vec2 screen_point) = 0;

protected:
    /// The widget was made not interactable: whatever holds it down lets go.
    virtual void on_input_lost() {}

private:
    bool interactable_ = true;
};

}  // namespace engine
