/*
 * Records the input of a programmatic source and checks that playing the timeline back gives the
 * same controls in every frame. play_and_record steps a world through a list of moves, one a
 * frame, and replay sends the recorded timeline through its JSON text into a second world. Both
 * wrap their source in Watched, which copies each polled frame, and expect_same_controls compares
 * the two sets of copies. The last test writes a timeline to disk and reads it back.
 */
#include "engine/input/input.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

#include <algorithm>
#include <functional>

namespace engine::testing {
namespace {

/// A source that keeps a copy of every frame it hands on.
class Watched : public InputSource {
public:
    // Takes over the wrapped source but only refers to the vector, which has to exist for as long
    // as this source is polled.
    Watched(std::unique_ptr<InputSource> inner, std::vector<InputFrame>& seen)
        : inner_(std::move(inner)), seen_(seen) {}
    void poll(const InputClock& clock, InputFrame& out) override {
        inner_->poll(clock, out);
        // The copy is made after the inner source has filled the frame; made earlier it would miss
        // that frame's input.
        seen_.push_back(out);
    }

private:
    std::unique_ptr<InputSource> inner_;
    std::vector<InputFrame>& seen_;
};

/// The controls of a frame as the game reads them: axes not mentioned read 0, and pointers are
/// known by where they are, not by their ids (a replay numbers them afresh).
struct ReadControls {
    std::map<std::string, float> axes;
    std::set<std::string, std::less<>> held, pressed;
    std::bitset<kKeyCount> held_keys, pressed_keys;
    std::vector<Vec2> taps;
    std::vector<std::string> clicks;
    // Pairs have an ordering of their own, which the sort in read needs.
    std::vector<std::pair<float, float>> pointers;
    // Compares every member, so a control added to this struct is compared without further code.
    friend bool operator==(const ReadControls&, const ReadControls&) = default;
};

ReadControls read(const InputFrame& f, const std::set<std::string>& axis_names) {
    ReadControls r;
    for (const std::string& name : axis_names) {
        const auto it = f.axes.find(name);
        // An axis missing from the frame becomes 0, so a frame that says "Mouse X is 0" equals one
        // that does not mention it.
        r.axes[name] = it == f.axes.end() ? 0.0f : it->second;
    }
    r.held = f.held_buttons;
    r.pressed = f.pressed_buttons;
    r.held_keys = f.held_keys;
    r.pressed_keys = f.pressed_keys;
    r.taps = f.taps;
    r.clicks = f.clicks;
    for (const auto& [id, p] : f.pointers) r.pointers.emplace_back(p.x, p.y);
    // The source map is ordered by pointer id, and a replay gives out other ids, so the points are
    // put in an order that depends on position alone.
    std::sort(r.pointers.begin(), r.pointers.end());
    return r;
}

using Move = std::function<void(ProgrammaticInput&)>;

/// Plays `moves` one a frame on a programmatic source, recording; returns the frames read.
std::vector<InputFrame> play_and_record(World& world, const std::vector<Move>& moves, InputTimeline& recorded) {
    std::vector<InputFrame> seen;
    auto controls = std::make_unique<ProgrammaticInput>();
    // Taken before the pointer is moved into the input service. The move passes on ownership but
    // leaves the object where it is, so this reference stays usable while the service lives.
    ProgrammaticInput& hands = *controls;
    Input& in = world.add_subsystem<Input>(std::make_unique<Watched>(std::move(controls), seen));
    // Comes before the first step, so that the first move is recorded as well.
    in.start_recording();
    for (const Move& move : moves) {
        // Applied before the step, which makes each move part of exactly one frame.
        move(hands);
        world.step(kFrame);
    }
    recorded = in.recorder()->timeline();
    return seen;
}

std::vector<InputFrame> replay(const InputTimeline& timeline, std::size_t frames) {
    World world;
    world.add_subsystem<Screen>().set_size(1280, 720);
    std::vector<InputFrame> seen;
    // Through the file's text, as `sniper play --input` reads it.
    auto load = parse_input_timeline(input_timeline_json(timeline), "recording");
    EXPECT_TRUE(load.ok()) << load.error();
    // An empty result makes the size comparison in expect_same_controls fail, so a timeline that
    // cannot be parsed does not pass unnoticed.
    if (!load.ok()) return seen;
    world.add_subsystem<Input>(std::make_unique<Watched>(std::make_unique<ScriptedInput>(load.value()), seen));
    // The number of frames comes from the caller because a timeline has no entries for frames
    // without a change and so does not tell its full length.
    for (std::size_t i = 0; i < frames; ++i) world.step(kFrame);
    return seen;
}

void expect_same_controls(const std::vector<InputFrame>& played, const std::vector<InputFrame>& replayed) {
    // Returns from this helper on a mismatch, which keeps the indexing below within both lists.
    ASSERT_EQ(played.size(), replayed.size());
    // Collects names from both sides, so an axis that only one of them mentions is still compared,
    // against 0.
    std::set<std::string> axis_names;
    for (const auto* frames : {&played, &replayed})
        for (const InputFrame& f : *frames)
            for (const auto& [name, value] : f.axes) axis_names.insert(name);
    for (std::size_t i = 0; i < played.size(); ++i)
        EXPECT_TRUE(read(played[i], axis_names) == read(replayed[i], axis_names)) << "frame " << i;
}

TEST_F(UiFixture, ARecordingPlayedBackGivesEveryFrameTheControlsItHad) {
    const std::vector<Move> moves = {
        [](ProgrammaticInput& c) {
            c.set_axis("Mouse X", 0.5f);
            c.hold("Fire1");
            c.hold_key(Key::left_shift);
        },
        [](ProgrammaticInput& c) {
            c.set_axis("Mouse X", 0.1f);  // a value a decimal text would not keep exactly
            c.set_axis("Horizontal", -1);
            c.press("Fire2");
            c.press_key(Key::r);
            c.tap({12.5f, 700});
            c.click("PauseButton");
        },
        [](ProgrammaticInput& c) {
            c.release("Fire1");
            c.release_key(Key::left_shift);
            c.set_axis("Mouse X", 0);
            c.hold_pointer(7, {100, 100});
        },
        [](ProgrammaticInput&) {},  // nothing changes: no entry
        [](ProgrammaticInput& c) {
            c.hold_pointer(7, {110, 100.25f});  // moves
            c.hold_pointer(9, {5, 5});
        },
        [](ProgrammaticInput& c) {
            // One finger lifts as another goes down in the same frame.
            c.release_pointer(7);
            // Pointer 9 is still down as well, so this frame holds two pointers, one kept and one
            // new.
            c.hold_pointer(11, {50, 50});
        },
        [](ProgrammaticInput& c) { c.reset(); },  // every axis back to 0, everything let go
        [](ProgrammaticInput& c) { c.set_axis("Mouse Y", -10000); },
    };
    InputTimeline recorded;
    const std::vector<InputFrame> played = play_and_record(world, moves, recorded);
    // Eight moves give seven entries, as the fourth changes nothing.
    EXPECT_EQ(recorded.entries.size(), moves.size() - 1) << "a frame without a change has no entry";
    expect_same_controls(played, replay(recorded, moves.size()));
}

TEST_F(UiFixture, ARecordingOfManyFingersReusesPointerNames) {
    // Forty touches one after another, and a hand of five held at the end: a long touch-screen
    // session stays within the pointer names a timeline may hold.
    std::vector<Move> moves;
    for (int i = 0; i < 40; ++i)
        moves.push_back([i](ProgrammaticInput& c) {
            // The former finger lifts in the same frame as the next goes down, so only one is down
            // at a time through these forty frames.
            if (i > 0) c.release_pointer(100 + i - 1);
            c.hold_pointer(100 + i, {float(20 * i), 300});
        });
    moves.push_back([](ProgrammaticInput& c) {
        for (int f = 0; f < 5; ++f) c.hold_pointer(500 + f, {float(100 * f), 50});
    });
    InputTimeline recorded;
    const std::vector<InputFrame> played = play_and_record(world, moves, recorded);
    std::set<std::string> names;
    for (const TimelineEntry& e : recorded.entries)
        for (const auto& [name, point] : e.hold_pointers) names.insert(name);
    // The moves use 45 different ids, but finger 139 is not lifted before the last five go down,
    // so at most six are down together. Six names are enough only if the name of a lifted finger
    // is used again.
    EXPECT_LE(names.size(), 6u);
    expect_same_controls(played, replay(recorded, moves.size()));
}

TEST(InputRecordingFile, IsWrittenWholeAndRefusedWhereItCannotBe) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("longshot-recording-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(folder);
    InputTimeline timeline;
    TimelineEntry click, finger;
    click.frame = 3;
    click.clicks = {"ObjectiveOkButton"};
    finger.frame = 9;
    finger.hold_pointers = {{"pointer0", {1180, 160}}};
    timeline.entries = {click, finger};
    const std::filesystem::path file = folder / "run.json";
    // An empty string means success; otherwise the returned text is the error.
    EXPECT_EQ(save_input_timeline(timeline, file), "");
    auto back = load_input_timeline(file);
    ASSERT_TRUE(back.ok()) << back.error();
    // Stops the test here on a wrong count, since the lines below index both entries.
    ASSERT_EQ(back.value().entries.size(), 2u);
    EXPECT_EQ(back.value().entries[0].clicks, std::vector<std::string>{"ObjectiveOkButton"});
    EXPECT_EQ(back.value().entries[1].hold_pointers[0].second, (Vec2{1180, 160}));
    // No partial file may be left beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(folder / "run.json.part"));

    // The parent folder does not exist, and saving reports that as an error instead of creating
    // it.
    const std::string refused = save_input_timeline(timeline, folder / "no_such_folder" / "run.json");
    EXPECT_NE(refused.find("cannot write the input timeline"), std::string::npos) << refused;
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace engine::testing
