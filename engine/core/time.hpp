#pragma once
#include <cstdint>

namespace engine {

/// Which clock a wait or a scheduled call counts: game time stretches with the time scale,
/// real time does not.
enum class Clock { game, real };

/// Settings of the frame clock, with their defaults.
struct TimeSettings {
    double physics_step = 0.02;    ///< game seconds per physics step
    double max_frame_time = 0.333;  ///< cap on the game time one frame may advance
    int max_physics_steps = 8;      ///< cap on physics steps in one frame
    int target_frame_rate = 60;     ///< frames per real second the real-time loop aims at
};

/// The frame clock. The world advances it; components read it.
class Time {
public:
    explicit Time(TimeSettings settings = {});

    /// The global time scale (0 freezes game time; negative or non-finite values read as 0).
    double time_scale() const { return scale_; }
    void set_time_scale(double scale);

    /// Game seconds this frame advanced; inside a physics step, the physics step length.
    double delta() const { return in_physics_step_ ? settings_.physics_step : delta_; }
    /// Real seconds this frame took, unscaled and uncapped.
    double real_delta() const { return real_delta_; }
    /// Game seconds since the world began.
    double time() const { return time_; }
    /// Real seconds since the world began.
    double real_time() const { return real_time_; }
    /// Game time reached by physics steps so far.
    double physics_time() const { return physics_time_; }

    double physics_step() const { return settings_.physics_step; }
    /// Sets the physics step length in game seconds; values not above zero are refused.
    void set_physics_step(double seconds);
    double max_frame_time() const { return settings_.max_frame_time; }
    void set_max_frame_time(double seconds);
    int max_physics_steps() const { return settings_.max_physics_steps; }
    void set_max_physics_steps(int steps);
    int target_frame_rate() const { return settings_.target_frame_rate; }
    void set_target_frame_rate(int fps);

    uint64_t frame_count() const { return frame_count_; }
    bool in_physics_step() const { return in_physics_step_; }

private:
    friend class World;
    /// Starts a frame that took `real_seconds`; returns how many physics steps it runs.
    int begin_frame(double real_seconds);
    void begin_physics_step();
    void end_physics_step();

    TimeSettings settings_;
    double scale_ = 1.0;
    double delta_ = 0.0;
    double real_delta_ = 0.0;
    double time_ = 0.0;
    double real_time_ = 0.0;
    double physics_time_ = 0.0;
    double accumulator_ = 0.0;
    uint64_t frame_count_ = 0;
    bool in_physics_step_ = false;
};

}  // namespace engine
