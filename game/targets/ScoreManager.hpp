#pragma once
#include "engine/core/core.hpp"
#include "engine/data/declare.hpp"

#include <cstdint>
#include <string>

namespace game {

/// The score tally of a hunting scene (optional; the first one in the scene is used). Kills add
/// points weighted by distance; an overlay shows the total, the best distance and, for three
/// seconds of game time after a kill, its distance and points.
class ScoreManager : public engine::Component {
public:
    /// Its designer-set fields and scene-bound operations (see engine/data/declare.hpp).
    static void declare(engine::Declaration<ScoreManager>& type);

    /// Text style of the overlay: the name of its font; empty uses the default.
    std::string skin;
    /// Running total of points.
    int32_t Score = 0;
    /// Longest kill distance so far, in metres.
    float BestDistance = 0.0f;
    /// Distance of the last kill, in metres.
    float lastestDistance = 0.0f;
    /// Game time at which the last points were added, in seconds.
    float timeTemp = 0.0f;
    /// True while the last kill's pop-up is shown.
    bool showdistance = false;
    /// Points added by the last kill.
    int32_t scorePlus = 0;

    /// Adds the points of one kill of `score` base points at `distance` metres:
    /// (truncate(distance × 0.1) + 1) × score × the distance band (10 beyond 1500 m, 5 beyond
    /// 1000 m, 2 beyond 500 m, else 1). The product is formed in 64 bits; `scorePlus` and
    /// `Score` stay within the 32-bit range.
    void AddScore(int32_t score, float distance);

    /// The band factor of a kill distance (all comparisons strict).
    static int32_t band_factor(float distance);
    /// The points of one kill, held to the 32-bit range.
    static int32_t points_for(int32_t score, float distance);

    void on_start() override;
    void on_frame() override;
    void on_overlay() override;
};

/// Game seconds the pop-up of the last kill stays.
inline constexpr double kScorePopupSeconds = 3.0;

}  // namespace game
