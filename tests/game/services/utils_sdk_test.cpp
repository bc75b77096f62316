/*
 * Checks the logging switch and the connectivity query of UtilsSdk. The switch is static and
 * outlives a test; connectivity is answered by the world's network service, or by the machine if
 * the world has none.
 */
#include "engine/net/net.hpp"
#include "game/services/services.hpp"
#include "game/state/state.hpp"

#include <gtest/gtest.h>

namespace game::testing {
namespace {

class Utilities : public ::testing::Test {
protected:
    // Runs after a failed test too, so debugging switched on in one test does not leak into the
    // next.
    ~Utilities() override { reset_statics(); }
};

TEST_F(Utilities, LogIsSilentWhileDebuggingIsOff) {
    engine::log::Capture log;
    EXPECT_FALSE(UtilsSdk::isDebugOn);
    UtilsSdk::Log("URL is: https://promo.example/config.xml");
    EXPECT_TRUE(log.lines().empty());

    UtilsSdk::isDebugOn = true;
    UtilsSdk::Log("URL is: https://promo.example/config.xml");
    EXPECT_EQ(log.lines(), std::vector<std::string>{"URL is: https://promo.example/config.xml"});
}

TEST_F(Utilities, ConnectivityFollowsTheNetworkServicesReachability) {
    engine::World world;
    auto& net = world.add_subsystem<engine::Net>(engine::NetSettings{.reachability = engine::Reachability::unreachable});
    EXPECT_FALSE(UtilsSdk::isInternetConnected(world));
    net.set_reachability(engine::Reachability::reachable);
    EXPECT_TRUE(UtilsSdk::isInternetConnected(world));
}

TEST_F(Utilities, WithoutANetworkServiceTheMachineIsAsked) {
    engine::World world;
    // Compared with the machine's own answer, so the test holds online and offline.
    EXPECT_EQ(UtilsSdk::isInternetConnected(world), engine::machine_has_network());
}

}  // namespace
}  // namespace game::testing
