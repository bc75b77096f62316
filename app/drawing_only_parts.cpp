#include "app/drawing_only_parts.hpp"

#include "engine/anim/anim.hpp"
#include "engine/data/data.hpp"
#include "engine/render/render.hpp"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace app {

namespace {

using ObjectSet = std::unordered_set<const engine::SceneObject*>;

/// The objects a field value points at (itself, or a component's object), lists and records
/// searched through.
void collect_targets(const engine::Value& value, ObjectSet& out) {
    if (const auto* object = std::get_if<engine::Handle<engine::SceneObject>>(&value.data)) {
        if (const engine::SceneObject* o = object->get()) out.insert(o);
    } else if (const auto* component = std::get_if<engine::Handle<engine::Component>>(&value.data)) {
        if (const engine::Component* c = component->get()) out.insert(&c->object());
    } else if (const auto* list = std::get_if<engine::ValueList>(&value.data)) {
        for (const engine::Value& v : *list) collect_targets(v, out);
    } else if (const auto* record = std::get_if<engine::ValueRecord>(&value.data)) {
        for (const engine::RecordEntry& e : record->entries) collect_targets(e.value, out);
    }
}

/// Every object that a component other than a renderer refers to through a declared field.
void collect_referenced(const engine::SceneObject& o, ObjectSet& out) {
    const engine::TypeRegistry& types = engine::TypeRegistry::current();
    for (const auto& c : o.components()) {
        if (engine::only_draws(*c)) continue;
        if (const engine::TypeInfo* type = types.type_of(*c))
            for (const auto& field : type->fields()) collect_targets(field->get(*c), out);
    }
    for (const engine::SceneObject* child : o.children()) collect_referenced(*child, out);
}

/// Whether `o` or something below it is needed by the game; the topmost objects that are not
/// go into `removed`.
bool needed(engine::SceneObject& o, const ObjectSet& referenced, std::vector<engine::SceneObject*>& removed) {
    bool keep = referenced.count(&o) != 0 ||
                std::any_of(o.components().begin(), o.components().end(),
                            [](const auto& c) { return !engine::only_draws(*c); });
    std::vector<engine::SceneObject*> unneeded;
    for (engine::SceneObject* child : o.children()) {
        if (needed(*child, referenced, removed)) keep = true;
        else unneeded.push_back(child);
    }
    // A kept object keeps its place; its unneeded children go. An unneeded object goes whole
    // with its parent, or on its own at the top of the tree.
    if (keep) removed.insert(removed.end(), unneeded.begin(), unneeded.end());
    return keep;
}

bool within(const engine::SceneObject* o, const ObjectSet& removed_roots) {
    for (; o; o = o->parent())
        if (removed_roots.count(o)) return true;
    return false;
}

/// Drops the tracks of `player`'s clips that move a removed object.
void drop_tracks(engine::AnimationPlayer& player, const ObjectSet& removed_roots) {
    for (engine::AnimationClip clip : player.clips()) {
        const std::size_t before = clip.tracks.size();
        std::erase_if(clip.tracks, [&](const engine::BoneTrack& track) {
            return !track.path.empty() && within(player.object().find_child(track.path), removed_roots);
        });
        if (clip.tracks.size() != before) player.add_clip(std::move(clip));
    }
}

}  // namespace

std::size_t remove_drawing_only_parts(engine::SceneObject& root) {
    ObjectSet referenced;
    collect_referenced(root, referenced);
    std::vector<engine::SceneObject*> removed;
    for (engine::SceneObject* child : root.children())
        if (!needed(*child, referenced, removed)) removed.push_back(child);
    if (removed.empty()) return 0;

    const ObjectSet removed_roots(removed.begin(), removed.end());
    // Tracks are matched while their bones can still be found by path.
    for (engine::AnimationPlayer* player : root.get_all_in_children<engine::AnimationPlayer>(true))
        if (!within(&player->object(), removed_roots)) drop_tracks(*player, removed_roots);
    std::size_t count = 0;
    for (engine::SceneObject* o : removed) {
        count += engine::tree_size(*o);
        root.world().destroy(*o);
    }
    return count;
}

std::size_t remove_drawing_only_parts_of_figures(engine::World& world) {
    std::size_t count = 0;
    // A snapshot of the roots: destruction is only queued, but the list should not matter.
    const std::vector<engine::SceneObject*> roots = world.templates().roots();
    for (engine::SceneObject* root : roots)
        if (root->get_in_children<engine::SkinnedMeshRenderer>(true)) count += remove_drawing_only_parts(*root);
    return count;
}

}  // namespace app
