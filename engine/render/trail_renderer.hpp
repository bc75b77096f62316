#pragma once
#include "engine/data/declare.hpp"
#include "engine/render/renderer.hpp"

#include <deque>

namespace engine {

/// A ribbon left behind by its moving object (a bullet's trace): while emitting, each late
/// frame adds the object's position once it has moved `point_spacing`; points fade out
/// `lifetime` game seconds after they were laid. Drawing reads `points()`.
class TrailRenderer : public Renderer {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(Declaration<TrailRenderer>& type);

    /// Most points kept; the oldest are dropped beyond it.
    static constexpr std::size_t kMaxPoints = 1024;

    struct Point {
        Vec3 position;
        double born;  ///< game time it was laid
    };

    /// Game seconds a point lives (the trail's length in time); negative values read as 0.
    float lifetime = 5.0f;
    bool emitting = true;
    float head_width = 0.1f;  ///< metres at the object
    float tail_width = 0.0f;    ///< metres at the oldest point
    float point_spacing = 0.1f;  ///< metres between laid points
    Color head_color{1, 1, 1, 1};
    Color tail_color{1, 1, 1, 0};

    const std::deque<Point>& points() const { return points_; }
    /// Removes every point.
    void clear() { points_.clear(); }

    void on_late_frame() override;
    void on_disable() override { clear(); }

private:
    std::deque<Point> points_;
};

}  // namespace engine
