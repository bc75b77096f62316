/*
 * Prepares the keys of a bone track and reads a pose from them at a given time. sort_keys has to
 * run before sample, because the lookup is a binary search that relies on time order and the
 * rotation blend expects unit quaternions. sample first brings the time into the lap of a looping
 * clip, then reads rotations and positions independently, each from its own key list.
 */
#include "engine/anim/bone_track.hpp"

#include "engine/anim/animation_clip.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

Quat blend(Quat a, Quat b, float t) { return slerp(a, b, t); }
Vec3 blend(Vec3 a, Vec3 b, float t) { return lerp(a, b, t); }

Quat value_of(const RotationKey& k) { return k.rotation; }
Vec3 value_of(const PositionKey& k) { return k.position; }

/// The keyed value at `time`; `keys` is in time order and not empty.
template <class Key>
auto sample_keys(const std::vector<Key>& keys, double time, double length, bool loop) {
    const Key& first = keys.front();
    const Key& last = keys.back();
    // Finds the first key strictly later than the time, so a key exactly at that time becomes the
    // start of the blend and gives its own value.
    const auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                        [](double t, const Key& k) { return t < k.time; });
    if (after == keys.begin()) {
        if (!loop || keys.size() == 1) return value_of(first);
        // Before the first key of a loop: still on the way from the last key of the lap before.
        const double span = first.time + length - last.time;
        // With a length of 2 and keys at 0.5 and 1.5, the gap across the end is 1.0 second. Time
        // 0.25 lies 0.75 into it, so the pose is three quarters of the way from the last key to
        // the first. The branch after the last key measures the same gap: time 1.75 is 0.25 into
        // it.
        const double into = time + length - last.time;
        return blend(value_of(last), value_of(first), span > 0.0 ? static_cast<float>(into / span) : 1.0f);
    }
    if (after == keys.end()) {
        if (!loop || keys.size() == 1) return value_of(last);
        const double span = first.time + length - last.time;
        const double into = time - last.time;
        return blend(value_of(last), value_of(first), span > 0.0 ? static_cast<float>(into / span) : 0.0f);
    }
    const Key& to = *after;
    const Key& from = *(after - 1);
    const double span = to.time - from.time;
    return blend(value_of(from), value_of(to), span > 0.0 ? static_cast<float>((time - from.time) / span) : 1.0f);
}

template <class Key>
void sort_by_time(std::vector<Key>& keys) {
    // A NaN compares false with everything, which would break the ordering that the sort and the
    // search depend on. Infinite times go too, as no span can be computed from them.
    std::erase_if(keys, [](const Key& k) { return !std::isfinite(k.time); });
    // Keys with equal times keep their listed order, which makes a jump: the motion approaches the
    // first of them and continues from the last.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

}  // namespace

void sort_keys(BoneTrack& track) {
    sort_by_time(track.rotations);
    sort_by_time(track.positions);
    for (RotationKey& k : track.rotations) k.rotation = glm::normalize(k.rotation);
}

BonePose sample(const BoneTrack& track, double time, double length, WrapMode wrap) {
    // A loop without a positive length is treated as not looping, since fmod by zero gives NaN.
    const bool loop = wrap == WrapMode::loop && length > 0.0;
    if (loop) {
        time = std::fmod(time, length);
        // fmod keeps the sign of the time: at length 2, -0.25 stays -0.25 and becomes 1.75 here.
        if (time < 0.0) time += length;
    }
    BonePose pose;
    if (!track.rotations.empty()) pose.rotation = sample_keys(track.rotations, time, length, loop);
    if (!track.positions.empty()) pose.position = sample_keys(track.positions, time, length, loop);
    return pose;
}

void RotationKey::declare(RecordDeclaration<RotationKey>& record) {
    record.field("time", &RotationKey::time).field("rotation", &RotationKey::rotation);
}

void PositionKey::declare(RecordDeclaration<PositionKey>& record) {
    record.field("time", &PositionKey::time).field("position", &PositionKey::position);
}

void BoneTrack::declare(RecordDeclaration<BoneTrack>& record) {
    record.field("path", &BoneTrack::path)
        .field("rotations", &BoneTrack::rotations)
        .field("positions", &BoneTrack::positions);
}

}  // namespace engine
