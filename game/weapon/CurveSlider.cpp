/*
 * Turns the gauge value into a share of the full circle, used for both arc and knob: 50 gives a
 * fill of 0.25 and a turn of -90 degrees.
 */
#include "game/weapon/CurveSlider.hpp"

namespace game {

void CurveSlider::on_frame() {
    // The gauge spans 180 of the circle's 360 degrees.
    const float v = _ScopeValue / 100.0f * 180.0f / 360.0f;
    if (engine::UiImage* bar = _Bar.get()) bar->set_fill_amount(v);
    if (engine::UiTransform* knob = button.get())
        knob->transform().set_local_euler_angles({0.0f, 0.0f, v * -360.0f});
}

void CurveSlider::declare(engine::Declaration<CurveSlider>& type) {
    type.field("_Bar", &CurveSlider::_Bar)
        .field("button", &CurveSlider::button)
        .field("_ScopeValue", &CurveSlider::_ScopeValue);
}

}  // namespace game
