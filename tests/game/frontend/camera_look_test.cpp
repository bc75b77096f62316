// The gun shop's inspection camera on a small display: the turntable and the swipe, the close
// views gliding from one to the next, and the return to the overview.
#include "engine/input/input.hpp"
#include "engine/tween/tween.hpp"
#include "game/frontend/frontend.hpp"
#include "tests/game/game_fixture.hpp"

#include <cmath>

namespace game::testing {
namespace {

constexpr engine::Vec3 kScopeView{0.3f, 0.4f, -0.6f};
constexpr engine::Vec3 kScopeLook{0.0f, 0.1f, 0.0f};
constexpr engine::Vec3 kMuzzleView{-0.7f, 0.1f, -0.5f};
constexpr engine::Vec3 kMuzzleLook{-0.6f, 0.0f, 0.0f};

class InspectionCamera : public GameFixture {
protected:
    InspectionCamera() {
        engine::install_presentation(world());
        world().add_subsystem<engine::TweenSystem>();
        turntable_ = &object("Turntable");
        engine::SceneObject& camera = object("DisplayCamera");
        camera.transform().set_position(CameraLookSc::kOverviewPosition);
        look_ = &camera.add<CameraLookSc>();
        look_->gun = turntable_;
        look_->targetPos = &object("TargetPos");
        look_->targetLook = &object("TargetLook");
        look_->scope = &point("ScopeView", kScopeView);
        look_->scopeLook = &point("ScopeLook", kScopeLook);
        look_->muzzle = &point("MuzzleView", kMuzzleView);
        look_->muzzleLook = &point("MuzzleLook", kMuzzleLook);
        frames(1);
    }

    engine::SceneObject& point(std::string name, engine::Vec3 at) {
        engine::SceneObject& p = object(std::move(name), turntable_);
        p.transform().set_position(at);
        return p;
    }
    /// The turntable's heading in degrees; turning about its down axis lowers it.
    float heading() const {
        const engine::Vec3 f = turntable_->transform().forward();
        return std::atan2(f.x, f.z) * 57.29578f;
    }
    engine::Vec3 camera_position() const { return look_->object().transform().position(); }
    engine::ProgrammaticInput& controls() { return *world().service<engine::Input>().programmatic(); }
    /// Degrees the turntable turns per second of game time over `seconds`.
    float turn_rate(double seconds) {
        const float before = heading();
        game_seconds(seconds);
        return (heading() - before) / static_cast<float>(seconds);
    }

    engine::SceneObject* turntable_ = nullptr;
    CameraLookSc* look_ = nullptr;
};

TEST_F(InspectionCamera, ASwipeTurnsTheTableFasterAndItsDirectionStaysAfterIt) {
    struct Case {
        float swipe;
        int32_t truncated;
        float rate_during;  // heading change per second while swiping
        float rate_after;   // and once the finger lifts
    };
    // Turning about the down axis at (speed + swipe) x 10 degrees per second lowers the heading.
    const Case cases[] = {{0.0f, 0, -10.0f, -10.0f},  {0.9f, 0, -10.0f, -10.0f}, {-0.99f, 0, -10.0f, -10.0f},
                          {1.5f, 1, -20.0f, -10.0f},  {-1.0f, -1, 20.0f, 10.0f}, {-3.7f, -3, 40.0f, 10.0f},
                          {2.0f, 2, -30.0f, -10.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.swipe);
        look_->speed = 1.0f;
        controls().set_axis("Mouse X", c.swipe);
        EXPECT_NEAR(turn_rate(0.5), c.rate_during, 0.5f);
        EXPECT_EQ(look_->horizontalValue, c.truncated);
        controls().set_axis("Mouse X", 0.0f);
        EXPECT_NEAR(turn_rate(0.5), c.rate_after, 0.5f);
        EXPECT_EQ(look_->speed, c.rate_after > 0 ? -1.0f : 1.0f);
    }
}

TEST_F(InspectionCamera, ACloseViewStopsTheTableAndGlidesOnToTheNextWithoutReturning) {
    // The points ride on the table, which has turned a little since it was built.
    const engine::Vec3 scope_view = look_->scope->transform().position();
    const engine::Vec3 muzzle_view = look_->muzzle->transform().position();
    const engine::Vec3 muzzle_look = look_->muzzleLook->transform().position();
    look_->scopeFun();
    EXPECT_FALSE(look_->rotate);
    const float heading_then = heading();
    game_seconds(2.5);
    EXPECT_EQ(heading(), heading_then) << "the table stands still in a close view";
    const engine::Vec3 at_scope = camera_position();
    EXPECT_LT(glm::distance(at_scope, scope_view), 0.05f);

    look_->MuzzleFun();
    float left = glm::distance(camera_position(), muzzle_view);
    for (int i = 0; i < 150; ++i) {
        frames(1);
        const engine::Vec3 now = camera_position();
        const float remaining = glm::distance(now, muzzle_view);
        ASSERT_LT(remaining, left + 1e-6f) << "frame " << i << ": the glide turned away";
        // Straight from the scope view to the muzzle view, never by the overview.
        const engine::Vec3 way = glm::normalize(muzzle_view - at_scope);
        const engine::Vec3 off = (now - at_scope) - way * glm::dot(now - at_scope, way);
        ASSERT_LT(glm::length(off), 1e-3f) << "frame " << i;
        left = remaining;
    }
    EXPECT_LT(left, 0.01f);
    // A new 2-second look-at every late step closes in on the look point like an easing.
    game_seconds(4.0);
    const engine::Vec3 facing = look_->object().transform().forward();
    EXPECT_GT(glm::dot(facing, glm::normalize(muzzle_look - camera_position())), 0.99f)
        << "it ends looking at the muzzle";
}

TEST_F(InspectionCamera, BackTurnsTheTableAtOnceWhileTheCameraTakesTwoSeconds) {
    look_->scopeFun();
    game_seconds(2.0);
    look_->Back();
    EXPECT_TRUE(look_->rotate);
    EXPECT_NEAR(turn_rate(0.5), -10.0f, 0.5f) << "the table turns again at once";
    EXPECT_GT(glm::distance(camera_position(), CameraLookSc::kOverviewPosition), 0.05f)
        << "half a second in, the camera is still on its way";
    game_seconds(1.0);
    EXPECT_GT(glm::distance(camera_position(), CameraLookSc::kOverviewPosition), 0.0f);
    game_seconds(0.55);
    EXPECT_LT(glm::distance(camera_position(), CameraLookSc::kOverviewPosition), 1e-4f);
    const engine::Vec3 facing = look_->object().transform().forward();
    EXPECT_GT(glm::dot(facing, engine::axis::forward), 0.9999f);
}

}  // namespace
}  // namespace game::testing
