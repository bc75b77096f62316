#pragma once
#include "engine/core/engine_context.hpp"
#include "engine/core/random.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/service_slots.hpp"
#include "engine/core/time.hpp"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class World;

/// An engine service that takes part in the frame (input, physics, animation, drawing...). Each
/// hook runs at one fixed point of `World::step`; the phases are those of docs/frame.md.
class Subsystem {
public:
    virtual ~Subsystem() = default;
    /// Phase 1: read the controls for this frame.
    virtual void read_input(World&) {}
    /// Phase 3, once per physics step, after the components' `on_physics_step`.
    virtual void physics_step(World&, double /*step_seconds*/) {}
    /// Phase 3, after each physics step: trigger enter and exit callbacks.
    virtual void after_physics_step(World&) {}
    /// Phase 4, after every `on_frame`: animation, navigation agents, tweens.
    virtual void frame(World&) {}
    /// Phase 5, before scheduled calls and routines resume: advance asynchronous operations.
    virtual void poll(World&) {}
    /// Phase 7, after the overlay pass: draw the frame.
    virtual void draw(World&) {}
    /// During a scene change, once the old scene is gone and before the new one is built: what a
    /// scene set that must not outlive it goes back to its default here.
    virtual void scene_cleared(World&) {}
    /// After a scene change, once the new scene is built.
    virtual void scene_changed(World&) {}
};

struct WorldSettings {
    uint64_t seed = 1;
    TimeSettings time;
};

/// The game world: the current scene, the template store, the clocks, the random source, the
/// routine scheduler and the engine's subsystems. `step` runs one frame. It belongs to the engine
/// context current when it is made, which must outlive it.
class World {
public:
    explicit World(WorldSettings settings = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The engine context this world was made in.
    EngineContext& context() const { return context_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    Scene& scene() { return *scene_; }
    const Scene& scene() const { return *scene_; }
    /// Template objects: not in play, copied into the scene with `instantiate`.
    Scene& templates() { return *templates_; }
    RoutineScheduler& routines() { return routines_; }

    SceneObject& create_object(std::string name, SceneObject* parent = nullptr) {
        return scene_->create_object(std::move(name), parent);
    }
    /// Copies a tree (a template or a scene object) into the scene at a world pose. Handles inside
    /// the copy that pointed into the original point into the copy; others are kept.
    SceneObject& instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                             SceneObject* parent = nullptr);
    /// Copies a tree keeping the original's local pose, under `parent` or at the root.
    SceneObject& instantiate(const SceneObject& original, SceneObject* parent = nullptr);

    /// Destroys at the end of this frame, or after `delay` seconds of game time.
    void destroy(SceneObject& object, double delay = 0.0);
    void destroy(Component& component, double delay = 0.0);

    /// Loads another scene at the end of the frame: the current scene's components are disabled,
    /// then destroyed, then `build` fills the new scene (its components created as one batch).
    void change_scene(std::string name, int build_index, std::function<void(World&)> build);
    bool scene_change_pending() const { return pending_scene_ != nullptr; }

    /// While alive, components that become active wait; when the last batch closes they are
    /// created in creation order (then scene order), so a whole tree is in place before any
    /// `on_create` runs.
    class [[nodiscard]] CreationBatch {
    public:
        explicit CreationBatch(World& world) : world_(&world) { ++world.batch_depth_; }
        CreationBatch(CreationBatch&& o) noexcept : world_(std::exchange(o.world_, nullptr)) {}
        CreationBatch(const CreationBatch&) = delete;
        ~CreationBatch();

    private:
        World* world_;
    };
    CreationBatch batch_creation() { return CreationBatch(*this); }

    /// Runs one frame that took `real_seconds` of real time. Deterministic: tests and the
    /// headless runner drive the world with it.
    void step(double real_seconds);
    /// Steps in real time at the target frame rate until `keep_running` says no.
    void run(const std::function<bool()>& keep_running);

    /// Adds a service that takes part in the frame; services run their hooks in the order they
    /// were added. A world holds at most one service of each type (a second one throws). The
    /// service lives as long as the world.
    template <class S, class... Args>
    S& add_subsystem(Args&&... args) {
        auto s = std::make_unique<S>(std::forward<Args>(args)...);
        S& ref = *s;
        service_slots_.fill(detail::service_slot<S>(), ref, typeid(S));
        subsystems_.push_back(std::move(s));
        return ref;
    }
    /// The service of type `S`, or null when the world was made without one. Never adds one.
    template <class S>
    S* find_service() const {
        return static_cast<S*>(service_slots_.at(detail::service_slot<S>()));
    }
    /// The service of type `S`, for code that cannot do without it; throws `MissingService`
    /// naming the type when the world was made without one. Never adds one.
    template <class S>
    S& service() const {
        if (S* found = find_service<S>()) return *found;
        throw MissingService(typeid(S));
    }

    /// Scheduled calls pending in this world.
    std::size_t scheduled_count() const { return routines_.call_count(); }

    /// Grows each time a transform of this world changes (see `Transform::change_count`), so a
    /// copy of poses can tell at a glance that nothing moved. Compare readings for equality only.
    uint64_t pose_changes() const { return pose_changes_; }

private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;

    void note_pose_change() { ++pose_changes_; }

    struct PendingScene {
        std::string name;
        int build_index;
        std::function<void(World&)> build;
    };

    // Lifecycle, driven by SceneObject and Component. `move_to` is the one place a component's
    // stage changes, and it keeps the lists that go with each stage.
    void move_to(Component& c, LifeStage stage);
    void request_creation(Component& c);
    void create(Component& c);
    void enable(Component& c);
    void disable(Component& c);
    /// Takes a component out of the frame: disabled, its routines ended.
    void retire(Component& c);
    /// Destroys a retired component: `on_destroy` if it was created, then gone.
    void finish(Component& c);

    // Frame phases.
    void run_pending_starts();
    void run_physics_step();
    template <class F>
    void each_subsystem(F&& f);
    /// One component listed for one per-frame hook, with the call that reaches its override.
    struct HookEntry {
        Component* component;
        void (*call)(Component&);
        uint32_t slot;
    };
    void call_hook(const std::vector<HookEntry>& list);
    /// Keeps `taking_part_` in step with the component's stage and flags.
    void note_taking_part(const Component& c);
    void flush_destroys();
    /// The one teardown path: retires every component of `objects`, then finishes them all.
    void tear_down(const std::vector<SceneObject*>& objects);
    void tear_down(SceneObject& object);
    void tear_down(Component& component);
    void tear_down_scene(Scene& scene);
    void compact_lists();
    static void remove_gone(std::vector<Component*>& list);
    static void remove_gone(std::vector<HookEntry>& list);
    void apply_scene_change();
    void close_batch();

    EngineContext& context_;
    Time time_;
    Random random_;
    RoutineScheduler routines_{time_};
    std::unique_ptr<Scene> templates_;
    std::unique_ptr<Scene> scene_;
    std::vector<std::unique_ptr<Subsystem>> subsystems_;
    detail::ServiceSlots service_slots_;

    std::vector<HookEntry> physics_list_;
    std::vector<HookEntry> frame_list_;
    std::vector<HookEntry> late_list_;
    std::vector<HookEntry> overlay_list_;
    // Whether the component in a handle slot is started and enabled on an active object, by slot:
    // the hook loops read this dense array instead of every component's own memory.
    std::vector<uint8_t> taking_part_;
    std::vector<Component*> start_queue_;
    std::vector<Component*> creation_queue_;
    int batch_depth_ = 0;

    std::vector<Handle<Tracked>> destroy_queue_;
    std::vector<Handle<SceneObject>> lost_components_;
    bool freed_anything_ = false;
    std::unique_ptr<PendingScene> pending_scene_;
    uint64_t pose_changes_ = 0;
};

}  // namespace engine
