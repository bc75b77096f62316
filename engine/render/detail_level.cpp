#include "engine/render/detail_level.hpp"

#include "engine/render/mesh.hpp"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

/// The coarsest level whose facets round `radius_pixels` stay within the most a facet may span.
int coarsest_for(float radius_pixels) {
    for (int level = kDetailLevels - 1; level > 0; --level)
        if (2.0f * kPi * radius_pixels / float(detail_segments(level)) <= kMaxFacetPixels) return level;
    return 0;
}

}  // namespace

float pixels_on_screen(float metres, float depth, const Mat4& projection, float pixel_height) {
    // The clip-space w of a point at that depth: the depth itself for a perspective, 1 for an
    // orthographic projection.
    const float w = projection[2][3] * depth + projection[3][3];
    if (!(w > 1e-6f)) return std::numeric_limits<float>::infinity();
    return metres * std::abs(projection[1][1]) / w * pixel_height * 0.5f;
}

int detail_level(float radius_pixels, int previous) {
    if (!(radius_pixels >= 0.0f)) return 0;  // not a size: drawn in full
    const int fresh = coarsest_for(radius_pixels);
    if (previous < 0 || previous >= kDetailLevels || fresh <= previous) return fresh;
    return std::max(previous, coarsest_for(radius_pixels * (1.0f + kDetailMargin)));
}

}  // namespace engine
