/*
 * Scenes named in the catalog become live objects here by two routes that meet in `build_and_log`.
 * A direct load obtains the document at once, from a matching read-ahead or from disk, and queues
 * the change on the world. A background load leaves a future in `loading_`, and `poll` later
 * collects it and queues the same kind of change, so such a load advances only while `poll` is
 * being called. The problems found travel in a `Report` beside the document and are logged after
 * the build, or straight away when there is no document to build.
 */
#include "engine/data/scene_loader.hpp"

#include "engine/data/scene_files.hpp"

#include <chrono>
#include <functional>

namespace engine {
namespace {

/// Progress at the points the worker reaches; the last step to 0.9 is taken on the game thread
/// when the parse is collected.
constexpr float kRead = 0.3f;
constexpr float kParsed = 0.85f;
constexpr float kHeld = 0.9f;

// The file, limits and progress are taken by value, so the worker never reaches back into the
// entry or operation that started it. `types` is only a reference and must outlive the thread.
SceneLoadOperation::Parsed parse_in_background(const TypeRegistry& types, std::filesystem::path file,
                                               LoadLimits limits,
                                               std::shared_ptr<std::atomic<float>> progress) {
    SceneLoadOperation::Parsed out;
    auto text = read_data_file(file, limits, out.report);
    progress->store(kRead);
    if (text)
        out.document = parse_document(types, *text, file.string(), limits, out.report, ExpectedDocument::scene);
    // Reached even when the file could not be read: a null document marks failure, not the
    // progress value.
    progress->store(kParsed);
    return out;
}

void build_and_log(const SceneDocument& document, World& world, Report report) {
    build_document(document, world.scene(), report);
    report.log();
}

}  // namespace

float SceneLoadOperation::progress() const {
    // Tested before `document_`, which stays set after the build; the other order would leave a
    // finished load at 0.9.
    if (done_) return 1.0f;
    if (document_) return kHeld;
    return worker_progress_->load();
}

SceneLoader::SceneLoader(World& world, SceneCatalog catalog, LoadLimits limits)
    : world_(world), catalog_(std::move(catalog)), limits_(limits) {}

// Waits for any parse still running: the worker owns nothing of the world, so this is all.
SceneLoader::~SceneLoader() = default;

bool SceneLoader::load(std::string_view name) {
    if (const CatalogEntry* e = catalog_.find(name)) return load_entry(*e);
    log::error(log::str("no scene named \"", name, "\" in the scene catalog"));
    return false;
}

bool SceneLoader::load(int build_index) {
    if (const CatalogEntry* e = catalog_.find(build_index)) return load_entry(*e);
    log::error(log::str("no scene with build index ", build_index, " in the scene catalog"));
    return false;
}

// A second call replaces the first. Releasing a future made by `std::async` waits for its thread,
// so the call can block until the earlier parse ends.
bool SceneLoader::read_ahead(std::string_view name) {
    const CatalogEntry* e = catalog_.find(name);
    if (!e) {
        log::error(log::str("no scene named \"", name, "\" in the scene catalog"));
        return false;
    }
    // As for a background load, the worker is handed this context's types.
    read_ahead_ = ReadAhead{*e, std::async(std::launch::async, parse_in_background,
                                           std::cref(TypeRegistry::current()), e->file, limits_,
                                           std::make_shared<std::atomic<float>>(0.0f))};
    return true;
}

bool SceneLoader::load_entry(const CatalogEntry& entry) {
    Report report;
    std::shared_ptr<const SceneDocument> document;
    if (read_ahead_ && read_ahead_->entry.name == entry.name && read_ahead_->entry.file == entry.file) {
        SceneLoadOperation::Parsed parsed = read_ahead_->parsed.get();
        document = std::move(parsed.document);
        report = std::move(parsed.report);
    } else {
        document = read_document(entry.file, limits_, report, ExpectedDocument::scene);
    }
    // This also drops a read-ahead of some other scene, and then waits here for its worker to
    // finish.
    read_ahead_.reset();
    if (!document) {
        report.log();
        return false;
    }
    // The callback outlives this function's locals, so it holds the document by shared pointer and
    // its own copy of the report.
    world_.change_scene(entry.name, entry.build_index, [document, report](World& world) {
        build_and_log(*document, world, report);
    });
    return true;
}

std::shared_ptr<SceneLoadOperation> SceneLoader::load_async(std::string_view name) {
    if (const CatalogEntry* e = catalog_.find(name)) return start(*e);
    log::error(log::str("no scene named \"", name, "\" in the scene catalog"));
    return nullptr;
}

std::shared_ptr<SceneLoadOperation> SceneLoader::load_async(int build_index) {
    if (const CatalogEntry* e = catalog_.find(build_index)) return start(*e);
    log::error(log::str("no scene with build index ", build_index, " in the scene catalog"));
    return nullptr;
}

std::shared_ptr<SceneLoadOperation> SceneLoader::start(const CatalogEntry& entry) {
    // The constructor is private and open to this class as a friend, which `std::make_shared`
    // could not use.
    std::shared_ptr<SceneLoadOperation> op(new SceneLoadOperation(entry));
    // The worker has no engine context of its own: it is handed this one's types, which outlive
    // it (the loader waits for it).
    op->worker_ = std::async(std::launch::async, parse_in_background, std::cref(TypeRegistry::current()),
                             entry.file, limits_, op->worker_progress_);
    // Shared ownership keeps the load going even if the caller drops the returned pointer.
    loading_.push_back(op);
    return op;
}

// With a fixed take-up each call counts as one frame, so call it once per poll: at 3, the first
// two calls return false and the third true.
bool SceneLoader::parse_due(SceneLoadOperation& op) const {
    if (!fixed_take_up_) return op.worker_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    return ++op.frames_polled_ >= *fixed_take_up_;
}

void SceneLoader::poll(World&) {
    for (const auto& op : loading_) {
        // `get` leaves the future invalid, so this test makes each parse be taken once and guards
        // `wait_for` from an empty future.
        if (op->worker_.valid() && parse_due(*op)) {
            // Waits for the worker only when a fixed take-up has come before it is done.
            SceneLoadOperation::Parsed parsed = op->worker_.get();
            op->document_ = std::move(parsed.document);
            op->report_ = std::move(parsed.report);
            if (!op->document_) {
                op->failed_ = true;
                op->report_.log();
            }
        }
        // Outside the block above, so a held load is looked at again on each poll, and a fresh
        // parse can activate in the same one.
        if (op->document_ && op->allow_activation_ && !op->activating_) activate(op);
    }
    std::erase_if(loading_, [](const auto& op) { return op->failed_ || op->activating_; });
}

void SceneLoader::activate(const std::shared_ptr<SceneLoadOperation>& op) {
    // Set before the change is queued, so that no later poll queues it again. The callback's copy
    // of `op` keeps the operation alive once `poll` has dropped it from `loading_`.
    op->activating_ = true;
    world_.change_scene(op->entry_.name, op->entry_.build_index, [op](World& world) {
        build_and_log(*op->document_, world, op->report_);
        op->done_ = true;
    });
}

namespace {
SceneLoader* loader_of(World& world) {
    auto* loader = world.find_service<SceneLoader>();
    if (!loader) log::error("scene loading asked for, but this world has no scene loader");
    return loader;
}
}  // namespace

bool load_scene(World& world, std::string_view name) {
    auto* loader = loader_of(world);
    return loader && loader->load(name);
}

bool load_scene(World& world, int build_index) {
    auto* loader = loader_of(world);
    return loader && loader->load(build_index);
}

std::shared_ptr<SceneLoadOperation> load_scene_async(World& world, std::string_view name) {
    auto* loader = loader_of(world);
    return loader ? loader->load_async(name) : nullptr;
}

std::shared_ptr<SceneLoadOperation> load_scene_async(World& world, int build_index) {
    auto* loader = loader_of(world);
    return loader ? loader->load_async(build_index) : nullptr;
}

}  // namespace engine
