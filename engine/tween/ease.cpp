/*
 * Turns linear progress into eased progress and converts eases to and from their names. Each
 * family has only its "in" curve written out; out and in_out derive the other two from it.
 */
#include "engine/tween/ease.hpp"

#include <array>
#include <cmath>
#include <utility>

namespace engine {

namespace {
constexpr float kHalfPi = 1.57079632679489661923f;

// Both lookups search this table, so a new ease needs a row here, a larger count and a case in
// apply_ease.
constexpr std::array<std::pair<Ease, std::string_view>, 13> kNames{{
    {Ease::linear, "linear"},
    {Ease::in_quad, "in_quad"},
    {Ease::out_quad, "out_quad"},
    {Ease::in_out_quad, "in_out_quad"},
    {Ease::in_cubic, "in_cubic"},
    {Ease::out_cubic, "out_cubic"},
    {Ease::in_out_cubic, "in_out_cubic"},
    {Ease::in_sine, "in_sine"},
    {Ease::out_sine, "out_sine"},
    {Ease::in_out_sine, "in_out_sine"},
    {Ease::in_expo, "in_expo"},
    {Ease::out_expo, "out_expo"},
    {Ease::in_out_expo, "in_out_expo"},
}};

// The first half is the curve at half size, the second its mirror image: with quad, 0.25 gives
// 0.125 and 0.75 gives 0.875.
float in_out(float t, float (*in)(float)) {
    return t < 0.5f ? in(2.0f * t) * 0.5f : 1.0f - in(2.0f - 2.0f * t) * 0.5f;
}
float quad(float t) { return t * t; }
float cubic(float t) { return t * t * t; }
float sine(float t) { return 1.0f - std::cos(t * kHalfPi); }
// Exactly 0 at the start so an eased tween begins where the object stands.
float expo(float t) { return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f)); }
// The curve run backwards and upside down: with quad, 0.25 gives 1 - 0.75 * 0.75 = 0.4375.
float out(float t, float (*in)(float)) { return 1.0f - in(1.0f - t); }
}  // namespace

float apply_ease(Ease ease, float t) {
    if (!(t > 0.0f)) return 0.0f;  // also catches NaN
    // Returning exactly 1 here lets a tween end on its target without the curves' rounding.
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::linear: return t;
        case Ease::in_quad: return quad(t);
        case Ease::out_quad: return out(t, quad);
        case Ease::in_out_quad: return in_out(t, quad);
        case Ease::in_cubic: return cubic(t);
        case Ease::out_cubic: return out(t, cubic);
        case Ease::in_out_cubic: return in_out(t, cubic);
        case Ease::in_sine: return sine(t);
        case Ease::out_sine: return out(t, sine);
        case Ease::in_out_sine: return in_out(t, sine);
        case Ease::in_expo: return expo(t);
        case Ease::out_expo: return out(t, expo);
        case Ease::in_out_expo: return in_out(t, expo);
    }
    // A value with no case is treated as linear, matching the fallback of ease_name.
    return t;
}

std::string_view ease_name(Ease ease) {
    for (const auto& [e, name] : kNames)
        if (e == ease) return name;
    return "linear";
}

std::optional<Ease> ease_from_name(std::string_view name) {
    for (const auto& [e, n] : kNames)
        if (n == name) return e;
    return std::nullopt;
}

}  // namespace engine
