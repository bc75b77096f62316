#pragma once
#include "engine/data/declare.hpp"
#include "engine/math/math.hpp"

#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class WrapMode;

/// A bone's local rotation at a time of its clip. Scene files give it as Euler degrees.
struct RotationKey {
    /// Its designer-set fields (see engine/data/declare.hpp).
    static void declare(RecordDeclaration<RotationKey>& record);

    double time = 0.0;  ///< seconds into the clip (at speed 1)
    Quat rotation{1, 0, 0, 0};
};

/// A bone's local position at a time of its clip, in its parent's space (metres).
struct PositionKey {
    /// Its designer-set fields (see engine/data/declare.hpp).
    static void declare(RecordDeclaration<PositionKey>& record);

    double time = 0.0;  ///< seconds into the clip (at speed 1)
    Vec3 position{0, 0, 0};
};

/// The keyed motion of one bone in a clip. `path` names the bone below the player's object
/// ("Spine/Neck/Head"); an empty key list leaves that part of the pose alone.
struct BoneTrack {
    /// Its designer-set fields (see engine/data/declare.hpp).
    static void declare(RecordDeclaration<BoneTrack>& record);

    std::string path{};
    std::vector<RotationKey> rotations{};
    std::vector<PositionKey> positions{};
};

/// What a track says of its bone at one time: each part only where the track keys it.
struct BonePose {
    std::optional<Quat> rotation;
    std::optional<Vec3> position;
};

/// Puts the keys in time order and drops keys whose time is not a number, so sampling can
/// search them.
void sort_keys(BoneTrack& track);

/// The pose of a track (keys in time order) at `time` seconds of a clip `length` seconds long.
/// Between keys rotations turn along the shortest arc and positions move in a straight line.
/// A looping clip runs from its last key back to its first across the end; the other wraps hold
/// the first key before it and the last after it.
BonePose sample(const BoneTrack& track, double time, double length, WrapMode wrap);

}  // namespace engine
