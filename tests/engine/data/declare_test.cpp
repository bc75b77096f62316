/*
 * Checks that types which describe themselves in a static declare() behave as declared once
 * registered. Registration fills the current TypeRegistry with fields, limits, operations and
 * checks; scene text is then loaded into a World against that registry, and the tests read the
 * resulting components and the Report. Registration therefore has to come before the load that
 * names a type. The registry and the asset resolvers belong to the current engine context, and the
 * last test nests a second context to show that the two do not mix.
 */
#include "test_types.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

namespace engine::testing {
namespace {

using ::testing::HasSubstr;

/// Declared beside itself, with limits on its fields.
struct Gauge : Component {
    float ratio = 0.5f;
    int count = 0;
    std::string label = "gauge";
    std::vector<float> zooms{1.0f};
    float held = 1.0f;
    std::vector<int> held_steps;

    // On a list field a numeric limit applies to each element, while not_empty applies to the list
    // itself, so zooms needs both. A limit with hold() moves a bad value to the nearest bound and
    // reports nothing; without hold() a load reports an error.
    static void declare(Declaration<Gauge>& type) {
        type.field("ratio", &Gauge::ratio, in_range(0, 1))
            .field("count", &Gauge::count, non_negative())
            .field("label", &Gauge::label, not_empty())
            .field("zooms", &Gauge::zooms, at_least(1) | not_empty())
            .field("held", &Gauge::held, in_range(0, 5).hold())
            .field("held_steps", &Gauge::held_steps, non_negative().hold());
    }
};

struct LimitCase {
    const char* fields;  // the "fields" object of one Gauge
    const char* message;  // the error, or null for a clean load
};

// The first message spells out the whole line: file, severity, object, then type and field. The
// others give only the part that varies, as the test looks for a substring. Both bounds are
// inclusive, hence the clean loads at 0 and 1, and list elements are counted from 0, so 0.5 in [2,
// 0.5, 4] is element 1. The last case breaks only held limits and must load cleanly.
const LimitCase kLimitCases[] = {
    {R"({"ratio": 1.5})", "level.json: error: Dial: Gauge.ratio: must be from 0 to 1, found 1.5"},
    {R"({"ratio": -0.25})", "Gauge.ratio: must be from 0 to 1, found -0.25"},
    {R"({"ratio": 0, "count": 0})", nullptr},
    {R"({"ratio": 1})", nullptr},
    {R"({"count": -1})", "Gauge.count: must be at least 0, found -1"},
    {R"({"label": ""})", "Gauge.label: must not be empty"},
    {R"({"zooms": []})", "Gauge.zooms: must not be empty"},
    {R"({"zooms": [2, 0.5, 4]})", "Gauge.zooms: element 1: must be at least 1, found 0.5"},
    {R"({"held": -3, "held_steps": [-1, 2]})", nullptr},
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.fields; }

class FieldLimits : public ::testing::TestWithParam<LimitCase> {
protected:
    // The load looks up "Gauge" by name, so the type must be registered before the test body runs.
    // This happens again for each case, which means registering the same type repeatedly has to be
    // harmless.
    void SetUp() override { register_type<Gauge>("Gauge"); }
};

TEST_P(FieldLimits, TheValidatorReportsAValueOutsideItsDeclaredLimits) {
    World world;
    // The case supplies only the fields object; the text around it opens and closes one object
    // with one component.
    const std::string text = std::string(R"({"objects": [{"name": "Dial", "components": [{"type": "Gauge", "fields": )") +
                             GetParam().fields + "}]}]}";
    const Report r = load_scene_text(world, text, "level.json");
    if (!GetParam().message) {
        EXPECT_TRUE(r.ok()) << joined(r);
        return;
    }
    // One bad value must give one error, so a limit that is reported twice fails here even though
    // the substring would still match.
    EXPECT_EQ(r.error_count(), 1u) << joined(r);
    EXPECT_THAT(joined(r), HasSubstr(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(Values, FieldLimits, ::testing::ValuesIn(kLimitCases));

TEST(HeldLimits, AValueSetOutsideAHeldLimitIsMovedToTheNearestBound) {
    register_type<Gauge>("Gauge");
    World world;
    auto& gauge = world.create_object("Dial").add<Gauge>();
    const FieldInfo* held = TypeRegistry::current().find("Gauge")->field("held");
    const FieldInfo* steps = TypeRegistry::current().find("Gauge")->field("held_steps");
    std::string error;
    // Below the range goes to 0, above it goes to 5, and a value inside stays put. NaN has no
    // nearest bound and compares false with everything, so it needs its own rule: it becomes the
    // lower bound. That also makes the exact comparison below possible, since NaN never equals
    // itself.
    const struct {
        float set;
        float kept;
    } cases[] = {{-3.0f, 0.0f}, {7.0f, 5.0f}, {2.5f, 2.5f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto& c : cases) {
        ASSERT_TRUE(held->set(gauge, Value{c.set}, error)) << error;
        EXPECT_EQ(gauge.held, c.kept) << c.set;
    }
    // Holding works element by element: -4 becomes 0 and 3 is kept, so the list keeps its length
    // and order.
    ASSERT_TRUE(steps->set(gauge, Value{ValueList{Value{int32_t(-4)}, Value{int32_t(3)}}}, error)) << error;
    EXPECT_EQ(gauge.held_steps, (std::vector<int>{0, 3}));
    // A value of the wrong kind still fails and leaves the field as it was.
    EXPECT_FALSE(held->set(gauge, Value{std::string("far")}, error));
    EXPECT_EQ(error, "expected real, found text");
    // The 0 is what the NaN case left behind, so this depends on the loop's last entry.
    EXPECT_EQ(gauge.held, 0.0f);
}

/// A base declared beside itself but never registered; the derived type takes its declaration.
struct Meter : Component {
    float reading = 0;
    int pings = 0;
    void Ping() { ++pings; }
    void Read(float value) { reading = value; }
    static void declare(Declaration<Meter>& type) {
        type.field("reading", &Meter::reading).op("Ping", &Meter::Ping).op("Read", &Meter::Read);
    }
};
struct TripMeter : Meter {
    float trip = 0;
    void Reset() { reading = trip = 0; }
    static void declare(Declaration<TripMeter>& type) {
        // inherit copies in Meter's fields and operations by running its declaration, so Meter
        // needs no registration. "Read" is then declared again under the same name, this time
        // bound to a method that takes no argument.
        type.inherit<Meter>().field("trip", &TripMeter::trip).op("Read", &TripMeter::Reset);
    }
};

TEST(DeclaredTypes, ADerivedTypeTakesItsBasesOwnDeclarationWithoutTheBaseRegistered) {
    register_type<TripMeter>("TripMeter");
    World world;
    Report r = load_scene_text(world, R"({"objects": [{"name": "Car", "components": [{"type": "TripMeter",
        "fields": {"reading": 12.5, "trip": 3}}]}]})", "car.json");
    ASSERT_TRUE(r.ok()) << joined(r);
    auto* meter = world.scene().find("Car")->get<TripMeter>();
    ASSERT_NE(meter, nullptr);
    EXPECT_FLOAT_EQ(meter->reading, 12.5f);
    EXPECT_FLOAT_EQ(meter->trip, 3.0f);
    // Ping comes only from Meter's declaration, yet it runs on the derived object.
    EXPECT_TRUE(call_operation(*meter, "Ping"));
    EXPECT_EQ(meter->pings, 1);
    // The derived type's own "Read" wins over the inherited one.
    EXPECT_TRUE(call_operation(*meter, "Read", Value{7.0f}));
    // Zero shows that Reset ran and the argument was left unused; the inherited Read would have
    // stored 7.
    EXPECT_FLOAT_EQ(meter->reading, 0.0f);
    const TypeInfo* type = TypeRegistry::current().type_of(*meter);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->name(), "TripMeter");
    // The two are the inherited reading and the type's own trip.
    EXPECT_EQ(type->fields().size(), 2u);
}

/// Registered under no name of its own: a C++ subclass of a registered type.
struct QuietReceiver : Receiver {};

TEST(DeclaredTypes, AComponentHasExactlyTheTypeItWasAddedAs) {
    declare_test_types();
    World world;
    SceneObject& deer = world.create_object("deer");
    auto& loud = deer.add<LoudReceiver>();
    auto& quiet = deer.add<QuietReceiver>();
    ASSERT_NE(TypeRegistry::current().type_of(loud), nullptr);
    EXPECT_EQ(TypeRegistry::current().type_of(loud)->name(), "LoudReceiver");
    // No guessing from C++ bases: a class without a registration of its own has no type.
    EXPECT_EQ(TypeRegistry::current().type_of(quiet), nullptr);
    // Only loud is counted. quiet has an ApplyDamage method through its C++ base, but delivery
    // goes by the registered type and it has none.
    EXPECT_EQ(send_operation(deer, "ApplyDamage", Value{2.0f}), 1);
    EXPECT_FLOAT_EQ(loud.damage, 2.0f);
    EXPECT_FLOAT_EQ(quiet.damage, 0.0f);
}

/// A record declared beside itself, listed with `register_record`.
struct Waypoint {
    Handle<SceneObject> spot;
    float pause = 1.0f;
    static void declare(RecordDeclaration<Waypoint>& record) {
        // The limit sits on the record's field, so it is applied to each waypoint in a list.
        record.field("spot", &Waypoint::spot).field("pause", &Waypoint::pause, non_negative().hold());
    }
};
struct Route : Component {
    std::vector<Waypoint> points;
    static void declare(Declaration<Route>& type) { type.field("points", &Route::points); }
};

TEST(DeclaredRecords, ARecordDeclaredBesideItselfReadsAndCopiesWithItsComponent) {
    register_record<Waypoint>("Waypoint");
    register_type<Route>("Route");
    World world;
    // The reference names the id given to the child "Gate", and a handle to that object is what
    // ends up in the field. The pause of -2 is held to 0 without an error, while the second
    // waypoint leaves its spot out.
    Report r = load_scene_text(world, R"({"objects": [{"name": "Guard", "children": [{"id": 1, "name": "Gate"}],
        "components": [{"type": "Route", "fields": {"points": [{"spot": {"ref": 1}, "pause": -2}, {"pause": 4}]}}]}]})",
                               "guard.json");
    ASSERT_TRUE(r.ok()) << joined(r);
    SceneObject& guard = *world.scene().find("Guard");
    auto* route = guard.get<Route>();
    ASSERT_NE(route, nullptr);
    ASSERT_EQ(route->points.size(), 2u);
    EXPECT_EQ(route->points[0].spot.get(), guard.find_child("Gate"));
    EXPECT_EQ(route->points[0].pause, 0.0f);
    EXPECT_EQ(route->points[1].pause, 4.0f);
    // A copy's waypoints point into the copy.
    SceneObject& copy = world.instantiate(guard);
    EXPECT_EQ(copy.get<Route>()->points[0].spot.get(), copy.find_child("Gate"));
}


/// A check declared beside its type, with what limits cannot say: the range must not be empty.
struct Span : Component {
    float low = 0;
    float high = 1;
    static void declare(Declaration<Span>& type) {
        type.field("low", &Span::low).field("high", &Span::high).check([](const Span& span, CheckReport& report) {
            // Equal ends pass: with low 1 and the default high of 1 nothing is reported. The field
            // is given by name only; the report adds the object and the type.
            if (span.high < span.low) report.error("high", "is below low");
        });
    }
};
struct NamedSpan : Span {
    std::string title;
    static void declare(Declaration<NamedSpan>& type) {
        // inherit brings Span's check along with its fields. Its error is reported under the type
        // being loaded, as NamedSpan.high, and the check added here runs as well rather than
        // replacing it.
        type.inherit<Span>().field("title", &NamedSpan::title).check([](const NamedSpan& span, CheckReport& report) {
            if (span.title.empty()) report.warning("title", "is empty");
        });
    }
};

TEST(DeclaredChecks, ALoadRunsTheChecksATypeDeclaresAndInherits) {
    // Registered twice, as every world's set-up may: the checks run once each all the same.
    for (int i = 0; i < 2; ++i) {
        register_type<Span>("Span");
        register_type<NamedSpan>("NamedSpan");
    }
    struct Case {
        const char* components;
        std::vector<std::string> messages;
        bool ok;  // warnings only
    };
    const Case cases[] = {
        {R"([{"type": "Span", "fields": {"low": 2, "high": 1}}])", {"error: Bar: Span.high: is below low"}, false},
        {R"([{"type": "Span", "fields": {"low": 1, "high": 2}}])", {}, true},
        {R"([{"type": "NamedSpan", "fields": {"low": 2, "high": 1}}])",
         {"error: Bar: NamedSpan.high: is below low", "warning: Bar: NamedSpan.title: is empty"}, false},
        {R"([{"type": "NamedSpan", "fields": {"low": 1}}])", {"warning: Bar: NamedSpan.title: is empty"}, true},
        {R"([{"type": "NamedSpan", "fields": {"title": "t"}}])", {}, true},
    };
    for (const Case& c : cases) {
        World world;
        const Report r =
            load_scene_text(world, std::string(R"({"objects": [{"name": "Bar", "components": )") + c.components + "}]}",
                            "bar.json");
        const std::string all = joined(r);
        // Counts every occurrence of the expected messages in the joined report. A check that ran
        // twice after the double registration would give 2 where the case lists 1, which the
        // substring match alone would let through.
        std::size_t found = 0;
        for (const std::string& m : c.messages) {
            EXPECT_THAT(all, HasSubstr(m)) << c.components;
            for (std::size_t at = all.find(m); at != std::string::npos; at = all.find(m, at + 1)) ++found;
        }
        EXPECT_EQ(found, c.messages.size()) << c.components << "\n" << all;
        // A report that holds only warnings still counts as ok.
        EXPECT_EQ(r.ok(), c.ok) << all;
    }
}

/// Named assets of a kind, for resolvers of two contexts.
struct Badge {
    std::string owner;
};
struct Wearer : Component {
    AssetRef<Badge, AssetKind::sprite> badge;
    std::vector<Waypoint> stops;
    static void declare(Declaration<Wearer>& type) {
        type.field("badge", &Wearer::badge).field("stops", &Wearer::stops);
    }
};

// Everything here goes into whichever context is current at the time of the call, so the same
// function can set up either one. The record is registered along with the component whose list
// uses it.
void register_wearer(const std::string& type_name, const std::string& owner) {
    register_record<Waypoint>("Waypoint");
    register_type<Wearer>(type_name);
    // The resolver ignores the asset name and stamps the badge with its owner, so a loaded badge
    // tells which context resolved it. The owner is captured by value because the resolver is kept
    // after this function returns.
    AssetResolvers::current().set<Badge>(AssetKind::sprite, [owner](std::string_view) {
        return std::make_shared<Badge>(Badge{owner});
    });
}

TEST(DeclaredTypes, TwoEngineContextsKeepTheirTypesRecordsAndResolversApart) {
    register_wearer("OuterWearer", "outer");
    // Held by reference so that the outer registry can still be inspected while the inner context
    // is current.
    const TypeRegistry& outer_types = TypeRegistry::current();
    const char* scene = R"({"objects": [{"name": "Scout", "components": [{"type": "%s",
        "fields": {"badge": "star", "stops": [{"pause": 2}]}}]}]})";
    // Works on a fresh copy each time, so the template keeps its placeholder for the next type
    // name.
    const auto scene_of = [&](const char* type) {
        std::string text(scene);
        return text.replace(text.find("%s"), 2, type);
    };
    {
        // Constructing a context makes it the current one until the end of this block. The world
        // below is declared after it and so is destroyed first, while its context still exists.
        EngineContext inner;
        EXPECT_NE(&TypeRegistry::current(), &outer_types);
        // Nothing of the outer context is known here until this one registers it.
        EXPECT_EQ(TypeRegistry::current().find("OuterWearer"), nullptr);
        EXPECT_EQ(registered_type<Wearer>(), nullptr);
        register_wearer("InnerWearer", "inner");
        World world;
        Report r = load_scene_text(world, scene_of("InnerWearer"), "inner.json");
        ASSERT_TRUE(r.ok()) << joined(r);
        auto* wearer = world.scene().find("Scout")->get<Wearer>();
        ASSERT_NE(wearer, nullptr);
        ASSERT_TRUE(wearer->badge);
        EXPECT_EQ(wearer->badge.get()->owner, "inner");
        ASSERT_EQ(wearer->stops.size(), 1u);
        EXPECT_EQ(wearer->stops[0].pause, 2.0f);
        EXPECT_EQ(TypeRegistry::current().type_of(*wearer)->name(), "InnerWearer");
        EXPECT_EQ(outer_types.find("InnerWearer"), nullptr);
        // A parse handed a registry reads that one, whichever context is current.
        Report known, unknown;
        // The inner context is current here and does not know OuterWearer, so success proves that
        // the registry passed in is the one consulted. The next parse shows the reverse, with a
        // type known only to the current context.
        EXPECT_TRUE(parse_document(outer_types, scene_of("OuterWearer"), "outer.json", {}, known));
        EXPECT_TRUE(known.ok()) << joined(known);
        parse_document(outer_types, scene_of("InnerWearer"), "outer.json", {}, unknown);
        EXPECT_THAT(joined(unknown), HasSubstr("unknown component type \"InnerWearer\""));
    }
    // Leaving the block destroyed the inner context and made the outer one current again, with its
    // types and its sprite resolver as they were.
    EXPECT_EQ(&TypeRegistry::current(), &outer_types);
    EXPECT_EQ(outer_types.find("InnerWearer"), nullptr);
    World world;
    Report r = load_scene_text(world, scene_of("OuterWearer"), "outer.json");
    ASSERT_TRUE(r.ok()) << joined(r);
    auto* wearer = world.scene().find("Scout")->get<Wearer>();
    ASSERT_NE(wearer, nullptr);
    EXPECT_EQ(wearer->badge.get()->owner, "outer");
    EXPECT_EQ(wearer->stops.at(0).pause, 2.0f);
    EXPECT_EQ(TypeRegistry::current().type_of(*wearer)->name(), "OuterWearer");
    // The outer context was not created by this test and outlives it, so the resolver is removed
    // to keep it from serving later tests.
    AssetResolvers::current().clear(AssetKind::sprite);
}

}  // namespace
}  // namespace engine::testing
