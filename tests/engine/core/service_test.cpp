/*
 * Checks the services a world holds, which are subsystems added with add_subsystem() and looked up
 * by type. find_service() gives null for a type that was not added, while service() throws
 * MissingService. Each world keeps its own set, steps its services with the frame, and destroys
 * them when it goes away.
 */
#include "engine/core/core.hpp"

#include <gtest/gtest.h>

#include <string>

namespace engine::testing {
namespace {

class Clockwork : public Subsystem {
public:
    int ticks = 0;
    void frame(World&) override { ++ticks; }
};

class Weather : public Subsystem {};

TEST(WorldServices, AServiceIsFoundByItsTypeAndTakesPartInTheFrame) {
    World world;
    Clockwork& clockwork = world.add_subsystem<Clockwork>();
    Weather& weather = world.add_subsystem<Weather>();
    EXPECT_EQ(world.find_service<Clockwork>(), &clockwork);
    EXPECT_EQ(&world.service<Weather>(), &weather);
    world.step(1.0 / 60);
    EXPECT_EQ(clockwork.ticks, 1);
}

TEST(WorldServices, ReadingAMissingServiceMakesNoneAndNamesIt) {
    World world;
    world.add_subsystem<Clockwork>();
    EXPECT_EQ(world.find_service<Weather>(), nullptr);
    // Caught by hand because the message is checked as well as the type: it must contain the name
    // of the missing service.
    try {
        world.service<Weather>();
        ADD_FAILURE() << "a missing service was handed out";
    } catch (const MissingService& missing) {
        EXPECT_NE(std::string(missing.what()).find("Weather"), std::string::npos) << missing.what();
    }
    EXPECT_EQ(world.find_service<Weather>(), nullptr) << "the read made the service";
}

TEST(WorldServices, AWorldHoldsOneServiceOfEachType) {
    World world;
    Clockwork& first = world.add_subsystem<Clockwork>();
    // The refused second one must neither replace the first nor disturb its ticking, as the lookup
    // and the single tick below show.
    EXPECT_THROW(world.add_subsystem<Clockwork>(), std::logic_error);
    EXPECT_EQ(world.find_service<Clockwork>(), &first);
    world.step(1.0 / 60);
    EXPECT_EQ(first.ticks, 1);
}

TEST(WorldServices, TwoWorldsKeepTheirOwnServices) {
    World one;
    World two;
    Clockwork& mine = one.add_subsystem<Clockwork>();
    EXPECT_EQ(two.find_service<Clockwork>(), nullptr);
    Clockwork& theirs = two.add_subsystem<Clockwork>();
    EXPECT_EQ(one.find_service<Clockwork>(), &mine);
    EXPECT_EQ(two.find_service<Clockwork>(), &theirs);
}

/// Looks for another service while the world shuts down.
class Leaver : public Subsystem {
public:
    explicit Leaver(World& world, bool& saw_weather) : world_(world), saw_weather_(saw_weather) {}
    // Runs during the world's teardown and still queries it, writing through a reference to a flag
    // that must outlive the world.
    ~Leaver() override { saw_weather_ = world_.find_service<Weather>() != nullptr; }

private:
    World& world_;
    bool& saw_weather_;
};

TEST(WorldServices, AServiceGoingAwayFindsNoneAddedAfterIt) {
    // Starts as true so that only the destructor's lookup can clear it. The inner block ends the
    // world before the flag is read.
    bool saw_weather = true;
    {
        World world;
        world.add_subsystem<Leaver>(world, saw_weather);
        world.add_subsystem<Weather>();
    }
    EXPECT_FALSE(saw_weather) << "a service found one that was already gone";
}

}  // namespace
}  // namespace engine::testing
