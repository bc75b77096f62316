/*
 * Keeps a queue of positions the object has passed, oldest first, dropping them from the front by
 * age or count and adding new ones at the back.
 */
#include "engine/render/trail_renderer.hpp"

#include <algorithm>

namespace engine {

void TrailRenderer::on_late_frame() {
    const double now = Component::time().time();
    const double life = std::max(0.0f, lifetime);
    while (!points_.empty() && now - points_.front().born > life) points_.pop_front();
    // Expiry comes before this test, so a trail that stops emitting still fades out.
    if (!emitting) return;
    const Vec3 here = transform().position();
    // Measured from the last laid point, so slow movement adds up: at 0.04 a frame with spacing
    // 0.1, the third frame lays a point.
    if (!points_.empty() && distance(points_.back().position, here) < point_spacing) return;
    points_.push_back({here, now});
    if (points_.size() > kMaxPoints) points_.pop_front();
}

void TrailRenderer::declare(Declaration<TrailRenderer>& type) {
    type.inherit<Renderer>()
        .field("lifetime", &TrailRenderer::lifetime)
        .field("emitting", &TrailRenderer::emitting)
        .field("head_width", &TrailRenderer::head_width)
        .field("tail_width", &TrailRenderer::tail_width)
        .field("point_spacing", &TrailRenderer::point_spacing)
        .field("head_color", &TrailRenderer::head_color)
        .field("tail_color", &TrailRenderer::tail_color)
        .op("Clear", &TrailRenderer::clear);
}

}  // namespace engine
