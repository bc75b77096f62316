/*
 * Steps the briefing typist through frames and compares what its label shows with the text it
 * should be typing. The fixture sets the level and creates a disabled label and a typist; the
 * first frame then starts the typing. The tests cover pace, levels without text, multi-byte
 * characters and a message typed on demand, while the last one reads the briefing texts directly
 * without a world.
 */
#include "game/hud/hud.hpp"
#include "tests/game/game_fixture.hpp"

#include <gmock/gmock.h>

namespace game::testing {
namespace {

constexpr const char* kLevel1Briefing =
    "A Killer is going to create chaos by shooting innocent civilians, Kill the Killer.";

class Briefing : public GameFixture {
protected:
    /// A dialogue label (disabled) and a typist on level `level`; not yet started.
    TypingText& typist(int level, float pause = 0.0001f) {
        // Set before the first frame, because the typist chooses its briefing by this index when
        // it starts.
        GlobalScripts::CurrLevelIndex = level;
        label = &object("DlgBar").add<engine::Text>();
        label->set_text("old line");
        label->set_enabled(false);
        TypingText& t = object("Typist").add<TypingText>();
        t.TimePause = pause;
        t.DlgBar_Text = label;
        return t;
    }
    engine::Text* label = nullptr;
};

TEST_F(Briefing, TypesTheLevelsBriefingOneLetterPerPause) {
    world().time().set_time_scale(0.0000001);  // as the level clock leaves it
    TypingText& t = typist(1, 0.25f);
    frames(1);
    EXPECT_DOUBLE_EQ(world().time().time_scale(), 1.0);
    EXPECT_TRUE(label->enabled());
    EXPECT_EQ(label->text(), "A");

    const std::string full = kLevel1Briefing;
    game_seconds(0.125);  // checks fall between two letters, never on one
    EXPECT_EQ(label->text(), "A");
    // Letter n is due 0.25 * (n - 1) seconds after the first. The second comes at 0.25 and is
    // checked at 0.375; the sixth comes at 1.25 and is checked at 1.375.
    for (std::size_t letters = 2; letters <= 6; ++letters) {
        game_seconds(0.25);
        EXPECT_EQ(label->text(), full.substr(0, letters));
    }
    game_seconds(0.25 * double(full.size()));
    EXPECT_EQ(label->text(), full);
    EXPECT_EQ(t.Complete_Text, full);
    EXPECT_EQ(t.CharText.size(), full.size());
}

TEST_F(Briefing, AtTheDefaultPauseEachFrameTypesOneLetter) {
    // The default pause of 0.0001 seconds is shorter than a frame, yet a frame adds just one
    // letter, so five frames give the five characters "A Kil".
    typist(1);
    frames(1);
    EXPECT_EQ(label->text(), "A");
    frames(1);
    EXPECT_EQ(label->text(), "A ");
    frames(3);
    EXPECT_EQ(label->text(), "A Kil");
}

TEST_F(Briefing, LevelsWithoutABriefingAreLeftAlone) {
    world().time().set_time_scale(0.0000001);
    TypingText& t = typist(12);
    frames(30);
    EXPECT_EQ(label->text(), "old line");
    EXPECT_FALSE(label->enabled());
    EXPECT_TRUE(t.Complete_Text.empty());
    // Without a briefing the typist must not restore normal speed either.
    EXPECT_DOUBLE_EQ(world().time().time_scale(), 0.0000001);
}

TEST_F(Briefing, TypesWholeCharactersNeverHalfOfOne) {
    // Level 2's briefing has a typographic apostrophe, three bytes in UTF-8.
    typist(2);
    const std::string full(TypingText::briefing(2));
    const std::size_t apostrophe = full.find("’");
    ASSERT_NE(apostrophe, std::string::npos);
    frames(1);
    // One frame per byte is more than enough, as the apostrophe's three bytes arrive in a single
    // frame.
    for (std::size_t typed = 1; typed < full.size(); ++typed) {
        frames(1);
        EXPECT_EQ(full.compare(0, label->text().size(), label->text()), 0);
        // Lengths of one or two bytes past the apostrophe's start would mean a split character;
        // the length has to jump by three.
        EXPECT_NE(label->text().size(), apostrophe + 1);
        EXPECT_NE(label->text().size(), apostrophe + 2);
    }
    EXPECT_EQ(label->text(), full);
}

TEST_F(Briefing, AMessageTypedOnDemandReplacesTheBriefing) {
    TypingText& t = typist(1);
    frames(10);
    t.ShowDlgBar("Checkpoint");
    // The first letter appears within the call itself, before another frame runs.
    EXPECT_EQ(label->text(), "C");
    frames(20);
    // Twenty frames exceed the ten letters, so leftover typing of the longer briefing would show
    // up here.
    EXPECT_EQ(label->text(), "Checkpoint");
}

TEST(Briefings, AreKeptAsWrittenWithTheirOwnBlanksAndMarks) {
    EXPECT_EQ(TypingText::briefing(1), kLevel1Briefing);
    EXPECT_THAT(std::string(TypingText::briefing(0)), ::testing::HasSubstr("too late…! Drug"));
    EXPECT_EQ(TypingText::briefing(7).substr(0, 12), " Suspicious ");
    EXPECT_EQ(TypingText::briefing(9).substr(TypingText::briefing(9).size() - 8), "city.   ");
    // Indexes outside the table, below or above, give an empty text.
    for (int level : {-1, 10, 12}) EXPECT_TRUE(TypingText::briefing(level).empty()) << level;
    for (int level = 0; level < TypingText::kBriefedLevels; ++level)
        EXPECT_FALSE(TypingText::briefing(level).empty()) << level;
}

}  // namespace
}  // namespace game::testing
