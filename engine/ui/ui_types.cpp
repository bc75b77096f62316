/*
 * Registers the interface's records and components by name. Bound calls look their component up by
 * such a name, so bindings must use the spelling given here.
 */
#include "engine/data/data.hpp"
#include "engine/ui/ui.hpp"

namespace engine {

void register_ui_types() {
    register_record<OperationBinding>("OperationBinding");
    register_record<TextStyle>("TextStyle");
    register_type<Canvas>("Canvas");
    register_type<UiTransform>("UiTransform");
    register_type<Text>("Text");
    register_type<UiImage>("UiImage");
    register_type<Button>("Button");
    register_type<ActivationEvent>("ActivationEvent");
    register_type<TallyEvent>("TallyEvent");
    register_type<Slider>("Slider");
}

}  // namespace engine
