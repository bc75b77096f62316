/*
 * Keeps the fill amount within 0..1 on writing and on reading, and names the image's fields for
 * scene files.
 */
#include "engine/ui/ui_image.hpp"

#include <cmath>

namespace engine {

void UiImage::set_fill_amount(float amount) {
    // Tested before clamping, so infinity gives 0 rather than 1, as NaN does; 1.3 gives 1.
    fill_amount_ = std::isfinite(amount) ? clamp01(amount) : 0.0f;
}

// Scene files set the field directly, so reading clamps too.
float UiImage::fill_amount() const {
    return std::isfinite(fill_amount_) ? clamp01(fill_amount_) : 0.0f;
}

void UiImage::declare(Declaration<UiImage>& type) {
    type.field("color", &Visual::color)
        .field("catches_taps", &Visual::catches_taps)
        .field("sprite", &UiImage::sprite_)
        .field("fill_method", &UiImage::fill_method)
        .field("fill_origin", &UiImage::fill_origin)
        .field("fill_clockwise", &UiImage::fill_clockwise)
        .field("fill_amount", &UiImage::fill_amount_);
}

}  // namespace engine
