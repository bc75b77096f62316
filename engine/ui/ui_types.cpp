#include "engine/data/data.hpp"
#include "engine/ui/ui.hpp"

namespace engine {

void register_ui_types() {
    declare_record<OperationBinding>("OperationBinding")
        .field("target", &OperationBinding::target)
        .field("component", &OperationBinding::component)
        .field("operation", &OperationBinding::operation)
        .field("bool_argument", &OperationBinding::bool_argument)
        .field("int_argument", &OperationBinding::int_argument)
        .field("float_argument", &OperationBinding::float_argument)
        .field("text_argument", &OperationBinding::text_argument)
        .field("object_argument", &OperationBinding::object_argument)
        .field("pass_event_value", &OperationBinding::pass_event_value);

    declare_record<TextStyle>("TextStyle")
        .field("effect", &TextStyle::effect)
        .field("color", &TextStyle::color)
        .field("distance", &TextStyle::distance);

    declare_type<Canvas>("Canvas")
        .field("sort_order", &Canvas::sort_order)
        .field("reference_resolution", &Canvas::reference_resolution)
        .field("height_weight", &Canvas::height_weight)
        .field("min_scale", &Canvas::min_scale)
        .field("max_scale", &Canvas::max_scale);

    declare_type<UiTransform>("UiTransform")
        .field("anchor_min", &UiTransform::anchor_min)
        .field("anchor_max", &UiTransform::anchor_max)
        .field("offset", &UiTransform::offset)
        .field("extra_size", &UiTransform::extra_size)
        .field("pivot", &UiTransform::pivot)
        .field("in_safe_area", &UiTransform::in_safe_area);

    declare_type<Text>("Text")
        .field("color", &Visual::color)
        .field("catches_taps", &Visual::catches_taps)
        .field("text", &Text::text_)
        .field("font_size", &Text::font_size_)
        .field("alignment", &Text::alignment)
        .field("rich_text", &Text::rich_text)
        .field("font", &Text::font)
        .field("style", &Text::style);

    declare_type<UiImage>("UiImage")
        .field("color", &Visual::color)
        .field("catches_taps", &Visual::catches_taps)
        .field("sprite", &UiImage::sprite_)
        .field("fill_method", &UiImage::fill_method)
        .field("fill_origin", &UiImage::fill_origin)
        .field("fill_clockwise", &UiImage::fill_clockwise)
        .field("fill_amount", &UiImage::fill_amount_);

    declare_type<Button>("Button")
        .field("interactable", &Control::interactable_)
        .field("clicked", &Button::click_bindings)
        .field("pressed", &Button::press_bindings)
        .field("released", &Button::release_bindings)
        .op("click", &Button::click);

    declare_type<Slider>("Slider")
        .field("interactable", &Control::interactable_)
        .field("min_value", &Slider::min_)
        .field("max_value", &Slider::max_)
        .field("whole_numbers", &Slider::whole_)
        .field("value", &Slider::value_)
        .field("value_changed", &Slider::value_changed_bindings)
        .op("set_value", &Slider::set_value);
}

}  // namespace engine
