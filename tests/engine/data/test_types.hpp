/*
 * Supplies the records, components and registration routine that the data tests load, check and
 * call by name. A static declare in each component and nested record binds JSON keys to members,
 * and declare_test_types hands those declarations to the registries. Everything holds Stage and
 * Stage holds Marker, so one scene can carry a value through records, lists and references. joined
 * turns a report into a single string that a test can search.
 */
#pragma once
// Small component types for the data tests, declared the way modules declare theirs.

#include "engine/data/data.hpp"

#include <string>
#include <vector>

namespace engine::testing {

inline constexpr double kFrame = 1.0 / 60.0;

struct Texture {
    std::string name;
};
using TextureRef = AssetRef<Texture, AssetKind::texture>;

enum class Mode { calm = 0, alert = 1, hunting = 2 };

/// A record holding references, as an objective's associated object does.
struct Marker {
    bool DisableOnNext = false;
    TemplateRef Prefab;
    Handle<SceneObject> AObject;
    // The string is the key a scene file uses, and the member pointer tells the loader which kind
    // of value to expect there.
    static void declare(RecordDeclaration<Marker>& record) {
        record.field("DisableOnNext", &Marker::DisableOnNext)
            .field("Prefab", &Marker::Prefab)
            .field("AObject", &Marker::AObject);
    }
};
struct Stage {
    Mode type = Mode::calm;
    std::string Name;
    // A list of records inside a record gives error paths such as "Markers: element 0: AObject"
    // something to walk through.
    std::vector<Marker> Markers;
    static void declare(RecordDeclaration<Stage>& record) {
        record.field("type", &Stage::type).field("Name", &Stage::Name).field("Markers", &Stage::Markers);
    }
};

struct Target : Component {
    float health = 100;
    static void declare(Declaration<Target>& type) { type.field("health", &Target::health); }
};

/// One field of every kind.
struct Everything : Component {
    bool flag = false;
    int count = 0;
    float speed = 0;
    double precise = 0;
    std::string label;
    Vec2 size{0, 0};
    Vec3 offset{0, 0, 0};
    Color tint;
    Quat turn{1, 0, 0, 0};
    Mode mode = Mode::calm;
    Handle<SceneObject> buddy;
    Handle<Target> target;
    // buddy takes an object, target only a Target component, and this one a component of whatever
    // type the file names, so each is checked by a different rule.
    Handle<Component> anything;
    TemplateRef bullet;
    TextureRef skin;
    std::vector<float> zooms;
    std::vector<Handle<SceneObject>> group;
    std::vector<std::vector<int>> grid;
    Stage stage;
    std::vector<Stage> stages;
    static void declare(Declaration<Everything>& type) {
        type.field("flag", &Everything::flag)
            .field("count", &Everything::count)
            .field("speed", &Everything::speed)
            .field("precise", &Everything::precise)
            .field("label", &Everything::label)
            .field("size", &Everything::size)
            .field("offset", &Everything::offset)
            .field("tint", &Everything::tint)
            .field("turn", &Everything::turn)
            .field("mode", &Everything::mode)
            .field("buddy", &Everything::buddy)
            .field("target", &Everything::target)
            .field("anything", &Everything::anything)
            .field("bullet", &Everything::bullet)
            .field("skin", &Everything::skin)
            .field("zooms", &Everything::zooms)
            .field("group", &Everything::group)
            .field("grid", &Everything::grid)
            .field("stage", &Everything::stage)
            .field("stages", &Everything::stages);
    }
};

/// Declares the operations tests call by name, and counts what reached it.
struct Receiver : Component {
    float damage = 0;
    int hits = 0;
    std::string said;
    void ApplyDamage(float amount) {
        damage += amount;
        ++hits;
    }
    void Say(const std::string& text) { said = text; }
    void Ping() { ++hits; }
    int Count() const { return hits; }
    /// A waiting routine: called by name, it is started on the component.
    Routine Later() {
        // hits changes only after the one-second wait, so a caller has to step the world, about
        // sixty times at kFrame, before Count shows it.
        co_await seconds(1.0);
        ++hits;
    }
    static void declare(Declaration<Receiver>& type) {
        type.field("damage", &Receiver::damage)
            .op("ApplyDamage", &Receiver::ApplyDamage)
            .op("Say", &Receiver::Say)
            .op("Ping", &Receiver::Ping)
            .op("Count", &Receiver::Count)
            .op("Later", &Receiver::Later);
    }
};
/// Takes over the base's operations and adds one of its own.
struct LoudReceiver : Receiver {
    // Counted apart from hits, so a test can tell the added operation from the inherited ones.
    int shouts = 0;
    void Shout() { ++shouts; }
    static void declare(Declaration<LoudReceiver>& type) {
        type.inherit<Receiver>().op("Shout", &LoudReceiver::Shout);
    }
};

inline void declare_test_types() {
    // Each record is registered ahead of the type that holds it. The names go to the current
    // context, so a test that opens an inner EngineContext calls this again inside it.
    register_record<Marker>("Marker");
    register_record<Stage>("Stage");
    register_type<Target>("Target");
    register_type<Everything>("Everything");
    register_type<Receiver>("Receiver");
    register_type<LoudReceiver>("LoudReceiver");
}

/// Every problem line of a report, joined, for messages of failed expectations.
inline std::string joined(const Report& r) {
    std::string out;
    // Each line ends in a newline, the last one too; a report without lines gives an empty string.
    for (const auto& line : r.lines()) out += line + "\n";
    return out;
}

}  // namespace engine::testing
