/*
 * Checks navigation mesh settings and carries them between the plain `NavMeshSettings` struct and
 * the `NavigationSettings` component that a scene file fills. `settings_problems` works in two
 * stages: each field against its own range, then, once all of those hold, sizes in cells and one
 * field against another. The check registered in `declare` runs that function on what `settings`
 * returns, so file values meet the same rules as a struct made in code. A new setting has to be
 * added to `settings`, `set_settings`, `declare` and `settings_problems` together.
 */
#include "engine/nav/nav_mesh.hpp"
#include "engine/nav/navigation_settings.hpp"

#include "engine/data/report.hpp"

#include <cmath>
#include <sstream>

namespace engine {

namespace {

// The library keeps span heights, distances and gaps in small fields: an agent more cells
// across or high than these would silently never fit.
constexpr float kMaxRadiusCells = 127;   // erosion compares twice the radius in a byte
constexpr float kMaxHeightCells = 255;   // headroom of a compact span is a byte

// Stream output keeps six significant digits and drops trailing zeros, so a float 0.3 reads "0.3"
// where `std::to_string` would give "0.300000".
std::string number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Collects problems instead of stopping at the first, so one check can name several fields.
class Checker {
public:
    /// `lo` <= v <= `hi` (or `lo` < v with `open_low`), in `unit`.
    void range(const char* field, float v, double lo, double hi, const char* unit, bool open_low = false) {
        // NaN compares false with both bounds and would end in the range message; this gives it
        // and the infinities a message of their own.
        if (!std::isfinite(v)) return add(field, "must be a number, found " + number(v));
        // Compared as the float the field holds, so a bound written in a file is in range.
        const float flo = static_cast<float>(lo), fhi = static_cast<float>(hi);
        // The float nearest to 0.01 is about 0.0099999998, so a test against the double `lo` would
        // refuse a `cell_size` of exactly 0.01. With `open_low` the bound itself is too low, which
        // keeps 0 out.
        const bool low = open_low ? v <= flo : v < flo;
        if (!low && v <= fhi) return;
        const std::string bounds = open_low ? "greater than " + number(lo) + " and at most " + number(hi)
                                            : "from " + number(lo) + " to " + number(hi);
        add(field, "must be " + bounds + unit + ", found " + number(v));
    }
    void add(std::string field, std::string message) {
        problems.push_back({std::move(field), std::move(message)});
    }
    std::vector<NavSettingsProblem> problems;
};

}  // namespace

std::vector<NavSettingsProblem> settings_problems(const NavMeshSettings& s) {
    Checker c;
    // Finer than a centimetre is no level's grid; coarser than 10 m is no level's mesh.
    c.range("cell_size", s.cell_size, 0.01, 10.0, " m");
    c.range("cell_height", s.cell_height, 0.01, 10.0, " m");
    c.range("agent_radius", s.agent_radius, 0.0, 100.0, " m");
    c.range("agent_height", s.agent_height, 0.0, 1000.0, " m", true);
    c.range("agent_max_climb", s.agent_max_climb, 0.0, 1000.0, " m");
    c.range("agent_max_slope", s.agent_max_slope, 0.0, 90.0, " degrees");
    // An integer, so it is tested apart from `range`; both ends are allowed.
    if (s.tile_size < 16 || s.tile_size > 1024)
        c.add("tile_size", "must be from 16 to 1024 cells, found " + std::to_string(s.tile_size));
    c.range("min_region_area", s.min_region_area, 0.0, 1e6, " square metres");
    c.range("merge_region_area", s.merge_region_area, 0.0, 1e6, " square metres");
    c.range("max_edge_length", s.max_edge_length, 0.0, 1e4, " m");
    c.range("max_edge_error", s.max_edge_error, 0.0, 100.0, " cells", true);
    if (s.layer_mask == 0) c.add("layer_mask", "takes no layer, so no geometry");
    // The divisions below need finite values and cell sizes above zero. Going on with a
    // `cell_size` of 0 would add a second, meaningless complaint about the radius.
    if (!c.problems.empty()) return c.problems;

    // Sizes in cells once each value is in range, divided in float as the build does.
    const float radius_cells = std::ceil(s.agent_radius / s.cell_size);
    // Rounded up, since a partly covered cell counts whole. With cells of 0.25 m, a radius of
    // 31.75 m is 127 cells and passes, while 32 m is 128 and is refused.
    if (radius_cells > kMaxRadiusCells)
        c.add("agent_radius", number(s.agent_radius) + " m is " + number(radius_cells) + " cells of cell_size " +
                                  number(s.cell_size) + " m, more than " + number(kMaxRadiusCells));
    const float height_cells = std::ceil(s.agent_height / s.cell_height);
    // With a `cell_height` of 0.25 m, 63.75 m is 255 cells and passes, while 64 m is 256 and is
    // refused.
    if (height_cells > kMaxHeightCells)
        c.add("agent_height", number(s.agent_height) + " m is " + number(height_cells) +
                                  " cells of cell_height " + number(s.cell_height) + " m, more than " +
                                  number(kMaxHeightCells));
    // Each value can be in its own range and still clash with the other. Equality is refused too:
    // an agent 2 m high must have a climb below 2 m.
    if (s.agent_max_climb >= s.agent_height)
        c.add("agent_max_climb", number(s.agent_max_climb) + " m is not below agent_height (" +
                                     number(s.agent_height) + " m)");
    return c.problems;
}

// Designated initialisers must follow the member order of `NavMeshSettings`, and a member left out
// would silently take its default. The cast keeps the bits of the mask, so -1 becomes 0xffffffff.
NavMeshSettings NavigationSettings::settings() const {
    return NavMeshSettings{
        .cell_size = cell_size_,
        .cell_height = cell_height_,
        .agent_radius = agent_radius_,
        .agent_height = agent_height_,
        .agent_max_climb = agent_max_climb_,
        .agent_max_slope = agent_max_slope_,
        .tile_size = tile_size_,
        .min_region_area = min_region_area_,
        .merge_region_area = merge_region_area_,
        .max_edge_length = max_edge_length_,
        .max_edge_error = max_edge_error_,
        .layer_mask = static_cast<uint32_t>(layer_mask_),
    };
}

// Copies without checking, so bad values stay until `settings_problems` is run on them. The mask
// survives the round trip: 0x80000000 is held as -2147483648 and comes back unchanged from
// `settings`.
void NavigationSettings::set_settings(const NavMeshSettings& s) {
    cell_size_ = s.cell_size;
    cell_height_ = s.cell_height;
    agent_radius_ = s.agent_radius;
    agent_height_ = s.agent_height;
    agent_max_climb_ = s.agent_max_climb;
    agent_max_slope_ = s.agent_max_slope;
    tile_size_ = s.tile_size;
    min_region_area_ = s.min_region_area;
    merge_region_area_ = s.merge_region_area;
    max_edge_length_ = s.max_edge_length;
    max_edge_error_ = s.max_edge_error;
    layer_mask_ = static_cast<int32_t>(s.layer_mask);
}

void NavigationSettings::declare(Declaration<NavigationSettings>& type) {
    // These names are the keys a scene file uses, and they must equal the names
    // `settings_problems` reports, or an error would point to a field the file does not have.
    type.field("cell_size", &NavigationSettings::cell_size_)
        .field("cell_height", &NavigationSettings::cell_height_)
        .field("agent_radius", &NavigationSettings::agent_radius_)
        .field("agent_height", &NavigationSettings::agent_height_)
        .field("agent_max_climb", &NavigationSettings::agent_max_climb_)
        .field("agent_max_slope", &NavigationSettings::agent_max_slope_)
        .field("tile_size", &NavigationSettings::tile_size_)
        .field("min_region_area", &NavigationSettings::min_region_area_)
        .field("merge_region_area", &NavigationSettings::merge_region_area_)
        .field("max_edge_length", &NavigationSettings::max_edge_length_)
        .field("max_edge_error", &NavigationSettings::max_edge_error_)
        .field("layer_mask", &NavigationSettings::layer_mask_)
        .check([](const NavigationSettings& n, CheckReport& report) {
            for (const NavSettingsProblem& p : settings_problems(n.settings())) report.error(p.field, p.message);
        });
}

}  // namespace engine
