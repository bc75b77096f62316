#include "game/services/MorvaneAds.hpp"

#include "game/state/statics.hpp"

namespace game {

std::array<std::string, MorvaneAds::kPackageCount> MorvaneAds::arrpackages;
std::vector<std::string> MorvaneAds::arlist;

namespace {
[[maybe_unused]] const bool reset_added = add_static_reset(&MorvaneAds::reset);
}

std::string MorvaneAds::getaddsurlpackage(engine::Random& random) {
    return arrpackages[static_cast<std::size_t>(random.range(0, kPickedPackages))];
}

void MorvaneAds::reset() {
    arrpackages.fill({});
    arlist.clear();
}

}  // namespace game
