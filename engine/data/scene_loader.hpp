#pragma once
/// Loading the scenes of the catalog by name or build index. A load takes effect at the end of
/// the frame (the old scene's objects are disabled, then destroyed, by the world); a background
/// load reads and parses the file on a worker thread and builds the objects on the game thread.

#include "engine/data/report.hpp"
#include "engine/data/scene_catalog.hpp"

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SceneDocument;

/// A background scene load. Progress runs to 0.9 while the file is read and parsed; it stays
/// there while activation is held back, and reads 1 once the new scene is in place. A load whose
/// file cannot be read never completes (the error is in the log).
class SceneLoadOperation final : public AsyncOperation {
public:
    bool is_done() const override { return done_; }
    float progress() const override;

    /// Whether the loaded scene may replace the current one as soon as it is parsed (the
    /// default). Held back, the load waits at 0.9.
    bool allow_activation() const { return allow_activation_; }
    void set_allow_activation(bool allow) { allow_activation_ = allow; }

    /// Parsed and waiting for activation (or activating).
    bool ready() const { return document_ != nullptr; }
    /// The file could not be read or parsed.
    bool failed() const { return failed_; }
    const std::string& scene_name() const { return entry_.name; }
    int build_index() const { return entry_.build_index; }

    /// Outcome of the worker's part.
    struct Parsed {
        std::shared_ptr<const SceneDocument> document;
        Report report;
    };

private:
    friend class SceneLoader;
    explicit SceneLoadOperation(CatalogEntry entry) : entry_(std::move(entry)) {}

    CatalogEntry entry_;
    std::shared_ptr<std::atomic<float>> worker_progress_ = std::make_shared<std::atomic<float>>(0.0f);
    std::future<Parsed> worker_;
    std::shared_ptr<const SceneDocument> document_;
    Report report_;
    int frames_polled_ = 0;
    bool allow_activation_ = true;
    bool activating_ = false;
    bool done_ = false;
    bool failed_ = false;
};

/// The world's scene loader: add it once (`world.add_subsystem<SceneLoader>(world, catalog)`);
/// components reach it through `load_scene` and `load_scene_async`.
class SceneLoader final : public Subsystem {
public:
    SceneLoader(World& world, SceneCatalog catalog, LoadLimits limits = {});
    ~SceneLoader() override;

    const SceneCatalog& catalog() const { return catalog_; }

    /// Reads the scene now and switches to it at the end of this frame. False (with a diagnostic
    /// line) when the catalog has no such scene or its file cannot be read; the current scene
    /// stays.
    bool load(std::string_view name);
    bool load(int build_index);
    /// Starts reading and parsing the scene on a worker thread, so that the next `load` of it
    /// takes that document (waiting for it if need be) instead of reading the file then: a start
    /// that knows its first scene reads it while it loads the templates. The next load of any
    /// scene ends the read-ahead. False (with a diagnostic line) for a scene not in the catalog.
    bool read_ahead(std::string_view name);
    /// Starts a background load; null (with a diagnostic line) for a scene not in the catalog.
    std::shared_ptr<SceneLoadOperation> load_async(std::string_view name);
    std::shared_ptr<SceneLoadOperation> load_async(int build_index);

    /// For runs of fixed frames (headless, replays, recordings, the bot): a background load's
    /// parse is taken up at the `frames`th frame after the load starts, that frame waiting for
    /// the worker if it is behind, so the frame a scene comes in never depends on the worker's
    /// speed. Unset (the default, a person's real-time window): taken up at the first frame
    /// after the worker is done, never waiting.
    void set_fixed_take_up(std::optional<int> frames) { fixed_take_up_ = frames; }

    /// Collects finished parses and activates loads that may go.
    void poll(World& world) override;

private:
    bool parse_due(SceneLoadOperation& op) const;
    bool load_entry(const CatalogEntry& entry);
    std::shared_ptr<SceneLoadOperation> start(const CatalogEntry& entry);
    void activate(const std::shared_ptr<SceneLoadOperation>& op);

    World& world_;
    SceneCatalog catalog_;
    LoadLimits limits_;
    std::vector<std::shared_ptr<SceneLoadOperation>> loading_;
    std::optional<int> fixed_take_up_;
    struct ReadAhead {
        CatalogEntry entry;
        std::future<SceneLoadOperation::Parsed> parsed;
    };
    std::optional<ReadAhead> read_ahead_;
};

/// Through the world's `SceneLoader`; false or null (with a diagnostic line) without one.
bool load_scene(World& world, std::string_view name);
bool load_scene(World& world, int build_index);
std::shared_ptr<SceneLoadOperation> load_scene_async(World& world, std::string_view name);
std::shared_ptr<SceneLoadOperation> load_scene_async(World& world, int build_index);

}  // namespace engine
