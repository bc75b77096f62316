#pragma once
// A game world with the maker's services in place: the analytics service, the ad-mediation
// service and, when asked for, the platform's input and output (links recorded, not opened;
// the data folder, where the analytics service also keeps its events log, in a temporary
// folder removed afterwards).
#include "engine/io/io.hpp"
#include "kits/ads/ads.hpp"
#include "tests/engine/io/temp_folder.hpp"
#include "tests/game/game_fixture.hpp"

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace game::testing {

using io_test::TempFolder;

/// The ads configuration of the tests: a banner, an icon ad and a rewarded video for the front
/// end (build index 2) and both store links.
inline ads::AdsConfig test_ads_config() {
    ads::AdsConfig c;
    c.rate_link = "market://details?id=com.example.longshot";
    c.more_apps_link = "market://search?q=pub:Example";
    c.banners = {ads::Placement{.scene_index = 2, .unit = "menu-banner"}};
    c.icons = {ads::Placement{.scene_index = 2, .unit = "menu-icon"}};
    c.rewarded = {ads::Placement{.scene_index = 2, .unit = "menu-reward"}};
    return c;
}

class ServicesFixture : public GameFixture {
protected:
    explicit ServicesFixture(bool with_io = true) {
        if (with_io) {
            engine::IoSettings settings;
            settings.data_dir = data_.path().string();
            settings.settings_in_memory = true;
            io_ = &world().add_subsystem<engine::Io>(settings);
        }
        analytics_ = &world().add_subsystem<ads::Analytics>(world());
        mediation_ = &world().add_subsystem<ads::AdMediation>(world(), test_ads_config());
    }

    ads::Analytics& analytics() { return *analytics_; }
    ads::AdMediation& mediation() { return *mediation_; }
    /// Only with `with_io`.
    engine::Io& io() { return *io_; }
    const std::deque<std::string>& events() const { return analytics_->events(); }

private:
    TempFolder data_;
    engine::Io* io_ = nullptr;
    ads::Analytics* analytics_ = nullptr;
    ads::AdMediation* mediation_ = nullptr;
};

}  // namespace game::testing
