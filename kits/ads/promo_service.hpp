#pragma once
#include "engine/core/core.hpp"
#include "kits/ads/promo_cipher.hpp"

#include <utility>

namespace ads {

/// The services' promotion settings of one world, where the services' components read them:
///
///     world.add_subsystem<ads::PromoService>(ads::PromoSettings{.key = key, .phone_branch = true});
///
/// A world without one reads no promotion document (there is no key) and runs the desktop branch.
class PromoService : public engine::Subsystem {
public:
    explicit PromoService(PromoSettings settings = {}) : settings_(std::move(settings)) {}

    const PromoSettings& settings() const { return settings_; }

private:
    PromoSettings settings_;
};

}  // namespace ads
