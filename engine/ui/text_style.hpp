#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

namespace engine {

/// What is drawn behind a label's letters so it reads over any background.
enum class TextEffect {
    none,
    /// The letters repeated around themselves in `TextStyle::color`.
    outline,
    /// The letters repeated once, down and to the right, in `TextStyle::color`.
    shadow,
};

/// How a label's letters stand out from what lies behind them.
struct TextStyle {
    /// Its designer-set fields (see engine/data/declare.hpp).
    static void declare(RecordDeclaration<TextStyle>& record);

    TextEffect effect = TextEffect::none;
    Color color{0, 0, 0, 0.8f};
    /// How far the outline or shadow reaches, in the label's units (canvas units for a label,
    /// pixels for an overlay label); read within 0..`kMaxDistance`.
    float distance = 1.5f;

    static constexpr float kMaxDistance = 16.0f;

    /// A dark or light outline of `distance`.
    static TextStyle outlined(Color color, float distance = 1.5f) {
        return {.effect = TextEffect::outline, .color = color, .distance = distance};
    }
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

}  // namespace engine
