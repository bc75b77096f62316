/*
 * Keeps poses and active states in the object tree consistent while objects are moved, reparented,
 * switched on or off and given components. A transform holds local values and caches the world
 * ones: a change marks the subtree stale, and a recompute brings the parent up to date first.
 * Setters that take world values convert them through the current parent. Active state flows from
 * parent to child, and a flip hands the object's components to the world to be created, enabled or
 * retired.
 */
#include "engine/core/object.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/world.hpp"

#include <algorithm>

namespace engine {

namespace {
// An axis with zero scale yields 0 instead of infinity or NaN, so a collapsed parent cannot spoil
// a child's local values.
Vec3 safe_divide(Vec3 v, Vec3 by) {
    auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {div(v.x, by.x), div(v.y, by.y), div(v.z, by.z)};
}
}  // namespace

Transform* Transform::parent() const {
    SceneObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

void Transform::recompute() const {
    const Transform* p = parent();
    if (!p) {
        world_position_ = local_position_;
        world_rotation_ = local_rotation_;
        world_scale_ = local_scale_;
    } else {
        p->refresh();
        // Scale, then rotate, then move: under an unrotated parent at x = 10 with scale 2, local x
        // = 3 lands at 16. Scales multiply per axis, so the skew of a rotated child under an
        // uneven scale is not represented.
        world_position_ = p->world_position_ + p->world_rotation_ * (p->world_scale_ * local_position_);
        world_rotation_ = glm::normalize(p->world_rotation_ * local_rotation_);
        world_scale_ = p->world_scale_ * local_scale_;
    }
    stale_ = false;
}

void Transform::changed() {
    // Stopping here relies on a stale transform having only stale descendants, which holds because
    // recomputing a child refreshes its parent first. Several writes with no recompute between
    // them therefore raise the change count once.
    if (stale_) return;
    stale_ = true;
    ++change_count_;
    owner_.world().note_pose_change();
    for (SceneObject* child : owner_.children()) child->transform().changed();
}

void Transform::layer_changed() {
    // Counts as a change for those watching the counter, but the cached pose stays valid, so
    // nothing is marked stale.
    ++change_count_;
    owner_.world().note_pose_change();
}

void Transform::set_position(Vec3 world_position) {
    const Transform* p = parent();
    local_position_ = p ? p->inverse_transform_point(world_position) : world_position;
    changed();
}

void Transform::set_rotation(Quat world_rotation) {
    const Transform* p = parent();
    local_rotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * world_rotation : world_rotation);
    changed();
}

void Transform::set_pose(Vec3 world_position, Quat world_rotation) {
    set_position(world_position);
    set_rotation(world_rotation);
}

Vec3 Transform::transform_point(Vec3 local_point) const {
    return position() + rotation() * (lossy_scale() * local_point);
}

Vec3 Transform::inverse_transform_point(Vec3 world_point) const {
    // Undoes transform_point in reverse order: with the parent at x = 10 and scale 2, world 16
    // becomes 6, then 3.
    return safe_divide(glm::inverse(rotation()) * (world_point - position()), lossy_scale());
}

void Transform::translate(Vec3 offset, Space space) {
    set_position(position() + (space == Space::self ? rotation() * offset : offset));
}

void Transform::rotate(Vec3 euler_degrees, Space space) {
    Quat delta = euler(euler_degrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::self) set_local_rotation(local_rotation_ * delta);
    else set_rotation(delta * rotation());
}

void Transform::rotate(Vec3 axis_dir, float degrees, Space space) {
    Quat delta = angle_axis(degrees, axis_dir);
    if (space == Space::self) set_local_rotation(local_rotation_ * delta);
    else set_rotation(delta * rotation());
}

void Transform::look_at(Vec3 world_point, Vec3 world_up) {
    Vec3 dir = world_point - position();
    // A target at practically the same position gives no direction, so the rotation is kept.
    if (length(dir) > 1e-6f) set_rotation(look_rotation(dir, world_up));
}

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

World& SceneObject::world() const { return scene_->world(); }

bool SceneObject::in_play() const { return scene_->in_play(); }

void SceneObject::set_tag(std::string tag) {
    if (tag == tag_) return;
    tag_ = std::move(tag);
    scene_->layout_changed();
}

void SceneObject::set_layer(int layer) {
    if (layer < 0 || layer > 31) {
        log::warn(log::str("layer ", layer, " for \"", name_, "\" is outside 0..31; kept ", layer_));
        return;
    }
    if (layer == layer_) return;
    layer_ = layer;
    transform_.layer_changed();
}

void SceneObject::set_active(bool active) {
    if (active_self_ == active) return;
    active_self_ = active;
    // A root has no parent to hold it back, hence true. Under an inactive parent only the object's
    // own flag changes.
    refresh_active(parent_ ? parent_->active_in_hierarchy_ : true);
}

void SceneObject::refresh_active(bool parent_active) {
    const bool now = active_self_ && parent_active && in_play() && !destroy_queued_;
    // Descendants depend on this result alone, so an unchanged one ends the walk here.
    if (now == active_in_hierarchy_) return;
    active_in_hierarchy_ = now;
    scene_->layout_changed();
    World& w = world();
    // Hooks may add components or rearrange children: walk snapshots, re-checking as we go.
    std::vector<Component*> snapshot;
    snapshot.reserve(components_.size());
    for (auto& c : components_) snapshot.push_back(c.get());
    for (Component* c : snapshot) {
        // A hook may have flipped this object again; that nested call has already dealt with the
        // components, so the rest of this pass would be out of date.
        if (now != active_in_hierarchy_) break;
        if (now) {
            // Components that were never created go through creation, and the others are only
            // enabled again.
            if (!c->is_created()) w.request_creation(*c);
            else w.enable(*c);
        } else {
            w.retire(*c);
        }
    }
    auto children = children_;
    // Skips children that a hook moved elsewhere, and passes on the current state, which may
    // differ from `now`.
    for (SceneObject* child : children)
        if (child->parent_ == this) child->refresh_active(active_in_hierarchy_);
}

void SceneObject::set_parent(SceneObject* parent, bool keep_world_pose) {
    if (parent == parent_) return;
    // Either case would close a loop in the tree, and walks up the parents would never end.
    if (parent && (parent == this || parent->is_descendant_of(*this))) {
        log::error(log::str("\"", name_, "\" cannot become a child of its own descendant"));
        return;
    }
    if (parent && parent->scene_ != scene_) {
        log::error(log::str("\"", name_, "\" cannot move to a parent in another scene"));
        return;
    }
    // Read before detaching, since world values depend on the old parent.
    const Vec3 position = transform_.position();
    const Quat rotation = transform_.rotation();
    const Vec3 scale = transform_.lossy_scale();
    scene_->detach(*this);
    scene_->attach(*this, parent);
    if (keep_world_pose) {
        transform_.set_position(position);
        transform_.set_rotation(rotation);
        // World scale 6 under a parent of scale 2 becomes local 3.
        transform_.set_local_scale(parent ? safe_divide(scale, parent->transform_.lossy_scale()) : scale);
    }
    refresh_active(parent ? parent->active_in_hierarchy_ : true);
}

SceneObject* SceneObject::child(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

// Follows one name per level: "a/b" looks for "a" here, then "b" in it. The first match is taken
// without backtracking, so a later sibling also named "a" is not tried. An empty path gives null,
// and a trailing slash is ignored.
SceneObject* SceneObject::find_child(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty() && at) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (SceneObject* c : at->children_)
            if (c->name_ == part && !c->destroy_queued_) {
                next = c;
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at == this ? nullptr : const_cast<SceneObject*>(at);
}

// Depth first: a match below the first child wins over the second child itself. An object queued
// for destruction hides its whole subtree.
SceneObject* SceneObject::find_descendant(std::string_view name) const {
    for (SceneObject* c : children_) {
        if (c->destroy_queued_) continue;
        if (c->name_ == name) return c;
        if (SceneObject* found = c->find_descendant(name)) return found;
    }
    return nullptr;
}

SceneObject& SceneObject::root() {
    SceneObject* at = this;
    while (at->parent_) at = at->parent_;
    return *at;
}

bool SceneObject::is_descendant_of(const SceneObject& ancestor) const {
    for (const SceneObject* p = parent_; p; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

int SceneObject::sibling_index() const {
    const auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    return it == siblings.end() ? -1 : int(it - siblings.begin());
}

void SceneObject::set_sibling_index(int index) {
    auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    std::erase(siblings, this);
    // Clamped after the removal, so the index counts the remaining siblings: moving A to 2 in A,
    // B, C gives B, C, A.
    index = std::clamp(index, 0, int(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

Component& SceneObject::add_component(std::unique_ptr<Component> component, ComponentInfo info) {
    Component& c = *component;
    // Calls by the type's own name are only right for that very class.
    if (!info.exact || *info.exact != typeid(c)) info.calls = nullptr;
    c.object_ = this;
    c.info_ = info;
    components_.push_back(std::move(component));
    scene_->layout_changed();
    // On an inactive object the request waits until refresh_active finds the component not yet
    // created.
    if (active_in_hierarchy_) world().request_creation(c);
    return c;
}

void SceneObject::send_trigger(bool enter, Collider& other) {
    std::vector<Component*> listeners;
    for (auto& c : components_)
        if (c->info_.hooks & hook_trigger) listeners.push_back(c.get());
    for (Component* c : listeners) {
        // Checked at the moment of the call, so a listener disabled by an earlier one is skipped.
        if (!c->active_and_enabled_) continue;
        if (enter) c->on_trigger_enter(other);
        else c->on_trigger_exit(other);
    }
}

}  // namespace engine
