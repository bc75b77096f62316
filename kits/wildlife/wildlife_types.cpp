/*
 * Makes AnimalBehaviour known to the engine through a single register_type call.
 */
#include "kits/wildlife/wildlife.hpp"

namespace wildlife {

void register_types() {
    engine::register_type<AnimalBehaviour>("AnimalBehaviour");
}

}  // namespace wildlife
