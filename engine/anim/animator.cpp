/*
 * Keeps a list of named values of four kinds, all stored as doubles, and an ordered list of rules
 * that turns those values into cross-fades on a player. Setters reach a value through writable,
 * which adds an unknown name, while getters go through read, which leaves the list as it is. Each
 * call of drive tests the rules from the top and acts on the first that holds. Between calls it
 * remembers the chosen rule's index, to notice a change, and the name of a triggered clip that
 * must finish first.
 */
#include "engine/anim/animator.hpp"

#include "engine/anim/animation_player.hpp"
#include "engine/data/report.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
const char* kind_name(AnimatorParameterKind kind) {
    switch (kind) {
        case AnimatorParameterKind::boolean: return "bool";
        case AnimatorParameterKind::trigger: return "trigger";
        case AnimatorParameterKind::floating: return "float";
        case AnimatorParameterKind::integer: return "integer";
    }
    return "?";
}

// Brings a value into the form its kind promises, so that later reads can cast it without a check.
// Fractions are cut towards zero and the result is held to the range of a 32-bit int: 2.9 becomes
// 2, -2.9 becomes -2 and 3000000000 becomes 2147483647. NaN and infinities become 0 for every
// kind.
double normalised_value(AnimatorParameterKind kind, double value) {
    if (!std::isfinite(value)) return 0.0;
    switch (kind) {
        case AnimatorParameterKind::boolean:
        case AnimatorParameterKind::trigger: return value != 0.0 ? 1.0 : 0.0;
        case AnimatorParameterKind::integer: return std::clamp(std::trunc(value), -2147483648.0, 2147483647.0);
        case AnimatorParameterKind::floating: return value;
    }
    return value;
}
}  // namespace

void Animator::on_create() {
    // Parameters from a scene file: an unknown kind reads as a bool, values take their kind's form.
    for (AnimatorParameter& p : parameters_) {
        // The kind is settled before the value because the value's form depends on it: kind 7 with
        // value 5 ends as a bool holding 1.
        if (p.kind < AnimatorParameterKind::boolean || p.kind > AnimatorParameterKind::integer) {
            log::warn(log::str("Animator on '", object().name(), "': parameter '", p.name,
                               "' has an unknown kind; taken as a bool"));
            p.kind = AnimatorParameterKind::boolean;
        }
        p.value = normalised_value(p.kind, p.value);
    }
}

// Replacing happens in place and takes the new kind along with the new value, which the setters
// refuse to do. Looking the name up first keeps it from being listed twice through this call.
void Animator::declare(AnimatorParameter parameter) {
    parameter.value = normalised_value(parameter.kind, parameter.value);
    if (AnimatorParameter* existing = find(parameter.name)) {
        *existing = std::move(parameter);
        return;
    }
    parameters_.push_back(std::move(parameter));
}

AnimatorParameter* Animator::find(std::string_view name) {
    for (AnimatorParameter& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

const AnimatorParameter* Animator::find(std::string_view name) const {
    for (const AnimatorParameter& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

// The pointer leads into the vector, so it is good only until the next parameter is added, which
// may move them all. The setters write through it at once and do not keep it.
AnimatorParameter* Animator::writable(std::string_view name, AnimatorParameterKind kind) {
    if (AnimatorParameter* p = find(name)) {
        if (p->kind == kind) return p;
        log::warn(log::str("Animator on '", object().name(), "': parameter '", name, "' is a ",
                           kind_name(p->kind), ", not a ", kind_name(kind)));
        return nullptr;
    }
    parameters_.push_back(AnimatorParameter{std::string(name), kind, 0.0});
    return &parameters_.back();
}

// A missing name and a parameter of another kind both read as 0, without a log line and without
// declaring anything.
double Animator::read(std::string_view name, AnimatorParameterKind kind) const {
    const AnimatorParameter* p = find(name);
    return p && p->kind == kind ? p->value : 0.0;
}

void Animator::set_bool(std::string_view name, bool value) {
    if (auto* p = writable(name, AnimatorParameterKind::boolean)) p->value = value ? 1.0 : 0.0;
}

bool Animator::get_bool(std::string_view name) const {
    return read(name, AnimatorParameterKind::boolean) != 0.0;
}

void Animator::set_float(std::string_view name, float value) {
    // A speed ratio of a standing agent can come out as 0/0; keep the parameter a number.
    if (auto* p = writable(name, AnimatorParameterKind::floating))
        p->value = std::isfinite(value) ? value : 0.0f;
}

float Animator::get_float(std::string_view name) const {
    return static_cast<float>(read(name, AnimatorParameterKind::floating));
}

void Animator::set_integer(std::string_view name, int value) {
    if (auto* p = writable(name, AnimatorParameterKind::integer)) p->value = value;
}

int Animator::get_integer(std::string_view name) const {
    return static_cast<int>(read(name, AnimatorParameterKind::integer));
}

void Animator::set_trigger(std::string_view name) {
    if (auto* p = writable(name, AnimatorParameterKind::trigger)) p->value = 1.0;
}

void Animator::reset_trigger(std::string_view name) {
    if (auto* p = writable(name, AnimatorParameterKind::trigger)) p->value = 0.0;
}

bool Animator::is_trigger_set(std::string_view name) const {
    return read(name, AnimatorParameterKind::trigger) != 0.0;
}

// Uses find instead of writable, so asking for an unknown trigger on every frame neither declares
// it nor logs.
bool Animator::consume_trigger(std::string_view name) {
    AnimatorParameter* p = find(name);
    if (!p || p->kind != AnimatorParameterKind::trigger || p->value == 0.0) return false;
    p->value = 0.0;
    return true;
}

void Animator::set_rules(std::vector<AnimatorRule> rules) {
    rules_ = std::move(rules);
    // The old index means nothing in the new list. With -1 the next rule chosen counts as a
    // change, even when it sits at the same position as before. A held clip is not cleared here
    // and still plays out first.
    current_rule_ = -1;
}

bool Animator::holds(const AnimatorRule& rule) const {
    if (rule.parameter.empty()) return true;
    const AnimatorParameter* p = find(rule.parameter);
    // A rule naming a parameter that nobody has declared is passed over, so later rules get their
    // turn.
    if (!p) return false;
    if (p->kind == AnimatorParameterKind::boolean || p->kind == AnimatorParameterKind::trigger)
        return p->value != 0.0;
    // The comparison is strict: with the default threshold of 0.5, a float of exactly 0.5 does not
    // hold, while an integer of 1 does.
    return p->value > rule.above;
}

void Animator::drive(AnimationPlayer& player) {
    if (rules_.empty() || !is_active_and_enabled()) return;
    // While a triggered clip plays, no rule is tested, so a trigger raised in that time stays
    // raised and is taken once the clip ends. The index is then reset so that the rule that held
    // before counts as new and fades back in. For example, rule 1 is running, trigger rule 0
    // interrupts it, and after the clip rule 1 is asked for again because -1 differs from 1.
    if (!held_clip_.empty()) {
        if (player.is_playing(held_clip_)) return;
        held_clip_.clear();
        current_rule_ = -1;
    }
    for (std::size_t i = 0; i < rules_.size(); ++i) {
        const AnimatorRule& rule = rules_[i];
        if (!holds(rule)) continue;
        const AnimatorParameter* p = rule.parameter.empty() ? nullptr : find(rule.parameter);
        if (p && p->kind == AnimatorParameterKind::trigger) {
            // The trigger is spent even if the fade below is refused, so one raise leads to one
            // attempt.
            consume_trigger(rule.parameter);
            // Stopping the clip first lets a second trigger start it over instead of carrying on
            // with a run already under way.
            player.stop(rule.clip);
            // The clip is held only when the player accepted it. Otherwise the rules are tested
            // again on the next call.
            if (player.cross_fade(rule.clip, rule.fade)) held_clip_ = rule.clip;
            current_rule_ = static_cast<int>(i);
            return;
        }
        // Asked for on a change of rule only, so code may still play a clip of its own between.
        if (current_rule_ != static_cast<int>(i)) player.cross_fade(rule.clip, rule.fade);
        current_rule_ = static_cast<int>(i);
        return;
    }
    // No rule holds, so the player is left as it is and the last choice is forgotten. When the
    // same rule holds again later, it counts as a change and fades in anew.
    current_rule_ = -1;
}

void AnimatorRule::declare(RecordDeclaration<AnimatorRule>& record) {
    record.field("clip", &AnimatorRule::clip, not_empty())
        .field("parameter", &AnimatorRule::parameter)
        .field("above", &AnimatorRule::above)
        .field("fade", &AnimatorRule::fade, non_negative());
}

void AnimatorParameter::declare(RecordDeclaration<AnimatorParameter>& record) {
    record.field("name", &AnimatorParameter::name)
        .field("kind", &AnimatorParameter::kind)  // 0 bool, 1 trigger, 2 float, 3 integer
        .field("value", &AnimatorParameter::value);
}

void Animator::declare(Declaration<Animator>& type) {
    type.field("parameters", &Animator::parameters_)
        .field("rules", &Animator::rules_)
        .op("set_trigger", &Animator::set_trigger_named)
        .op("reset_trigger", &Animator::reset_trigger_named)
        .check([](const Animator& animator, CheckReport& report) {
            // Without a player on the object every rule gets a warning. The null test comes first
            // in the condition, so the clip list is not touched in that case.
            const AnimationPlayer* player = animator.object().get<AnimationPlayer>();
            for (const AnimatorRule& rule : animator.rules())
                if (!player || std::none_of(player->clips().begin(), player->clips().end(),
                                            [&](const AnimationClip& c) { return c.name == rule.clip; }))
                    report.warning("rules", "rule plays clip '" + rule.clip + "', which no AnimationPlayer of this object has");
        });
}

}  // namespace engine
