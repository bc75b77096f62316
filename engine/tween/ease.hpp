#pragma once
#include <optional>
#include <string_view>

namespace engine {

/// Shape of a tween's progress over its duration.
enum class Ease {
    linear,
    in_quad,
    out_quad,
    in_out_quad,
    in_cubic,
    out_cubic,
    in_out_cubic,
    in_sine,
    out_sine,
    in_out_sine,
    in_expo,
    out_expo,
    in_out_expo,
};

/// Eased progress for linear progress `t`; `t` is clamped to 0..1 and the ends map to 0 and 1.
float apply_ease(Ease ease, float t);
/// The name scene files use ("linear", "in_out_sine", ...).
std::string_view ease_name(Ease ease);
/// The ease with this name, or nothing.
std::optional<Ease> ease_from_name(std::string_view name);

}  // namespace engine
