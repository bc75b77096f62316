/*
 * Keeps a scene's objects in one owning list in creation order and links them into a tree with
 * plain pointers, through each parent's children or the scene's roots. Creating, attaching,
 * detaching and freeing all raise the layout counter, which the tag lookup compares to decide
 * whether its kept answers still hold. Objects are freed only once the world has marked them torn
 * down.
 */
#include "engine/core/scene.hpp"

#include "engine/core/world.hpp"

#include <algorithm>

namespace engine {

Scene::Scene(World& world, std::string name, bool in_play)
    : world_(world), name_(std::move(name)), in_play_(in_play) {}

Scene::~Scene() {
    // Children before parents, so no object outlives the ones that point at it.
    while (!objects_.empty()) objects_.pop_back();
}

SceneObject& Scene::create_object(std::string name, SceneObject* parent) {
    // A parent from another scene is ignored and the object becomes a root here, since each scene
    // frees its own objects.
    if (parent && &parent->scene() != this) parent = nullptr;
    objects_.push_back(std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name))));
    SceneObject& object = *objects_.back();
    attach(object, parent);
    object.active_in_hierarchy_ = in_play_ && (!parent || parent->active_in_hierarchy());
    return object;
}

// Doesn't unlink the object from an earlier parent: call `detach` first, or it ends up in two
// lists.
void Scene::attach(SceneObject& object, SceneObject* parent) {
    layout_changed();
    object.parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(&object);
    object.transform_.changed();
}

void Scene::detach(SceneObject& object) {
    layout_changed();
    // `parent_` picks the list to erase from, so it is cleared only afterwards.
    std::erase(object.parent_ ? object.parent_->children_ : roots_, &object);
    object.parent_ = nullptr;
}

SceneObject* Scene::find(std::string_view name, bool include_inactive) const {
    for (const auto& o : objects_) {
        if (o->is_destroyed() || (!include_inactive && !o->active_in_hierarchy())) continue;
        if (o->name() == name) return o.get();
    }
    return nullptr;
}

SceneObject* Scene::find_with_tag(std::string_view tag) const {
    if (kept_tags_layout_ != layout_changes_) {
        kept_tags_.clear();
        kept_tags_layout_ = layout_changes_;
    }
    for (const KeptTag& k : kept_tags_)
        if (k.tag == tag) return k.object;
    SceneObject* found = nullptr;
    for (const auto& o : objects_)
        if (!o->is_destroyed() && o->active_in_hierarchy() && o->tag() == tag) {
            found = o.get();
            break;
        }
    // A null result is kept as well, which spares repeated misses the scan.
    kept_tags_.push_back({std::string(tag), found});
    return found;
}

std::vector<SceneObject*> Scene::find_all_with_tag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_)
        if (!o->is_destroyed() && o->active_in_hierarchy() && o->tag() == tag) out.push_back(o.get());
    return out;
}

void Scene::free_destroyed() {
    layout_changed();
    std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return o->torn_down_; });
}

}  // namespace engine
