/*
 * Checks a scene's fog and ambient-light values and copies the usable ones into the world's render
 * settings. One list of problems, built afresh on each call, serves both the declared data check,
 * which reports it, and apply, which logs it and skips the fields it names. Enabling the component
 * runs apply. The two sides meet only through field names as text, so the strings in problems,
 * apply and declare have to agree.
 */
#include "engine/render/scene_look.hpp"

#include "engine/data/data.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool in_unit_range(float v) { return v >= 0.0f && v <= 1.0f; }  // false for NaN too

std::string channels(Color c) { return log::str("[", c.r, ", ", c.g, ", ", c.b, ", ", c.a, "]"); }

}  // namespace

// One instance, built on first use. The member initialisers in the header read it, so a new look
// starts from the same values as fresh settings.
const RenderSettings& SceneLook::defaults() {
    static const RenderSettings settings;
    return settings;
}

std::vector<LookProblem> SceneLook::problems() const {
    std::vector<LookProblem> out;
    const auto add = [&](const char* field, std::string message) { out.push_back({field, std::move(message)}); };
    // A colour gives at most one entry, however many of its channels fail.
    for (const auto& [field, c] : {std::pair{"fog_color", fog_color}, std::pair{"ambient_light", ambient_light}})
        if (!in_unit_range(c.r) || !in_unit_range(c.g) || !in_unit_range(c.b) || !in_unit_range(c.a))
            add(field, "every channel must be from 0 to 1, found " + channels(c));
    // The enum can hold a number that names no mode, so the range is tested on its integer: 3 is
    // refused.
    const int mode = static_cast<int>(fog_mode);
    if (mode < 0 || mode > static_cast<int>(FogMode::exponential_squared))
        add("fog_mode", log::str("must be 0 (linear), 1 (exponential) or 2 (exponential squared), found ", mode));
    if (!std::isfinite(fog_density)) add("fog_density", log::str("must be a number, found ", fog_density));
    else if (fog_density < 0) add("fog_density", log::str("must be 0 or more per metre, found ", fog_density));
    // Remembered so that a bad start is not also blamed on the end: start -1 with end 50 gives one
    // problem, while start 10 with end 10 gives one for fog_end, which must be strictly greater.
    const bool start_ok = std::isfinite(fog_start) && fog_start >= 0;
    if (!std::isfinite(fog_start)) add("fog_start", log::str("must be a number, found ", fog_start));
    else if (fog_start < 0) add("fog_start", log::str("must be 0 or more metres, found ", fog_start));
    if (!std::isfinite(fog_end)) add("fog_end", log::str("must be a number, found ", fog_end));
    else if (start_ok && !(fog_end > fog_start))
        add("fog_end", log::str("must be beyond fog_start (", fog_start, " m), found ", fog_end));
    return out;
}

void SceneLook::apply(RenderSettings& settings) const {
    const std::vector<LookProblem> found = problems();
    // A linear search by name is enough, as the list holds at most one entry per field.
    const auto usable = [&](std::string_view field) {
        return std::none_of(found.begin(), found.end(), [&](const LookProblem& p) { return p.field == field; });
    };
    for (const LookProblem& p : found)
        log::error(log::str("SceneLook of \"", object_path(object()), "\": ", p.text(), "; the setting keeps ",
                            "its value"));
    // The two flags have no unusable value, so they are written without a test.
    settings.set_fog(fog);
    if (usable("fog_color")) settings.set_fog_color(fog_color);
    settings.set_fog_color_from_sky(fog_color_from_sky);
    if (usable("fog_mode")) settings.set_fog_mode(fog_mode);
    if (usable("fog_density")) settings.set_fog_density(fog_density);
    // The range goes as a pair: each end is only meaningful with the other.
    if (usable("fog_start") && usable("fog_end")) settings.set_fog_range(fog_start, fog_end);
    if (usable("ambient_light")) settings.set_ambient_light(ambient_light);
}

void SceneLook::on_enable() { apply(world().service<RenderSettings>()); }

void SceneLook::declare(Declaration<SceneLook>& type) {
    type.field("fog", &SceneLook::fog)
        .field("fog_color", &SceneLook::fog_color)
        .field("fog_color_from_sky", &SceneLook::fog_color_from_sky)
        .field("fog_mode", &SceneLook::fog_mode)
        .field("fog_density", &SceneLook::fog_density)
        .field("fog_start", &SceneLook::fog_start)
        .field("fog_end", &SceneLook::fog_end)
        .field("ambient_light", &SceneLook::ambient_light)
        .check([](const SceneLook& look, CheckReport& report) {
            // The list is the one apply uses, so a field reported here is one it would skip.
            for (const LookProblem& p : look.problems()) report.error(p.field, p.message);
        });
}

}  // namespace engine
