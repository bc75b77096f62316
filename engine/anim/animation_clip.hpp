#pragma once
#include "engine/anim/bone_track.hpp"
#include "engine/data/declare.hpp"
#include <functional>
#include <string>
#include <vector>

namespace engine {

/// What a clip does when its playback reaches the end.
enum class WrapMode {
    once,           ///< stops at the end and rests at normalised time 1 until played again
    loop,           ///< wraps back to the start; normalised time stays in [0, 1)
    clamp_forever,  ///< keeps playing, held on its last pose (normalised time 1)
};

/// A call made when playback crosses a normalised time of a clip. Scene files name the operation
/// (`operation`); the data layer binds `action` to that scene-bound operation.
struct AnimationEvent {
    /// Its designer-set fields (see engine/data/declare.hpp).
    static void declare(RecordDeclaration<AnimationEvent>& record);

    double normalized_time = 0.0;  ///< 0..1 along the clip; values outside are clamped
    std::string operation{};         ///< name of the bound operation, for diagnostics and scene files
    std::function<void()> action{};  ///< may be empty (a declared event with nothing bound)
};

/// A named clip: how long it runs, how fast, how it wraps, its events, and the keyed motion of
/// the bones it moves (none for a clip that only times something, like a rifle's bolt cycle).
struct AnimationClip {
    /// Its designer-set fields (see engine/data/declare.hpp).
    static void declare(RecordDeclaration<AnimationClip>& record);

    std::string name{};
    double length = 1.0;  ///< seconds at speed 1; a length not above zero plays as an instant clip
    float speed = 1.0f;   ///< playback rate; negative plays backwards
    WrapMode wrap = WrapMode::once;
    std::vector<AnimationEvent> events{};
    std::vector<BoneTrack> tracks{};
};

}  // namespace engine
