/*
 * Creates a navigation agent through the type registry, sets its fields and calls its operations
 * by name, then checks the outcome through the agent's own getters.
 */
#include "engine/data/data.hpp"
#include "engine/nav/nav.hpp"

#include <gtest/gtest.h>

namespace engine::testing {
namespace {

TEST(NavTypes, AgentFieldsFromAFileAreCheckedLikeTheSetters) {
    register_nav_types();
    const TypeInfo* type = TypeRegistry::current().find("NavAgent");
    ASSERT_NE(type, nullptr);
    World world;
    auto& dog = world.create_object("dog");
    NavAgent* agent = nullptr;
    {
        auto batch = world.batch_creation();
        // The cast holds because the type was looked up as "NavAgent" above.
        agent = static_cast<NavAgent*>(&dog.add_component(type->create(), type->info()));
        std::string error;
        EXPECT_TRUE(type->field("stopping_distance")->set(*agent, Value{2.0f}, error)) << error;
        // Setting -4 succeeds without an error: the value is clamped, not refused, and reads back
        // as 0 once the batch has ended.
        EXPECT_TRUE(type->field("speed")->set(*agent, Value{-4.0f}, error)) << error;
        EXPECT_TRUE(type->field("auto_braking")->set(*agent, Value{false}, error)) << error;
    }
    EXPECT_FLOAT_EQ(agent->stopping_distance(), 2.0f);
    EXPECT_FLOAT_EQ(agent->speed(), 0.0f);  // a negative speed is no speed
    EXPECT_FALSE(agent->auto_braking());
    EXPECT_TRUE(call_operation(*agent, "stop"));
    EXPECT_TRUE(agent->is_stopped());
    EXPECT_TRUE(call_operation(*agent, "resume"));
    EXPECT_FALSE(agent->is_stopped());
}

}  // namespace
}  // namespace engine::testing
