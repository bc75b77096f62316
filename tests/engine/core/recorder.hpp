#pragma once
// A component that writes every hook it receives into a shared journal, so a test can read the
// order in which the world called them.
#include "engine/core/core.hpp"

#include <string>
#include <vector>

namespace engine::testing {

using Journal = std::vector<std::string>;

class Recorder : public Component {
public:
    Recorder(Journal& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
    void on_create() override { note("create"); }
    void on_enable() override { note("enable"); }
    void on_start() override { note("start"); }
    void on_physics_step() override { ++physics_steps; }
    void on_frame() override {
        ++frames;
        if (on_frame_action) on_frame_action(*this);
    }
    void on_late_frame() override { ++late_frames; }
    void on_disable() override { note("disable"); }
    void on_destroy() override { note("destroy"); }

    int frames = 0;
    int late_frames = 0;
    int physics_steps = 0;
    std::function<void(Recorder&)> on_frame_action;

private:
    void note(const char* hook) { journal_.push_back(name_ + "." + hook); }
    Journal& journal_;
    std::string name_;
};

/// A component that only has the hooks of the base: it must cost nothing per frame.
class Quiet : public Component {};

constexpr double kFrame = 1.0 / 60.0;

}  // namespace engine::testing
