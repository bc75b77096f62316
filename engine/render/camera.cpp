/*
 * Converts between screen pixels, world space and clip space for a perspective camera, and lists
 * the cameras that draw. The object's pose and the world's screen settings are read again on each
 * call, so results follow a moved object or a resized screen. Away from the camera's own plane,
 * world_point_at and screen_point_of undo each other, and ray_through builds on the first.
 */
#include "engine/render/camera.hpp"

#include "engine/render/screen.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {
// Keeps a point in the camera's own plane from dividing by zero.
constexpr float kMinDepth = 1e-6f;

float tan_half_fov(float fov_degrees) { return std::tan(fov_degrees * kDegToRad * 0.5f); }
}  // namespace

void Camera::set_field_of_view(float degrees) {
    // std::clamp would pass a NaN through, so it has to be stopped before the clamp; the old angle
    // stays.
    if (!std::isfinite(degrees)) {
        log::warn(log::str("camera \"", object().name(), "\": field of view ", degrees,
                           " refused"));
        return;
    }
    field_of_view_ = std::clamp(degrees, kMinFieldOfView, kMaxFieldOfView);
}

void Camera::set_clip_planes(float near_distance, float far_distance) {
    // The comparisons are negated so that a NaN fails them too. The near distance needs no finite
    // test, being below a finite far one.
    if (!(near_distance > 0) || !(far_distance > near_distance) || !std::isfinite(far_distance)) {
        log::warn(log::str("camera \"", object().name(), "\": clip planes ", near_distance, " .. ",
                           far_distance, " refused"));
        return;
    }
    near_ = near_distance;
    far_ = far_distance;
}

int Camera::pixel_width() const { return screen_settings(world()).width(); }
int Camera::pixel_height() const { return screen_settings(world()).height(); }
float Camera::aspect() const { return screen_settings(world()).aspect(); }

Vec3 Camera::world_point_at(Vec3 p) const {
    const Screen& s = screen_settings(world());
    // Maps 0..width to -1..1: on a screen 800 wide, x = 600 gives 0.5.
    const float ndc_x = 2.0f * p.x / float(s.width()) - 1.0f;
    const float ndc_y = 2.0f * p.y / float(s.height()) - 1.0f;
    const float t = tan_half_fov(field_of_view_);
    // At depth z the view reaches z * tan(fov / 2) up and down: 10 metres each way at 90 degrees
    // and z = 10.
    const Vec3 in_view{ndc_x * t * s.aspect() * p.z, ndc_y * t * p.z, p.z};
    return transform().position() + transform().rotation() * in_view;
}

Vec3 Camera::screen_point_of(Vec3 world_point) const {
    const Screen& s = screen_settings(world());
    const Vec3 v = glm::inverse(transform().rotation()) * (world_point - transform().position());
    // Keeps the sign, so a point just behind the camera still mirrors. The returned z is the
    // unadjusted one.
    const float depth = std::abs(v.z) < kMinDepth ? std::copysign(kMinDepth, v.z) : v.z;
    const float t = tan_half_fov(field_of_view_);
    const float ndc_x = v.x / (depth * t * s.aspect());
    const float ndc_y = v.y / (depth * t);
    return {(ndc_x + 1.0f) * 0.5f * float(s.width()), (ndc_y + 1.0f) * 0.5f * float(s.height()),
            v.z};
}

ScreenRay Camera::ray_through(Vec2 p) const {
    const Vec3 on_near = world_point_at({p.x, p.y, near_});
    return {on_near, normalized(on_near - transform().position())};
}

Mat4 Camera::view_matrix() const {
    // The object's scale is left out, so scaling it does not distort the view.
    const Mat4 pose = glm::translate(Mat4(1.0f), transform().position()) *
                      glm::mat4_cast(transform().rotation());
    return glm::inverse(pose);
}

Mat4 Camera::projection_matrix() const {
    return glm::perspectiveLH_NO(field_of_view_ * kDegToRad, aspect(), near_, far_);
}

std::vector<Camera*> Camera::in_draw_order(const Scene& scene) {
    std::vector<Camera*> cameras;
    for (Camera* c : scene.find_components<Camera>())
        if (c->is_active_and_enabled()) cameras.push_back(c);
    // Stable, so equal depths keep scene order. Comparing through depth() turns a NaN into 0,
    // which the sort needs for a consistent order.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    return cameras;
}

void Camera::declare(Declaration<Camera>& type) {
    type.field("field_of_view", &Camera::field_of_view_)
        .field("depth", &Camera::depth_)
        .field("near_clip", &Camera::near_)
        .field("far_clip", &Camera::far_)
        .field("clear_mode", &Camera::clear_mode_)
        .field("background", &Camera::background_)
        .field("layer_mask", &Camera::layer_mask_);
}

}  // namespace engine
