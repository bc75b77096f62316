#pragma once
#include "engine/core/object.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

/// Owns a set of scene objects. The world's current scene is in play; its template store is a
/// scene that is not, so template objects never activate or create their components.
class Scene {
public:
    Scene(World& world, std::string name, bool in_play);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    World& world() const { return world_; }
    const std::string& name() const { return name_; }
    /// Position in the scene catalog, -1 when the scene is not from the catalog.
    int build_index() const { return build_index_; }
    void set_build_index(int index) { build_index_ = index; }
    bool in_play() const { return in_play_; }

    /// Makes an object (active) under `parent`, or at the root.
    SceneObject& create_object(std::string name, SceneObject* parent = nullptr);
    const std::vector<SceneObject*>& roots() const { return roots_; }
    std::size_t object_count() const { return objects_.size(); }
    /// Every object in creation order.
    template <class F>
    void for_each_object(F&& f) const {
        for (std::size_t i = 0; i < objects_.size(); ++i)
            if (!objects_[i]->is_destroyed()) f(*objects_[i]);
    }

    /// The first object with this name, in creation order; active objects only unless asked.
    SceneObject* find(std::string_view name, bool include_inactive = false) const;
    /// The first active object with this tag. The answer is kept until the scene's layout
    /// changes, so asking again every frame for a tag no object has costs no scan.
    SceneObject* find_with_tag(std::string_view tag) const;
    /// Every active object with this tag.
    std::vector<SceneObject*> find_all_with_tag(std::string_view tag) const;

    /// Grows each time an object is created, destroyed, moved under another parent, re-tagged,
    /// activated or deactivated, or gains or loses a component: what a lookup by tag or by
    /// component type depends on. Compare two readings for equality only.
    std::uint64_t layout_changes() const { return layout_changes_; }
    /// The first component of type `T`, on an active object unless asked (enabled or not).
    template <class T>
    T* find_component(bool include_inactive = false) const {
        for (const auto& o : objects_) {
            if (o->is_destroyed() || (!include_inactive && !o->active_in_hierarchy())) continue;
            if (T* t = o->get<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> find_components(bool include_inactive = false) const {
        std::vector<T*> out;
        for (const auto& o : objects_) {
            if (o->is_destroyed() || (!include_inactive && !o->active_in_hierarchy())) continue;
            for (T* t : o->get_all<T>()) out.push_back(t);
        }
        return out;
    }

private:
    friend class SceneObject;
    friend class World;
    void detach(SceneObject& object);
    /// Drops every kept lookup: something `layout_changes` counts happened.
    void layout_changed() { ++layout_changes_; }
    void attach(SceneObject& object, SceneObject* parent);
    /// Frees objects that have been torn down.
    void free_destroyed();

    World& world_;
    std::string name_;
    int build_index_ = -1;
    bool in_play_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> roots_;
    std::uint64_t layout_changes_ = 0;
    // Answers of `find_with_tag` while the layout stays as it was when they were found.
    struct KeptTag {
        std::string tag;
        SceneObject* object = nullptr;
    };
    mutable std::vector<KeptTag> kept_tags_;
    mutable std::uint64_t kept_tags_layout_ = 0;
};

/// Copies the settings, components and children of `original` onto `to`, which keeps its name
/// and place. Handles inside the copy that pointed into the original point into the copy; others
/// are kept. Components are created when the enclosing creation batch closes.
void copy_onto(const SceneObject& original, SceneObject& to);
/// Copies a tree (a template or any object) into `scene` under `parent` (or at the root), keeping
/// its local pose, inside one creation batch.
SceneObject& copy_tree(const SceneObject& original, Scene& scene, SceneObject* parent = nullptr);

}  // namespace engine
