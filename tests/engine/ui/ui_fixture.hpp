#pragma once
// A world with a 1280 x 720 screen and helpers that build a canvas of widgets.
#include "engine/ui/ui.hpp"
#include "engine/render/render.hpp"

#include <gtest/gtest.h>

namespace engine::testing {

constexpr double kFrame = 1.0 / 60.0;

class UiFixture : public ::testing::Test {
protected:
    UiFixture() { world.add_subsystem<Screen>().set_size(1280, 720); }

    SceneObject& make_canvas(std::string name, int sort_order = 0) {
        SceneObject& o = world.create_object(std::move(name));
        o.add<Canvas>().sort_order = sort_order;
        o.add<UiTransform>();
        return o;
    }
    /// An object with a rectangle (pixels from the parent's bottom-left) and an image.
    SceneObject& make_widget(std::string name, SceneObject& parent, Rect rect) {
        SceneObject& o = world.create_object(std::move(name), &parent);
        o.add<UiTransform>().set_rect(rect);
        o.add<UiImage>();
        return o;
    }
    /// A button counting its clicks in `clicks[name]`.
    Button& make_button(const std::string& name, SceneObject& parent, Rect rect) {
        SceneObject& o = make_widget(name, parent, rect);
        Button& b = o.add<Button>();
        b.clicked.listen([this, name] { ++clicks[name]; });
        return b;
    }

    World world;
    std::map<std::string, int> clicks;
};

}  // namespace engine::testing
