// Scene, template and catalog text from outside: any bytes must end in a document or a clear
// error, never a crash, and a document must build.
#include "engine/data/data.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace engine;

struct Part {
    float health = 1;
    static void declare(RecordDeclaration<Part>& record) { record.field("health", &Part::health); }
};
struct Probe : Component {
    int count = 0;
    float speed = 0;
    std::string label;
    Vec3 offset{};
    Color tint;
    Quat turn{1, 0, 0, 0};
    Handle<SceneObject> buddy;
    Handle<Probe> other;
    TemplateRef bullet;
    AssetRef<Part, AssetKind::mesh> mesh;
    std::vector<float> zooms;
    std::vector<Handle<SceneObject>> group;
    std::vector<std::vector<int>> grid;
    std::vector<Part> parts;
    void Hit(float) {}
    static void declare(Declaration<Probe>& type) {
        type.field("count", &Probe::count)
            .field("speed", &Probe::speed)
            .field("label", &Probe::label)
            .field("offset", &Probe::offset)
            .field("tint", &Probe::tint)
            .field("turn", &Probe::turn)
            .field("buddy", &Probe::buddy)
            .field("other", &Probe::other)
            .field("bullet", &Probe::bullet)
            .field("mesh", &Probe::mesh)
            .field("zooms", &Probe::zooms)
            .field("group", &Probe::group)
            .field("grid", &Probe::grid)
            .field("parts", &Probe::parts)
            .op("Hit", &Probe::Hit);
    }
};

void declare() {
    register_record<Part>("Part");
    register_type<Probe>("Probe");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The fuzzer has no main of ours: the context lives as long as the process.
    static EngineContext context;
    declare();
    log::set_console_level(log::Level::error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Small limits, so deep and huge inputs reach them quickly.
    const LoadLimits limits{.max_file_bytes = 1 << 16, .max_depth = 32, .max_objects = 256, .max_array_length = 256};
    Report report;
    auto doc = parse_document(text, "fuzz.json", limits, report);
    if (!doc) {
        if (report.ok()) __builtin_trap();  // a refused file always says why
    } else {
        World world;
        if (doc->kind == DocumentKind::template_tree) {
            load_template_documents(world, {doc}, report);
            if (SceneObject* t = find_template(world, doc->template_name)) {
                world.instantiate(*t);
                (void)dump_template(*t);
            }
        } else {
            build_document(*doc, world.scene(), report);
            (void)dump_scene(world.scene());
        }
        world.step(1.0 / 60.0);
    }
    Report catalog_report;
    (void)SceneCatalog::parse(text, "scenes", "catalog.json", catalog_report, limits);
    return 0;
}
