/*
 * Types a message into a label one character at a time, using the current level's built-in
 * briefing at the start or a text passed to ShowDlgBar. Both go through `begin`, which splits the
 * message into `CharText`, clears the earlier output and replaces the running routine. That
 * routine appends to `Complete_Text` and rewrites the label after each character.
 */
#include "game/hud/TypingText.hpp"

#include "game/state/state.hpp"

#include <array>
#include <cmath>
#include <cstddef>

namespace game {
namespace {

// The position is the level index, so the order matters. An array with too few texts would end in
// empty views, which on_start treats as no briefing.
constexpr std::array<std::string_view, TypingText::kBriefedLevels> kBriefings = {
    // level index 0
    "A Drug Dealer is making a deal to destroy the lives of Young generation, Shoot the "
    "drug dealer before its too late…! Drug dealer has briefcase in his hand",
    // level index 1
    "A Killer is going to create chaos by shooting innocent civilians, Kill the Killer.",
    // level index 2
    "After Robbing a bank, Robber held a girl as hostage, Shoot the Robber.He is "
    "pointing a gun at girl’s head.",
    // level index 3
    "Suicide bomber is going to blow up a building, Kill the Suicide bomber...! Bomber "
    "is wearing a bomb jacket.",
    // level index 4
    "A man is going to sell the purchased drugs...!Shoot him before he destroy other "
    "lives",
    // level index 5
    "Mafia don is escaping from the country, Black listed by the authorities and must be "
    "killed before leaving the city.",
    // level index 6
    "Criminal is in yellow car, cops are looking for him all over the city, kill him in "
    "the car before he run.",
    // level index 7
    " Suspicious helicopter is flying in the city, sources confirmed that the pilot will "
    "blow the tower, kill him in the helicopter.",
    // level index 8
    "Serial killer is shown in the city, you have to kill him. He is wearing blue "
    "clothes.",
    // level index 9
    "Sniper is killing innocent people from the rooftop of the tower, find and kill him "
    "in 30 seconds before he create more chaos in the city.   ",
};

// In UTF-8 the second and later bytes of a character have the form 10xxxxxx. For "…" (E2 80 A6),
// E2 gives false and the other two true.
bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string_view TypingText::briefing(int level) {
    if (level < 0 || level >= kBriefedLevels) return {};
    return kBriefings[static_cast<std::size_t>(level)];
}

// Groups bytes into whole UTF-8 characters, so the label never receives half of one: "a…" gives
// two entries, of 1 and 3 bytes. A stray continuation byte at the front still opens an entry, as
// back() needs one.
std::vector<std::string> TypingText::characters_of(std::string_view message) {
    std::vector<std::string> out;
    for (char c : message) {
        if (out.empty() || !is_continuation_byte(c)) out.emplace_back();
        out.back() += c;
    }
    return out;
}

void TypingText::on_start() {
    const std::string_view text = briefing(GlobalScripts::CurrLevelIndex);
    if (text.empty()) return;
    begin(text);
}

void TypingText::ShowDlgBar(const std::string& messege) { begin(messege); }

void TypingText::begin(std::string_view message) {
    world().time().set_time_scale(1.0);
    // Copies the message into the member, so the routine does not depend on the caller's view
    // after this returns.
    CharText = characters_of(message);
    Complete_Text.clear();
    if (DlgBar_Text) {
        DlgBar_Text->set_text({});
        DlgBar_Text->set_enabled(true);
    }
    // Two routines typing into one text would interleave their letters.
    stop_routine(typing_);
    typing_ = start_routine(typing());
}

engine::Routine TypingText::typing() {
    world().time().set_time_scale(1.0);
    // The extra pass at i == size adds no letter, only a last pause: 3 characters make 4 waits.
    for (std::size_t i = 0; i <= CharText.size(); ++i) {
        if (i < CharText.size()) {
            Complete_Text += CharText[i];
            if (DlgBar_Text) DlgBar_Text->set_text(Complete_Text);
        }
        // A designer's negative or non-finite pause types one letter per frame.
        const double pause = std::isfinite(TimePause) && TimePause > 0.0f ? TimePause : 0.0;
        co_await engine::seconds(pause);
    }
}

void TypingText::declare(engine::Declaration<TypingText>& type) {
    type.field("TimePause", &TypingText::TimePause)
        .field("Complete_Text", &TypingText::Complete_Text)
        .field("CharText", &TypingText::CharText)
        .field("DlgBar_Text", &TypingText::DlgBar_Text)
        .op("ShowDlgBar", &TypingText::ShowDlgBar);
}

}  // namespace game
