#pragma once
#include "engine/audio/audio.hpp"
#include "engine/core/core.hpp"
#include "engine/data/data.hpp"
#include "engine/physics/physics.hpp"
#include "kits/bullettime/bullettime.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace bullettime::testing {

using engine::SceneObject;
using engine::Vec3;

inline constexpr double kFrame = 1.0 / 60;

/// Lines written by the test components, e.g. "Head.OnHit" or "Deer.ApplyDamage 25".
using Journal = std::vector<std::string>;

/// `v` with at most `decimals` decimals, trailing zeros dropped ("19.5").
inline std::string number(float v, int decimals = 3) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, double(v));
    std::string s = buffer;
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

/// A hit zone that writes its hits, what the scene looked like at that moment, then runs the
/// base's reaction.
class RecordingReceiver : public HitReceiver {
public:
    static void declare(engine::Declaration<RecordingReceiver>& type) { type.inherit<HitReceiver>(); }
    Journal* journal = nullptr;
    Vec3 bullet_at{0, 0, 0};
    Vec3 hit_at{0, 0, 0};
    int particles_at_hit = 0;

    void OnHit(const engine::RaycastHit& hit, Bullet& bullet) override {
        bullet_at = bullet.transform().position();
        hit_at = hit.point;
        particles_at_hit = 0;
        scene().for_each_object([&](SceneObject& o) {
            if (o.name() == "Blood" && engine::distance(o.transform().position(), hit.point) < 1e-3f)
                ++particles_at_hit;
        });
        if (journal) journal->push_back(object().name() + ".OnHit");
        HitReceiver::OnHit(hit, bullet);
    }
};

/// Receives "ApplyDamage" by name, as the game's health components do.
class DamageSink : public engine::Component {
public:
    static void declare(engine::Declaration<DamageSink>& type) {
        type.op("ApplyDamage", &DamageSink::ApplyDamage);
    }
    Journal* journal = nullptr;
    void ApplyDamage(float damage) {
        if (journal) journal->push_back(object().name() + ".ApplyDamage " + number(damage));
    }
};

/// A preset that writes every moment, then runs the base behaviour.
class RecordingPreset : public CameraPreset {
public:
    static void declare(engine::Declaration<RecordingPreset>& type) { type.inherit<CameraPreset>(); }
    Journal* journal = nullptr;
    void Shoot(SceneObject& bullet) override {
        note("Shoot " + bullet.name());
        CameraPreset::Shoot(bullet);
    }
    void FirstDetected(SceneObject& bullet, HitReceiver& target, Vec3 point) override {
        note("FirstDetected " + target.object().name() + " z=" + number(point.z, 1));
        CameraPreset::FirstDetected(bullet, target, point);
    }
    void TargetDetected(SceneObject& bullet, HitReceiver& target, Vec3 point) override {
        note("TargetDetected " + target.object().name() + " z=" + number(point.z, 1));
        CameraPreset::TargetDetected(bullet, target, point);
    }
    void TargetHited(SceneObject& bullet, HitReceiver& target, Vec3 point) override {
        note("TargetHited " + target.object().name() + " z=" + number(point.z));
        CameraPreset::TargetHited(bullet, target, point);
    }

private:
    void note(const std::string& line) {
        if (journal) journal->push_back(object().name() + "." + line);
    }
};

/// The game's relay, as far as the kit can tell.
class Relay : public DetectorRelay {
public:
    static void declare(engine::Declaration<Relay>&) {}
};

inline void register_test_types() {
    register_types();
    engine::register_type<RecordingReceiver>("RecordingReceiver");
    engine::register_type<DamageSink>("DamageSink");
    engine::register_type<RecordingPreset>("RecordingPreset");
    engine::register_type<Relay>("Relay");
}

/// A world with physics, a disabled bullet template and helpers that place hit zones. Counts
/// the end-of-shot actions of its bullets.
class BulletTimeTest : public ::testing::Test {
protected:
    BulletTimeTest() {
        shots.set_end_of_shot([this](Bullet& b) {
            ++end_of_shot;
            journal.push_back("end of shot at z=" + number(b.transform().position().z));
        });
    }

    /// First member: the template below needs the types registered.
    struct TypesRegistered {
        TypesRegistered() { register_test_types(); }
    } types_registered;
    Journal journal;
    int end_of_shot = 0;
    engine::World world;
    engine::Physics& physics = world.add_subsystem<engine::Physics>();
    ShotService& shots = world.add_subsystem<ShotService>();
    engine::Audio& audio = world.add_subsystem<engine::Audio>();
    SceneObject& bullet_template = make_bullet_template();

    /// A copy of the template at `from` heading along `direction`, enabled at once unless asked.
    Bullet& fire(Vec3 from, Vec3 direction, float speed, bool enable = true) {
        SceneObject& copy = world.instantiate(bullet_template, from, engine::look_rotation(direction));
        Bullet& bullet = *copy.get<Bullet>();
        bullet.Speed = speed;
        if (enable) bullet.set_enabled(true);
        return bullet;
    }

    SceneObject& box(std::string name, Vec3 position, Vec3 size = {1, 1, 1}, SceneObject* parent = nullptr) {
        SceneObject& o = world.create_object(std::move(name), parent);
        o.transform().set_position(position);
        o.add<engine::BoxCollider>().set_size(size);
        return o;
    }
    /// A box collider carrying a recording hit receiver.
    RecordingReceiver& zone(std::string name, Vec3 position, Vec3 size = {1, 1, 1}, SceneObject* parent = nullptr) {
        SceneObject& o = box(std::move(name), position, size, parent);
        auto& receiver = o.add<RecordingReceiver>();
        receiver.journal = &journal;
        return receiver;
    }
    DamageSink& sink(SceneObject& o) {
        auto& s = o.add<DamageSink>();
        s.journal = &journal;
        return s;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(kFrame);
    }
    /// Steps frames of `kFrame` real seconds until `real_seconds` have passed.
    void seconds(double real_seconds) { frames(int(real_seconds / kFrame + 0.5)); }

    int count_named(const std::string& name) const {
        int n = 0;
        world.scene().for_each_object([&](SceneObject& o) { n += o.name() == name ? 1 : 0; });
        return n;
    }

private:
    SceneObject& make_bullet_template() {
        SceneObject& t = world.templates().create_object("Bullet");
        t.add<Bullet>().set_enabled(false);
        return t;
    }
};

}  // namespace bullettime::testing
