/*
 * Names the fields of the three nested records that make up a level's objective list, pairing each
 * string with its member; the behaviour attached to them is in ObjectiveHandler.
 */
#include "game/mission/objective_records.hpp"

namespace game {

// `Instanced` is declared beside the designer's fields, although show_objects overwrites it
// whenever it makes a copy.
void AssociatedObject::declare(engine::RecordDeclaration<AssociatedObject>& record) {
    record.field("DisableOnNext", &AssociatedObject::DisableOnNext)
        .field("Prefab", &AssociatedObject::Prefab)
        .field("AObject", &AssociatedObject::AObject)
        .field("Instanced", &AssociatedObject::Instanced);
}

void Objective::declare(engine::RecordDeclaration<Objective>& record) {
    record.field("type", &Objective::type)
        .field("SwitchPlayer", &Objective::SwitchPlayer)
        .field("PositionRef", &Objective::PositionRef)
        .field("Use", &Objective::Use)
        .field("AsociatedObjectsToEnable", &Objective::AsociatedObjectsToEnable)
        .field("AsociatedObjectsToDisable", &Objective::AsociatedObjectsToDisable)
        .field("AsociatedObjects", &Objective::AsociatedObjects);
}

// `All` is the field the tracker works through; its order is the play order.
void Level::declare(engine::RecordDeclaration<Level>& record) {
    record.field("SwitchPlayer", &Level::SwitchPlayer)
        .field("PositionRef", &Level::PositionRef)
        .field("Name", &Level::Name)
        .field("All", &Level::All);
}

}  // namespace game
