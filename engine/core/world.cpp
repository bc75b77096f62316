#include "engine/core/world.hpp"

#include "engine/core/log.hpp"

#include <algorithm>
#include <chrono>
#include <thread>
#include <unordered_map>

namespace engine {

namespace {

/// Maps the parts of an original tree to their copies.
class CopyRemap final : public HandleRemap {
public:
    std::unordered_map<const Tracked*, Tracked*> map;
    Tracked* find(const Tracked* original) const override {
        auto it = map.find(original);
        return it == map.end() ? nullptr : it->second;
    }
};

struct ComponentCopy {
    const Component* from;
    Component* to;
};

void copy_contents(const SceneObject& from, SceneObject& to, CopyRemap& remap,
                   std::vector<ComponentCopy>& copies) {
    to.set_active(from.active_self());
    to.set_tag(from.tag());
    to.set_layer(from.layer());
    to.transform().set_local_position(from.transform().local_position());
    to.transform().set_local_rotation(from.transform().local_rotation());
    to.transform().set_local_scale(from.transform().local_scale());
    remap.map[&from] = &to;
    for (const auto& c : from.components()) {
        if (c->is_destroyed()) continue;
        const ComponentType* type = c->type();
        std::unique_ptr<Component> made = type ? type->create() : nullptr;
        if (!made) {
            log::error(log::str("a component on \"", from.name(),
                                "\" has no registered type and is left out of the copy"));
            continue;
        }
        made->set_enabled(c->enabled());
        Component& added = to.add_component(std::move(made), type->info());
        remap.map[c.get()] = &added;
        copies.push_back({c.get(), &added});
    }
    for (const SceneObject* child : from.children())
        if (!child->is_destroyed())
            copy_contents(*child, to.scene().create_object(child->name(), &to), remap, copies);
}

}  // namespace

void World::remove_torn(std::vector<Component*>& list) {
    std::erase_if(list, [](const Component* c) { return c->torn_down_; });
}

World::World(WorldSettings settings)
    : context_(EngineContext::current()),
      time_(settings.time),
      random_(settings.seed),
      templates_(std::make_unique<Scene>(*this, "templates", false)),
      scene_(std::make_unique<Scene>(*this, "", true)) {}

World::~World() {
    // Components go before the subsystems they may still call on their way out.
    teardown_scene(*scene_);
    teardown_scene(*templates_);
    routines_.stop_all();
    scene_.reset();
    templates_.reset();
    // Last added goes first; its slot empties before it goes, so the others never find it.
    while (!subsystems_.empty()) {
        service_slots_.clear(*subsystems_.back());
        subsystems_.pop_back();
    }
}

World::CreationBatch::~CreationBatch() {
    if (world_) world_->close_batch();
}

// ---- the frame -----------------------------------------------------------------------------

void World::step(double real_seconds) {
    const int physics_steps = time_.begin_frame(real_seconds);
    routines_.begin_frame();

    // 1. Controls first, so everything this frame sees the same input.
    each_subsystem([&](Subsystem& s) { s.read_input(*this); });
    // Components made since the last frame start before their first step of any kind.
    run_pending_starts();

    // 2. Physics catches up with game time in fixed steps.
    for (int i = 0; i < physics_steps; ++i) run_physics_step();

    // 3. What physics callbacks created starts before the frame step.
    run_pending_starts();

    // 4. The frame step, then the engine services that follow it (animation, agents, tweens).
    call_hook<&Component::on_frame>(frame_list_);
    each_subsystem([&](Subsystem& s) { s.frame(*this); });

    // 5. Scheduled calls and routines, after the frame step so they see its results.
    each_subsystem([&](Subsystem& s) { s.poll(*this); });
    run_due_calls(game_calls_, time_.time());
    run_due_calls(real_calls_, time_.real_time());
    routines_.resume_due();

    // 6. Late step: cameras follow what has moved this frame.
    call_hook<&Component::on_late_frame>(late_list_);

    // 7. Overlay pass, then drawing.
    call_hook<&Component::on_overlay>(overlay_list_);
    each_subsystem([&](Subsystem& s) { s.draw(*this); });

    // 8. Destruction and scene changes wait for the end, so no step sees half-gone objects.
    flush_destroys();
    apply_scene_change();
}

void World::run(const std::function<bool()>& keep_running) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (keep_running()) {
        const auto start = Clock::now();
        step(std::chrono::duration<double>(start - last).count());
        last = start;
        if (const int fps = time_.target_frame_rate(); fps > 0)
            std::this_thread::sleep_until(start + std::chrono::duration<double>(1.0 / fps));
    }
}

template <class F>
void World::each_subsystem(F&& f) {
    // By index: a hook may add a subsystem, which must not break the walk.
    for (std::size_t i = 0; i < subsystems_.size(); ++i) f(*subsystems_[i]);
}

void World::run_physics_step() {
    time_.begin_physics_step();
    call_hook<&Component::on_physics_step>(physics_list_);
    each_subsystem([&](Subsystem& s) { s.physics_step(*this, time_.physics_step()); });
    time_.end_physics_step();
    each_subsystem([&](Subsystem& s) { s.after_physics_step(*this); });
}

template <void (Component::*Hook)()>
void World::call_hook(std::vector<Component*>& list) {
    // By index: hooks may create components, which append to the list.
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (c->live_ && c->started_) (c->*Hook)();
    }
}

void World::run_pending_starts() {
    if (start_queue_.empty()) return;
    std::vector<Component*> not_yet;
    // By index: a start may create components that start in the same pass.
    for (std::size_t i = 0; i < start_queue_.size(); ++i) {
        Component* c = start_queue_[i];
        if (c->started_ || c->torn_down_) continue;
        if (!c->live_) {
            not_yet.push_back(c);
            continue;
        }
        c->started_ = true;
        c->start_queued_ = false;
        c->on_start();
    }
    start_queue_ = std::move(not_yet);
}

// ---- lifecycle -----------------------------------------------------------------------------

void World::request_creation(Component& c) {
    if (c.created_ || c.destroy_queued_) return;
    if (batch_depth_ > 0) {
        if (!c.creation_queued_) {
            c.creation_queued_ = true;
            creation_queue_.push_back(&c);
        }
        return;
    }
    create(c);
}

void World::close_batch() {
    if (--batch_depth_ > 0) return;
    while (!creation_queue_.empty()) {
        auto queue = std::move(creation_queue_);
        creation_queue_.clear();
        std::stable_sort(queue.begin(), queue.end(), [](const Component* a, const Component* b) {
            return a->info_.creation_order < b->info_.creation_order;
        });
        for (Component* c : queue) {
            c->creation_queued_ = false;
            if (!c->created_ && !c->destroy_queued_ && c->object_->active_in_hierarchy()) create(*c);
        }
    }
}

void World::create(Component& c) {
    c.created_ = true;
    const uint8_t hooks = c.info_.hooks;
    if (hooks & hook_physics_step) physics_list_.push_back(&c);
    if (hooks & hook_frame) frame_list_.push_back(&c);
    if (hooks & hook_late_frame) late_list_.push_back(&c);
    if (hooks & hook_overlay) overlay_list_.push_back(&c);
    c.on_create();
    enable(c);
}

void World::enable(Component& c) {
    if (c.live_ || !c.created_ || !c.enabled_ || c.destroy_queued_ ||
        !c.object_->active_in_hierarchy())
        return;
    c.live_ = true;
    queue_start(c);
    c.on_enable();
}

void World::disable(Component& c) {
    if (!c.live_) return;
    c.live_ = false;
    c.on_disable();
}

void World::queue_start(Component& c) {
    if (c.started_ || c.start_queued_) return;
    c.start_queued_ = true;
    start_queue_.push_back(&c);
}

// ---- copies --------------------------------------------------------------------------------

void copy_onto(const SceneObject& original, SceneObject& to) {
    CopyRemap remap;
    std::vector<ComponentCopy> copies;
    copy_contents(original, to, remap, copies);
    // Fields are copied once the whole tree exists, so references inside it can be remapped.
    for (const auto& [from, copy] : copies) from->type()->copy(*from, *copy, remap);
}

SceneObject& copy_tree(const SceneObject& original, Scene& scene, SceneObject* parent) {
    auto batch = scene.world().batch_creation();
    SceneObject& root = scene.create_object(original.name(), parent);
    copy_onto(original, root);
    return root;
}

SceneObject& World::instantiate(const SceneObject& original, SceneObject* parent) {
    return copy_tree(original, *scene_, parent);
}

SceneObject& World::instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                                SceneObject* parent) {
    auto batch = batch_creation();
    SceneObject& root = instantiate(original, parent);
    root.transform().set_pose(position, rotation);
    return root;
}

// ---- destruction ---------------------------------------------------------------------------

void World::destroy(SceneObject& object, double delay) {
    if (delay > 0) {
        schedule(object, delay, Clock::game, [this, h = Handle<SceneObject>(object)] {
            if (h) destroy(*h);
        });
        return;
    }
    if (object.destroy_queued_) return;
    std::vector<SceneObject*> stack{&object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->destroy_queued_ = true;
        for (SceneObject* c : o->children_) stack.push_back(c);
    }
    destroy_queue_.push_back(Handle<Tracked>(&object));
}

void World::destroy(Component& component, double delay) {
    if (delay > 0) {
        schedule(component, delay, Clock::game, [this, h = Handle<Component>(component)] {
            if (h) destroy(*h);
        });
        return;
    }
    if (component.destroy_queued_) return;
    component.destroy_queued_ = true;
    destroy_queue_.push_back(Handle<Tracked>(&component));
}

void World::teardown(SceneObject& object) {
    std::vector<SceneObject*> tree{&object};
    for (std::size_t i = 0; i < tree.size(); ++i)
        for (SceneObject* c : tree[i]->children_) tree.push_back(c);
    // The whole tree is disabled before any of it is destroyed.
    for (SceneObject* o : tree) {
        o->destroy_queued_ = true;
        for (auto& c : o->components_) {
            disable(*c);
            c->stop_all_routines();
        }
        o->active_in_hierarchy_ = false;
    }
    for (SceneObject* o : tree) {
        for (auto& c : o->components_) {
            if (c->created_ && !c->torn_down_) c->on_destroy();
            c->destroy_queued_ = true;
            c->torn_down_ = true;
        }
    }
    object.scene_->detach(object);
    for (SceneObject* o : tree) o->torn_down_ = true;
    freed_anything_ = true;
}

void World::teardown(Component& c) {
    if (c.torn_down_) return;
    disable(c);
    c.stop_all_routines();
    if (c.created_) c.on_destroy();
    c.torn_down_ = true;
    lost_components_.push_back(Handle<SceneObject>(c.object_));
    freed_anything_ = true;
}

void World::teardown_scene(Scene& scene) {
    std::vector<SceneObject*> all;
    for (auto& o : scene.objects_)
        if (!o->torn_down_) all.push_back(o.get());
    for (SceneObject* o : all) {
        for (auto& c : o->components_) {
            disable(*c);
            c->stop_all_routines();
        }
        o->active_in_hierarchy_ = false;
        o->destroy_queued_ = true;
    }
    for (SceneObject* o : all) {
        for (auto& c : o->components_) {
            if (c->created_ && !c->torn_down_) c->on_destroy();
            c->destroy_queued_ = true;
            c->torn_down_ = true;
        }
        o->torn_down_ = true;
    }
    freed_anything_ = true;
    compact_lists();
}

void World::flush_destroys() {
    // Destroy hooks may destroy more; a few rounds settle it, the rest waits a frame.
    for (int round = 0; round < 8 && !destroy_queue_.empty(); ++round) {
        auto queue = std::move(destroy_queue_);
        destroy_queue_.clear();
        for (const auto& h : queue) {
            Tracked* t = h.get();
            if (auto* o = dynamic_cast<SceneObject*>(t)) {
                if (!o->torn_down_) teardown(*o);
            } else if (auto* c = dynamic_cast<Component*>(t)) {
                teardown(*c);
            }
        }
    }
    if (!freed_anything_) return;
    compact_lists();
    for (const auto& h : lost_components_) {
        if (SceneObject* o = h.get(); o && !o->torn_down_)
            std::erase_if(o->components_, [](const auto& c) { return c->torn_down_; });
    }
    lost_components_.clear();
    scene_->free_destroyed();
    templates_->free_destroyed();
    freed_anything_ = false;
}

void World::compact_lists() {
    remove_torn(physics_list_);
    remove_torn(frame_list_);
    remove_torn(late_list_);
    remove_torn(overlay_list_);
    remove_torn(start_queue_);
    remove_torn(creation_queue_);
}

// ---- scene changes -------------------------------------------------------------------------

void World::change_scene(std::string name, int build_index, std::function<void(World&)> build) {
    pending_scene_ = std::make_unique<PendingScene>(
        PendingScene{std::move(name), build_index, std::move(build)});
}

void World::apply_scene_change() {
    if (!pending_scene_) return;
    auto pending = std::move(pending_scene_);
    teardown_scene(*scene_);
    lost_components_.clear();
    freed_anything_ = false;
    scene_ = std::make_unique<Scene>(*this, pending->name, true);
    scene_->set_build_index(pending->build_index);
    // Calls whose owners went with the old scene would only wait in the heaps.
    for (auto* heap : {&game_calls_, &real_calls_}) {
        std::erase_if(*heap, [](const ScheduledCall& c) { return !c.owner; });
        std::make_heap(heap->begin(), heap->end(), std::greater<>{});
    }
    each_subsystem([&](Subsystem& s) { s.scene_cleared(*this); });
    {
        auto batch = batch_creation();
        if (pending->build) pending->build(*this);
    }
    each_subsystem([&](Subsystem& s) { s.scene_changed(*this); });
}

// ---- scheduled calls -----------------------------------------------------------------------

void World::schedule(const Tracked& owner, double delay, Clock clock, std::function<void()> action,
                     std::string name) {
    auto& heap = clock == Clock::game ? game_calls_ : real_calls_;
    const double now = clock == Clock::game ? time_.time() : time_.real_time();
    heap.push_back({now + std::max(delay, 0.0), call_order_++,
                    Handle<Tracked>(const_cast<Tracked*>(&owner)), std::move(name),
                    std::move(action)});
    std::push_heap(heap.begin(), heap.end(), std::greater<>{});
}

void World::run_due_calls(std::vector<ScheduledCall>& heap, double now) {
    // Calls scheduled while this pass runs wait for the next, so a zero delay cannot loop.
    const uint64_t limit = call_order_;
    std::vector<ScheduledCall> later;
    while (!heap.empty() && heap.front().due <= now) {
        std::pop_heap(heap.begin(), heap.end(), std::greater<>{});
        ScheduledCall call = std::move(heap.back());
        heap.pop_back();
        if (call.cancelled || !call.owner) continue;
        if (call.order >= limit) {
            later.push_back(std::move(call));
            continue;
        }
        call.action();
    }
    for (auto& call : later) {
        heap.push_back(std::move(call));
        std::push_heap(heap.begin(), heap.end(), std::greater<>{});
    }
}

void World::cancel_scheduled(const Tracked& owner, std::string_view name) {
    for (auto* heap : {&game_calls_, &real_calls_})
        for (auto& call : *heap)
            if (call.owner.index() == owner.slot_index() && call.owner.get() == &owner &&
                (name.empty() || call.name == name))
                call.cancelled = true;
}

bool World::is_scheduled(const Tracked& owner, std::string_view name) const {
    for (const auto* heap : {&game_calls_, &real_calls_})
        for (const auto& call : *heap)
            if (!call.cancelled && call.owner.get() == &owner && (name.empty() || call.name == name))
                return true;
    return false;
}

}  // namespace engine
