#include "engine/data/declaration.hpp"
#include "kits/ads/ads.hpp"

namespace ads {

void register_types() {
    engine::declare_type<AdWidget>("AdWidget")
        .field("Kind", &AdWidget::Kind)
        .field("Unit", &AdWidget::Unit)
        .field("SceneIndex", &AdWidget::SceneIndex);
}

}  // namespace ads
