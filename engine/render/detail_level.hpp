#pragma once
#include "engine/math/math.hpp"

namespace engine {

/// Most pixels a facet of a rounded surface may span on screen: a surface is drawn at the
/// coarsest level of detail whose facets stay within it.
inline constexpr float kMaxFacetPixels = 4.0f;
/// A level once taken is kept until the surface has shrunk this share past the size where a
/// coarser one would do, so a surface standing on a boundary does not flicker between two.
inline constexpr float kDetailMargin = 0.15f;

/// Pixels on screen that a length of `metres`, square to the view at `depth` metres in front of
/// a camera with `projection`, spans in a pass `pixel_height` pixels high: a narrow field of view
/// (a raised scope) makes far things large. Infinite at or behind the camera's plane.
float pixels_on_screen(float metres, float depth, const Mat4& projection, float pixel_height);

/// The level of detail (0, the finest, to `kDetailLevels` - 1) of a surface whose facets spread
/// round a radius of `radius_pixels` on screen (see `facet_radius`): the coarsest whose facets
/// span at most `kMaxFacetPixels`. `previous` is the level it was drawn at last (negative for
/// none): a finer level is taken at once, a coarser one only past `kDetailMargin`.
int detail_level(float radius_pixels, int previous = -1);

}  // namespace engine
