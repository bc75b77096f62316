#pragma once
#include "engine/core/component.hpp"
#include "engine/math/math.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;
class SceneObject;
class World;

/// Which frame a rotation or translation is expressed in.
enum class Space { self, world };

/// Local pose of a scene object, and its world pose through its parents. The world pose is
/// cached: it is recomputed on the first read after this transform or an ancestor changed, so a
/// clean read costs a load.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& object() const { return owner_; }
    /// The parent's transform, or null at the root.
    Transform* parent() const;

    Vec3 local_position() const { return local_position_; }
    void set_local_position(Vec3 p) {
        local_position_ = p;
        changed();
    }
    Quat local_rotation() const { return local_rotation_; }
    void set_local_rotation(Quat q) {
        local_rotation_ = glm::normalize(q);
        changed();
    }
    Vec3 local_euler_angles() const { return engine::euler_angles(local_rotation_); }
    void set_local_euler_angles(Vec3 degrees) { set_local_rotation(euler(degrees)); }
    Vec3 local_scale() const { return local_scale_; }
    void set_local_scale(Vec3 s) {
        local_scale_ = s;
        changed();
    }

    Vec3 position() const {
        refresh();
        return world_position_;
    }
    void set_position(Vec3 world_position);
    Quat rotation() const {
        refresh();
        return world_rotation_;
    }
    void set_rotation(Quat world_rotation);
    Vec3 euler_angles() const { return engine::euler_angles(rotation()); }
    void set_euler_angles(Vec3 degrees) { set_rotation(euler(degrees)); }
    /// Scale in the world, ignoring any shear from rotated parents.
    Vec3 lossy_scale() const {
        refresh();
        return world_scale_;
    }
    void set_pose(Vec3 world_position, Quat world_rotation);

    /// Grows each time the world pose may have changed since it was last read (this transform
    /// or an ancestor moved, or the object changed parent or layer, which colliders follow).
    /// Compare two readings for equality only: it wraps.
    std::uint32_t change_count() const { return change_count_; }

    Vec3 forward() const { return forward_of(rotation()); }
    Vec3 right() const { return right_of(rotation()); }
    Vec3 up() const { return up_of(rotation()); }

    Vec3 transform_point(Vec3 local_point) const;
    Vec3 inverse_transform_point(Vec3 world_point) const;
    Vec3 transform_direction(Vec3 local_direction) const { return rotation() * local_direction; }
    Vec3 inverse_transform_direction(Vec3 world_direction) const {
        return glm::inverse(rotation()) * world_direction;
    }

    void translate(Vec3 offset, Space space = Space::self);
    /// Rotates by Euler degrees, about the local axes (self) or the world axes.
    void rotate(Vec3 euler_degrees, Space space = Space::self);
    void rotate(Vec3 axis_dir, float degrees, Space space = Space::self);
    /// Turns the forward axis toward `world_point`.
    void look_at(Vec3 world_point, Vec3 world_up = axis::up);

private:
    friend class SceneObject;
    friend class Scene;
    void refresh() const {
        if (stale_) recompute();
    }
    void recompute() const;
    /// Marks this world pose and those below it stale. A stale transform's descendants are all
    /// stale already (a pose is only made fresh after its parent's), so the walk stops there.
    void changed();
    /// Colliders are filtered by layer, so a new layer counts as a change to them.
    void layer_changed();

    SceneObject& owner_;
    Vec3 local_position_{0, 0, 0};
    Quat local_rotation_{1, 0, 0, 0};
    Vec3 local_scale_{1, 1, 1};
    mutable Vec3 world_position_{0, 0, 0};
    mutable Quat world_rotation_{1, 0, 0, 0};
    mutable Vec3 world_scale_{1, 1, 1};
    std::uint32_t change_count_ = 0;
    mutable bool stale_ = true;
};

/// A node of a scene: name, tag, layer, active flag, parent and ordered children, a transform and
/// components. Owned by its scene; refer to it across frames through `Handle<SceneObject>`.
class SceneObject : public Tracked {
public:
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag);
    bool compare_tag(std::string_view tag) const { return tag_ == tag; }
    /// Layer 0..31; values outside are refused with a diagnostic line.
    int layer() const { return layer_; }
    void set_layer(int layer);

    bool active_self() const { return active_self_; }
    /// Active itself, every ancestor active, and in a scene that is in play.
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    /// Changes the active flag; creates, enables or disables components down the tree.
    void set_active(bool active);

    SceneObject* parent() const { return parent_; }
    /// Moves under `parent` (null: to the root). Keeps the world pose unless told otherwise.
    void set_parent(SceneObject* parent, bool keep_world_pose = true);
    std::size_t child_count() const { return children_.size(); }
    /// The child at `index`, or null when out of range.
    SceneObject* child(std::size_t index) const;
    const std::vector<SceneObject*>& children() const { return children_; }
    /// A descendant by name, or a path of names separated by '/' ("Gun/Muzzle").
    SceneObject* find_child(std::string_view path) const;
    /// A descendant at any depth with this name (depth first, in child order).
    SceneObject* find_descendant(std::string_view name) const;
    SceneObject& root();
    bool is_descendant_of(const SceneObject& ancestor) const;
    int sibling_index() const;
    void set_sibling_index(int index);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    /// Adds a component. On an active object it is created and enabled at once.
    template <class T, class... Args>
    T& add(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        add_component(std::move(component), component_info<T>());
        return ref;
    }
    Component& add_component(std::unique_ptr<Component> component, ComponentInfo info);

    /// The first component of type `T` on this object, enabled or not.
    template <class T>
    T* get() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->is_destroyed()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_all() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->is_destroyed()) out.push_back(t);
        return out;
    }
    /// The first `T` on this object or a descendant (depth first); inactive ones only if asked.
    template <class T>
    T* get_in_children(bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy_ && in_play()) return nullptr;
        if (T* t = get<T>()) return t;
        for (SceneObject* c : children_)
            if (T* t = c->get_in_children<T>(include_inactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_all_in_children(bool include_inactive = false) const {
        std::vector<T*> out;
        collect_in_children<T>(out, include_inactive);
        return out;
    }
    /// The first `T` on this object or an ancestor.
    template <class T>
    T* get_in_parent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (T* t = o->get<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    Scene& scene() const { return *scene_; }
    World& world() const;
    /// True once destruction has been asked for (it happens at the end of the frame).
    bool is_destroyed() const { return destroy_queued_; }

    /// Delivers a trigger contact to this object's components that listen for triggers.
    void send_trigger(bool enter, Collider& other);

private:
    friend class Scene;
    friend class World;
    SceneObject(Scene& scene, std::string name);

    bool in_play() const;
    void refresh_active(bool parent_active);
    template <class T>
    void collect_in_children(std::vector<T*>& out, bool include_inactive) const {
        if (!include_inactive && !active_in_hierarchy_ && in_play()) return;
        for (T* t : get_all<T>()) out.push_back(t);
        for (SceneObject* c : children_) c->collect_in_children<T>(out, include_inactive);
    }

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_self_ = true;
    bool active_in_hierarchy_ = false;
    bool destroy_queued_ = false;
    bool torn_down_ = false;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_{*this};
};

/// True when the object is there (not absent or destroyed) and its own active flag is on; an
/// inactive parent may still keep it out of play.
inline bool shown(const Handle<SceneObject>& object) { return object && object->active_self(); }
/// Sets the object's own active flag; an absent or destroyed object is skipped.
inline void show(const Handle<SceneObject>& object, bool on) {
    if (SceneObject* o = object.get()) o->set_active(on);
}

}  // namespace engine
