#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"
#include "engine/ui/ui.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace game {

/// Types the mission briefing of a designed level letter by letter into a dialogue label,
/// `TimePause` game seconds per letter. Levels without a briefing are left alone.
class TypingText : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<TypingText>& type);

    /// Levels 0 up to this count minus one have a briefing.
    static constexpr int kBriefedLevels = 10;

    /// The briefing of `level`; empty for a level without one.
    static std::string_view briefing(int level);
    /// `message` cut into its characters (each the bytes of one UTF-8 character), so typing
    /// never shows half a character.
    static std::vector<std::string> characters_of(std::string_view message);

    /// Game seconds between two letters.
    float TimePause = 0.0001f;
    /// The part of the message typed so far.
    std::string Complete_Text;
    /// The message being typed, one character per entry.
    std::vector<std::string> CharText;
    /// Receives the typed text.
    engine::Handle<engine::Text> DlgBar_Text;

    /// Types `messege` in place of whatever was being typed; the time scale goes back to 1.
    void ShowDlgBar(const std::string& messege);

    /// Begins typing this level's briefing, if it has one.
    void on_start() override;

private:
    void begin(std::string_view message);
    engine::Routine typing();

    engine::RoutineId typing_;
};

}  // namespace game
