#include "engine/core/core.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace engine::testing {
namespace {

constexpr double kFrame = 1.0 / 60.0;

/// Two tagged objects in creation order: "early" (inactive at first) and "late" under "holder",
/// with an inactive "shelf" to move things under.
struct Tagged {
    World world;
    SceneObject& early = world.create_object("early");
    SceneObject& holder = world.create_object("holder");
    SceneObject& late = world.create_object("late", &holder);
    SceneObject& shelf = world.create_object("shelf");

    Tagged() {
        early.set_tag("Player");
        early.set_active(false);
        late.set_tag("Player");
        shelf.set_active(false);
    }
    SceneObject* player() { return world.scene().find_with_tag("Player"); }
};

struct LayoutCase {
    std::string change;
    std::function<void(Tagged&)> make;
    /// Name of the object found afterwards, empty for none.
    std::string found;
};

// Each lookup is asked once before the change, so a kept answer that the change should have
// dropped shows as the old object.
TEST(TagLookup, AKeptAnswerFollowsEveryChangeOfTheLayout) {
    const LayoutCase cases[] = {
        {"an earlier object is activated", [](Tagged& t) { t.early.set_active(true); }, "early"},
        {"the found one is re-tagged", [](Tagged& t) { t.late.set_tag("Untagged"); }, ""},
        {"its parent is deactivated", [](Tagged& t) { t.holder.set_active(false); }, ""},
        {"it is destroyed", [](Tagged& t) { t.world.destroy(t.late); }, ""},
        {"it is destroyed and freed", [](Tagged& t) {
             t.world.destroy(t.late);
             t.world.step(kFrame);
         }, ""},
        {"it moves under an inactive parent", [](Tagged& t) { t.late.set_parent(&t.shelf); }, ""},
        {"its parent moves under an inactive one", [](Tagged& t) { t.holder.set_parent(&t.shelf); }, ""},
        {"an earlier one is tagged after the found one loses its tag", [](Tagged& t) {
             t.late.set_tag("Enemy");
             t.early.set_active(true);
             t.early.set_tag("Player");
         }, "early"},
        {"a frame passes", [](Tagged& t) { t.world.step(kFrame); }, "late"},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.change);
        Tagged t;
        ASSERT_EQ(t.player(), &t.late);
        c.make(t);
        SceneObject* found = t.player();
        EXPECT_EQ(found ? found->name() : std::string(), c.found);
    }
}

TEST(TagLookup, ATagNoObjectHasIsFoundOnceItAppears) {
    Tagged t;
    EXPECT_EQ(t.world.scene().find_with_tag("Hippo"), nullptr);
    const auto before = t.world.scene().layout_changes();
    EXPECT_EQ(t.world.scene().find_with_tag("Hippo"), nullptr);
    EXPECT_EQ(t.world.scene().layout_changes(), before) << "a lookup changes no layout";

    SceneObject& made = t.world.create_object("made", &t.holder);
    EXPECT_EQ(t.world.scene().find_with_tag("Hippo"), nullptr);
    made.set_tag("Hippo");
    EXPECT_EQ(t.world.scene().find_with_tag("Hippo"), &made);
    // Two tags asked in turn keep their own answers.
    EXPECT_EQ(t.player(), &t.late);
    EXPECT_EQ(t.world.scene().find_with_tag("Hippo"), &made);
}

TEST(TagLookup, ACopiedTreeBringsItsTagsIntoTheLookup) {
    Tagged t;
    SceneObject& original = t.world.create_object("original", &t.shelf);
    original.set_tag("Hippo");
    EXPECT_EQ(t.world.scene().find_with_tag("Hippo"), nullptr);
    SceneObject& copy = copy_tree(original, t.world.scene());
    EXPECT_EQ(t.world.scene().find_with_tag("Hippo"), &copy);
}

}  // namespace
}  // namespace engine::testing
