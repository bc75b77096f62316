#pragma once
// A world drawn in a small off-screen window: a camera at the origin looking along +Z over a
// solid background, and helpers to place boxes and read what the window shows.

#include "engine/platform/platform.hpp"
#include "engine/render/render.hpp"
#include "engine/ui/ui.hpp"
#include "kits/effects/effects.hpp"
#include "tests/engine/platform/test_display.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace engine {

inline constexpr int kWidth = 320;
inline constexpr int kHeight = 240;
inline const Color kBackground{0.1f, 0.2f, 0.6f, 1};
inline const Color kRed{0.9f, 0.1f, 0.1f, 1};
inline const Color kGreen{0.1f, 0.8f, 0.2f, 1};

inline std::shared_ptr<Material> flat(Color color) {
    Material m("Flat", "Unlit/Color");
    m.set_color(color);
    return std::make_shared<Material>(std::move(m));
}

inline std::shared_ptr<Material> lit(Color color) {
    Material m("Lit");
    m.set_color(color);
    return std::make_shared<Material>(std::move(m));
}

/// The effects kit's components as the app hands them to the drawing.
inline CameraLook kit_effects(const SceneObject& camera_object) {
    const effects::ActiveEffects fx = effects::active_effects(camera_object);
    CameraLook look;
    if (fx.filter) look.grade = [f = fx.filter](Color c) { return f->apply(c); };
    if (fx.blur) look.blur_radius = [b = fx.blur](float depth) { return b->blur_radius(depth); };
    return look;
}

/// A world with a camera at the origin looking along +Z over a solid background, drawn in a
/// small off-screen window.
class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        SceneObject& eye = world.create_object("Camera");
        camera = &eye.add<Camera>();
        camera->set_clear_mode(ClearMode::solid);
        camera->set_background(kBackground);
        DesktopOptions options;
        options.window.width = kWidth;
        options.window.height = kHeight;
        options.window.headless = true;
        options.sound = false;
        options.camera_look = kit_effects;
        auto opened = Desktop::open(world, options);
        ASSERT_TRUE(opened) << opened.error();
        desktop = std::move(opened.value());
    }

    SceneObject& box(Vec3 at, std::shared_ptr<Material> look, Vec3 size = {1, 1, 1}) {
        SceneObject& o = world.create_object("Box");
        o.transform().set_position(at);
        o.transform().set_local_scale(size);
        auto& r = o.add<MeshRenderer>();
        r.set_mesh(Primitive::box);
        r.set_material(std::move(look));
        return o;
    }

    Image frame(const std::string& artefact = {}) {
        world.step(1.0 / 60.0);
        Image image = desktop->capture();
        if (!artefact.empty()) testing::keep_artefact(image, artefact);
        return image;
    }

    /// Where a world point shows, pixels from the bottom-left corner.
    Vec2 seen_at(Vec3 world_point) const {
        const Vec3 p = camera->screen_point_of(world_point);
        return {p.x, p.y};
    }

    /// Pixels of the middle row that are near `color`.
    int row_width_of(const Image& image, Color color) {
        int count = 0;
        for (int x = 0; x < image.width; ++x) count += testing::near_color(testing::pixel_at(image, x, image.height / 2), color, 12);
        return count;
    }

    World world;
    Camera* camera = nullptr;
    std::unique_ptr<Desktop> desktop;
};

}  // namespace engine
