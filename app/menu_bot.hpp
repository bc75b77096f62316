#pragma once
// The built-in player from launch: it goes through the start-up and the menus as a person
// would, pressing the buttons on the screen by their names (the consent, play, an environment,
// the level, start, the rifle), hands the level to the gameplay bot, and leaves it through the
// success panel's next button or the failure panel's home button. With a career it goes on from
// level to level until every level is won.

#include "app/bot.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace app {

/// What ended the menu bot's run.
enum class MenuBotEnd { level_won, level_lost, career_won, career_lost, level_locked };

class MenuBot {
public:
    /// How many times a career plays a level it keeps losing before it gives up.
    static constexpr int kCareerAttempts = 3;
    /// Real seconds between two presses, so a panel can open before the next one.
    static constexpr double kPressInterval = 0.4;
    /// Unscaled seconds a result panel shows before the bot leaves it, so a person watching the
    /// window sees the result (the panels all but stop game time, so the beat is not counted in it).
    static constexpr double kResultBeat = 1.5;
    /// Levels the front end offers: 0 to `kLastLevel`.
    static constexpr int kLastLevel = 15;

    /// Plays `level` (a career: from `level` upward); each menu step goes to `note`.
    MenuBot(engine::ProgrammaticInput& controls, uint64_t seed, int level, bool career,
            std::function<void(const std::string&)> note);

    /// Looks at the world after a frame and sets the controls for the next one.
    void think(engine::World& world);
    /// The run is over: set once, with what ended it.
    std::optional<MenuBotEnd> end() const { return end_; }
    /// The level the bot is after now.
    int level() const { return level_; }
    /// Levels won so far.
    int levels_won() const { return won_; }

private:
    void in_front_end(engine::World& world);
    void in_level(engine::World& world);
    /// A career buys the best rifle the coins cover and takes the best it owns; a single level
    /// takes the rifle the shop shows, or rifle 0 when that one is not owned.
    void in_gun_shop(engine::World& world);
    /// The best rifle for sale (guns 1 to 5, dearer is better) that is owned or affordable;
    /// 0 when none is.
    static int best_rifle();
    /// Presses the button on the object `name` when the last press is long enough ago.
    void press(engine::World& world, const std::string& name);
    /// The result panel shown: its result is counted once, and `button` pressed once the
    /// panel has been on screen for `kResultBeat`.
    void leave_result(engine::World& world, bool won, const std::string& button);
    void level_ended(bool won);
    void finish(MenuBotEnd end);

    engine::ProgrammaticInput& controls_;
    Bot bot_;
    int level_;
    bool career_;
    std::function<void(const std::string&)> note_;
    std::optional<MenuBotEnd> end_;
    double last_press_ = -1.0;
    int attempts_ = 0;
    int won_ = 0;
    // The result panel of the current level has been seen (it is reacted to once).
    bool result_seen_ = false;
    // When the result panel was first seen, in the world's unscaled seconds.
    double result_seen_at_ = 0.0;
    // The bot has left a level and waits for the front end.
    bool left_level_ = false;
    bool last_won_ = false;
};

}  // namespace app
