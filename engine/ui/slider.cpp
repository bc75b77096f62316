/*
 * Funnels changes of the value through apply, which constrains it, stores it and notifies if it
 * differs from the old one. The float setters refuse non-finite input first, since a NaN differs
 * even from itself and would count as a change each time. Changing a limit or wholeness reapplies
 * the current value to pull it back in.
 */
#include "engine/ui/slider.hpp"

#include "engine/ui/ui_transform.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
bool finite_or_warn(const Slider& s, float v, const char* what) {
    if (std::isfinite(v)) return true;
    log::warn(log::str("slider \"", s.object().name(), "\": ", what, " ", v, " refused"));
    return false;
}
}  // namespace

float Slider::constrained(float v) const {
    const float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    // The range wins over wholeness: with limits 0 and 2.6, a value of 2.6 rounds to 3 and is
    // clamped back to 2.6.
    if (whole_) v = std::clamp(std::round(v), lo, hi);
    return v;
}

void Slider::apply(float v, bool notify) {
    v = constrained(v);
    if (v == value_) return;
    // Stored before the calls run, so a listener that sets the same value again returns early
    // instead of recursing.
    value_ = v;
    if (!notify) return;
    run_bindings(value_changed_bindings, object(), value_);
    value_changed.invoke(value_);
}

float Slider::fraction() const {
    const float lo = std::min(min_, max_), hi = std::max(min_, max_);
    return hi > lo ? (value_ - lo) / (hi - lo) : 0.0f;
}

void Slider::set_value(float value) {
    if (finite_or_warn(*this, value, "value")) apply(value, true);
}

void Slider::set_value_silently(float value) {
    if (finite_or_warn(*this, value, "value")) apply(value, false);
}

void Slider::set_fraction(float t) {
    if (!finite_or_warn(*this, t, "fraction")) return;
    const float lo = std::min(min_, max_), hi = std::max(min_, max_);
    // In a range of 10 to 20, a fraction of 0.25 gives 12.5, or 13 when whole.
    apply(lo + (hi - lo) * clamp01(t), true);
}

void Slider::set_min_value(float min) {
    if (!finite_or_warn(*this, min, "minimum")) return;
    min_ = min;
    apply(value_, true);
}

void Slider::set_max_value(float max) {
    if (!finite_or_warn(*this, max, "maximum")) return;
    max_ = max;
    apply(value_, true);
}

void Slider::set_whole_numbers(bool whole) {
    whole_ = whole;
    apply(value_, true);
}

void Slider::on_tap(Vec2 screen_point) {
    const UiTransform* t = object().get<UiTransform>();
    if (!t) return;
    const Rect r = t->screen_rect();
    if (!(r.width > 0)) return;
    // With the left edge at 100 and a width of 200, a tap at x 150 gives 0.25.
    set_fraction((screen_point.x - r.x) / r.width);
}

void Slider::on_create() {
    if (!std::isfinite(min_)) min_ = 0.0f;
    if (!std::isfinite(max_)) max_ = 1.0f;
    // A bad value falls back to min_, so the limits have to be repaired before this step.
    if (!std::isfinite(value_)) value_ = min_;
    value_ = constrained(value_);
}

void Slider::declare(Declaration<Slider>& type) {
    type.inherit<Control>()
        .field("min_value", &Slider::min_)
        .field("max_value", &Slider::max_)
        .field("whole_numbers", &Slider::whole_)
        .field("value", &Slider::value_)
        .field("value_changed", &Slider::value_changed_bindings)
        .op("set_value", &Slider::set_value);
}

}  // namespace engine
