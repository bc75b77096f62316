/*
 * Tests calls that are stored as data: a target object, a component type name, an operation name
 * and arguments, resolved when a widget or event fires. A recording component is registered under
 * a name, the bindings point at it, and its list of strings shows which calls ran, in what order
 * and with which arguments. Buttons, sliders, activation events and tallies all run such lists.
 * The later tests chain them, with one event's binding feeding another event's count.
 */
#include "engine/data/data.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace engine::testing {
namespace {

/// A scene component whose operations record how they were called.
class Controller : public Component {
public:
    // A binding finds an operation by the string given here and not by the C++ method name, so
    // both have to be kept in step with the tests.
    static void declare(Declaration<Controller>& type) {
        type.op("Infra_Active", &Controller::Infra_Active)
            .op("sliderValue", &Controller::sliderValue)
            .op("QualityFun", &Controller::QualityFun)
            .op("Fill", &Controller::Fill);
    }
    std::vector<std::string> calls;
    // A call bound without an object argument would arrive as null and is recorded as a dash.
    void Infra_Active(SceneObject* button) { calls.push_back("Infra_Active " + (button ? button->name() : "-")); }
    void sliderValue() { calls.push_back("sliderValue"); }
    void QualityFun(int level) { calls.push_back("QualityFun " + std::to_string(level)); }
    void Fill(float amount) { calls.push_back("Fill " + std::to_string(amount)); }
};

class BindingTest : public UiFixture {
protected:
    BindingTest() {
        // The registered name differs from the class name, and it is the one that bind() must put
        // into a binding.
        register_type<Controller>("BindingController");
        controller = &world.create_object("LevelsContoller").add<Controller>();
    }
    OperationBinding bind(std::string operation) {
        OperationBinding b;
        // The target is the object and not the component. The component is looked up on it by type
        // name when the call runs.
        b.target = Handle<SceneObject>(controller->object());
        b.component = "BindingController";
        b.operation = std::move(operation);
        return b;
    }
    SceneObject& hud = make_canvas("HUD");
    // Points to a component held by the world. The initialiser runs before the constructor's body,
    // so it does not undo the assignment made there.
    Controller* controller = nullptr;
};

TEST_F(BindingTest, AClickRunsTheSceneBoundCallsBeforeCodeListeners) {
    Button& infra = make_button("infra_btn", hud, {0, 0, 50, 50});
    OperationBinding pass_self = bind("Infra_Active");
    pass_self.object_argument = Handle<SceneObject>(infra.object());
    // The list runs in order, and the listener added in code comes after it, although both react
    // to the same click.
    infra.click_bindings = {pass_self, bind("sliderValue")};
    infra.clicked.listen([&] { controller->calls.push_back("code"); });
    ui_tap(world.scene(), {10, 10});
    EXPECT_EQ(controller->calls,
              (std::vector<std::string>{"Infra_Active infra_btn", "sliderValue", "code"}));
}

TEST_F(BindingTest, AHeldButtonRunsItsPressCallsThenItsReleaseCalls) {
    Button& hold = make_button("HoldBreathButton", hud, {0, 0, 50, 50});
    OperationBinding breath_in = bind("QualityFun");
    // The same operation is bound twice with different arguments, so the recorded number tells the
    // press call from the release call.
    breath_in.int_argument = 0;
    OperationBinding breath_out = bind("QualityFun");
    breath_out.int_argument = 1;
    hold.press_bindings = {breath_in};
    hold.release_bindings = {breath_out};
    hold.pressed.listen([&] { controller->calls.push_back("pressed"); });
    hold.released.listen([&] { controller->calls.push_back("released"); });
    PointerHolds holds;
    holds.update(world.scene(), {{1, {10, 10}}});
    EXPECT_EQ(controller->calls, (std::vector<std::string>{"QualityFun 0", "pressed"}));
    // An empty pointer list means that pointer 1 has gone up, which releases the button.
    holds.update(world.scene(), {});
    EXPECT_EQ(controller->calls,
              (std::vector<std::string>{"QualityFun 0", "pressed", "QualityFun 1", "released"}));
}

TEST_F(BindingTest, ASliderPassesItsValueWhenAsked) {
    Slider& s = make_widget("MySLider", hud, {0, 0, 100, 20}).add<Slider>();
    s.set_max_value(5);
    OperationBinding quality = bind("QualityFun");
    // The slider's new value replaces the stored argument. It reaches an int parameter, so 2.9 is
    // cut to 2 and not rounded to 3. The maximum of 5 keeps the value itself from being clamped
    // first.
    quality.pass_event_value = true;
    OperationBinding fixed = bind("Fill");
    // Without the flag the stored argument is passed on, whatever the slider's value is.
    fixed.float_argument = 0.5f;
    s.value_changed_bindings = {quality, fixed, bind("sliderValue")};
    s.set_value(2.9f);
    EXPECT_EQ(controller->calls, (std::vector<std::string>{"QualityFun 2", "Fill 0.500000", "sliderValue"}));
}

TEST_F(BindingTest, CallsThatCannotBeResolvedAreSkippedAndReported) {
    Button& b = make_button("Home", hud, {0, 0, 50, 50});
    OperationBinding unknown_type = bind("sliderValue");
    unknown_type.component = "NoSuchType";
    OperationBinding gone = bind("sliderValue");
    SceneObject& doomed = world.create_object("Doomed");
    gone.target = Handle<SceneObject>(doomed);
    // Three calls that fail for different reasons stand before a good one, so the test also shows
    // that a failure does not stop the rest of the list.
    b.click_bindings = {bind("Missing"), unknown_type, gone, bind("sliderValue")};
    world.destroy(doomed);
    // The destruction is carried out by this step, which must come before the click for the handle
    // to be stale by then.
    world.step(kFrame);
    log::Capture capture;
    b.click();
    EXPECT_TRUE(capture.contains("BindingController.Missing skipped: the type has no such operation"));
    EXPECT_TRUE(capture.contains("no component type of that name"));
    // Either wording is accepted: the report may still know the object's name or may just say that
    // it is gone.
    EXPECT_TRUE(capture.contains("\"Doomed\" has no such component") ||
                capture.contains("absent or destroyed"));
    EXPECT_EQ(controller->calls, (std::vector<std::string>{"sliderValue"}));
    EXPECT_EQ(clicks["Home"], 1);
}

TEST_F(BindingTest, WidgetsAreRegisteredForSceneFiles) {
    register_ui_types();
    const TypeInfo* button = TypeRegistry::current().find("Button");
    ASSERT_NE(button, nullptr);
    for (const char* event : {"clicked", "pressed", "released"})
        EXPECT_NE(button->field(event), nullptr) << event;
    const TypeInfo* image = TypeRegistry::current().find("UiImage");
    ASSERT_NE(image, nullptr);
    auto made = TypeRegistry::current().create("Slider");
    ASSERT_NE(dynamic_cast<Slider*>(made.get()), nullptr);
    std::string error;
    UiImage& bar = *make_widget("HealthBar", hud, {0, 0, 10, 10}).get<UiImage>();
    // Setting through the type's field goes through the same limits as code does, so 2.5 ends as a
    // full bar of 1.
    ASSERT_TRUE(image->field("fill_amount")->set(bar, Value{2.5f}, error)) << error;
    EXPECT_FLOAT_EQ(bar.fill_amount(), 1.0f);
}

TEST_F(BindingTest, AnActivationEventRunsOnlyWhereItsObjectIsActiveInTheScene) {
    // Two level roots; only the first is switched on. A shared list switches on a start object
    // under each: only the one under the active root runs its calls.
    SceneObject& chosen = world.create_object("Level0");
    SceneObject& other = world.create_object("Level1");
    other.set_active(false);
    std::vector<SceneObject*> starts;
    for (SceneObject* root : {&chosen, &other}) {
        SceneObject& start = world.create_object(root->name() + "Start", root);
        // Switched off before the event is added, so that adding it does not count as an
        // activation.
        start.set_active(false);
        OperationBinding b = bind("QualityFun");
        // The argument records which root the call came from: 0 for the active one, 1 for the
        // other.
        b.int_argument = root == &chosen ? 0 : 1;
        start.add<ActivationEvent>().activated = {b};
        starts.push_back(&start);
    }
    EXPECT_TRUE(controller->calls.empty());
    // The second start object is switched on as well, but its root is still off. It is therefore
    // not active in the scene, and its call does not run.
    for (SceneObject* s : starts) s->set_active(true);
    EXPECT_EQ(controller->calls, (std::vector<std::string>{"QualityFun 0"}));
    // Each activation runs the calls again; a disabled event does not.
    starts[0]->set_active(false);
    starts[0]->set_active(true);
    EXPECT_EQ(controller->calls, (std::vector<std::string>{"QualityFun 0", "QualityFun 0"}));
    starts[0]->get<ActivationEvent>()->set_enabled(false);
    starts[0]->set_active(false);
    starts[0]->set_active(true);
    EXPECT_EQ(controller->calls.size(), 2u);
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

TEST_F(BindingTest, ATallyRunsItsCallsOnTheCountThatCompletesItAndOnlyThen) {
    // Three dead bodies copied from one prototype, each counting on activation, as a level's
    // soldiers do when they fall in any order.
    register_ui_types();
    SceneObject& holder = world.create_object("DeadBodies");
    // The inactive parent keeps the prototype from being active in the scene, so attaching its
    // event does not add to the tally.
    holder.set_active(false);
    SceneObject& prototype = world.create_object("SoldierDead", &holder);
    SceneObject& gate = world.create_object("YardCleared");
    TallyEvent& tally = gate.add<TallyEvent>();
    tally.needed = 3;
    tally.reached = {bind("sliderValue")};
    OperationBinding count;
    // The copies keep this handle to the gate, which lies outside the copied object, so they all
    // count on one tally.
    count.target = Handle<SceneObject>(gate);
    count.component = "TallyEvent";
    count.operation = "Count";
    prototype.add<ActivationEvent>().activated = {count};
    for (int body = 1; body <= 4; ++body) {
        // Creating a copy activates it, which runs its event, which calls Count on the gate. The
        // third copy completes the tally, and the fourth adds no further call.
        world.instantiate(prototype, Vec3{float(body), 0, 0}, Quat{1, 0, 0, 0});
        EXPECT_EQ(controller->calls.size(), body >= 3 ? 1u : 0u) << "after body " << body;
    }
    // Counting stops at the needed number, so the fourth body leaves it at 3.
    EXPECT_EQ(tally.counted, 3);

    // Disabled, or needing nothing, it never runs.
    const auto table = {std::pair{3, false}, std::pair{0, true}};
    // The first row would complete on the third count if it were enabled, and the second is
    // enabled but needs nothing. The expected size stays 1 from the bodies above.
    for (auto [needed, enabled] : table) {
        TallyEvent& other = world.create_object("Other").add<TallyEvent>();
        other.needed = needed;
        other.reached = {bind("sliderValue")};
        other.set_enabled(enabled);
        for (int i = 0; i < 4; ++i) other.Count();
        EXPECT_EQ(controller->calls.size(), 1u) << "needed " << needed << ", enabled " << enabled;
    }
}

}  // namespace
}  // namespace engine::testing
