#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AnimationPlayer;

enum class AnimatorParameterKind { boolean, trigger, floating, integer };

/// One named parameter of an animator. A trigger is a boolean that clears itself when read.
struct AnimatorParameter {
    /// Its designer-set fields (see engine/data/declare.hpp).
    static void declare(RecordDeclaration<AnimatorParameter>& record);

    std::string name{};
    AnimatorParameterKind kind = AnimatorParameterKind::boolean;
    double value = 0.0;  ///< booleans and triggers hold 0 or 1; integers hold whole numbers
};

/// A clip the animator plays while a parameter holds: a boolean or trigger that is set, a float
/// or integer above `above`. A rule with no parameter always holds (the fallback, listed last).
struct AnimatorRule {
    /// Its designer-set fields (see engine/data/declare.hpp).
    static void declare(RecordDeclaration<AnimatorRule>& record);

    std::string clip{};
    std::string parameter{};
    double above = 0.5;
    double fade = 0.2;  ///< seconds of cross-fade into the clip
};

/// The parameters that drive a character's animation (booleans, triggers, floats, integers by
/// name) and the enabled flag that switches its animation on. Setting an unknown parameter
/// declares it; reading one gives 0 or false. A parameter keeps the kind it was declared with:
/// using it as another kind is refused with a diagnostic line.
class Animator : public Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(Declaration<Animator>& type);

    /// Declares a parameter with its default value (scene files list them); replaces one of the
    /// same name.
    void declare(AnimatorParameter parameter);
    bool has_parameter(std::string_view name) const { return find(name) != nullptr; }
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }

    void set_bool(std::string_view name, bool value);
    bool get_bool(std::string_view name) const;
    void set_float(std::string_view name, float value);
    float get_float(std::string_view name) const;
    void set_integer(std::string_view name, int value);
    int get_integer(std::string_view name) const;

    /// Raises a trigger; it stays raised until consumed or reset.
    void set_trigger(std::string_view name);
    void reset_trigger(std::string_view name);
    /// Looks without consuming.
    bool is_trigger_set(std::string_view name) const;
    /// True once per raise: reading clears it.
    bool consume_trigger(std::string_view name);

    /// The rules that choose its player's clip, in order: the first that holds wins.
    const std::vector<AnimatorRule>& rules() const { return rules_; }
    void set_rules(std::vector<AnimatorRule> rules);
    /// Called by the player on its object every frame before it advances: cross-fades to the
    /// clip of the first rule that holds when that rule changes. A trigger's rule consumes the
    /// trigger, starts its clip over and keeps it until the clip ends. Nothing while disabled or
    /// without rules (code then plays the clips itself).
    void drive(AnimationPlayer& player);

    void on_create() override;

private:
    /// Scene-bound operations.
    void set_trigger_named(const std::string& name) { set_trigger(name); }
    void reset_trigger_named(const std::string& name) { reset_trigger(name); }

    AnimatorParameter* find(std::string_view name);
    const AnimatorParameter* find(std::string_view name) const;
    /// The parameter to write, declared on first use; null (logged) when it has another kind.
    AnimatorParameter* writable(std::string_view name, AnimatorParameterKind kind);
    double read(std::string_view name, AnimatorParameterKind kind) const;

    bool holds(const AnimatorRule& rule) const;

    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorRule> rules_;
    int current_rule_ = -1;
    std::string held_clip_;  // a triggered clip that plays out before the rules are read again
};

}  // namespace engine
