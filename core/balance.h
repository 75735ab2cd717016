// The balance of the guys at one level of a tower: the horizontal pulls of
// its guys and what is left of them on the tower. Guys at different angles
// carry different tensions for the same horizontal pull, so a level is
// judged by the horizontal components, not by the tensions.
#pragma once

#include <optional>
#include <vector>

// The horizontal component of a guy's tension, lb, from its tension at the
// anchor and the slope of the guy at the anchor: H = T cos(slope). H is the
// same all along the guy (its weight acts only downward).
double horizontal_component_at_slope(double anchor_tension_lb, double anchor_slope_deg);

// The horizontal component from the anchor tension when only the chord is
// known (anchor distance and height) and the weight per foot: the slope at the
// anchor is flatter than the chord by the sag. The guy's weight W = w L is
// taken at the middle of the span, the statics the pulse method corrects
// its mean tension by: moments about the attachment give the vertical pull at
// the anchor V = H tan(theta) - W / 2, and T^2 = H^2 + V^2 solved for H is
// H = cos(theta) (W sin(theta) / 2 + sqrt(T^2 - (W cos(theta) / 2)^2)).
// Against an exact catenary of the table's steel guys, anchor distances 25 to
// 400 ft: within 0.25 % at 8 to 15 % of breaking strength up to 60 degrees
// (0.5 % at 70); on a slack guy at 3 % it grows to 1 % at 60 and 2.3 % at 70
// degrees. T cos(theta) alone would be 1 to 10 % low at 8 to 15 %.
// With no weight it is T cos(theta). Nothing when the tension is below
// W cos(theta) / 2, which no hanging guy has, or the geometry is not a guy.
std::optional<double> horizontal_component(double anchor_tension_lb, double guy_dist_ft, double guy_hght_ft,
                                           double weight_lb_per_ft);

// One guy of a level: its horizontal component and, when known, its
// azimuth in degrees, the direction from the tower to its anchor (clockwise
// from north, or from any reference, the same for every guy of the level).
struct LevelGuy {
    double horizontal_lb = 0;
    std::optional<double> azimuth_deg;
};

struct LevelBalance {
    double mean_horizontal_lb = 0;
    // Largest minus smallest horizontal component, lb and in percent of the
    // mean: all a level without azimuths can show.
    double spread_lb = 0;
    double spread_percent = 0;
    // With an azimuth for every guy: the vector sum of the horizontal pulls,
    // the net horizontal pull on the tower at that level, lb and in percent of
    // the mean horizontal component, and the direction the tower is pulled
    // (toward the anchor of the tighter guys), in degrees from 0 up to 360 on
    // the azimuths' scale; no direction when the pulls cancel.
    bool has_resultant = false;
    double resultant_lb = 0;
    double resultant_percent = 0;
    std::optional<double> resultant_direction_deg;
};

// The balance of a level; nothing for a level without guys, or with a
// horizontal component that is negative or not a number. The resultant is
// given only when every guy has an azimuth.
std::optional<LevelBalance> level_balance(const std::vector<LevelGuy>& guys);
