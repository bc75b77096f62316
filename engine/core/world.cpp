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

void World::remove_gone(std::vector<Component*>& list) {
    std::erase_if(list, [](const Component* c) { return c->stage_ == LifeStage::gone; });
}

void World::remove_gone(std::vector<HookEntry>& list) {
    std::erase_if(list, [](const HookEntry& e) { return e.component->stage_ == LifeStage::gone; });
}

namespace {
// For a component whose class is not the one its hook calls were made for.
void virtual_physics_step(Component& c) { c.on_physics_step(); }
void virtual_frame(Component& c) { c.on_frame(); }
void virtual_late_frame(Component& c) { c.on_late_frame(); }
void virtual_overlay(Component& c) { c.on_overlay(); }
}  // namespace

World::World(WorldSettings settings)
    : context_(EngineContext::current()),
      time_(settings.time),
      random_(settings.seed),
      templates_(std::make_unique<Scene>(*this, "templates", false)),
      scene_(std::make_unique<Scene>(*this, "", true)) {}

World::~World() {
    // Components go before the subsystems they may still call on their way out.
    tear_down_scene(*scene_);
    tear_down_scene(*templates_);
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

void World::step(double real_seconds) {
    const int physics_steps = time_.begin_frame(real_seconds);
    routines_.begin_frame();

    // The phases as docs/frame.md numbers them.
    // 1. Controls first, so everything this frame sees the same input.
    each_subsystem([&](Subsystem& s) { s.read_input(*this); });
    // 2. Components made since the last frame start before their first step of any kind.
    run_pending_starts();

    // 3. Physics catches up with game time in fixed steps; what its callbacks created starts
    // before the frame step.
    for (int i = 0; i < physics_steps; ++i) run_physics_step();
    run_pending_starts();

    // 4. The frame step, then the engine services that follow it (animation, agents, tweens).
    call_hook(frame_list_);
    each_subsystem([&](Subsystem& s) { s.frame(*this); });

    // 5. Scheduled calls, then routines, after the frame step so they see its results.
    each_subsystem([&](Subsystem& s) { s.poll(*this); });
    routines_.resume_due();

    // 6. Late step: cameras follow what has moved this frame.
    call_hook(late_list_);

    // 7. Overlay pass, then drawing.
    call_hook(overlay_list_);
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
    call_hook(physics_list_);
    each_subsystem([&](Subsystem& s) { s.physics_step(*this, time_.physics_step()); });
    time_.end_physics_step();
    each_subsystem([&](Subsystem& s) { s.after_physics_step(*this); });
}

void World::call_hook(const std::vector<HookEntry>& list) {
    // By index: hooks may create components, which append to the list (and may grow
    // `taking_part_`). Only the list and the dense flags are read here, never a component that
    // sits the frame out.
    for (std::size_t i = 0; i < list.size(); ++i) {
        const HookEntry e = list[i];
        if (taking_part_[e.slot]) e.call(*e.component);
    }
}

void World::note_taking_part(const Component& c) {
    const uint32_t slot = c.slot_index();
    if (slot >= taking_part_.size()) taking_part_.resize(std::size_t(slot) + 1, 0);
    taking_part_[slot] = c.active_and_enabled_ && c.stage_ == LifeStage::started;
}

void World::run_pending_starts() {
    if (start_queue_.empty()) return;
    std::vector<Component*> not_yet;
    // By index: a start may create components that start in the same pass.
    for (std::size_t i = 0; i < start_queue_.size(); ++i) {
        Component* c = start_queue_[i];
        if (c->stage_ != LifeStage::awaiting_start) continue;
        if (!c->active_and_enabled_) {
            not_yet.push_back(c);
            continue;
        }
        move_to(*c, LifeStage::started);
        c->on_start();
    }
    start_queue_ = std::move(not_yet);
}

void World::move_to(Component& c, LifeStage stage) {
        switch (stage) {
    case LifeStage::made:
        break;
    case LifeStage::awaiting_creation:
        creation_queue_.push_back(&c);
        break;
    case LifeStage::created: {
        const uint8_t hooks = c.info_.hooks;
        const HookCalls* own = c.info_.calls;
        const uint32_t slot = c.slot_index();
        if (hooks & hook_physics_step)
            physics_list_.push_back({&c, own ? own->physics_step : &virtual_physics_step, slot});
        if (hooks & hook_frame) frame_list_.push_back({&c, own ? own->frame : &virtual_frame, slot});
        if (hooks & hook_late_frame)
            late_list_.push_back({&c, own ? own->late_frame : &virtual_late_frame, slot});
        if (hooks & hook_overlay)
            overlay_list_.push_back({&c, own ? own->overlay : &virtual_overlay, slot});
        break;
    }
    case LifeStage::awaiting_start:
        start_queue_.push_back(&c);
        break;
    case LifeStage::started:
        break;
    case LifeStage::being_destroyed:
    case LifeStage::gone:
        // Out of every lookup from here on; the lists drop it at the next compaction.
        if (!c.destroy_asked_ && c.object_) c.object_->scene_->layout_changed();
        c.destroy_asked_ = true;
        break;
    }
    c.stage_ = stage;
    note_taking_part(c);
}

void World::request_creation(Component& c) {
    if (c.destroy_asked_ || (c.stage_ != LifeStage::made && c.stage_ != LifeStage::awaiting_creation))
        return;
    if (batch_depth_ > 0) {
        if (c.stage_ == LifeStage::made) move_to(c, LifeStage::awaiting_creation);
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
            if (c->stage_ != LifeStage::awaiting_creation) continue;
            // Back to waiting for its object when that went inactive meanwhile.
            move_to(*c, LifeStage::made);
            if (!c->destroy_asked_ && c->object_->active_in_hierarchy()) create(*c);
        }
    }
}

void World::create(Component& c) {
    move_to(c, LifeStage::created);
    c.on_create();
    enable(c);
}

void World::enable(Component& c) {
    if (c.active_and_enabled_ || !c.is_created() || !c.enabled_ || c.destroy_asked_ ||
        !c.object_->active_in_hierarchy())
        return;
    c.active_and_enabled_ = true;
    if (c.stage_ == LifeStage::created) move_to(c, LifeStage::awaiting_start);
    note_taking_part(c);
    c.on_enable();
}

void World::disable(Component& c) {
    if (!c.active_and_enabled_) return;
    c.active_and_enabled_ = false;
    note_taking_part(c);
    c.on_disable();
}

void World::retire(Component& c) {
    disable(c);
    c.stop_all_routines();
}

void World::finish(Component& c) {
    if (c.stage_ == LifeStage::gone || c.stage_ == LifeStage::being_destroyed) return;
    if (c.is_created()) {
        move_to(c, LifeStage::being_destroyed);
        c.on_destroy();
    }
    // Its calls go with it, even those its own `on_destroy` set.
    routines_.end_calls(c);
    move_to(c, LifeStage::gone);
}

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

void World::destroy(SceneObject& object, double delay) {
    if (delay > 0) {
        // The world's own call: only the handle knows whether the object is still there.
        routines_.schedule_call(nullptr, delay, Clock::game, [this, h = Handle<SceneObject>(object)] {
            if (h) destroy(*h);
        });
        return;
    }
    if (object.destroy_queued_) return;
    object.scene_->layout_changed();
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
        component.schedule(delay, [this, h = Handle<Component>(component)] {
            if (h) destroy(*h);
        });
        return;
    }
    if (component.destroy_asked_) return;
    component.destroy_asked_ = true;
    if (component.object_) component.object_->scene_->layout_changed();
    destroy_queue_.push_back(Handle<Tracked>(&component));
}

void World::tear_down(const std::vector<SceneObject*>& objects) {
    // The whole set is disabled before any of it is destroyed, so no `on_destroy` meets a
    // neighbour that still takes part in the frame.
    for (SceneObject* o : objects) {
        for (auto& c : o->components_) retire(*c);
        o->active_in_hierarchy_ = false;
        o->destroy_queued_ = true;
        o->scene_->layout_changed();
    }
    for (SceneObject* o : objects) {
        for (auto& c : o->components_) finish(*c);
        o->torn_down_ = true;
    }
    freed_anything_ = true;
}

void World::tear_down(SceneObject& object) {
    std::vector<SceneObject*> tree{&object};
    for (std::size_t i = 0; i < tree.size(); ++i)
        for (SceneObject* c : tree[i]->children_) tree.push_back(c);
    tear_down(tree);
    object.scene_->detach(object);
}

void World::tear_down(Component& c) {
    if (c.stage_ == LifeStage::gone) return;
    retire(c);
    finish(c);
    lost_components_.push_back(Handle<SceneObject>(c.object_));
    freed_anything_ = true;
}

void World::tear_down_scene(Scene& scene) {
    std::vector<SceneObject*> all;
    for (auto& o : scene.objects_)
        if (!o->torn_down_) all.push_back(o.get());
    tear_down(all);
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
                if (!o->torn_down_) tear_down(*o);
            } else if (auto* c = dynamic_cast<Component*>(t)) {
                tear_down(*c);
            }
        }
    }
    if (!freed_anything_) return;
    compact_lists();
    for (const auto& h : lost_components_) {
        if (SceneObject* o = h.get(); o && !o->torn_down_)
            std::erase_if(o->components_,
                          [](const auto& c) { return c->stage_ == LifeStage::gone; });
    }
    lost_components_.clear();
    scene_->free_destroyed();
    templates_->free_destroyed();
    freed_anything_ = false;
}

void World::compact_lists() {
    remove_gone(physics_list_);
    remove_gone(frame_list_);
    remove_gone(late_list_);
    remove_gone(overlay_list_);
    remove_gone(start_queue_);
    remove_gone(creation_queue_);
}

void World::change_scene(std::string name, int build_index, std::function<void(World&)> build) {
    pending_scene_ = std::make_unique<PendingScene>(
        PendingScene{std::move(name), build_index, std::move(build)});
}

void World::apply_scene_change() {
    if (!pending_scene_) return;
    auto pending = std::move(pending_scene_);
    tear_down_scene(*scene_);
    lost_components_.clear();
    freed_anything_ = false;
    scene_ = std::make_unique<Scene>(*this, pending->name, true);
    scene_->set_build_index(pending->build_index);
    // Calls and routines that went with the old scene would only wait in the heaps.
    routines_.drop_stopped_timers();
    each_subsystem([&](Subsystem& s) { s.scene_cleared(*this); });
    {
        auto batch = batch_creation();
        if (pending->build) pending->build(*this);
    }
    each_subsystem([&](Subsystem& s) { s.scene_changed(*this); });
}

}  // namespace engine
