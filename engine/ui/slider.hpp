#pragma once
#include "engine/data/declare.hpp"
#include "engine/ui/control.hpp"
#include "engine/ui/ui_event.hpp"

namespace engine {

/// A value between a minimum and a maximum, dragged along the widget's width (left is the
/// minimum). The value is always inside the range (and whole when `whole_numbers`); every
/// change of it, from a tap, from code or from a change of the range, runs `value_changed`
/// with the new value.
class Slider : public Control {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(Declaration<Slider>& type);

    /// Designer-set calls, run before the code listeners on every change of the value.
    std::vector<OperationBinding> value_changed_bindings;
    UiEvent<float> value_changed;

    float min_value() const { return min_; }
    float max_value() const { return max_; }
    bool whole_numbers() const { return whole_; }
    float value() const { return value_; }
    /// The value as 0..1 of the range (0 when the range is empty).
    float fraction() const;

    /// Sets the value, clamped into the range and rounded when whole; runs `value_changed`
    /// if it changed. A non-finite value is refused with a diagnostic line.
    void set_value(float value);
    /// Like `set_value`, without running the event.
    void set_value_silently(float value);
    void set_fraction(float t);
    /// Changing the range (or wholeness) keeps the value inside it, running the event if the
    /// value moved. Non-finite limits are refused. A maximum below the minimum reads the range
    /// from the maximum to the minimum.
    void set_min_value(float min);
    void set_max_value(float max);
    void set_whole_numbers(bool whole);

    /// Moves the value to the tapped point along the widget's width.
    void on_tap(Vec2 screen_point) override;
    /// Values set by a scene file are brought into range here, without the event.
    void on_create() override;

private:
    float constrained(float v) const;
    void apply(float v, bool notify);

    float min_ = 0.0f;
    float max_ = 1.0f;
    bool whole_ = false;
    float value_ = 0.0f;
};

}  // namespace engine
