// The start-up scene runs the services' configuration stages beside the splash, never holds the
// player for longer than its deadline, and the menu's runner carries on with what came too late.
#include "engine/net/net.hpp"
#include "tests/game/frontend/front_end_fixture.hpp"
#include "tests/game/services/promo_server.hpp"

namespace game::testing {
namespace {

class StartupStages : public FrontEnd {
protected:
    StartupStages() {
        world().add_subsystem<engine::Net>(engine::NetSettings{
            .reachability = engine::Reachability::reachable, .connect_timeout_seconds = 2.0,
            .total_timeout_seconds = 30.0});
        world().add_subsystem<ads::PromoService>(ads::PromoSettings{.key = test_promo_key()});
        Prefs::set_int(ServicesStartup::kConsentKey, ServicesStartup::kAccepted);
    }
    PromoServer server;
};

TEST_F(StartupStages, AServerThatNeverAnswersHoldsTheMenuBackOnlyUntilTheDeadline) {
    const std::string late = server.url("/icons/com.example.late.appA.png");
    server.hold("/aglobal", encipher(promo_document(server.url("/icons/com.example."), "late.app")));
    MorvaneAds::AUR = server.url("/aglobal");
    open("Startup");
    const double opened = world().time().real_time();
    const float deadline = find("Startup")->get<ServicesStartup>()->configSeconds;
    ASSERT_TRUE(frames_until([&] { return server.requests_of("/aglobal") == 1; }));

    ASSERT_TRUE(frames_until([&] { return world().scene().name() == "MainMenu"; }));
    EXPECT_LE(world().time().real_time() - opened, deadline + 0.1);
    EXPECT_GE(world().time().real_time() - opened, deadline - 0.1) << "the splash is over; the stages held it";
    EXPECT_FALSE(ServicesConfig::complete());
    EXPECT_TRUE(MorvaneAds::arrpackages[0].empty());

    // The answer comes while the menu runs: its runner asked again, and the list fills.
    ASSERT_TRUE(frames_until([&] { return server.requests_of("/aglobal") == 2; }));
    server.release();
    ASSERT_TRUE(frames_until([&] { return ServicesConfig::complete(); }));
    EXPECT_EQ(world().scene().name(), "MainMenu");
    EXPECT_EQ(MorvaneAds::arrpackages[0], late);
}

TEST_F(StartupStages, StagesDoneBeforeTheSplashEndsLetTheMenuComeAtTheSplashsEnd) {
    server.serve("/aglobal", encipher(promo_document(server.url("/icons/com.example."), "quick.app")));
    MorvaneAds::AUR = server.url("/aglobal");
    open("Startup");
    const double opened = world().time().real_time();
    // Frames at a pace a loaded machine's local server keeps up with: the 1.5 s splash takes
    // about half a second of real time, so the quick answer is in before the splash ends.
    ASSERT_TRUE(frames_until_with_pauses([&] { return world().scene().name() == "MainMenu"; }, 100000,
                                         std::chrono::milliseconds(5)));
    EXPECT_TRUE(ServicesConfig::complete());
    EXPECT_LE(world().time().real_time() - opened, 1.5 + 0.1);
    EXPECT_EQ(MorvaneAds::arrpackages[0], server.url("/icons/com.example.quick.appA.png"));
}

}  // namespace
}  // namespace game::testing
