#pragma once
/// The designer-filled records of a level's objectives, kept on the objective tracker.

#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

#include <string>
#include <vector>

namespace game {

/// Only `Kill` changes behaviour; the other two behave alike.
enum class ObjectiveTypes { Secure = 0, Kill = 1, Rescue = 2 };

/// One scene object that belongs to an objective.
struct AssociatedObject {
    /// Its designer-set fields (see engine/data/declare.hpp).
    static void declare(engine::RecordDeclaration<AssociatedObject>& record);

    /// When the objective is left, the object (or its copy) is removed.
    bool DisableOnNext = false;
    /// When set, a copy of it is made for the objective.
    engine::TemplateRef Prefab;
    /// Without `Prefab`: the object itself, switched on for the objective. With `Prefab`: the
    /// marker whose world pose the copy takes.
    engine::Handle<engine::SceneObject> AObject;
    /// The copy made from `Prefab`; filled in at run time.
    engine::Handle<engine::SceneObject> Instanced;
};

struct Objective {
    /// Its designer-set fields (see engine/data/declare.hpp).
    static void declare(engine::RecordDeclaration<Objective>& record);

    ObjectiveTypes type = ObjectiveTypes::Secure;
    /// When the objective begins, the player is moved to `PositionRef`.
    bool SwitchPlayer = false;
    engine::Handle<engine::SceneObject> PositionRef;
    /// When the objective begins, the two lists below are applied.
    bool Use = false;
    std::vector<engine::Handle<engine::SceneObject>> AsociatedObjectsToEnable;
    std::vector<engine::Handle<engine::SceneObject>> AsociatedObjectsToDisable;
    /// The objective's objects; for a `Kill` objective also its enemies, one per entry.
    std::vector<AssociatedObject> AsociatedObjects;
};

struct Level {
    /// Its designer-set fields (see engine/data/declare.hpp).
    static void declare(engine::RecordDeclaration<Level>& record);

    // Designer data that no step reads.
    bool SwitchPlayer = false;
    engine::Handle<engine::SceneObject> PositionRef;
    std::string Name;
    /// The level's objectives in play order.
    std::vector<Objective> All;
};

}  // namespace game
