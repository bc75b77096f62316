/*
 * Checks how a camera maps between the world and the screen. Screen points carry pixels from the
 * bottom-left corner in x and y and the depth along the view axis in z, and most tests send such a
 * point out to the world and compare it with a known position, a ray or the matrices. The
 * fixture's camera is moved and turned on two axes, so a mapping that ignored its transform would
 * fail.
 */
#include "engine/render/render.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

// The order test steps its world by this once; the fixture's tests never step, so they read camera
// state straight after setting it.
constexpr double kFrame = 1.0 / 60.0;

// The tolerance applies to each axis by itself, not to the distance between the points.
void expect_near(Vec3 a, Vec3 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class CameraTest : public ::testing::Test {
protected:
    CameraTest() {
        world.add_subsystem<Screen>().set_size(1920, 1080);
        SceneObject& o = world.create_object("FPSCamera");
        o.transform().set_position({3, 2, -5});
        o.transform().set_euler_angles({10, 30, 0});
        camera = &o.add<Camera>();
    }
    World world;
    // Borrowed from the world, which must outlive its use.
    Camera* camera = nullptr;
};

TEST_F(CameraTest, ScreenPointsRoundTripThroughTheWorld) {
    const Vec3 points[] = {{960, 540, 10}, {0, 0, 1}, {1920, 1080, 250}, {100, 900, 0.5f},
                           {1500, 20, 40}};
    for (Vec3 p : points) {
        const Vec3 w = camera->world_point_at(p);
        // The tolerance grows with depth, as float error does: 0.002 up to depth 1, but 0.5 at
        // depth 250.
        expect_near(camera->screen_point_of(w), p, 2e-3f * std::max(1.0f, p.z));
    }
}

TEST_F(CameraTest, ScreenCentreAtDepthZeroIsTheCameraPosition) {
    expect_near(camera->world_point_at({960, 540, 0}), camera->transform().position());
    const Vec3 ahead = camera->world_point_at({960, 540, 7});
    expect_near(ahead, camera->transform().position() + camera->transform().forward() * 7.0f);
}

TEST_F(CameraTest, ScreenEdgesSpanTheVerticalFieldOfView) {
    camera->set_field_of_view(90);
    // Clears the fixture's turn, so the offsets below read directly as right, up and forward.
    camera->transform().set_rotation(kIdentity);
    // At 90 degrees the top edge at depth d lies d above the view axis.
    const Vec3 top = camera->world_point_at({960, 1080, 4});
    expect_near(top - camera->transform().position(), {0, 4, 4});
    // The horizontal reach is the vertical one times the aspect: 4 * 1920 / 1080, about 7.11.
    const Vec3 right = camera->world_point_at({1920, 540, 4});
    expect_near(right - camera->transform().position(), {4 * 1920.0f / 1080.0f, 0, 4});
}

TEST_F(CameraTest, RayThroughTheCentreRunsAlongTheViewFromTheNearPlane) {
    const ScreenRay ray = camera->ray_through({960, 540});
    expect_near(ray.direction, camera->transform().forward());
    // Only on the view axis is the distance to the ray's origin equal to the near clip; towards
    // the corners the near plane lies further from the camera.
    EXPECT_NEAR(distance(ray.origin, camera->transform().position()), camera->near_clip(), 1e-4f);
    const Vec3 target = camera->world_point_at({300, 200, 50});
    const ScreenRay through = camera->ray_through({300, 200});
    // The projection gives a length along the ray only because the direction has unit length.
    const float along = dot(target - through.origin, through.direction);
    expect_near(through.point_at(along), target, 1e-2f);
}

TEST_F(CameraTest, PointsBehindTheCameraReportNegativeDepth) {
    const Vec3 behind = camera->transform().position() - camera->transform().forward() * 3.0f;
    EXPECT_NEAR(camera->screen_point_of(behind).z, -3.0f, 1e-4f);
    // A point in the camera's own plane must not divide by zero.
    const Vec3 beside = camera->transform().position() + camera->transform().right();
    // The point one unit to the right has depth 0, so only finiteness can be asked of its x.
    EXPECT_TRUE(std::isfinite(camera->screen_point_of(beside).x));
}

TEST_F(CameraTest, PixelSizeFollowsTheScreen) {
    EXPECT_EQ(camera->pixel_width(), 1920);
    world.service<Screen>().set_size(800, 600);
    EXPECT_EQ(camera->pixel_height(), 600);
    EXPECT_FLOAT_EQ(camera->aspect(), 800.0f / 600.0f);
    log::Capture capture;
    // A refused size changes neither side, so the width stays at the 800 set before.
    world.service<Screen>().set_size(0, 600);
    EXPECT_EQ(camera->pixel_width(), 800);
    EXPECT_TRUE(capture.contains("screen size 0 x 600 refused"));
}

TEST_F(CameraTest, FieldOfViewAndClipPlanesStayUsable) {
    camera->set_field_of_view(500);
    EXPECT_FLOAT_EQ(camera->field_of_view(), Camera::kMaxFieldOfView);
    camera->set_field_of_view(-3);
    EXPECT_FLOAT_EQ(camera->field_of_view(), Camera::kMinFieldOfView);
    // NaN compares false with both limits; the field of view must still be the minimum left by the
    // call before.
    camera->set_field_of_view(std::nanf(""));
    EXPECT_FLOAT_EQ(camera->field_of_view(), Camera::kMinFieldOfView);

    log::Capture capture;
    // Near beyond far, then near at zero: each call is refused whole with one message, leaving
    // both planes as they were.
    camera->set_clip_planes(5, 2);
    camera->set_clip_planes(0, 100);
    EXPECT_FLOAT_EQ(camera->near_clip(), 0.1f);
    EXPECT_FLOAT_EQ(camera->far_clip(), 1000.0f);
    EXPECT_EQ(capture.count("clip planes"), 2);
}

TEST_F(CameraTest, ProjectionMatrixAgreesWithScreenPoints) {
    const Vec3 w = camera->world_point_at({400, 700, 20});
    const Vec4 clip = camera->projection_matrix() * camera->view_matrix() * Vec4(w, 1.0f);
    const Vec2 ndc{clip.x / clip.w, clip.y / clip.w};
    // Maps -1..1 onto pixels: x 400 of 1920 is about -0.583, and (-0.583 + 1) / 2 * 1920 gives 400
    // again.
    EXPECT_NEAR((ndc.x + 1) * 0.5f * 1920, 400, 0.05f);
    EXPECT_NEAR((ndc.y + 1) * 0.5f * 1080, 700, 0.05f);
}

TEST(CameraOrderTest, EnabledCamerasDrawInDepthOrder) {
    World world;
    Camera& overlay = world.create_object("GunCam").add<Camera>();
    overlay.set_depth(2);
    Camera& main = world.create_object("FPSCamera").add<Camera>();
    Camera& off = world.create_object("AnimalCamera").add<Camera>();
    off.set_enabled(false);
    SceneObject& hidden = world.create_object("Cam_Anim");
    hidden.add<Camera>();
    hidden.set_active(false);
    world.step(kFrame);
    // The overlay was created first, so creation order would fail here. A disabled camera and one
    // on an inactive object are both left out.
    EXPECT_EQ(Camera::in_draw_order(world.scene()), (std::vector<Camera*>{&main, &overlay}));
    off.set_enabled(true);
    off.set_depth(-1);
    // No step runs after the changes: the order must come from the cameras' present state.
    EXPECT_EQ(Camera::in_draw_order(world.scene()), (std::vector<Camera*>{&off, &main, &overlay}));
}

}  // namespace
}  // namespace engine
