/*
 * Binds the two effect components to their scene-file names.
 */
#include "kits/effects/effects.hpp"

namespace effects {

void register_types() {
    engine::register_type<ColorFilter>("ColorFilter");
    engine::register_type<BlurFocus>("BlurFocus");
}

}  // namespace effects
