#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

#include <cmath>
#include <cstdint>
#include <vector>

namespace engine {

/// What a camera draws before the scene.
enum class ClearMode { sky, solid, depth_only, keep };

/// A half-line from `origin` along the unit vector `direction`.
struct ScreenRay {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};
    Vec3 point_at(float distance) const { return origin + direction * distance; }
};

/// A perspective view from its object's world pose, looking along the object's forward axis.
/// Its pixel size is the world's `Screen`. Enabled means it draws; cameras draw in increasing
/// `depth`, so a higher depth draws over a lower one.
class Camera : public Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(Declaration<Camera>& type);

    static constexpr float kMinFieldOfView = 0.01f;
    static constexpr float kMaxFieldOfView = 179.0f;

    /// Vertical field of view in degrees.
    float field_of_view() const { return field_of_view_; }
    /// Clamped to [`kMinFieldOfView`, `kMaxFieldOfView`]; a non-finite value is refused.
    void set_field_of_view(float degrees);
    /// Draw order among cameras: higher draws later, on top. A non-finite value reads as 0.
    float depth() const { return std::isfinite(depth_) ? depth_ : 0.0f; }
    void set_depth(float depth) { depth_ = depth; }
    /// Clip distances in metres along the view.
    float near_clip() const { return near_; }
    float far_clip() const { return far_; }
    /// Refused with a diagnostic line unless 0 < near < far (both finite).
    void set_clip_planes(float near_distance, float far_distance);
    ClearMode clear_mode() const { return clear_mode_; }
    void set_clear_mode(ClearMode flags) { clear_mode_ = flags; }
    /// The colour cleared to with `ClearMode::solid`.
    Color background() const { return background_; }
    void set_background(Color color) { background_ = color; }
    /// Layers drawn, one bit per layer 0..31.
    uint32_t layer_mask() const { return uint32_t(layer_mask_); }
    void set_layer_mask(uint32_t mask) { layer_mask_ = int32_t(mask); }

    int pixel_width() const;
    int pixel_height() const;
    float aspect() const;

    /// The world point at screen pixel (x, y) (from the bottom-left corner) and `z` metres in
    /// front of the camera. At z = 0 that is the camera's own position.
    Vec3 world_point_at(Vec3 screen_point) const;
    /// The screen pixel of a world point, with z its distance in front of the camera (negative
    /// behind it, where x and y mirror).
    Vec3 screen_point_of(Vec3 world_point) const;
    /// The ray from the near plane through screen pixel (x, y).
    ScreenRay ray_through(Vec2 screen_point) const;

    /// World to view space (x right, y up, z forward), for drawing.
    Mat4 view_matrix() const;
    /// View space to clip space (depth -1..1), for drawing.
    Mat4 projection_matrix() const;

    /// The enabled cameras on active objects of `scene`, in drawing order (depth, then scene
    /// order).
    static std::vector<Camera*> in_draw_order(const Scene& scene);

private:
    float field_of_view_ = 60.0f;
    float depth_ = 0.0f;
    float near_ = 0.1f;
    float far_ = 1000.0f;
    ClearMode clear_mode_ = ClearMode::sky;
    Color background_{0.08f, 0.09f, 0.11f, 1.0f};
    int32_t layer_mask_ = -1;  // every bit: scene files hold 32-bit integers
};

}  // namespace engine
